// The stencil pane as the program ships it, over a stencil manager of its
// own whose library lies in the test's folders: the stencils on the
// canvas, the rulers category's new-ruler cell, the picture thumbnails,
// the stencil menu's states and where a press turns into a drag.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/base/File.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/TxWidget.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/Button.h"
#include "ui/panes/FrisketPane.h"

namespace {

namespace fs = std::filesystem;
using Pane = CTN3FrisketPane;

// A white picture of the size with a black border of one pixel, as PNG.
void WritePicture(const fs::path& path, int width, int height) {
  // The parent folder is made here, so a test can name a new category folder in the path and the
  // next rescan finds it.
  fs::create_directories(path.parent_path());
  CImage8 picture(width, height);
  {
    // The accessor has a scope of its own, so it is gone before SaveImageToStream reads the
    // picture.
    CImNav8 nav(&picture);
    ASSERT_TRUE(nav.IsValid());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        nav.GetRow(y)[x] = x == 0 || y == 0 || x == width - 1 || y == height - 1 ? 0 : 255;
  }
  tCFile file;
  tCString name;
  name.AssignNarrow(path.string().c_str());
  const tCFRef output(name);
  // A failed ASSERT leaves only this helper; the calling test still goes on, without its file.
  ASSERT_EQ(file.Open(&output, kFileWrite), 0);
  ASSERT_EQ(SaveImageToStream(&file, &picture, tCString(u"PNG"), ImageSaveOptions()), 0);
  file.Close();
}

// SetUp makes the stencil manager but no pane, because a test first writes its pictures below
// User() and then calls Open(), which scans them. Cell() and ImportActive() read the open pane, so
// they need that call first.
class FrisketPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetString(230, "Resources");
    SetString(231, "Stencils");
    SetString(232, "Rulers");
    SetString(278, "<new ruler>");
    SetString(0xB2D06019, "New Ruler");
    // Each manager slot gets a factory, but only the stencil slot builds a real manager; the
    // others hold bare base objects.
    for (int slot = 0; slot < static_cast<int>(InterfaceManager::kCount); ++slot) {
      const auto which = static_cast<InterfaceManager>(slot);
      if (which == InterfaceManager::kFriskets)
        manager.SetManagerFactory(which, {[] { return new (std::nothrow) CTN3FrisketManager(); }, {}});
      else
        manager.SetManagerFactory(which, {[] { return new (std::nothrow) CTN3UIBaseObject(); }, {}});
    }
    ASSERT_EQ(manager.CreateManagers(), 0);
    friskets = dynamic_cast<CTN3FrisketManager*>(manager.GetManager(InterfaceManager::kFriskets));
    ASSERT_NE(friskets, nullptr);
    manager.SetFrisketManager(friskets);
    ASSERT_NE(friskets->GetCollection(), nullptr);
  }
  // The pane goes first, while the stencil manager is still registered, and the registration is
  // cleared before the base class cleans up. Tests that never call Open() leave pane null.
  void TearDown() override {
    if (pane) manager.ReleasePane(pane);
    pane = nullptr;
    manager.SetFrisketManager(nullptr);
    DialogTest::TearDown();
  }
  fs::path User() { return fs::path(friskets->GetCollection()->GetUserRoot()->GetPath().ToNarrow()); }
  // The rescan comes first so that the pane is built over a library that already lists the test's
  // files; a picture written later needs another rescan.
  void Open() {
    friskets->GetCollection()->Rescan();
    pane = new Pane();
    ASSERT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    ASSERT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
  }
  // The category must already be listed, as the result of the search is used at once. Folder names
  // below User() serve as category names.
  int Serial(const char16_t* name) {
    return friskets->GetCollection()->FindCategoryByName(tCString(name))->GetSerial();
  }
  // The index counts the cells of the category selected now, so a widget taken before
  // SelectCategory belongs to the earlier list.
  CWidget* Cell(int index) { return pane->GetItemButtons()[index]->GetWidget(); }
  int ImportActive() { return pane->FindControl(Pane::kImportButtonId)->IsActive(); }

  CTN3FrisketManager* friskets = nullptr;
  Pane* pane = nullptr;
};

