/*
 * Drops files on a CTN3DropManager and checks who gets them. Usable paths are offered to the
 * registered panes in order until one takes them, and an untaken drop goes on to the interface's
 * OpenFiles; paths that can't be used are gathered into one error box. The app, interface and pane
 * subclasses record what reaches them. The tests call DropFiles directly through Drop, except the
 * last, which posts a drop message to a headless window and so comes in through OnFilesDropped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/drop/DropManager.h"
#include "content/drop/DropManagerEvent.h"
#include "framework/app/App.h"
#include "framework/app/PaletteWindow.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "platform/FileDrop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

// The application, handing dropped files to the drop manager as the
// program does and noting the failure boxes it is asked for.
class NotingApp : public CApp {
 public:
  int OnFilesDropped(tCArray<tCString>& paths) override {
    // Without a drop manager, as during tear-down, files are ignored and 0 is returned.
    return drops ? drops->DropFiles(&paths) : 0;
  }
  int ShowErrorMessage(int code, const tCString& detail) override {
    boxes.push_back({code, detail.ToNarrow()});
    return 0;
  }
  struct Box {
    int code;
    std::string detail;
  };
  std::vector<Box> boxes;
  CTN3DropManager* drops = nullptr;
};

// The interface, noting the files it is handed to open.
class OpeningUIManager : public CTN3UIManager {
 public:
  int OpenFiles(const tCArray<tCFRef>* files) override {
    for (int i = 0; i < files->GetCount(); ++i)
      opened.push_back((*files)[i].GetPathCopy().ToNarrow());
    return 0;
  }
  std::vector<std::string> opened;
};

// A target pane that notes each drop offered to it and takes it when told.
class TargetPane : public CTN3Pane {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code != CTN3DropManager::kMessageFilesDropped)
      return CTN3Pane::OnMessage(code, sender, payload, set);
    auto* event = PointerOf<CTN3DropManagerEvent>(payload);
    ++offers;
    files = event->files->GetCount();
    widget = event->widget;
    // Happens while the manager is still handing the drop round, which is the case the removal
    // test needs.
    if (leaving) drops->RemoveTarget(leaving);
    // Naming a taker ends the round: later targets are not asked and the files are not opened.
    if (takes) event->taker = this;
    return 0;
  }
  CTN3DropManager* drops = nullptr;
  CTN3Pane* leaving = nullptr;
  int takes = 0;
  int offers = 0;
  // -1 tells a pane never asked from one offered an empty drop.
  int files = -1;
  CWidget* widget = nullptr;
};

class DropManagerTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    SetUIManager(&ui);
    drops = std::make_unique<CTN3DropManager>();
    for (TargetPane* pane : {&first, &second, &third}) pane->drops = drops.get();
    app.drops = drops.get();
  }
  void TearDown() override {
    // The app forgets the manager before it is destroyed, so a drop arriving later can't reach it.
    // The loop runs last, to work off what destroying the window leaves.
    app.drops = nullptr;
    drops.reset();
    SetUIManager(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
  }
  int Drop(const std::vector<std::string>& paths) {
    tCArray<tCString> list;
    for (const std::string& path : paths)
      list.Add(tCString(std::filesystem::path(path).u16string().c_str()));
    return drops->DropFiles(&list);
  }

  // Members are built in this order and destroyed in reverse, so the platform is there before the
  // app and outlives it.
  platform::headless::HeadlessPlatform headless;
  NotingApp app;
  OpeningUIManager ui;
  TargetPane first, second, third;
  std::unique_ptr<CTN3DropManager> drops;
};

TEST_F(DropManagerTest, AnEmptyDropStillReachesEveryTargetAndThenTheOpener) {
  ASSERT_EQ(drops->AddTarget(&first), 0);
  ASSERT_EQ(drops->AddTarget(&second), 0);
  EXPECT_EQ(Drop({}), 0);
  EXPECT_EQ(first.offers, 1);
  EXPECT_EQ(second.offers, 1);
  // 0, not the initial -1: the pane was offered an empty list.
  EXPECT_EQ(first.files, 0);
  EXPECT_TRUE(ui.opened.empty());
  EXPECT_TRUE(app.boxes.empty());
  EXPECT_EQ(drops->DropFiles(nullptr), kResultBadParameter);
  // Still 1: a null list is turned away before a target is asked.
  EXPECT_EQ(first.offers, 1);
}

TEST_F(DropManagerTest, OfTwoTakersOnlyTheFirstRegisteredHasTheDrop) {
  const std::string file = scratch.WriteFile("a.ptg", "painting");
  second.takes = first.takes = 1;
  // Registered in the reverse of their declaration, so the outcome can only follow registration
  // order.
  ASSERT_EQ(drops->AddTarget(&second), 0);
  ASSERT_EQ(drops->AddTarget(&first), 0);
  EXPECT_EQ(Drop({file}), 0);
  EXPECT_EQ(second.offers, 1);
  EXPECT_EQ(second.files, 1);
  EXPECT_EQ(first.offers, 0);
  EXPECT_TRUE(ui.opened.empty()) << "a drop taken is not opened";

  // Untaken, every file goes to the opener.
  second.takes = first.takes = 0;
  EXPECT_EQ(Drop({file}), 0);
  EXPECT_EQ(ui.opened, std::vector<std::string>{file});
}

TEST_F(DropManagerTest, RegistrationTwiceOrRemovalOfAStrangerChangesNothing) {
  EXPECT_EQ(drops->AddTarget(&first), 0);
  EXPECT_EQ(drops->AddTarget(&first), 0);
  // The second registration reports success but adds no second entry, so a single removal below
  // empties the list.
  EXPECT_EQ(drops->GetTargetCount(), 1);
  EXPECT_EQ(drops->RemoveTarget(&second), 0);
  EXPECT_EQ(drops->GetTargetCount(), 1);
  EXPECT_EQ(drops->AddTarget(nullptr), kResultBadParameter);
  EXPECT_EQ(drops->RemoveTarget(nullptr), kResultBadParameter);
  EXPECT_EQ(drops->RemoveTarget(&first), 0);
  EXPECT_EQ(drops->GetTargetCount(), 0);
  EXPECT_EQ(Drop({}), 0);
  EXPECT_EQ(first.offers, 0);
}

TEST_F(DropManagerTest, ATargetRemovedWhileTheDropIsHandedOutIsSkipped) {
  first.leaving = &second;
  // This pane would take the drop if asked, so the third being asked shows that the removed one
  // was passed over and the one after it not lost.
  second.takes = 1;
  third.takes = 1;
  for (TargetPane* pane : {&first, &second, &third}) ASSERT_EQ(drops->AddTarget(pane), 0);
  EXPECT_EQ(Drop({}), 0);
  EXPECT_EQ(first.offers, 1);
  EXPECT_EQ(second.offers, 0);
  EXPECT_EQ(third.offers, 1);
  EXPECT_EQ(drops->GetTargetCount(), 2) << "the leaver's place is gone after the drop";
}

TEST_F(DropManagerTest, FoldersPipesAndUnreadableFilesAreLeftOutWithOneNotice) {
  const std::string good = scratch.WriteFile("good.ptg", "painting");
  const std::string locked = scratch.WriteFile("locked.ptg", "painting");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  const std::string pipe = scratch.Path("pipe.ptg");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The folder has a painting's extension as well, so the name alone can't give it away.
  const std::string folder = scratch.Path("folder.ptg");
  std::filesystem::create_directories(folder);
  const std::string missing = scratch.Path("missing.ptg");
  ASSERT_EQ(drops->AddTarget(&first), 0);

  // A pipe opened would wait for a writer that never comes.
  EXPECT_EQ(Drop({pipe, folder, good, locked, missing}), 0);
  // Whoever may read every file (root) reads the locked one too.
  const bool readsLocked = access(locked.c_str(), R_OK) == 0;
  std::vector<std::string> opened{good};
  if (readsLocked) opened.push_back(locked);
  EXPECT_EQ(first.files, static_cast<int>(opened.size()));
  EXPECT_EQ(ui.opened, opened);
  ASSERT_EQ(app.boxes.size(), 1u);
  EXPECT_EQ(app.boxes[0].code, kResultOpenFailed);
  // The left-out paths in the order they were dropped, joined by newlines with none at the end.
  EXPECT_EQ(app.boxes[0].detail,
            pipe + "\n" + folder + "\n" + (readsLocked ? "" : locked + "\n") + missing);
  chmod(locked.c_str(), 0600);
}

TEST_F(DropManagerTest, ADropOverAFloatingWindowNamesItsWidget) {
  auto* mainBackdrop = new CBackdrop();
  mainBackdrop->SetHoverTracking(1);
  auto* mainWidget = new CWidget();
  mainWidget->SetSize(400, 300, 0);
  mainWidget->SetHitTestable(1);
  mainWidget->SetVisible(1, 0);
  mainBackdrop->AddChild(mainWidget, 0);
  ASSERT_EQ(app.CreateMainWindowSized(mainBackdrop, -1, 400, 300, "Test", 1), 0);
  platform::headless::RunUntilIdle(1000);
  const tCPoint origin = GetMainWindow()->GetScreenOrigin();

  auto* floating = new CPaletteWindow();
  // In offsets from the origin the window spans 100 to 300 by 100 to 200, and its widget, counted
  // from that corner, 150 to 250 by 120 to 180. The pointer at (170, 140) is inside both, the one
  // at (20, 20) outside.
  tCRect rect(origin.x + 100, origin.y + 100, origin.x + 300, origin.y + 200);
  ASSERT_TRUE(floating->CreateToolWindow(&rect, 1));
  auto* floatingBackdrop = new CBackdrop();
  auto* floatingWidget = new CWidget();
  floatingWidget->SetPosition(50, 20, 0);
  floatingWidget->SetSize(100, 60, 0);
  floatingWidget->SetHitTestable(1);
  floatingWidget->SetVisible(1, 0);
  floatingBackdrop->AddChild(floatingWidget, 0);
  floating->SetBackdrop(floatingBackdrop, true);
  floating->Show(true);
  floatingBackdrop->SetReady();
  platform::headless::RunUntilIdle(1000);

  ASSERT_EQ(drops->AddTarget(&first), 0);
  // Over the floating window's widget, where the main window's backdrop
  // tracks its own widget below.
  headless.GetBackend().SetPointerPosition(origin.x + 170, origin.y + 140);
  mainBackdrop->UpdateHover();
  // The main backdrop names its own widget even here, so asking it alone would give the wrong one.
  ASSERT_EQ(mainBackdrop->GetHoverWidget(), mainWidget);
  EXPECT_EQ(Drop({}), 0);
  EXPECT_EQ(first.widget, floatingWidget);

  // Beside the floating window the main window's widget is named.
  headless.GetBackend().SetPointerPosition(origin.x + 20, origin.y + 20);
  EXPECT_EQ(Drop({}), 0);
  EXPECT_EQ(first.widget, mainWidget);
  // TearDown destroys the main window only.
  floating->Destroy();
}

// A drop on a window arrives as the window's drop message; its names are
// never cut, however long.
TEST_F(DropManagerTest, ANameDroppedOnAWindowReachesTheOpenerWhole) {
  ASSERT_EQ(app.CreateMainWindowSized(new CBackdrop(), -1, 400, 300, "Test", 1), 0);
  platform::headless::RunUntilIdle(1000);
  // The two folder names and the file name come to 254 characters with their slashes; the scratch
  // folder's path in front takes the whole past 260, though no single part is longer than 120.
  const std::string longName = scratch.WriteFile(
      std::string(120, 'a') + "/" + std::string(120, 'b') + "/painting.ptg", "painting");
  ASSERT_GT(longName.size(), 260u);
  // Only posts the message; it reaches OnFilesDropped when the loop runs below.
  ASSERT_TRUE(platform::PostFileDrop(GetMainWindow()->GetHandle(),
                                     {std::filesystem::path(longName).u16string()}, 10, 10));
  platform::headless::RunUntilIdle(1000);
  EXPECT_EQ(ui.opened, std::vector<std::string>{longName});
  EXPECT_TRUE(app.boxes.empty());
}

}  // namespace
