/*
 * Checks the desktop helpers against a headless backend whose monitors, mouse input and message
 * box answers the tests set themselves. Most cases set such a state, call the application or a
 * free function, and compare the answer with what the backend or the platform then reports. The
 * work item test at the end instead changes process-wide switches and has to put them back.
 */
#include "framework/app/DesktopServices.h"

#include <gtest/gtest.h>

#include <atomic>

#include "framework/app/App.h"
#include "framework/app/UserLanguage.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/ThreadPool.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// Gives injected mouse messages a target. The caller must destroy the window.
platform::WindowHandle MakeWindow() {
  platform::WindowSpec windowSpec;
  windowSpec.width = 10;
  windowSpec.height = 10;
  return platform::CreateWindowHandle(platform::DefWindowProc, nullptr, windowSpec);
}

class DesktopTest : public ::testing::Test {
 protected:
  // Must stay ahead of the application, which is thereby built after the platform and destroyed
  // before it.
  platform::headless::HeadlessPlatform headless;
  CApp app;
};

TEST_F(DesktopTest, MonitorRectanglesAndTheirFallbacks) {
  // Each entry holds the whole rectangle, the work area and whether the monitor is primary. The
  // second one lies left of the primary, so its x values are negative.
  headless.GetBackend().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                                     {{-1280, 0, 0, 1024}, {-1280, 30, 0, 1024}, false}});
  tCRect r;
  // The last argument picks the work area with 0 and the whole monitor with 1.
  GetMonitorRectAt(r, -100, 100, 0);
  EXPECT_EQ(r, tCRect(-1280, 30, 0, 1024));
  GetMonitorRectAt(r, -100, 100, 1);
  EXPECT_EQ(r, tCRect(-1280, 0, 0, 1024));
  // A point on no monitor gives an empty rectangle; the fallback screen is only for when there are
  // no monitors at all.
  GetMonitorRectAt(r, 5000, 5000, 0);
  EXPECT_EQ(r, tCRect(0, 0, 0, 0));
  GetVirtualScreenRect(r);
  // The union of both monitors: left from the second, right and bottom from the primary, as 1080
  // exceeds 1024.
  EXPECT_EQ(r, tCRect(-1280, 0, 1920, 1080));
  // No main window: the primary monitor.
  GetWorkArea(r, nullptr);
  EXPECT_EQ(r, tCRect(0, 0, 1920, 1040));
  GetMonitorRect(r, nullptr);
  EXPECT_EQ(r, tCRect(0, 0, 1920, 1080));
  // Monitors that cannot be read: the fallback screen.
  headless.GetBackend().SetMonitors({});
  GetMonitorRectAt(r, 10, 10, 1);
  EXPECT_EQ(r, tCRect(0, 0, platform::kFallbackScreenWidth, platform::kFallbackScreenHeight));
}

TEST_F(DesktopTest, AskYesNoAnswersOneOnlyForYesAndShowsTheCursor) {
  headless.GetMessageBoxes().ScriptAnswer(platform::kMessageBoxAnswerYes);
  headless.GetMessageBoxes().ScriptAnswer(platform::kMessageBoxAnswerNo);
  app.HideSystemCursor();
  EXPECT_EQ(AskYesNo(u"Save?", u"Tintora"), 1);
  EXPECT_EQ(AskYesNo(u"Save?", u"Tintora"), 0);
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked()[0].style, platform::kMessageBoxYesNo);
  // The cursor was hidden before the questions and must be hidden again after them.
  EXPECT_EQ(app.IsSystemCursorVisible(), 0);
  app.ShowSystemCursor();
}

TEST_F(DesktopTest, TheCursorCounterNeverPilesUp) {
  EXPECT_EQ(app.HideSystemCursor(), -1);
  // A second hide stays at -1 instead of reaching -2, so a single show is enough to bring the
  // cursor back.
  EXPECT_EQ(app.HideSystemCursor(), -1);
  EXPECT_FALSE(headless.GetBackend().IsPointerVisible());
  app.SetCursorType(2);
  EXPECT_EQ(platform::GetStandardCursor(), platform::kCursorWait);
  app.ShowSystemCursor();
  EXPECT_EQ(platform::GetCursorDisplayCount(), 0);
  EXPECT_TRUE(headless.GetBackend().IsPointerVisible());
  // Showing the cursor also resets the type, which was 2.
  EXPECT_EQ(app.GetCursorType(), 0);
  EXPECT_EQ(platform::GetStandardCursor(), platform::kCursorArrow);
  // Type 9 is remembered, but the standard cursor stays the arrow.
  app.SetCursorType(9);
  EXPECT_EQ(app.GetCursorType(), 9);
  EXPECT_EQ(platform::GetStandardCursor(), platform::kCursorArrow);
  app.SetCursorType(0);
}