TEST_F(FrisketPaneTest, NoStencilsOnTheCanvasShowNoCellsAndTheImportButtonOff) {
  WritePicture(User() / "Mine/Square.png", 40, 40);
  Open();
  ASSERT_EQ(pane->GetSpecialButtons().size(), 2u);
  ASSERT_EQ(pane->SelectCategory(Pane::kCanvasCategory, 0), 0);
  EXPECT_EQ(pane->GetCurrentCategory(), Pane::kCanvasCategory);
  EXPECT_TRUE(pane->GetItemButtons().empty());
  EXPECT_EQ(ImportActive(), 0);
  // Selecting a library category between the two special ones turns the button on, so the later 0
  // for the recent items is a real change and not a state left over from the canvas.
  ASSERT_EQ(pane->SelectCategory(Serial(u"Mine"), 0), 0);
  EXPECT_EQ(ImportActive(), 1);
  ASSERT_EQ(pane->SelectCategory(Pane::kRecentCategory, 0), 0);
  EXPECT_EQ(ImportActive(), 0);
  // No item menu among the stencils on the canvas.
  EXPECT_EQ(pane->CanEditCategory(Pane::kCanvasCategory), 0);
}

TEST_F(FrisketPaneTest, TheRulersCategoryStartsWithTheNewRulerCell) {
  WritePicture(User() / "rulers/Straight.png", 80, 10);
  Open();
  ASSERT_EQ(pane->SelectCategory(Serial(u"rulers"), 0), 0);
  // One file gives two cells: index 0 is the new-ruler cell and index 1 the picture.
  ASSERT_EQ(pane->GetItemButtons().size(), 2u);
  EXPECT_TRUE(pane->IsNewRulerItem(pane->GetItemReference(0)));
  auto* label = dynamic_cast<CTxWidget*>(Cell(0)->FindChildById(Pane::kNameId));
  EXPECT_EQ(label->GetText().ToNarrow(), "New Ruler");
  // The new-ruler cell carries a fixed picture in place of a mask thumbnail, so code that walks
  // the cells must expect a null thumbnail here.
  EXPECT_EQ(Cell(0)->FindChildById(Pane::kMaskThumbnailId), nullptr);
  EXPECT_NE(Cell(0)->FindChildById(Pane::kNewRulerPicture), nullptr);
  EXPECT_TRUE(Cell(0)->FindChildById(Pane::kBuiltInMark)->IsVisible());
  // The picture's cell: its name, no mark for a user's stencil.
  label = dynamic_cast<CTxWidget*>(Cell(1)->FindChildById(Pane::kNameId));
  EXPECT_EQ(label->GetText().ToNarrow(), "Straight");
  EXPECT_FALSE(Cell(1)->FindChildById(Pane::kBuiltInMark)->IsVisible());
}

