/*
 * Imports a brush file of four tips through the pane and checks the preset files that come out of
 * it. The fixture writes the brush file to a scratch folder and connects a preset manager; Open
 * then builds a pane by hand and gives it the file. Tests select rows, accept with a button id,
 * and read the result from the user's preset folder or from the collection. A test that opens the
 * pane more than once must release it and clear the pointer between passes. The remaining tests
 * cover the cleaning of names and the restoring of panes at start.
 */
#include "ui/dialogs/PSBrushImportPane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/presets/PresetManager.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "tests/content/presets/PresetTesting.h"
#include "tests/plugins/brushes/AbrFileBytes.h"
#include "tests/ui/kit/DialogTesting.h"
#include "tools/StickerGun.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/PanelState.h"

namespace {

namespace fs = std::filesystem;
using namespace abr_bytes;

tCString Text(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

// Four tips: two named with their spacings, two left to be named after
// the file.
Bytes FourTips() {
  // All four records share this one picture, 30 wide and 20 high, so they differ only in name and
  // spacing.
  const Bytes pixels = PatternTip(30, 20);
  const Bytes tip = SampledTip({0, 0, 20, 30}, 8, 1, PackTip(pixels, 30, 20));
  // The third number of a record is the spacing, which the density of the written preset is
  // checked against. The name with dots and slashes would lead out of the preset folder if it were
  // used as a path unchanged.
  return FileV12(2, {Record(2, 2, 40, u"Fern", tip), Record(2, 2, 10, u"../../Oak", tip),
                     Record(2, 2, 25, u"", tip), Record(2, 2, 60, u"", tip)});
}

class PSBrushImportPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&tools);
    // The folder and the extension are texts the test must supply; the file names expected below
    // end in this extension.
    SetString(CTN3PresetManager::kFolderString, "Tool Presets");
    SetString(CTN3PresetManager::kExtensionString, ".prs");
    presets.Init();
    manager.SetPresetManager(&presets);
    file = scratch.Path("Leaves.abr");
    const Bytes bytes = FourTips();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override {
    // The pane goes while the preset manager is still connected. Tests that release it themselves
    // set the pointer to null, so it is not released twice.
    if (pane) manager.ReleasePane(pane);
    manager.SetPresetManager(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }
  void Open() {
    pane = new CTN3PSBrushImportPane();
    ASSERT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    // The pane gets the address of this local reference as a number, so the address is good only
    // until Open returns.
    const tCFRef ref(Text(file));
    ASSERT_EQ(pane->Open(0, 1, reinterpret_cast<int64_t>(&ref), 0, nullptr), 0);
  }
  fs::path UserRoot() {
    CTN3ResourceCollection* collection =
        presets.GetToolPresetCollection(CTN3PSBrushImportPane::kStickerSprayCommand, 1);
    return fs::path(collection->GetUserRoot()->GetPath().ToNarrow());
  }
  // Names are relative to the user's folder, as in "Leaves/Oak.prs". Empty category folders do not
  // show up, because only regular files count.
  std::set<std::string> Written() {
    std::set<std::string> names;
    // If the folder does not exist yet, the iterator with an error code starts at its end instead
    // of throwing, and the set stays empty.
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(UserRoot(), ignored))
      if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), UserRoot()).string());
    return names;
  }

  preset_test::ToolsBackbone tools;
  CTN3PresetManager presets;
  CTN3PSBrushImportPane* pane = nullptr;
  std::string file;
};

TEST_F(PSBrushImportPaneTest, EveryTipOfTheFileIsARowWithItsName) {
  Open();
  ASSERT_EQ(pane->GetRowCount(), 4);
  // A tip without a name gets the file's name and its place in the file, counted from 1 in three
  // digits: the third becomes Leaves003. The rows show a given name as it stands, slashes
  // included.
  const char16_t* names[] = {u"Fern", u"../../Oak", u"Leaves003", u"Leaves004"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::u16string(pane->GetTips()[i].name.View()), names[i]);
}

