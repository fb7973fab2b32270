/*
 * Tests the modal importer that puts sticker sheets together from image files and opens them
 * again. The window is opened by a command to the UI manager, which makes the importer through a
 * factory and keeps it, so its planes and grid outlast hiding. A scripted chooser stands in for
 * the file dialog: a test queues paths, then presses a button by its id, and the button takes the
 * next path whether it loads or saves. The checks cover the grid counts, the preview's fitting,
 * the written sheet and its id, and what happens when a save fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "content/stickers/StickerSheet.h"
#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageSaveOptions.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/RoRectWidget.h"
#include "tests/ui/dialogs/DialogPaneTesting.h"
#include "ui/dialogs/StickerImportDlg.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/FileChooser.h"

namespace {

using Dialog = CStickerImportDlg;

// Gives the next of its files, or cancels once they are used up; keeps
// the kinds it was asked for.
class ListChooser : public CTN3FileChooser {
 public:
  int ChooseFile(SChooseFileRequest& request) override {
    // Noted before the queue is looked at, so a request that ends in a cancel is recorded too.
    kinds.push_back(request.kind);
    // 2 is the answer for a cancelled choice, and the request's file is left as it was.
    if (files.empty()) return 2;
    *request.file = tCFRef(tCString(files.front().u16string().c_str()));
    files.erase(files.begin());
    return 0;
  }
  std::vector<std::filesystem::path> files;
  std::vector<uint32_t> kinds;
};

std::vector<char> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each pixel tells its place.
uint32_t Where(int x, int y) {
  // The masks keep x, y and their sum within their own bytes on images wider than 256 pixels. For
  // (300, 10) red is 300 - 256 = 44, green 10 and blue 310 - 256 = 54.
  return 0xFF000000u | static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF));
}

class StickerImportDlgTest : public DialogPaneTest {
 protected:
  void SetUp() override {
    DialogPaneTest::SetUp();
    manager.SetFileChooser(&chooser);
    // The manager calls this factory when it needs an importer. If memory runs out, the new yields
    // null instead of throwing.
    manager.SetStickerImporterFactory([]() -> CTN3UIBaseObject* { return new (std::nothrow) Dialog(); });
  }
  void TearDown() override {
    // The chooser is a member of this fixture, so the manager has to let go of its pointer before
    // the fixture is destroyed.
    manager.SetFileChooser(nullptr);
    DialogPaneTest::TearDown();
  }
  Dialog* Open() {
    EXPECT_EQ(manager.ExecuteCommand(CTN3UIManager::kImportStickerSheetCommand, CommandParameter(),
                                     nullptr),
              0);
    // The manager keeps the importer between openings, so a second Open gives the same object with
    // whatever planes and grid it had.
    auto* dialog = dynamic_cast<Dialog*>(manager.GetStickerImporter());
    EXPECT_TRUE(dialog && dialog->IsShown());
    return dialog;
  }
  // A PNG file of the size in the scratch folder.
  std::filesystem::path Png(const std::string& name, int width, int height) {
    CImage image(width, height);
    CImNav nav(&image);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = Where(x, y);
    tCMemFile png;
    // The function returns a path, which rules out ASSERT; a failed export is reported and the
    // test goes on.
    EXPECT_EQ(SaveImageToStream(&png, &image, tCString(u"PNG"), ImageSaveOptions()), 0);
    const std::filesystem::path path = std::filesystem::path(scratch.Path()) / name;
    // Opening for output truncates a file of the same name, which lets a loop reuse one name for
    // images of different sizes.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.GetData()), png.GetLength());
    return path;
  }
  // The row's button pressed with the file given to the chooser.
  int LoadRow(Dialog* dialog, int row, const std::filesystem::path& file) {
    // The path joins the end of the queue, so paths queued earlier must have been used up for this
    // row to receive it.
    chooser.files.push_back(file);
    return dialog->RunButton(Dialog::kRowButtonId + row);
  }
  // The field's text replaced, then its edit ended as Enter ends it.
  void TypeIntoField(Dialog* dialog, int field, const std::u16string& text) {
    CTxEdWidget* edit = dialog->FindField(field);
    ASSERT_NE(edit, nullptr);
    edit->SetText(tCString(text.c_str()), 1, 0);
    // For an empty text the field's content is also selected and cut, the way a user would clear
    // it.
    if (text.empty()) {
      edit->SelectAll(0);
      edit->Cut();
    }
    // Setting the text is not enough: the count is taken over when the dialog hears that the edit
    // has finished.
    dialog->OnMessage(CTxEdWidget::kEditFinished, edit, 0, 1);
  }
  std::u16string FieldText(Dialog* dialog, int field) {
    CTxEdWidget* edit = dialog->FindField(field);
    // "(none)" matches no expected text, so a missing field shows up in the failure message.
    return edit ? std::u16string(edit->GetText().View()) : u"(none)";
  }
  std::vector<uint32_t> BackboneCodes() const { return backbone.codes; }

  ListChooser chooser;
};

TEST_F(StickerImportDlgTest, TheCommandOpensTheModalWindowWhichKeepsItsPlanesWhileHidden) {
  Dialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->GetWindow(), nullptr);
  // The importer's window must be the top modal widget while it is shown, and none may be left
  // after Cancel.
  EXPECT_EQ(GetTopModalWidget(), dialog->GetWindow());
  EXPECT_EQ(dialog->GetWindow()->GetWidth(), 660);
  EXPECT_EQ(dialog->GetWindow()->GetHeight(), 380);
  // The row ids count up from a base, so + 7 asks for the eighth row's bar and button.
  for (int id : {Dialog::kPreviewId, Dialog::kGridId, Dialog::kOkId, Dialog::kCancelId,
                 Dialog::kLoadSheetId, Dialog::kColumnsFieldId, Dialog::kRowsFieldId,
                 Dialog::kRowBarId + 7, Dialog::kRowButtonId + 7})
    EXPECT_NE(dialog->FindWidget(id), nullptr) << std::hex << id;
  ASSERT_EQ(LoadRow(dialog, 1, Png("height.png", 40, 30)), 0);
  EXPECT_EQ(dialog->GetRowLabel(1).ToNarrow(), "height.png");

  // Cancel hides the window without dropping the loaded planes, which the second opening below
  // relies on.
  ASSERT_EQ(dialog->RunButton(Dialog::kCancelId), 0);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(GetTopModalWidget(), nullptr);
  CRoRectWidget* window = dialog->GetWindow();
  EXPECT_EQ(Open(), dialog);
  EXPECT_EQ(dialog->GetWindow(), window) << "built once";
  ASSERT_NE(dialog->GetPlanes().GetImage(1), nullptr);
  EXPECT_EQ(dialog->GetPlanes().GetImage(1)->GetWidth(), 40);
  EXPECT_EQ(dialog->GetRowLabel(1).ToNarrow(), "height.png");
}

TEST_F(StickerImportDlgTest, TheViewMenusEntryOpensTheImporter) {
  constexpr int32_t kViewMenu = 100003;
  CTN3MenuManager menus;
  manager.SetMenuManager(&menus);
  // The entry's number is the command's own, so choosing it is expected to have the same effect as
  // running the command.
  menus.CarryOutChoice(kViewMenu, static_cast<int32_t>(CTN3UIManager::kImportStickerSheetCommand),
                       nullptr);
  // The menu manager is a local object, so the pane manager must stop pointing to it before it
  // goes out of scope.
  manager.SetMenuManager(nullptr);
  auto* dialog = dynamic_cast<Dialog*>(manager.GetStickerImporter());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsShown());
}

TEST_F(StickerImportDlgTest, TypedGridCountsAreKeptWithinOneToThirty) {
  Dialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const struct {
    std::u16string typed;
    int count;
    std::u16string shown;
  } cases[] = {{u"4", 4, u"4"}, {u"0", 1, u"1"}, {u"45", 30, u"30"}, {u"", 1, u"1"}};
  // The limits apply to the shown text as well as to the count: after 45 is typed the field reads
  // 30, and an empty field turns into 1.
  for (const auto& c : cases) {
    TypeIntoField(dialog, Dialog::kColumnsFieldId, c.typed);
    EXPECT_EQ(dialog->GetPlanes().GetColumns(), c.count) << tCString(c.typed.c_str()).ToNarrow();
    EXPECT_EQ(FieldText(dialog, Dialog::kColumnsFieldId), c.shown);
  }
  TypeIntoField(dialog, Dialog::kRowsFieldId, u"7");
  EXPECT_EQ(dialog->GetPlanes().GetRows(), 7);
  EXPECT_EQ(dialog->GetPlanes().GetColumns(), 1) << "the other field is read too";
  // Leaving a field takes its count as Enter does.
  CTxEdWidget* columns = dialog->FindField(Dialog::kColumnsFieldId);
  columns->SetText(tCString(u"12"), 1, 0);
  // No edit-finished message is sent this time, so the 12 can have been taken over by the loss of
  // focus alone.
  dialog->OnMessage(Dialog::kMessageFocusLost, columns, 0, 1);
  EXPECT_EQ(dialog->GetPlanes().GetColumns(), 12);
}

TEST_F(StickerImportDlgTest, APlaneIsFittedIntoThePreviewWithoutEnlarging) {
  Dialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const tCRect preview = dialog->FindWidget(Dialog::kPreviewId)->GetFrame();
  // The preview is 300 x 300. 1000 x 500 shrinks by 0.3 to 300 x 150 and is centred at y = 75,
  // while 100 x 100 keeps its size. 50 x 400 shrinks by 0.75 to 37.5 x 300; the width is cut to 37
  // and starts at (300 - 37) / 2 = 131.
  const struct {
    int width, height;
    tCRect shown;
  } cases[] = {
      {1000, 500, {0, 75, 300, 225}},
      {100, 100, {100, 100, 200, 200}},
      {50, 400, {131, 0, 168, 300}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(LoadRow(dialog, 0, Png("plane.png", c.width, c.height)), 0);
    // The expected rectangles count from the preview's corner, so its position in the window is
    // added.
    EXPECT_EQ(dialog->GetShownRect(), c.shown + preview.TopLeft()) << c.width << "x" << c.height;
  }
  dialog->ClearPlane(0);
  EXPECT_EQ(dialog->GetShownRect(), preview) << "the empty pattern fills the preview";
}

TEST_F(StickerImportDlgTest, WithoutACuttableColourPlaneOkAsksForNoFile) {
  Dialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(LoadRow(dialog, 1, Png("height.png", 100, 100)), 0);
  // Plane 1 is not a colour plane, so there is still nothing to cut into stickers and OK answers
  // 2.
  EXPECT_EQ(dialog->RunButton(Dialog::kOkId), 2);
  ASSERT_EQ(LoadRow(dialog, 0, Png("small.png", 10, 10)), 0);
  TypeIntoField(dialog, Dialog::kColumnsFieldId, u"6");
  // Six columns across 10 pixels leave less than 2 pixels for a sticker, which OK turns down as
  // well.
  EXPECT_EQ(dialog->RunButton(Dialog::kOkId), 2);
  // The two requests come from the row buttons. Had OK asked where to save, a third kind would be
  // in the list.
  EXPECT_EQ(chooser.kinds, (std::vector<uint32_t>{Dialog::kImageFileKind, Dialog::kImageFileKind}));
  EXPECT_TRUE(dialog->IsShown());
}

TEST_F(StickerImportDlgTest, ASavedSheetOpensBackWithItsPlanesGridAndId) {
  Dialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(LoadRow(dialog, 0, Png("colour.png", 200, 100)), 0);
  ASSERT_EQ(LoadRow(dialog, 4, Png("back.png", 200, 100)), 0);
  TypeIntoField(dialog, Dialog::kColumnsFieldId, u"2");
  TypeIntoField(dialog, Dialog::kRowsFieldId, u"2");
  const std::filesystem::path saved = std::filesystem::path(scratch.Path()) / "dots.tsk";
  // Saving takes its path from the same queue that the loads above have emptied.
  chooser.files.push_back(saved);
  ASSERT_EQ(dialog->RunButton(Dialog::kOkId), 0);
  EXPECT_FALSE(dialog->IsShown());
  ASSERT_TRUE(std::filesystem::exists(saved));
  const std::vector<uint32_t> codes = BackboneCodes();
  // After a save the backbone must be told to reload the library, or the new sheet would not be
  // picked up.
  EXPECT_NE(std::find(codes.begin(), codes.end(), Dialog::kMessageReloadLibrary), codes.end());

  tCFile file;
  const tCFRef savedRef(tCString(saved.u16string().c_str()));
  ASSERT_EQ(file.OpenExisting(&savedRef, kFileRead), 0);
  CStickerSheet sheet;
  ASSERT_EQ(sheet.Read(&file), 0);
  EXPECT_EQ(sheet.GetStickerCount(), 4);
  uint8_t firstId[16];
  // Copied out because the id is compared again after the dialog has saved and loaded other
  // sheets.
  std::memcpy(firstId, sheet.GetId(), sizeof firstId);
  EXPECT_TRUE(std::any_of(std::begin(firstId), std::end(firstId), [](uint8_t b) { return b; }));

  Open();
  // The planes and the grid outlive the hidden window, so they are reset first. What the checks
  // find afterwards must then have come from the file.
  dialog->GetPlanes().FreeImages();
  dialog->GetPlanes().SetGrid(1, 1);
  chooser.files.push_back(saved);
  ASSERT_EQ(dialog->RunButton(Dialog::kLoadSheetId), 0);
  EXPECT_EQ(dialog->GetPlanes().GetColumns(), 2);
  EXPECT_EQ(dialog->GetPlanes().GetRows(), 2);
  EXPECT_EQ(FieldText(dialog, Dialog::kColumnsFieldId), u"2");
  for (int plane : {0, 4}) {
    CImageBase* back = dialog->GetPlanes().GetImage(plane);
    ASSERT_NE(back, nullptr) << plane;
    ASSERT_EQ(back->GetWidth(), 200);
    ASSERT_EQ(back->GetHeight(), 100);
    // The cast holds for planes 0 and 4 alone, as these are the colour planes with 32-bit pixels.
    CImNav nav(static_cast<CImage*>(back));
    // The cuts of a 2 x 2 grid run at x = 100 and y = 50. (99, 49) and (100, 50) lie on either
    // side of them and the other two points are corners, so a piece joined in the wrong place
    // would show.
    for (const tCPoint p : {tCPoint{0, 0}, tCPoint{99, 49}, tCPoint{100, 50}, tCPoint{199, 99}})
      EXPECT_EQ(nav.GetRow(p.y)[p.x], Where(p.x, p.y)) << plane << " " << p.x << "," << p.y;
    EXPECT_EQ(dialog->GetRowLabel(plane).ToNarrow(), "<Imported Sticker Image>");
  }
  // No image was given for plane 1, so reading the sheet back must leave it empty.
  EXPECT_EQ(dialog->GetPlanes().GetImage(1), nullptr);
  EXPECT_EQ(dialog->GetSelectedRow(), 4) << "the last plane read is shown";

  // Saved back over its own file the sheet keeps its id; elsewhere it
  // gets a new one.
  const std::filesystem::path other = std::filesystem::path(scratch.Path()) / "other.tsk";
  // Assigning replaces the whole queue, so this path is certain to be the next one given out.
  chooser.files = {saved};
  ASSERT_EQ(dialog->RunButton(Dialog::kOkId), 0);
  EXPECT_EQ(std::memcmp(dialog->GetSheetId(), firstId, sizeof firstId), 0);
  // The successful save hid the window, so it is opened again before the next round. The sheet is
  // then loaded from its own file and saved under another name.
  Open();
  chooser.files = {saved};
  ASSERT_EQ(dialog->RunButton(Dialog::kLoadSheetId), 0);
  chooser.files = {other};
  ASSERT_EQ(dialog->RunButton(Dialog::kOkId), 0);
  EXPECT_NE(std::memcmp(dialog->GetSheetId(), firstId, sizeof firstId), 0);
}

TEST_F(StickerImportDlgTest, AFailedWriteIsReportedAndKeepsTheWindowOpen) {
  Dialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(LoadRow(dialog, 0, Png("colour.png", 20, 20)), 0);
  // The folder the sheet would go in is a file.
  const std::filesystem::path notFolder = std::filesystem::path(scratch.Path()) / "plain";
  { std::ofstream(notFolder, std::ios::binary) << "plain file"; }
  chooser.files = {notFolder / "kept.tsk"};
  // 16 is the result of a failed write, handed back by RunButton. The window stays open, so the
  // painter's planes are not lost.
  EXPECT_EQ(dialog->RunButton(Dialog::kOkId), 16);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(GetTopModalWidget(), dialog->GetWindow());
  const std::vector<char> kept = Bytes(notFolder);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "plain file");
  // Clicked as the painter clicks it, the refusal is told in one box that
  // names the file and the system's reason.
  chooser.files = {notFolder / "kept.tsk"};
  CWidget* ok = dialog->GetWindow()->FindChildById(Dialog::kOkId);
  ASSERT_NE(ok, nullptr);
  // The click needs window coordinates: the button's size becomes a rectangle at its own origin,
  // is moved into the window's space, and its centre is used.
  const tCPoint size = ok->GetFrame().Size();
  tCRect area(0, 0, size.x, size.y);
  ok->LocalToWindowRect(area);
  const auto [x, y] = area.Centre();
  // Counted before the click, so that exactly one new message box can be told from earlier ones.
  const size_t asked = headless.GetMessageBoxes().GetAsked().size();
  const platform::WindowHandle window = GetMainWindow()->GetHandle();
  backend().InjectMouseButton(window, 0, true, x, y);
  backend().InjectMouseButton(window, 0, false, x, y);
  // The injected press and release wait in the queue and reach the button while this runs.
  platform::headless::RunUntilIdle(100);
  const auto& boxes = headless.GetMessageBoxes().GetAsked();
  ASSERT_EQ(boxes.size(), asked + 1);
  const std::string text = tCString(boxes.back().text.c_str()).ToNarrow();
  // rfind with position 0 matches at the very start alone, so the box must open with the general
  // text for a failed write.
  EXPECT_EQ(text.rfind(GetResultText(kResultReadWriteFailed), 0), 0u) << text;
  // The file's name ends one line and the system's reason begins the next.
  EXPECT_NE(text.find("kept.tsk\nNot a directory"), std::string::npos) << text;
  EXPECT_TRUE(dialog->IsShown());
}

// A save the disk refused does not count as saving elsewhere: saved over
// its own file next, the sheet keeps the id that paintings know it by.
TEST_F(StickerImportDlgTest, AfterARefusedSaveTheSheetsOwnFileKeepsItsId) {
  Dialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(LoadRow(dialog, 0, Png("colour.png", 20, 20)), 0);
  const std::filesystem::path saved = std::filesystem::path(scratch.Path()) / "dots.tsk";
  chooser.files = {saved};
  ASSERT_EQ(dialog->RunButton(Dialog::kOkId), 0);
  uint8_t firstId[16];
  std::memcpy(firstId, dialog->GetSheetId(), sizeof firstId);

  Open();
  chooser.files = {saved};
  ASSERT_EQ(dialog->RunButton(Dialog::kLoadSheetId), 0);
  const std::filesystem::path notFolder = std::filesystem::path(scratch.Path()) / "plain";
  { std::ofstream(notFolder, std::ios::binary) << "plain file"; }
  chooser.files = {notFolder / "kept.tsk"};
  // The refused save leaves the window open with its sheet, so the next save follows without
  // another Open.
  EXPECT_EQ(dialog->RunButton(Dialog::kOkId), 16);
  chooser.files = {saved};
  ASSERT_EQ(dialog->RunButton(Dialog::kOkId), 0);

  Open();
  chooser.files = {saved};
  ASSERT_EQ(dialog->RunButton(Dialog::kLoadSheetId), 0);
  // The sheet was loaded from disk again just before, so this compares the id that the file really
  // holds.
  EXPECT_EQ(std::memcmp(dialog->GetSheetId(), firstId, sizeof firstId), 0);
}

TEST_F(StickerImportDlgTest, WithoutARegisteredImporterTheMessageAnswersAFailure) {
  // Without a factory the manager cannot make an importer. Opening must then answer with some
  // failure code and leave the importer null.
  manager.SetStickerImporterFactory(nullptr);
  EXPECT_NE(manager.OnMessage(Dialog::kMessageOpen, nullptr, 0, 1), 0);
  EXPECT_EQ(manager.GetStickerImporter(), nullptr);
}

}  // namespace
