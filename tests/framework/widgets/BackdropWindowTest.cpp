/*
 * Creates an app window on the headless platform and checks how a backdrop and its window act on
 * each other: the default backdrop's size and state, the caption style and visibility that reach
 * the window handle, and the pixels presented. The window tests go from the app to the main window
 * and from there to its backdrop. The hit mask test creates no window and asks a backdrop on the
 * stack to fill a mask directly.
 */
#include <gtest/gtest.h>

#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Backdrop.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

class BackdropOfAWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    // The hit mask test leaves no main window, hence the null check. Running to idle afterwards
    // lets what the destruction set off finish while the app still exists.
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
  }

  // Declared before the app, so the platform is constructed first and destroyed last, and the app
  // has it for its whole life.
  platform::headless::HeadlessPlatform headless;
  CApp app;
};

TEST_F(BackdropOfAWindow, AWindowGivenNoneGetsTheToolkitsReadyAtItsClientSize) {
  ASSERT_EQ(app.CreateMainWindowSized(nullptr, -1, 120, 80, "Plain", 1), 0);
  CWinWindow* window = GetMainWindow();
  auto* backdrop = dynamic_cast<CBackdrop*>(window->GetBackdrop());
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->GetWindow(), window);
  EXPECT_TRUE(backdrop->IsReady());
  EXPECT_TRUE(backdrop->IsVisible());
  EXPECT_EQ(backdrop->GetWidth(), 120);
  EXPECT_EQ(backdrop->GetHeight(), 80);
  platform::headless::RunUntilIdle(1000);
  // What it presents is its background.
  platform::headless::HeadlessBackend::WindowImage shown;
  ASSERT_TRUE(headless.GetBackend().GetWindowImage(window->GetHandle(), shown));
  ASSERT_EQ(shown.pixels.size(), 120u * 80u);
  EXPECT_EQ(shown.pixels[0], CBackdrop::kDefaultBackground);
}

TEST_F(BackdropOfAWindow, TheSystemFrameAndTheVisibilityReachTheWindow) {
  ASSERT_EQ(app.CreateMainWindowSized(nullptr, -1, 120, 80, "Framed", 1), 0);
  CWinWindow* window = GetMainWindow();
  CWindowBackdrop* backdrop = window->GetBackdrop();
  const platform::WindowHandle handle = window->GetHandle();
  ASSERT_NE(platform::GetWindowStyle(handle) & platform::kWindowStyleCaption, 0u);

  ASSERT_EQ(backdrop->SetSystemFrame(0, 1), 0);
  EXPECT_EQ(backdrop->GetSystemFrame(), 0);
  EXPECT_EQ(platform::GetWindowStyle(handle) & platform::kWindowStyleCaption, 0u);
  // Its client area stays the backdrop's size.
  const platform::WindowRect client = platform::GetClientRect(handle);
  EXPECT_EQ(client.right - client.left, 120);
  EXPECT_EQ(client.bottom - client.top, 80);
  ASSERT_EQ(backdrop->SetSystemFrame(1, 1), 0);
  EXPECT_NE(platform::GetWindowStyle(handle) & platform::kWindowStyleCaption, 0u);

  auto* widget = dynamic_cast<CBackdrop*>(backdrop);
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(platform::IsWindowVisible(handle));
  widget->SetVisible(0, 0);
  EXPECT_FALSE(platform::IsWindowVisible(handle));
  widget->SetVisible(1, 0);
  EXPECT_TRUE(platform::IsWindowVisible(handle));
}

TEST_F(BackdropOfAWindow, ItsHitMaskCoversItsOwnSizeOnly) {
  CBackdrop backdrop;
  ASSERT_EQ(backdrop.SetSize(30, 20, 0), 0);
  CImage8 mask(40, 10);
  // Starting from 0 means a 255 read below can only have been written by BuildHitMask.
  CImNav8(&mask).Fill(0);
  ASSERT_EQ(backdrop.BuildHitMask(&mask), 0);
  // One-pixel rectangles, right and bottom exclusive. The backdrop is 30 wide and 20 high, the
  // mask 40 by 10, so column 29 is the last one covered, column 30 the first one not, and the
  // mask's last row, 9, is still inside.
  const tCRect probes[] = {{0, 0, 1, 1}, {29, 9, 30, 10}, {30, 0, 31, 1}, {39, 9, 40, 10}};
  const int expected[] = {255, 255, 0, 0};
  for (int i = 0; i < 4; ++i) {
    CImNav8 nav(&mask, &probes[i]);
    ASSERT_TRUE(nav.IsValid());
    EXPECT_EQ(*nav.GetPixelBytes(), expected[i]) << i;
  }
}

}  // namespace