TEST_F(PSBrushImportPaneTest, OkWritesOnePresetPerSelectedTipCarryingItsStickerAndSpacing) {
  Open();
  pane->ClickRow(1, false, false);
  // The second argument adds the row to the selection or takes it out, so rows 1 and 3 are now
  // both selected.
  pane->ClickRow(3, true, false);
  pane->Accept(CTN3ControlPane::kOkId);
  // Without a category the presets go into one named after the file; the
  // tip named "../../Oak" stays inside it.
  EXPECT_EQ(Written(), (std::set<std::string>{"Leaves/Oak.prs", "Leaves/Leaves004.prs"}));
  struct Expect {
    const char* file;
    const char16_t* name;
    // The density is 1 less the spacing in hundredths: a spacing of 10 gives 0.9 and one of 60
    // gives 0.4.
    float density;
  } expects[] = {{"Leaves/Oak.prs", u"../../Oak", 0.9f}, {"Leaves/Leaves004.prs", u"Leaves004", 0.4f}};
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.file);
    CTN3ToolPreset preset;
    const tCFRef ref(Text((UserRoot() / e.file).string()));
    ASSERT_EQ(preset.Read(&ref, 0), 0);
    EXPECT_EQ(preset.GetToolCommand(), CTN3PSBrushImportPane::kStickerSprayCommand);
    EXPECT_NE(preset.GetThumbnail(), nullptr);
    tCMemFile* settings = preset.GetSettingsData();
    ASSERT_NE(settings, nullptr);
    // The settings are read from the stream's current position, so it is set back to the start
    // first.
    settings->SetPosition(0);
    CStickerGun gun;
    ASSERT_EQ(gun.ReadSettings(settings, static_cast<int>(settings->GetLength())), 0);
    ASSERT_NE(gun.GetSingleSticker(), nullptr);
    // 30 x 20 enlarged to a longer side of 200.
    EXPECT_EQ(gun.GetSingleSticker()->GetWidth(), 200);
    // The height follows the width's factor: 20 * 200 / 30 = 133.3, which becomes 133.
    EXPECT_EQ(gun.GetSingleSticker()->GetHeight(), 133);
    // The sticker keeps the tip's own name, "../../Oak"; only the file name is cleaned.
    EXPECT_EQ(std::u16string(gun.GetSingleStickerName().View()), e.name);
    EXPECT_FLOAT_EQ(gun.GetProperty(CStickerGun::kDensityId), e.density);
  }
}

TEST_F(PSBrushImportPaneTest, ATakenNameGetsACounter) {
  fs::create_directories(UserRoot() / "Leaves");
  // The content is no preset, since only the presence of the file matters. With Fern and Fern 1
  // taken, the new preset becomes Fern 2 and both old files stay.
  std::ofstream(UserRoot() / "Leaves/Fern.prs") << "x";
  std::ofstream(UserRoot() / "Leaves/Fern 1.prs") << "x";
  Open();
  pane->ClickRow(0, false, false);
  pane->Accept(CTN3ControlPane::kOkId);
  EXPECT_EQ(Written(),
            (std::set<std::string>{"Leaves/Fern.prs", "Leaves/Fern 1.prs", "Leaves/Fern 2.prs"}));
}

TEST_F(PSBrushImportPaneTest, CancelEscapeAndOkWithoutSelectionWriteNothing) {
  // Here 0 stands for Escape.
  for (const int button : {CTN3ControlPane::kCancelId, 0, CTN3ControlPane::kOkId}) {
    SCOPED_TRACE(button);
    Open();
    // For cancel and Escape all rows are selected, so that an empty folder is due to the button
    // and not to a missing selection.
    if (button != CTN3ControlPane::kOkId) pane->SelectAll(true);
    pane->Accept(button);
    EXPECT_TRUE(Written().empty());
    manager.ReleasePane(pane);
    pane = nullptr;
  }
}

TEST_F(PSBrushImportPaneTest, ClicksSelectToggleAndExtend) {
  Open();
  // Writes one digit per row, the first row leftmost: "0010" means that only row 2 is selected.
  const auto selected = [&] {
    std::string rows;
    for (int i = 0; i < pane->GetRowCount(); ++i) rows += pane->IsRowSelected(i) ? '1' : '0';
    return rows;
  };
  pane->ClickRow(2, false, true);
  EXPECT_EQ(selected(), "0010");  // Shift with nothing selected: only the row
  pane->ClickRow(0, false, false);
  // The plain click on row 0 gave the starting point, and this one extends the selection from
  // there to row 3.
  pane->ClickRow(3, false, true);
  EXPECT_EQ(selected(), "1111");
  pane->ClickRow(1, true, false);
  EXPECT_EQ(selected(), "1011");
  // A plain click replaces the whole selection, however many rows it held.
  pane->ClickRow(2, false, false);
  EXPECT_EQ(selected(), "0010");
  pane->SelectAll(false);
  EXPECT_EQ(selected(), "0000");
}

