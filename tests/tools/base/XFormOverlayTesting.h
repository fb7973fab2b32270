#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/widgets/Widget.h"
#include "tests/tools/base/StrokeTesting.h"
#include "tools/base/XFormOverlayManager.h"

// The canvas as the overlay follows it: window points are cells.
class OverlayCanvas : public tCCmdTarget, public CRecordingCanvas {};

// An overlay on a widget and a canvas, its target's callback keeping every
// code with the record it came with.
class XFormOverlayTest : public ::testing::Test {
 protected:
  struct SNotice {
    int code;
    XFormRecord record;
  };

  XFormOverlayTest() {
    current = this;
    overlay.OnMessage(CXFormOverlayManager::kMessageCanvasChanged, nullptr, PayloadOf(&canvas),
                      1);
    overlay.AttachWidget(&widget);
    record.flags = 0x2F;
    record.bounds = {10.0f, 20.0f, 50.0f, 40.0f};
  }
  ~XFormOverlayTest() override {
    overlay.AttachWidget(nullptr);
    current = nullptr;
  }

  static int Keep(tCCmdTarget*, uint32_t, uint32_t, XFormRecord* seen, int code) {
    current->notices.push_back({code, *seen});
    if (current->onNotice) current->onNotice(code);
    return 0;
  }
  void Begin() {
    overlay.BeginTransform(&record, Keep, &target, 0, 0);
    notices.clear();
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const SNotice& notice : notices) codes.push_back(notice.code);
    return codes;
  }
  // The key goes to the overlay's widget: whether it was claimed.
  bool Key(int key) {
    CWidget* handled = nullptr;
    overlay.OnKeyDown(&handled, key);
    return handled == &widget;
  }

  static inline XFormOverlayTest* current = nullptr;
  std::function<void(int)> onNotice;
  std::vector<SNotice> notices;
  OverlayCanvas canvas;
  CWidget widget;
  tCCmdTarget target;
  XFormRecord record;
  CXFormOverlayManager overlay;
};