TEST_F(FrisketPaneTest, APictureFitsItsThumbnailKeepingItsShapeAndABrokenOneShowsNone) {
  WritePicture(User() / "Mine/Wide.png", 200, 100);
  WritePicture(User() / "Mine/Tall.png", 30, 120);
  {
    // The file has a picture's ending but only text inside. It still gets a cell, and only its
    // thumbnail stays hidden.
    std::ofstream broken(User() / "Mine/Broken.png");
    broken << "no picture";
  }
  Open();
  ASSERT_EQ(pane->SelectCategory(Serial(u"Mine"), 0), 0);
  ASSERT_EQ(pane->GetItemButtons().size(), 3u);
  // The cells come in name order: Broken, Tall, Wide. The longer side becomes 56 and the other
  // follows the shape: 30 by 120 gives 30 * 56 / 120 = 14 across, and 200 by 100 gives 28 down.
  const struct {
    int index;
    bool shown;
    tCPoint size;
  } cases[] = {{0, false, {}}, {1, true, {14, 56}}, {2, true, {56, 28}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    auto* thumbnail = dynamic_cast<CMaskWidget*>(Cell(c.index)->FindChildById(Pane::kMaskThumbnailId));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->IsVisible() != 0, c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(tCPoint(thumbnail->GetWidth(), thumbnail->GetHeight()), c.size);
    ASSERT_NE(thumbnail->GetImage(), nullptr);
    EXPECT_EQ(thumbnail->GetImage()->GetWidth(), c.size.x);
    // The top depends on the cell's real height: (height - 30) / 2 + 10, less half the thumbnail's
    // height. A cell of 96 with a thumbnail of 25 gives 33 + 10 - 12 = 31.
    EXPECT_EQ(thumbnail->GetTopLeft().y, Pane::ThumbnailTop(Cell(c.index)->GetHeight(), c.size.y));
  }
}

TEST_F(FrisketPaneTest, ThumbnailSizesKeepTheShapeWithoutOverflow) {
  // The sides are 64 bits wide because one case is 2 to the 40th across. Its height scales to far
  // less than a pixel and is held at 1, while a side of 0 gives an empty size instead of a
  // division by zero.
  const struct {
    int64_t width;
    int64_t height;
    tCPoint box;
    tCPoint size;
  } cases[] = {
      {200, 100, {50, 50}, {50, 25}},
      {100, 200, {50, 50}, {25, 50}},
      {20, 10, {50, 50}, {50, 25}},  // small pictures grow to the box
      {int64_t{1} << 40, 1, {50, 50}, {50, 1}},
      {0, 10, {50, 50}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(Pane::FitThumbnail(c.width, c.height, c.box), c.size);
  }
  // Centred about ten pixels below the middle of the cell less its label.
  EXPECT_EQ(Pane::ThumbnailTop(96, 25), (96 - 30) / 2 + 10 - 12);
}

TEST_F(FrisketPaneTest, FourPixelsAreStillAClickAndFiveOnEitherAxisADrag) {
  const tCPoint start(100, 100);
  // Each axis is compared by itself: (96, 104) is more than five pixels away along the diagonal
  // but only four on either axis, so it is still a click.
  const struct {
    tCPoint now;
    bool drag;
  } cases[] = {{{104, 100}, false}, {{96, 104}, false}, {{104, 96}, false},
               {{105, 100}, true},  {{100, 95}, true},  {{95, 105}, true}};
  for (const auto& c : cases) EXPECT_EQ(Pane::LeavesClickSquare(start, c.now), c.drag) << c.now.x;
}

TEST_F(FrisketPaneTest, TheStencilMenuChecksOneDisplayAndDisablesFlipsOfARuler) {
  // A hidden stencil has its hidden entry checked beside its display mode. A ruler also checks its
  // unit, inches here without the test setting one, and disables flip and invert.
  const struct {
    int shape;
    int mode;
    int shown;
    std::vector<int> checked;
    std::vector<int> disabled;
  } cases[] = {
      {CFrisketWidget::kShapeBitmap, CFrisketWidget::kModeStencil, 1, {Pane::kShowAsStencil}, {}},
      {CFrisketWidget::kShapeBitmap, CFrisketWidget::kModeRuler, 1, {Pane::kShowAsRuler}, {}},
      {CFrisketWidget::kShapeBitmap, CFrisketWidget::kModeGuide, 0,
       {Pane::kHiddenEntry, Pane::kShowAsGuide}, {}},
      {CFrisketWidget::kShapeRuler, CFrisketWidget::kModeRuler, 1,
       {Pane::kShowAsRuler, static_cast<int>(CFrisketWidget::kEntryInches)},
       {Pane::kFlipEntry, Pane::kInvertEntry}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CFrisketWidget stencil;
    stencil.shape = c.shape;
    stencil.mode = c.mode;
    stencil.SetShownFlag(c.shown);
    tCArray<int> checked;
    tCArray<int> disabled;
    stencil.MenuStates(checked, disabled);
    // Copied into vectors so that the comparison covers the order of the entries as well as their
    // values.
    std::vector<int> gotChecked(checked.GetData(), checked.GetData() + checked.GetCount());
    std::vector<int> gotDisabled(disabled.GetData(), disabled.GetData() + disabled.GetCount());
    EXPECT_EQ(gotChecked, c.checked);
    EXPECT_EQ(gotDisabled, c.disabled);
  }
}

TEST_F(FrisketPaneTest, AnImportedPictureIsListedInItsCategoryAndAFalseOneCopiesNothing) {
  // The empty folder and the rescan make the category exist before its pointer and serial are
  // taken.
  fs::create_directories(User() / "Mine");
  friskets->GetCollection()->Rescan();
  CTN3ResourceCategory* mine = friskets->GetCollection()->FindCategoryByName(tCString(u"Mine"));
  ASSERT_NE(mine, nullptr);
  const int serial = mine->GetSerial();
  const fs::path elsewhere = fs::temp_directory_path() / "stencil-import";
  WritePicture(elsewhere / "Drop.png", 30, 20);
  // A file that begins like a PNG and holds no picture.
  {
    // Binary mode keeps the line ends of the signature as written. The 40 letters after it make
    // the file fail at decoding and not at a look at its first bytes.
    std::ofstream fake(elsewhere / "Fake.png", std::ios::binary);
    fake << "\x89PNG\r\n\x1a\n" << std::string(40, 'x');
  }
  // Collects the messages, so a test can count them.
  RecordingMessageBox boxes;
  auto import = [&](const char* name) {
    tCString path;
    path.AssignNarrow((elsewhere / name).string().c_str());
    return friskets->ImportFileIntoCategory(serial, tCFRef(path));
  };
  EXPECT_EQ(import("Drop.png"), 0);
  EXPECT_TRUE(fs::exists(User() / "Mine" / "Drop.png"));
  // The item is found under its name without the ending and with no rescan by the test, so the
  // import itself must update the category's list.
  EXPECT_GE(mine->IndexOfItemByName(tCString(u"Drop")), 0);
  EXPECT_TRUE(boxes.boxes.empty());
  // The name in other letter case is the listed stencil's: no twin is made.
  WritePicture(elsewhere / "DROP.png", 30, 20);
  EXPECT_EQ(import("DROP.png"), 0);
  EXPECT_FALSE(fs::exists(User() / "Mine" / "DROP.png"));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // Emptied so that the next count covers the false picture alone.
  boxes.boxes.clear();

  // A declined file also returns 0; the message and the absent copy are what tell it from a
  // success.
  EXPECT_EQ(import("Fake.png"), 0);
  EXPECT_FALSE(fs::exists(User() / "Mine" / "Fake.png"));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // A category that is not there is refused outright.
  EXPECT_EQ(friskets->ImportFileIntoCategory(serial + 100000, tCFRef(tCString(u"/nowhere.png"))), 24);
  fs::remove_all(elsewhere);
}

TEST_F(FrisketPaneTest, NoCategoryTakesTheCanvasRowsNameAndTheRecentItemsGoWithThePreferences) {
  SetString(0xB2D05F50, "On the Canvas");
  CTN3ResourceCollection* library = friskets->GetCollection();
  // Both spellings are refused, so the comparison with the canvas row's name ignores letter case.
  // It covers the whole name, as the longer "On the Canvas 2" is accepted.
  for (const char16_t* name : {u"On the Canvas", u"on THE canvas"})
    EXPECT_EQ(library->AcceptsCategoryName(tCString(name)), 0) << tCString(name).ToNarrow();
  EXPECT_EQ(library->AcceptsCategoryName(tCString(u"On the Canvas 2")), 1);

  WritePicture(User() / "Mine/Square.png", 40, 40);
  library->Rescan();
  tCString path;
  path.AssignNarrow((User() / "Mine/Square.png").string().c_str());
  const tCFRef square(path);
  // Without a recent item there would be no picture for the saved chunk to name.
  ASSERT_EQ(library->AddRecentItem(&square, 0), 0);
  tCMemFile stream;
  // The stream is cast to its base type before its address becomes a plain number, because the
  // receiver can only turn that number back into the type it expects.
  ASSERT_EQ(friskets->OnMessage(CTN3FrisketManager::kMessageSaveSettings, nullptr,
                                PayloadOf(static_cast<tCStream*>(&stream)), 1),
            0);
  // The chunk of the recent items, naming the picture.
  ASSERT_EQ(stream.SeekToStart(), 0);
  tCChunkHeader header;
  ASSERT_EQ(header.Read(&stream), 0);
  EXPECT_EQ(static_cast<uint32_t>(header.tag), 0xFF003701u);
  // Only the header is read: a size above 0 shows that something follows it, not what it says.
  EXPECT_GT(header.size, 0);
}

}  // namespace