// Where OK puts the presets: the category the presets pane shows first,
// the others and then the brush file's own on each click of the category
// button; the file's own is made with its folder and listed at once.
TEST_F(PSBrushImportPaneTest, TheChosenCategoryTakesThePresetsAndIsListed) {
  // Categories by their place in the collection: two of the user's, then
  // the file's own, "Leaves", not made yet.
  struct Case {
    int shown;  // the presets pane's category; -1 for none
    int clicks;
    // The start is the shown category, or 0 for none, and each click goes one on through three
    // places: shown 1 with 2 clicks gives (1 + 2) % 3 = 0.
    int chosen;
  } cases[] = {{-1, 0, 0}, {1, 0, 1}, {1, 1, 2}, {1, 2, 0}, {0, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shown) + " " + std::to_string(c.clicks));
    // The pass before may have made "Leaves" and written a preset, so the folders start afresh and
    // the collection is scanned again to match them.
    fs::remove_all(UserRoot());
    for (const char* category : {"Birch", "Maple"}) fs::create_directories(UserRoot() / category);
    CTN3ResourceCollection* collection =
        presets.GetToolPresetCollection(CTN3PSBrushImportPane::kStickerSprayCommand, 1);
    ASSERT_EQ(collection->Rescan(), 0);
    ASSERT_EQ(collection->GetCategoryCount(), 2);
    // Clears the choice left by the pass before; without this the case of no shown category would
    // start from an old one.
    collection->ClearCurrentItem(0);
    if (c.shown >= 0) collection->SetCurrentCategoryName(collection->GetCategory(c.shown)->GetName());
    // The name is asked from the collection, so the test does not depend on which of the two
    // folders is listed first. Place 2 has no category to ask yet, hence the fixed name.
    const std::string folder =
        c.chosen < 2 ? collection->GetCategory(c.chosen)->GetName().ToNarrow() : "Leaves";
    Open();
    for (int click = 0; click < c.clicks; ++click) pane->ChooseNextCategory();
    pane->ClickRow(0, false, false);
    pane->Accept(CTN3ControlPane::kOkId);
    EXPECT_EQ(Written(), (std::set<std::string>{folder + "/Fern.prs"}));
    // There is no rescan after OK, so the category and its item are found only if accepting the
    // import listed them.
    CTN3ResourceCategory* category = collection->FindCategoryByName(Text(folder));
    ASSERT_NE(category, nullptr);
    ASSERT_EQ(category->GetItemCount(), 1);
    EXPECT_EQ(category->GetItem(0)->GetName().ToNarrow(), "Fern");
    // The category that took the preset also becomes the current one.
    EXPECT_EQ(collection->GetCurrentCategoryName().ToNarrow(), folder);
    manager.ReleasePane(pane);
    pane = nullptr;
  }
}

// Separators, colons, percent signs and control characters go, and so do dots at the start, while
// inner dots and spaces stay. The dots of "../../x" all count as leading once the slashes are
// gone.
TEST(BrushPresetNameTest, NamesLoseWhatAFileNameCannotHold) {
  struct Case {
    // One literal below is split after its \x01 because the b that follows is a hex digit and
    // would be read as part of the escape.
    std::u16string tip;
    // May be empty when no character is left, and holds at most 255 characters: the 300 of the
    // last case are cut.
    std::u16string name;
  } cases[] = {
      {u".Fern%", u"Fern"},
      {u"Oak/Ash 1.5", u"OakAsh 1.5"},
      {u"../../x", u"x"},
      {u"a\x01" u"b\tc", u"abc"},
      {u"..", u""},
      {u"\\\\", u""},
      {u"C:\\brushes\\leaf", u"Cbrushesleaf"},
      {std::u16string(300, u'a'), std::u16string(255, u'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tCString(c.tip.data(), static_cast<int>(c.tip.size())).ToNarrow());
    const tCString name = BrushPresetName(tCString(c.tip.data(), static_cast<int>(c.tip.size())));
    EXPECT_EQ(std::u16string(name.View()), c.name);
  }
}

}  // namespace

// The pane opens only on a brush file, so a state remembered as shown
// (set by hand in the settings) cannot be honoured at start: it is dropped
// without a word, and the pane still opens on a file afterwards.
TEST_F(PSBrushImportPaneTest, AStateRememberedShownIsDroppedQuietlyAtStart) {
  // Registered in this test so that the manager can make the pane from its id while restoring; the
  // fixture's own Open does not need it.
  CTN3PaneClassRegistration registration{CTN3PSBrushImportPane::kPaneId,
                                         ConstructPane<CTN3PSBrushImportPane>};
  CTN3PanelState* state = manager.GetPanelStateManager().FindState(
      static_cast<int32_t>(CTN3PSBrushImportPane::kPanelStateTag), 1);
  ASSERT_NE(state, nullptr);
  state->shown = 1;
  EXPECT_EQ(manager.RestoreOpenPanes(), 0);
  // Dropping the state must not bring up a message box.
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
  EXPECT_EQ(state->shown, 0);
  EXPECT_EQ(manager.FindPane(CTN3PSBrushImportPane::kPaneId, nullptr, 0, nullptr), nullptr);
  // A modal pane still counted here would mean that the failed restore left something behind.
  EXPECT_EQ(manager.GetPanelStateManager().GetModalPaneCount(), 0);
  Open();
  EXPECT_TRUE(pane->IsShown());
}
