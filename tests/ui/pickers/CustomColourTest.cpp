/*
 * Drives the pane that copies a rectangle of the main window into a picture file and makes it the
 * active picker. The fixture paints a background whose colours encode their own coordinates, so a
 * saved pixel tells where it was taken. A test opens the pane by command, may move its frame,
 * scripts the file dialog's answer, presses a key and runs the headless loop. The answer must be
 * scripted before the key press. Results are read from the listener, the dialog's log of requests,
 * the folder on disk and the solo pane.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/library/ContentFolders.h"
#include "content/library/FileLocationManager.h"
#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "framework/base/FolderRef.h"
#include "framework/imaging/ImageImport.h"
#include "platform/headless/HeadlessFileDialog.h"
#include "tests/ui/pickers/CustomPickerTesting.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/pickers/CustomColour.h"
#include "ui/pickers/CustomPickerManager.h"

namespace {

namespace fs = std::filesystem;
using Capture = CTN2CustomColour;
using picker_test::PickerTest;
using picker_test::PixelAt;
using picker_test::Wide;

// Two commands open the same pane: this one carries a category's serial, the one below carries no
// parameter.
constexpr uint32_t kCreateForCategory = 0xB2DFA172u;
constexpr uint32_t kCreateFromMenu = 0xB2DFA0C3u;

// What the main window shows: red x, green y.
uint32_t WindowPixel(int x, int y) {
  // Coordinates keep their low 8 bits, so colours repeat every 256 pixels: (30, 40) gives
  // 0xFF1E2800 and x = 300 gives red 44. Alpha is full, so no window pixel equals the 0 that
  // stands for outside.
  return 0xFF000000u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8;
}

class CustomColourTest : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    // The backend is global and points at a fixture member, so TearDown resets it.
    platform::SetFileDialogBackend(&dialogs);
    ASSERT_EQ(locations.Init(), 0);
    manager.SetFileLocationManager(&locations);
    auto* picture = new CImage(800, 600);
    uint8_t* pixels = nullptr;
    ASSERT_EQ(picture->LockAllPixels(&pixels), 0);
    // Rows are stepped by the pitch in bytes, which may be more than the width times four.
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) *
                                                 picture->GetPitchBytes())[x] = WindowPixel(x, y);
    picture->UnlockAllPixels();
    // Handed over to the backdrop; nothing here deletes the picture.
    backdrop->SetBackgroundImage(picture);
  }
  void TearDown() override {
    // A test may end with the pane still open; it is closed while the locations and the dialogs
    // are still in place.
    if (Capture* open = Find<Capture>(Capture::kPaneId)) open->Close(0, 0, 0, 0);
    manager.SetFileLocationManager(nullptr);
    platform::SetFileDialogBackend(nullptr);
    PickerTest::TearDown();
  }
  Capture* Open(int64_t folder = 0) {
    // 0 means "from the menu", so a category with serial 0 could not be asked for this way.
    if (folder)
      manager.ExecuteCommand(kCreateForCategory, CommandParameter::Integer(folder), nullptr);
    else
      manager.ExecuteCommand(kCreateFromMenu, CommandParameter(), nullptr);
    Capture* pane = Find<Capture>(Capture::kPaneId);
    // EXPECT lets a null pane through to the caller, which has to check it.
    EXPECT_TRUE(pane && pane->IsOpen());
    return pane;
  }
  // The frame's window to the point of the main window.
  static void PlaceWindowAt(Capture* pane, int x, int y) {
    // The capture window lies inside the frame, so the frame moves by the difference. With the
    // frame at 100, the window at 110 and x = 30, the frame goes to 20 and the window to 30.
    const tCRect window = pane->GetCaptureRect();
    const tCRect& frame = pane->GetFrame()->GetFrame();
    pane->GetFrame()->SetPosition(static_cast<float>(frame.left + x - window.left),
                                  static_cast<float>(frame.top + y - window.top), 0);
  }
  // The interface's managers, the custom pickers' a real one over the
  // test's folders; null when it cannot be made.
  CTN3CustomPickerManager* MakePickerManager() {
    const int pickers = static_cast<int>(InterfaceManager::kCustomPickers);
    // CreateManagers() works through the slots, so the others get a plain base object to keep it
    // from failing on them.
    for (int slot = 0; slot < static_cast<int>(InterfaceManager::kCount); ++slot) {
      SInterfaceManagerFactory factory;
      factory.construct = [slot, pickers]() -> CTN3UIBaseObject* {
        return slot == pickers ? new CTN3CustomPickerManager() : new CTN3UIBaseObject();
      };
      if (slot == pickers)
        factory.initialise = [](CTN3UIBaseObject& made) {
          // The cast holds because this slot's construct function makes exactly this type.
          return static_cast<CTN3CustomPickerManager&>(made).Init();
        };
      manager.SetManagerFactory(static_cast<InterfaceManager>(slot), factory);
    }
    // A non-zero result is a failure.
    if (manager.CreateManagers()) return nullptr;
    return dynamic_cast<CTN3CustomPickerManager*>(
        manager.GetManager(InterfaceManager::kCustomPickers));
  }
  std::string UserRoot() {
    tCFolderRef root;
    EXPECT_EQ(GetUserContentFolder(Capture::kContentKind, &root, 1), 0);
    return root.GetPath().ToNarrow();
  }
  std::u16string StartPathOfLastDialog() {
    const auto asked = dialogs.GetAsked();
    if (asked.empty()) return u"(no dialog)";
    const platform::FileDialogRequest& request = asked.back().request;
    // A request may carry a full proposed path or just a folder; the proposed path wins when there
    // is one.
    return request.proposedPath.empty() ? request.initialFolder : request.proposedPath;
  }

  platform::headless::HeadlessFileDialog dialogs;
  CTN3FileLocationManager locations;
  // As a member it registers the pane class before SetUp runs, so the commands can construct the
  // pane by its id.
  CTN3PaneClassRegistration capture{Capture::kPaneId, ConstructPane<Capture>};
};

TEST_F(CustomColourTest, EnterSavesTheWindowsPixelsIntoTheLibraryAndMakesThemTheActivePicker) {
  Capture* pane = Open();
  ASSERT_NE(pane, nullptr);
  // The open pane puts the interface into solo mode; the end of the test checks that saving lifts
  // it.
  EXPECT_EQ(manager.GetPanelStateManager().GetSoloPane(), pane);
  const tCRect window = pane->GetCaptureRect();
  EXPECT_EQ(window.right - window.left, 160);
  EXPECT_EQ(window.bottom - window.top, 120);
  PlaceWindowAt(pane, 30, 40);
  const std::string saved = (fs::path(UserRoot()) / "Stripes.png").string();
  dialogs.ScriptPath(fs::path(saved).u16string());
  PressAtPane(pane, kEnter);
  // The dialog's answer arrives through the event loop, so nothing can be checked before this has
  // run.
  platform::headless::RunUntilIdle(100);

  // Opened from the menu, the dialog starts in the library's user root.
  const std::u16string start = StartPathOfLastDialog();
  // The added slash makes parent_path() return the root itself, and normalising removes a doubled
  // one, so both sides end without a separator.
  EXPECT_EQ(fs::path(start).parent_path(),
            fs::path(UserRoot() + "/").lexically_normal().parent_path());
  EXPECT_EQ(fs::path(start).filename(), "New Picker.png");
  EXPECT_TRUE(Told().empty());
  ASSERT_EQ(listener.sizes.size(), 1u);
  EXPECT_EQ(listener.sizes[0].width, 160);
  EXPECT_EQ(listener.sizes[0].height, 120);
  EXPECT_EQ(listener.pixels.front(), WindowPixel(30, 40));
  // The last pixel is 159 columns and 119 rows from the first, at (189, 159), which proves both
  // size and row order.
  EXPECT_EQ(listener.pixels.back(), WindowPixel(30 + 159, 40 + 119));
  EXPECT_EQ(listener.changes, std::vector<int64_t>{-1});
  EXPECT_EQ(manager.GetPanelStateManager().GetSoloPane(), nullptr);
  // The file holds the same picture.
  tCFile file;
  const tCFRef ref(Wide(saved));
  ASSERT_EQ(file.OpenExisting(&ref, kFileRead), 0);
  CImage read;
  ASSERT_EQ(LoadImage(&file, &read, nullptr), 0);
  EXPECT_EQ(read.GetWidth(), 160);
  // Pixel (5, 7) of the file is (30 + 5, 40 + 7) of the window.
  EXPECT_EQ(PixelAt(read, 5, 7), WindowPixel(35, 47));
}

TEST_F(CustomColourTest, EscapeAndCancelSaveNothingAndEndSoloMode) {
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "escape" : "cancel button");
    Capture* pane = Open();
    ASSERT_NE(pane, nullptr);
    if (escape)
      PressAtPane(pane, kEscape);
    else
      pane->Close(1, 1, Capture::kCancelButton, 0);
    // Gives a dialog that was wrongly started the time to show up in the log.
    platform::headless::RunUntilIdle(1000);
    EXPECT_TRUE(dialogs.GetAsked().empty());
    EXPECT_TRUE(listener.sizes.empty());
    EXPECT_EQ(manager.GetPanelStateManager().GetSoloPane(), nullptr);
  }
  // A cancelled save dialog writes nothing and shows nothing.
  Capture* pane = Open();
  ASSERT_NE(pane, nullptr);
  dialogs.ScriptCancel();
  PressAtPane(pane, kEnter);
  platform::headless::RunUntilIdle(100);
  // The log runs over the whole test, so 1 also confirms that the two rounds above asked for
  // nothing.
  EXPECT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_TRUE(listener.sizes.empty());
  // A cancelled dialog is reported to the listener as one failed save, though no message is shown.
  EXPECT_EQ(listener.failedSaves, 1);
  EXPECT_TRUE(fs::is_empty(UserRoot()));
  EXPECT_EQ(manager.GetPanelStateManager().GetSoloPane(), nullptr);
}

TEST_F(CustomColourTest, AWindowPartlyOutsideKeepsItsSizeWithTheVisiblePartAtItsPlace) {
  Capture* pane = Open();
  ASSERT_NE(pane, nullptr);
  // 20 columns hang out on the left. Of the 120 rows, those from 520 to 599 are on the 600-row
  // picture, so 80 are visible.
  PlaceWindowAt(pane, -20, 520);
  dialogs.ScriptPath((fs::path(UserRoot()) / "Edge.png").u16string());
  PressAtPane(pane, kEnter);
  platform::headless::RunUntilIdle(100);
  ASSERT_EQ(listener.sizes.size(), 1u);
  ASSERT_EQ(listener.sizes[0].width, 160);
  ASSERT_EQ(listener.sizes[0].height, 120);
  // Pixels are stored row by row, 160 to a row.
  const auto at = [&](int x, int y) { return listener.pixels[static_cast<size_t>(y) * 160 + x]; };
  // 79 is the last visible row, 520 + 79 = 599; row 80 below is the first one outside.
  for (int y : {0, 50, 79}) {
    EXPECT_EQ(at(19, y), 0u) << "left of the main window";
    EXPECT_EQ(at(20, y), WindowPixel(0, 520 + y));
    // The visible part is not shifted to the corner: column 159 shows the window's column 159 - 20
    // = 139.
    EXPECT_EQ(at(159, y), WindowPixel(139, 520 + y));
  }
  EXPECT_EQ(at(20, 80), 0u) << "below the main window";
  EXPECT_EQ(at(159, 119), 0u);
  // Wholly outside: nothing is asked or saved.
  pane = Open();
  // The picture is 800 wide, so a window starting at 900 has no pixel on it.
  PlaceWindowAt(pane, 900, 10);
  PressAtPane(pane, kEnter);
  platform::headless::RunUntilIdle(100);
  // Still the one dialog and the one save from the first half.
  EXPECT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_EQ(listener.sizes.size(), 1u);
  EXPECT_TRUE(Told().empty());
  EXPECT_EQ(manager.GetPanelStateManager().GetSoloPane(), nullptr);
}

TEST_F(CustomColourTest, OpenedForACategoryTheDialogStartsInItsFolderAndAFailedSaveIsShown) {
  const fs::path category = fs::path(UserRoot()) / "Mine";
  // Made before the picker manager, whose collection is then expected to hold a category of this
  // name.
  fs::create_directories(category);
  CTN3CustomPickerManager* pickers = MakePickerManager();
  ASSERT_NE(pickers, nullptr);
  const CTN3ResourceCategory* mine = pickers->GetCollection()->FindCategoryByName(Wide("Mine"));
  ASSERT_NE(mine, nullptr);
  // A category the library lacks, and a special one, save into the root.
  for (const int other : {mine->GetSerial() + 1000, 3}) {
    Capture* root = Open(other);
    ASSERT_NE(root, nullptr);
    // A null target folder is what sends the save into the user root.
    EXPECT_EQ(root->GetTargetFolder(), nullptr);
    PressAtPane(root, kEscape);
  }
  Capture* pane = Open(mine->GetSerial());
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->GetTargetFolder(), nullptr);
  dialogs.ScriptFailure(platform::FileDialogError::kGeneralFailure);
  PressAtPane(pane, kEnter);
  platform::headless::RunUntilIdle(100);
  // The request is logged even though the dialog fails, so its starting folder can still be
  // checked.
  EXPECT_EQ(fs::path(StartPathOfLastDialog()).parent_path(), category);
  // The box itself is the application's (the program's run shows it).
  EXPECT_EQ(listener.failedSaves, 1);
  EXPECT_TRUE(listener.sizes.empty());
  EXPECT_TRUE(fs::is_empty(category));
  EXPECT_EQ(manager.GetPanelStateManager().GetSoloPane(), nullptr);
  // Opened from the menu again, the folder is forgotten.
  pane = Open();
  // The target belongs to one opening: the category used just before must not carry over.
  EXPECT_EQ(pane->GetTargetFolder(), nullptr);
  PressAtPane(pane, kEscape);
}

}  // namespace
