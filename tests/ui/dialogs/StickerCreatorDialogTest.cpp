/*
 * Tests the sticker creator from opening it for a category to the sheet file it leaves on disk.
 * PNG images are loaded into the dialog's wells, the grid and the name are set, and Create cuts
 * the images into stickers and writes a .tsk file into the category's user folder. The tests read
 * that file back, look at the library's list, and load sheets into the wells again. The dialog
 * reaches the sticker manager through the backbone, so the fixture installs a backbone that has
 * one before a dialog opens.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/File.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageSaveOptions.h"
#include "framework/text/TextList.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "platform/MessageQueue.h"
#include "tests/ui/dialogs/DialogPaneTesting.h"
#include "ui/dialogs/StickerCreatorDialog.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PopupListControl.h"

namespace {

using Dialog = CTN3StickerCreatorDialog;
constexpr uint32_t kCreateForGroup = 0xB2DFA183u;

// The backbone with a sticker manager behind it.
class StickerBackbone : public PaintingBackbone {
 public:
  // The sticker manager is asked first. A non-zero answer from it ends the matter, while 0 passes
  // the message on to the painting backbone.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    codes.push_back(code);
    if (const int answer = stickers.OnMessage(code, sender, payload, set)) return answer;
    return PaintingBackbone::OnMessage(code, sender, payload, set);
  }
  CStickerManager stickers;
};

// A file that cannot be opened gives an empty vector, so a test that compares contents must first
// check that it read something.
std::vector<char> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StickerCreatorDialogTest : public DialogPaneTest {
 protected:
  void SetUp() override {
    DialogPaneTest::SetUp();
    // From here on messages to the backbone reach the sticker manager, which the collection and
    // the dialog's Create depend on.
    tCCmdTarget::SetBackboneTarget(&stickers);
    CTN3ResourceCollection* collection = stickers.stickers.GetCollection();
    ASSERT_NE(collection, nullptr);
    ASSERT_EQ(collection->CreateCategory(tCString(u"Mine"), 0), 0);
    category = collection->FindCategoryByName(tCString(u"Mine"));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use category
    // without checking it again.
    ASSERT_NE(category, nullptr);
  }
  void TearDown() override {
    // A dialog left over from a test is closed while the manager and the backbone it talks to are
    // still in place.
    if (Dialog* dialog = Find<Dialog>(Dialog::kPaneId)) dialog->Close(0, 0, 0, 0);
    DialogPaneTest::TearDown();
  }
  Dialog* Open() {
    // The command carries the category's serial number, which is how the dialog knows to put its
    // sheet into "Mine".
    manager.ExecuteCommand(kCreateForGroup, CommandParameter::Integer(category->GetSerial()),
                           nullptr);
    Dialog* dialog = Find<Dialog>(Dialog::kPaneId);
    EXPECT_TRUE(dialog && dialog->IsOpen());
    return dialog;
  }
  // A PNG of the size, each pixel telling its place.
  static void LoadWell(Dialog* dialog, int well, int width, int height) {
    CImage image(width, height);
    CImNav nav(&image);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        nav.GetRow(y)[x] = 0xFF000000u | static_cast<uint32_t>(x << 16 | y << 8 | (x + y));
    tCMemFile png;
    // A failed ASSERT leaves this helper alone and not the test that called it, and it needs a
    // function that returns void.
    ASSERT_EQ(SaveImageToStream(&png, &image, tCString(u"PNG"), ImageSaveOptions()), 0);
    // Writing left the stream's position at the end of the PNG, so it has to go back to the start
    // before the dialog can read it.
    png.SetPosition(0);
    ASSERT_EQ(dialog->LoadWellFromStream(&png, well, 1), 0);
  }
  static void Name(Dialog* dialog, const std::u16string& name) {
    dialog->FindControl(Dialog::kNameField)->GetTextWidget()->SetText(tCString(name.c_str()), 0, 0);
  }
  std::filesystem::path UserFolder() {
    return std::filesystem::path(category->GetUserFolder(1)->GetPath().ToNarrow());
  }
  // The sheets the library holds in the category, by file title.
  std::vector<std::string> LibrarySheets() {
    std::vector<std::string> titles;
    for (int i = 0; i < stickers.stickers.GetLibrarySheetCount(); ++i) {
      const CStickerSheet* sheet = stickers.stickers.GetLibrarySheet(i);
      // Sheets of other categories are passed over, so a comparison against the list is not upset
      // by them.
      if (sheet->GetCategoryName().ToNarrow() == "Mine")
        titles.push_back(sheet->GetFileTitle().ToNarrow());
    }
    return titles;
  }

  // The fixture's member is the backbone and the backbone's member of the same name is the
  // manager, hence stickers.stickers in the tests.
  StickerBackbone stickers;
  CTN3ResourceCategory* category = nullptr;
  CTN3PaneClassRegistration creator{Dialog::kPaneId, ConstructPane<Dialog>};
};

TEST_F(StickerCreatorDialogTest, CreateWritesTheCutSheetIntoTheCategoryAndTheLibraryHasIt) {
  Dialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  LoadWell(dialog, Dialog::kFirstWell, 200, 100);
  LoadWell(dialog, Dialog::kFirstWell + 1, 200, 100);
  // Both sliders halfway: 0.5 x 49 = 24.5 rounds to the even 24, plus 1.
  dialog->SetGridFromSlider(Dialog::kColumnsSlider, 1.0f / 49.0f);
  // The count is the fraction times 49, rounded, plus 1. Here 1/49 x 49 = 1, and 1 + 1 = 2 rows.
  dialog->SetGridFromSlider(Dialog::kRowsSlider, 1.0f / 49.0f);
  EXPECT_EQ(dialog->GetColumns(), 2);
  EXPECT_EQ(dialog->GetRows(), 2);
  // The spaces around the name and the question mark are dropped, which is why the file is looked
  // for as Dots.tsk.
  Name(dialog, u"  Dots?  ");
  dialog->Create();
  EXPECT_FALSE(dialog->IsOpen());

  const std::filesystem::path written = UserFolder() / "Dots.tsk";
  ASSERT_TRUE(std::filesystem::exists(written));
  tCFile file;
  tCFRef ref(tCString(written.u16string().c_str()));
  ASSERT_EQ(file.OpenExisting(&ref, kFileRead), 0);
  CStickerSheet sheet;
  ASSERT_EQ(sheet.Read(&file), 0);
  // Two columns by two rows cut the 200 x 100 image into four stickers of 100 x 50, so index 3 is
  // the last one. Its plane 1 comes from the second well.
  EXPECT_EQ(sheet.GetStickerCount(), 4);
  EXPECT_EQ(sheet.GetGridSize(), (tCPoint{2, 2}));
  EXPECT_TRUE(sheet.HasId());
  ASSERT_NE(sheet.GetSticker(3), nullptr);
  EXPECT_NE(sheet.GetSticker(3)->GetPlane(1), nullptr);
  EXPECT_EQ(LibrarySheets(), std::vector<std::string>{"Dots"});

  // Read back into the wells of a new opening, as the menu's entry does.
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // The four cut pieces are joined again, so the well holds the whole 200 x 100 image and not one
  // sticker.
  dialog->LoadSheetIntoWells(sheet);
  EXPECT_EQ(dialog->GetColumns(), 2);
  ASSERT_NE(dialog->GetWellImage(Dialog::kFirstWell + 1), nullptr);
  EXPECT_EQ(dialog->GetWellImage(Dialog::kFirstWell + 1)->GetBounds(), (tCRect{0, 0, 200, 100}));
}

TEST_F(StickerCreatorDialogTest, NamesThatNameNoFileInTheCategoryAreRefused) {
  // The first two names have nothing left once spaces and question marks are gone. The two with a
  // slash or backslash would reach into another folder, and two dots name the parent folder.
  for (const std::u16string name : {u"", u"  ?? ", u"a/b", u"..", u"a\\b"}) {
    Dialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    LoadWell(dialog, Dialog::kFirstWell, 20, 20);
    Name(dialog, name);
    dialog->Create();
    EXPECT_TRUE(dialog->IsOpen()) << std::string(name.begin(), name.end());
    dialog->Close(0, 0, 0, 0);
    // The closed dialog is deleted before the next round, so that Open finds the new one under the
    // same pane id.
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
  }
  // Checked once after the rounds: a file written for one of the refused names would still be
  // lying here.
  EXPECT_TRUE(std::filesystem::is_empty(UserFolder()));
}

TEST_F(StickerCreatorDialogTest, AnExistingSheetIsReplacedOnlyAfterYes) {
  Dialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  LoadWell(dialog, Dialog::kFirstWell, 40, 40);
  Name(dialog, u"Same");
  dialog->Create();
  const std::filesystem::path file = UserFolder() / "Same.tsk";
  const std::vector<char> first = Bytes(file);
  ASSERT_FALSE(first.empty());

  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  LoadWell(dialog, Dialog::kFirstWell, 60, 30);
  // The name differs from the first one in case alone and must still count as the same sheet. The
  // question then quotes the existing spelling, "Same".
  Name(dialog, u"same");
  // Cleared so that the count below covers this Create alone.
  manager.questions.clear();
  dialog->Create();
  ASSERT_EQ(manager.questions.size(), 1u);
  EXPECT_NE(manager.questions[0].find(u"Same"), std::u16string::npos);
  // No answer yet, and then "No": the old sheet stays byte for byte.
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_EQ(Bytes(file), first);

  // Yes keeps the sheet's id, so paintings that use it still find it.
  tCFile old;
  tCFRef ref(tCString(file.u16string().c_str()));
  ASSERT_EQ(old.OpenExisting(&ref, kFileRead), 0);
  CStickerSheet before;
  ASSERT_EQ(before.Read(&old), 0);
  // The id has been read by now, and the file must not stay open here while the dialog writes a
  // new sheet over it.
  old.Close();
  // Closing with the Create button's id stands for the answer Yes, and the new sheet is written
  // during this call.
  dialog->Close(1, 1, Dialog::kCreateButton, 0);
  EXPECT_NE(Bytes(file), first);
  tCFile now;
  ASSERT_EQ(now.OpenExisting(&ref, kFileRead), 0);
  CStickerSheet after;
  ASSERT_EQ(after.Read(&now), 0);
  // GetId gives a pointer to 16 bytes, so the bytes are copied into vectors to compare the ids and
  // not their addresses.
  EXPECT_EQ(std::vector<uint8_t>(after.GetId(), after.GetId() + 16),
            std::vector<uint8_t>(before.GetId(), before.GetId() + 16));
  // The second picture's size proves that the content was replaced although the id stayed.
  EXPECT_EQ(after.GetImageSize(), (tCPoint{60, 30}));
}

TEST_F(StickerCreatorDialogTest,
       ASheetReadIntoTheWellsFillsTheColourPlanesIn32BitsAndTheOthersIn8) {
  Dialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  CStickerPlaneSet planes;
  for (int plane = 0; plane < 8; ++plane) {
    CImageBase* image = CStickerPlaneSet::NewPlaneImage(plane);
    ASSERT_EQ(image->Allocate(30, 20), 0);
    image->Clear();
    planes.SetImage(plane, image);
  }
  // Three columns by two rows divide 30 x 20 into six stickers of 10 x 10. The wells are expected
  // to show the joined 30 x 20 again.
  planes.SetGrid(3, 2);
  CStickerSheet sheet;
  ASSERT_EQ(planes.BuildSheet(&sheet), 0);
  dialog->LoadSheetIntoWells(sheet);
  EXPECT_EQ(dialog->GetColumns(), 3);
  EXPECT_EQ(dialog->GetRows(), 2);
  for (int plane = 0; plane < 8; ++plane) {
    CImageBase* well = dialog->GetWellImage(Dialog::kFirstWell + plane);
    ASSERT_NE(well, nullptr) << plane;
    // Planes 0 and 4 are the colour planes with 32 bits per element; the other six hold 8 bits.
    EXPECT_EQ(well->GetBitsPerElement(), plane % 4 == 0 ? 32 : 8) << plane;
    EXPECT_EQ(well->GetBounds(), (tCRect{0, 0, 30, 20})) << plane;
  }
  // Loading filled eight wells, yet the selection ends on the first and not on the last one
  // filled.
  EXPECT_EQ(dialog->GetSelectedWell(), Dialog::kFirstWell);
}

}  // namespace

namespace {

TEST_F(StickerCreatorDialogTest, TheMenuOffersANewCategoryAndASheetFileToOpen) {
  CTN3MenuManager menus;
  // The menu manager lives on this test's stack, so it has to be taken out of the pane manager
  // again before the test returns.
  manager.SetMenuManager(&menus);
  Dialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // The choice comes back with the menu's number in the sender's place.
  headless.GetMenus().ScriptChoice({0});
  dialog->OnMessage(0xFF001034u, dialog->FindControl(Dialog::kMenuButton), 0, 1);
  // A copy is taken, so the checks further down do not depend on what the menu backend does later.
  const auto asked = headless.GetMenus().GetAsked();
  platform::Message message;
  // Takes the waiting menu messages off the queue, which nothing else does in this test, and
  // offers each of them to both handlers without looking at its kind.
  while (platform::PeekMessage(
      message, {0, platform::kMessageMenuClosed, platform::kMessageMenuCommand}, true)) {
    menus.OnMenuCommand(&message);
    menus.OnMenuClosed(&message);
  }
  manager.SetMenuManager(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].items.size(), 2u);
  EXPECT_EQ(asked[0].items[1].label, u"Open Sticker Sheet...");
  EXPECT_TRUE(dialog->IsOpen());
  // The prompt's answer makes the category, which the popup then shows.
  tCString name(u"Fresh");
  CTN3Pane prompt(1000);
  // The name travels as a pointer in the payload and the prompt pane stands as the sender, so both
  // must live until the call returns.
  dialog->OnMessage(Dialog::kMessagePromptReply, &prompt, PayloadOf(&name), 1);
  CTN3ResourceCollection* collection = stickers.stickers.GetCollection();
  ASSERT_NE(collection->FindCategoryByName(name), nullptr);
  auto* popup = dynamic_cast<CTN3PopupListControl*>(dialog->FindControl(Dialog::kCategoryPopup));
  ASSERT_NE(popup, nullptr);
  float shown = -1.0f;
  // With a last argument of 0 the message asks for the value, which the popup writes through the
  // pointer. The -1 would remain if it did not answer.
  popup->OnMessage(CTN3PopupListControl::kMessageValue, dialog, PayloadOf(&shown), 0);
  CTextList* list = popup->GetTextList();
  ASSERT_NE(list, nullptr);
  // The popup keeps its value as a float, but it is the index of a list entry, so it is cast
  // before the lookup.
  EXPECT_EQ(list->GetString(static_cast<int>(shown)).ToNarrow(), "Fresh");
}

}  // namespace
