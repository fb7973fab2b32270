/*
 * Runs the application on the headless platform so that tests can send pen and key input and see
 * what reaches the widgets. SetUp attaches the pen, creates the main window and then starts the
 * tablet manager; TearDown undoes the last two in reverse and restores the pen settings, pressure
 * curve and inverted flag, which live outside the fixture and would otherwise carry over into the
 * next test.
 */
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "framework/app/App.h"
#include "framework/app/PenInputSettings.h"
#include "framework/app/PressureCurve.h"
#include "framework/app/TabletManager.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "platform/headless/HeadlessPlatform.h"

// A backdrop that records the gestures and key codes handed to it, and
// switches press-and-hold off when told to.
class GestureBackdrop : public CBackdrop {
 public:
  struct Gesture {
    tCPoint centre;
    float record[4];
    int phase;
  };
  int DispatchGesture(CWidget** taken, tCPoint point, const SGestureRecord& record,
                      int phase) override {
    // Recorded before the base class handles it, whose answer is returned unchanged, so recording
    // does not alter the dispatch.
    gestures.push_back(
        {point, {record.scale, record.rotation, record.translationX, record.translationY}, phase});
    return CBackdrop::DispatchGesture(taken, point, record, phase);
  }
  int DispatchKeyDown(CWidget** taken, int keyCode) override {
    keys.push_back(keyCode);
    return CBackdrop::DispatchKeyDown(taken, keyCode);
  }
  int DisablesPressAndHold() override { return pressAndHoldOff; }
  std::vector<Gesture> gestures;
  std::vector<int> keys;
  int pressAndHoldOff = 0;
};

// The application on the headless platform with a pen attached, a main
// window of 400 x 300 pixels and the tablet manager started.
class PenInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend().AttachPen(true);
    backdrop = new GestureBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 400, 300, "Test", 1), 0);
    ASSERT_EQ(app.PostInit(), 0);
    platform::headless::RunUntilIdle(1000);
  }
  void TearDown() override {
    app.DestroyTabletManager();
    // The window may be gone already, if its creation failed or the test destroyed it.
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    ResetPenInputSettings();
    ResetPressureCurve();
    SetPenInverted(0);
  }

  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }
  CTabletManager& tablet() { return *app.GetTabletManager(); }
  platform::WindowHandle mainHandle() { return GetMainWindow()->GetHandle(); }
  tCPoint mainOrigin() { return GetMainWindow()->GetScreenOrigin(); }

  // Declared before app, so the platform is constructed first and outlives the application.
  platform::headless::HeadlessPlatform headless;
  CApp app;
  GestureBackdrop* backdrop = nullptr;
};
