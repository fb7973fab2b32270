/*
 * Tests the program's start: the size and place of the main window, the prompts that may come up,
 * the pen-input methods, and the painting and tool it opens with. Rules that need no running
 * program are tested as plain functions on tables of cases. Other tests run a class derived from
 * CDWKApp, whose TickHook notes the state in public fields and requests the quit; the fields are
 * compared after Run returns. The backbone target, the pen settings and the message-box backend
 * outlive a single run, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "app/DWKBackdrop.h"
#include "app/MainWindowPlacement.h"
#include "canvas/Canvas.h"
#include "framework/app/DesktopServices.h"
#include "framework/app/PenInputSettings.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/widgets/WidgetEvents.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kPreCommand = 0xFF00111Fu;
constexpr uint32_t kRestartPaintingExists = 0xFF00113Au;
constexpr uint32_t kAutoUpdateCheck = 0xFF001084u;

// The stored size is taken or dropped as a pair: 80 by 2000 loses its height too. The default is
// 1280 by 1024 where that fits; on an area of 1280 by 800 it is nine tenths of each side, 1152 by
// 720.
TEST(MainWindowPlacement, AStoredSizeTooSmallOnOneSideGivesWayToTheDefault) {
  const struct {
    int width, height;
    tCRect area;
    int expectedWidth, expectedHeight;
  } cases[] = {
      {80, 2000, {0, 0, 1920, 1080}, 1280, 1024},
      {80, 2000, {0, 0, 1280, 800}, 1152, 720},
      {-1, -1, {0, 0, 1920, 1080}, 1280, 1024},
      {900, 700, {0, 0, 1280, 800}, 900, 700},
  };
  for (const auto& c : cases) {
    int width = c.width;
    int height = c.height;
    ChooseMainWindowSize(width, height, c.area);
    EXPECT_EQ(width, c.expectedWidth) << c.width << " on " << c.area.right;
    EXPECT_EQ(height, c.expectedHeight) << c.height << " on " << c.area.right;
  }
}

// The size is kept where it fits: the window 1000 wide stored at 3000 moves left to 920, so that
// it ends at 1920. One of 2000 by 1100 is larger than the area both ways and gets all of it.
TEST(MainWindowPlacement, TheWindowIsMovedAndShrunkIntoTheWorkArea) {
  const tCRect area(0, 0, 1920, 1040);
  const struct {
    tCRect stored;
    tCRect fitted;
  } cases[] = {
      // A monitor that was removed: pulled back onto the work area.
      {{3000, 200, 4000, 900}, {920, 200, 1920, 900}},
      // No stored position: into the corner, the caption kept free.
      {{-1, -1, 1279, 1023}, {0, 18, 1280, 1042}},
      {{100, 100, 2100, 1200}, {0, 0, 1920, 1040}},
      {{10, 20, 810, 620}, {10, 20, 810, 620}},
  };
  for (const auto& c : cases) {
    int stored = 1;
    const tCRect fitted = FitIntoWorkArea(c.stored, area, 18, stored);
    EXPECT_EQ(fitted.left, c.fitted.left);
    EXPECT_EQ(fitted.top, c.fitted.top);
    EXPECT_EQ(fitted.right, c.fitted.right);
    EXPECT_EQ(fitted.bottom, c.fitted.bottom);
    EXPECT_EQ(stored, 1);
  }
}

// The limit lies between 6.4 and 6.6 days. A last time of 0 counts as due, and so does one an hour
// ahead of now, which could otherwise put the prompt off until the clock caught up.
TEST(UpdatePrompt, IsDueWeeklyAndWhenTheClockWasSetBack) {
  const double now = 1.0e9;
  const struct {
    uint32_t last;
    int due;
  } cases[] = {
      {0, 1},
      {static_cast<uint32_t>(now + 3600), 1},
      {static_cast<uint32_t>(now - 6.4 * 86400), 0},
      {static_cast<uint32_t>(now - 6.6 * 86400), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUpdatePromptDue(c.last, now), c.due) << c.last;
}

// The hidden ids are no range: the one ending in 193 lies between two of them and is shown.
TEST(CommandsShown, OnlyThePrintPreferencesAndThreeIdsBeyondTheTableAreHidden) {
  for (uint32_t id : {0xB2DFA049u, 0xB2DFA192u, 0xB2DFA194u, 0xB2DFA195u})
    EXPECT_EQ(CDWKApp::IsCommandShown(id), 0);
  for (uint32_t id : {0xB2DFA048u, 0xB2DFA193u, 0xB2DFA042u})
    EXPECT_EQ(CDWKApp::IsCommandShown(id), 1);
}

class DWKAppStartupTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock> {};

// Answers the start-up questions of the backbone and counts the commands
// that were about to run.
class StartupBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (code == kPreCommand) ++commands;
    if (set) return 0;
    // The payload of a question carries the address of an int32_t, into which the answer is
    // written.
    if (code == kRestartPaintingExists) *PointerOf<int32_t>(payload) = restartWaits;
    // The update check is said to be on in both cases, so that the waiting restart painting alone
    // decides which prompt runs.
    if (code == kAutoUpdateCheck) *PointerOf<int32_t>(payload) = 1;
    return 0;
  }
  int restartWaits = 0;
  int commands = 0;
};

// Quits on its third tick, noting what the main window shows then. The
// prompts' questions go to the stand-in backbone, put in place while the
// main window opens.
class ObservedApp : public CDWKApp {
 public:
  explicit ObservedApp(StartupBackbone* stand) : stand(stand) {}
  // Serves as a hook that runs while the window opens, before the prompts ask their questions. The
  // stored geometry is left as it came in.
  void ReadStoredGeometry(SStoredWindowGeometry&) override {
    if (stand) tCCmdTarget::SetBackboneTarget(stand);
  }
  int TickHook() override {
    // Counting ticks, it wants every one.
    TickDemand().RequestTick();
    if (++ticks == 3) {
      CWinWindow* window = GetMainWindow();
      windowWidth = window->GetWidth();
      windowHeight = window->GetHeight();
      CCanvas* canvas = GetBackbone()->GetCanvas();
      paintingWidth = canvas->GetWidth();
      paintingHeight = canvas->GetHeight();
      // A missing widget or tool leaves -1 or 0, values the start-up test does not accept, rather
      // than stopping the program on a null pointer.
      CWidget* widget = canvas->GetWidget();
      canvasWidgetId = widget ? widget->GetId() : -1;
      widgetWidth = widget ? widget->GetWidth() : -1;
      widgetEvents = widget ? widget->GetEventMask() : 0;
      CToolBase* tool = GetBackbone()->GetCurrentTool();
      toolId = tool ? tool->GetToolId() : 0;
      RequestQuit();
    }
    return 0;
  }
  StartupBackbone* stand;
  int ticks = 0;
  int windowWidth = 0, windowHeight = 0, paintingWidth = 0, paintingHeight = 0;
  int canvasWidgetId = 0, widgetWidth = 0;
  WidgetEventMask widgetEvents = 0;
  int toolId = 0;
};

TEST_F(DWKAppStartupTest, TheMainWindowOpensOnANewPaintingOfItsSize) {
  ObservedApp app(nullptr);
  ASSERT_EQ(Run(app), 0);
  ASSERT_EQ(app.ticks, 3);
  EXPECT_GT(app.windowWidth, 0);
  EXPECT_EQ(app.paintingWidth, app.windowWidth);
  EXPECT_EQ(app.paintingHeight, app.windowHeight);
  EXPECT_EQ(app.canvasWidgetId, CCanvas::kCanvasWidgetId);
  EXPECT_EQ(app.widgetWidth, app.windowWidth);
  for (WidgetEventMask taken :
       {kEventLeftButton, kEventMouseMove, kEventWheel, kEventKey, kEventTick})
    EXPECT_NE(app.widgetEvents & taken, 0u) << taken;
  EXPECT_EQ(tCCmdTarget::GetBackdropTarget(), app.GetUIManager());
  // The interface's current tool, the oil brush until settings name
  // another, is the one the pen paints with.
  EXPECT_EQ(app.toolId, 4900);
}

// Starts on the geometry a hand-edited settings file gives, noting the
// size the interface would restore the window to and write back.
class StoredGeometryApp : public ObservedApp {
 public:
  explicit StoredGeometryApp(const SStoredWindowGeometry& geometry)
      : ObservedApp(nullptr), geometry(geometry) {}
  void ReadStoredGeometry(SStoredWindowGeometry& stored) override { stored = geometry; }
  int TickHook() override {
    // The base class counts the tick after this, so ticks is still 0 on the first one, and the
    // size is noted once.
    if (ticks == 0) {
      GetUIManager()->GetWindowSize(&kept.x, &kept.y);
      GetWorkArea(area, nullptr);
    }
    return ObservedApp::TickHook();
  }
  SStoredWindowGeometry geometry;
  tCPoint kept;
  tCRect area;
};

TEST_F(DWKAppStartupTest, AStoredSizePastTheScreenIsKeptFittedMaximisedOrNot) {
  for (const int maximised : {1, 0}) {
    SCOPED_TRACE(maximised);
    SStoredWindowGeometry geometry;
    geometry.width = 50000;
    geometry.height = 40000;
    geometry.maximised = maximised;
    StoredGeometryApp app(geometry);
    ASSERT_EQ(Run(app), 0);
    // The stored 50000 by 40000 must come back within the work area, yet no smaller than 400 by
    // 300. A maximised window must keep such a fitted size too, as it is the one to restore to.
    EXPECT_GE(app.kept.x, 400);
    EXPECT_LE(app.kept.x, app.area.right - app.area.left);
    EXPECT_GE(app.kept.y, 300);
    EXPECT_LE(app.kept.y, app.area.bottom - app.area.top);
  }
}

TEST_F(DWKAppStartupTest, TheRestartOfferTakesThePlaceOfTheWeeklyPrompt) {
  for (const int restartWaits : {0, 1}) {
    StartupBackbone stand;
    stand.restartWaits = restartWaits;
    ObservedApp app(&stand);
    // Taken before the run, so that a prompt shown during it has a time no earlier than this one.
    const int64_t before = platform::CalendarSeconds();
    ASSERT_EQ(Run(app), 0);
    tCCmdTarget::SetBackboneTarget(nullptr);
    // Either the yes/no dialog or the update prompt was run.
    EXPECT_EQ(stand.commands, 1);
    const uint32_t last = app.GetUIManager()->GetLastUpdatePrompt();
    if (restartWaits)
      EXPECT_EQ(last, 0u);
    else
      EXPECT_GE(static_cast<int64_t>(last), before);
  }
}

// Notes on its first tick which pen-input methods the interface was told
// are in use, and quits.
class PenMethodsApp : public CDWKApp {
 public:
  int TickHook() override {
    if (++ticks == 1) {
      QueryBackdrop(CTN3UIManager::kMessageTabletPcInput, this, PayloadOf(&tabletPc));
      QueryBackdrop(CTN3UIManager::kMessageWintabInput, this, PayloadOf(&wintab));
      hadManager = GetTabletManager() != nullptr;
      RequestQuit();
    }
    return 0;
  }
  int ticks = 0;
  // -1 marks a question that got no answer, and matches neither setting, 0 or 1.
  int32_t tabletPc = -1;
  int32_t wintab = -1;
  bool hadManager = false;
};

TEST_F(DWKAppStartupTest, ThePenInputMethodsWhoseSettingsAreOnAreAnnouncedOnceTheManagerRuns) {
  const struct {
    int tabletPcSetting, wintabSetting;
  } cases[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
  for (const auto& c : cases) {
    // Each case a first run: the settings file of the last would set the
    // methods again.
    std::filesystem::remove_all(scratch.Path("home/.local/share/Brackwel Works"));
    GetPenInputSettings().tabletPcInput = c.tabletPcSetting;
    GetPenInputSettings().wintabInput = c.wintabSetting;
    PenMethodsApp app;
    const int ran = Run(app);
    // Put back before the assertions, since a failing ASSERT leaves the function at once and would
    // pass the changed settings on to later tests.
    ResetPenInputSettings();
    ASSERT_EQ(ran, 0);
    ASSERT_TRUE(app.hadManager);
    EXPECT_EQ(app.tabletPc, c.tabletPcSetting) << c.tabletPcSetting << c.wintabSetting;
    EXPECT_EQ(app.wintab, c.wintabSetting) << c.tabletPcSetting << c.wintabSetting;
  }
}

// Reports another failure from inside the box, as a timer or a pane could.
class ReenteringBoxes : public platform::MessageBoxBackend {
 public:
  int Show(std::u16string_view text, std::u16string_view, uint64_t, uint32_t) override {
    shown.emplace_back(text);
    // The inner report comes while the outer Show has not returned. With app set to null the box
    // just notes its text.
    if (app) app->ShowErrorMessage(kResultCreateFailed, u"inner");
    return 1;
  }
  CDWKApp* app = nullptr;
  std::vector<std::u16string> shown;
};

TEST_F(DWKAppStartupTest, AFailureReportedWhileTheBoxIsOpenIsNotShownInsideIt) {
  WriteStrings("titles.tsf", {{1010024, u"Could not create"}});
  CDWKApp app;
  ASSERT_EQ(app.GetResources().GetStringTable().LoadFromFile(u"Resources:titles.tsf", 1), 0);
  ReenteringBoxes boxes;
  boxes.app = &app;
  platform::MessageBoxBackend* previous = platform::GetMessageBoxBackend();
  platform::SetMessageBoxBackend(&boxes);
  // The inner report is dropped and not kept for later, as the list holds just the other two
  // texts. The second call shows that reports get through again once the outer box has closed.
  EXPECT_EQ(app.ShowErrorMessage(kResultCreateFailed, u"outer"), 0);
  boxes.app = nullptr;
  EXPECT_EQ(app.ShowErrorMessage(kResultCreateFailed, u"later"), 0);
  platform::SetMessageBoxBackend(previous);
  EXPECT_EQ(boxes.shown, (std::vector<std::u16string>{u"outer", u"later"}));
}

TEST_F(DWKAppStartupTest, TheLanguagesFolderIsFoundButNeverMade) {
  CDWKApp app;
  EXPECT_EQ(GetLanguagesFolder(nullptr), kResultBadParameter);
  tCFolderRef folder;
  // With no such folder there the call fails and creates nothing. Writing a file below it makes
  // the folder, and the same call then succeeds.
  EXPECT_EQ(GetLanguagesFolder(&folder), kResultCreateFailed);
  EXPECT_FALSE(folder.Exists());
  scratch.WriteFile("program/Resources/Languages/EN/strings.tsf");
  EXPECT_EQ(GetLanguagesFolder(&folder), 0);
  EXPECT_TRUE(folder.Exists());
}

}  // namespace
