// The buttons of the sticker and custom picker libraries in the program on
// the headless display: the sticker pane's import button makes way for the
// sticker importer and its create button opens the sticker creator; the picker pane's
// create button, and its menu's create entry, open the capture frame that
// saves into the shown category's user folder, and do nothing while the
// recent pickers are shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/DWKApp.h"
#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "framework/app/TickDemand.h"
#include "framework/base/FolderRef.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/dialogs/StickerCreatorDialog.h"
#include "ui/dialogs/StickerImportDlg.h"
#include "ui/kit/Control.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/CustomPickerPane.h"
#include "ui/panes/StickerPane.h"
#include "ui/pickers/CustomColour.h"
#include "ui/pickers/CustomPickerManager.h"

namespace {

namespace fs = std::filesystem;

// Works both library panes within the app's third tick by handing clicks and menu choices straight
// to them, first the sticker pane and then the picker pane. What each click opened is noted in
// fields right away, and the test compares them after the program has quit. The picker part makes
// its own category on disk, then goes through the button, the menu entry and the recent pickers,
// closing the capture frame after each so that one result cannot pass for the next.
constexpr uint32_t kToggleStickers = 0xB2DFA0ADu;
constexpr uint32_t kTogglePickers = 0xB2DFA0A5u;

int Click(CTN3ResourcePane& pane, int id) {
  CTN2Control* control = pane.FindControl(id);
  // The callers drop this answer, so a missing button is noticed by the window that did not open.
  return control ? pane.OnControlClicked(control, 0) : -1;
}

// The starting values, 0 and an empty folder, stand for no frame being open.
struct SCapture {
  int open = 0;
  std::string folder;
};

class LibraryButtonsApp : public CDWKApp {
 public:
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    // The count is raised on every tick but equals 3 once, so the steps are not repeated while the
    // program is quitting.
    if (++ticks == 3) {
      Stickers();
      Pickers();
      QuitWithoutSaving(*this);
    }
    return result;
  }

  void Stickers() {
    CTN3UIManager* ui = GetUIManager();
    ui->ExecuteCommand(kToggleStickers, CommandParameter(), nullptr);
    auto* pane = FindOpenPane<CTN3StickerPane>(*ui);
    if (!pane) return;
    stickerPane = 1;
    Click(*pane, CTN3StickerPane::kImportId);
    // Noted while the importer is still open, since the test is about the pane's state beside it.
    paneShownWithImporter = pane->IsShown();
    const auto* importer = dynamic_cast<CStickerImportDlg*>(ui->GetStickerImporter());
    importerShown = importer && importer->IsShown();
    // Closed before the create button is clicked, so the creator is looked for without the
    // importer open.
    if (importer) const_cast<CStickerImportDlg*>(importer)->Close();
    Click(*pane, CTN3StickerPane::kCreateId);
    creatorOpen = FindOpenPane<CTN3StickerCreatorDialog>(*ui) != nullptr;
  }

  SCapture Capture() {
    SCapture seen;
    auto* frame = FindOpenPane<CTN2CustomColour>(*GetUIManager());
    // A frame may be found and yet not be open, so both are asked.
    if (!frame || !frame->IsOpen()) return seen;
    seen.open = 1;
    // With no target folder, open is 1 and the folder stays empty, which the test tells apart from
    // no frame at all.
    if (const tCFolderRef* folder = frame->GetTargetFolder())
      seen.folder = folder->GetPath().ToNarrow();
    // Left open, the frame would be found again by the next call, and the recent pickers would
    // seem to have opened one.
    frame->Close(0, 0, 0, 0);
    return seen;
  }

  void Pickers() {
    CTN3UIManager* ui = GetUIManager();
    auto* pickers =
        dynamic_cast<CTN3CustomPickerManager*>(ui->GetManager(InterfaceManager::kCustomPickers));
    CTN3ResourceCollection* library = pickers ? pickers->GetCollection() : nullptr;
    if (!library) return;
    // The category comes from a folder on disk, so the folder is made before the rescan and the
    // category is looked up after it.
    fs::create_directories(fs::path(library->GetUserRoot()->GetPath().ToNarrow()) / "Mine");
    library->Rescan();
    CTN3ResourceCategory* mine = library->FindCategoryByName(tCString(u"Mine"));
    ui->ExecuteCommand(kTogglePickers, CommandParameter(), nullptr);
    auto* pane = FindOpenPane<CTN3CustomPickerPane>(*ui);
    if (!mine || !pane) return;
    // The expected path is taken from the category itself, and the frame's target is later
    // compared with it.
    if (const tCFolderRef* folder = mine->GetUserFolder(1))
      mineFolder = folder->GetPath().ToNarrow();
    // The create button saves into the shown category, so this selection decides the folder that
    // both captures below should report.
    pane->SelectCategory(mine->GetSerial(), 0);
    Click(*pane, CTN3CustomPickerPane::kCreateId);
    fromButton = Capture();
    pane->OnMessage(CTN3MenuManager::kMessageMenuChoice,
                    CTN3MenuManager::MenuIdAsSender(CTN3CustomPickerPane::kPaneMenu),
                    CTN3CustomPickerPane::kCreateEntry, 1);
    fromMenu = Capture();
    pane->SelectCategory(CTN3ResourcePane::kRecentCategory, 0);
    Click(*pane, CTN3CustomPickerPane::kCreateId);
    fromRecent = Capture();
  }

  int ticks = 0;
  int stickerPane = 0;
  int importerShown = 0;
  // Starts at -1 because 0 is the expected answer: a step never reached must not look like a
  // hidden pane.
  int paneShownWithImporter = -1;
  int creatorOpen = 0;
  std::string mineFolder;
  SCapture fromButton;
  SCapture fromMenu;
  SCapture fromRecent;
};

using LibraryPaneButtonsRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(LibraryPaneButtonsRunTest,
       TheStickerButtonsOpenTheImporterAndCreatorAndCreatePickerSavesIntoTheCategory) {
  LibraryButtonsApp app;
  ASSERT_EQ(Run(app, {{230, u"Resources"}, {220, u"Custom Colour Pickers"}, {233, u"Stickers"}}),
            0);
  EXPECT_EQ(app.stickerPane, 1);
  EXPECT_EQ(app.importerShown, 1);
  EXPECT_EQ(app.paneShownWithImporter, 0) << "the importer lies under the panes' windows";
  EXPECT_EQ(app.creatorOpen, 1);
  // If the picker steps had stopped early, both folders would be empty and the path comparisons
  // below would hold for nothing.
  ASSERT_FALSE(app.mineFolder.empty());
  EXPECT_EQ(app.fromButton.open, 1);
  // Compared as paths, by their elements, so a doubled separator in one of them makes no
  // difference.
  EXPECT_EQ(fs::path(app.fromButton.folder), fs::path(app.mineFolder));
  EXPECT_EQ(app.fromMenu.open, 1);
  EXPECT_EQ(fs::path(app.fromMenu.folder), fs::path(app.mineFolder));
  EXPECT_EQ(app.fromRecent.open, 0);
}

}  // namespace