TEST_F(DesktopTest, ASecondSaveKeepsTheFirstStateAndASecondRestoreDoesNothing) {
  app.HideSystemCursor();
  app.SaveCursorState();
  EXPECT_EQ(app.IsSystemCursorVisible(), 1);
  // The first save has made the cursor visible. If this one stored that state, the restore below
  // would leave the cursor showing.
  app.SaveCursorState();
  app.RestoreCursorState();
  EXPECT_EQ(app.IsSystemCursorVisible(), 0);
  app.ShowSystemCursor();
  // The saved state is used up; applying it again would hide the cursor.
  app.RestoreCursorState();
  EXPECT_EQ(app.IsSystemCursorVisible(), 1);
}

TEST_F(DesktopTest, SwappedButtonsMakeThePhysicalRightButtonThePrimaryOne) {
  headless.GetBackend().SetButtonsSwapped(true);
  const platform::WindowHandle window = MakeWindow();
  headless.GetBackend().InjectMouseButton(window, 0, true, 1, 1);
  EXPECT_TRUE(headless.GetBackend().IsKeyDown(platform::kKeyRightButton));
  // The pressed key is the right one, yet it counts as left because the buttons are swapped.
  EXPECT_EQ(app.IsLeftButtonDown(), 1);
  EXPECT_EQ(app.IsRightButtonDown(), 0);
  // Its press still waits in the queue.
  EXPECT_EQ(app.HasPendingClick(), 1);
  // Held still answers 0 with the press unread in the queue, although Down already answers 1.
  EXPECT_EQ(app.IsLeftButtonHeld(), 0);
  headless.GetBackend().InjectMouseButton(window, 0, false, 1, 1);
  platform::DestroyWindowHandle(window);
}

TEST_F(DesktopTest, FlushingMouseMessagesTakesAtMostAHundred) {
  const platform::WindowHandle window = MakeWindow();
  for (int i = 0; i < 150; ++i) headless.GetBackend().InjectMouseMove(window, i, 1);
  app.FlushMouseMessages();
  // 150 moves less the 100 flushed leave 50, which also shows that queued moves are not merged.
  EXPECT_EQ(platform::headless::RunUntilIdle(1000), 50);
  platform::DestroyWindowHandle(window);
}

TEST(UserLanguage, LocalesGiveTheProgramsLanguageCodes) {
  // The region decides where variants differ: es_MX gives 14 but es_ES 4. The encoding suffix may
  // be absent, and an unlisted language, the C locale and null all give -1.
  const struct {
    const char* locale;
    int code;
  } cases[] = {
      {"en_GB.UTF-8", 0}, {"es_MX.UTF-8", 14}, {"es_ES", 4},   {"pt_BR.UTF-8", 13},
      {"pt_PT", 12},      {"zh_TW.UTF-8", 8},  {"zh_CN", 7},   {"sv_SE.UTF-8", -1},
      {"de", 2},          {"C", -1},           {"ko_KR", 15},  {nullptr, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageCodeForLocale(c.locale), c.code) << (c.locale ? c.locale : "null");
}

// Atomic because a work item may run on a pool thread.
std::atomic<int> gWorkDone{0};
int CountWork(intptr_t value) {
  gWorkDone += static_cast<int>(value);
  return 0;
}

// The product shows that both arguments arrive.
int CountWorkTimesFirst(intptr_t first, intptr_t second) {
  return CountWork(first * second);
}

// The application's work items are the job group's: with multithreading off
// and when the pool refuses them they run inside the call, so no work is
// lost and nothing is reported.
TEST_F(DesktopTest, WorkItemsThatCannotGoToAWorkerRunAtOnce) {
  gWorkDone = 0;
  MultithreadingEnabled = 0;
  EXPECT_EQ(app.QueueWorkItem(CountWork, 3), 0);
  // Read without waiting, which is right only because the item ran inside the call.
  EXPECT_EQ(gWorkDone, 3);
  MultithreadingEnabled = 1;
  platform::SetThreadPoolRefusesWorkItems(true);
  EXPECT_EQ(app.QueueWorkItem(CountWork, 4), 0);
  EXPECT_EQ(app.QueueWorkItem2(CountWorkTimesFirst, 5, 6), 0);
  // Switched back before the last check. The checks above are EXPECTs, so a failure there cannot
  // skip this line and leave the pool refusing work. The total is 3 + 4 + 5 * 6 = 37.
  platform::SetThreadPoolRefusesWorkItems(false);
  EXPECT_EQ(gWorkDone, 37);
}

}  // namespace
