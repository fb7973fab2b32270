// The size menu of the size dialogs: the standard sizes, the size presets
// of both folders, saving the entries as a preset, and presets whose
// values are no use.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "content/library/SizePreset.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/text/TextList.h"
#include "tests/ui/dialogs/DialogPaneTesting.h"
#include "ui/dialogs/SizeUnits.h"
#include "ui/manager/FileChooser.h"

namespace {

using Pane = CTN2ResizePane;

class SaveChooser : public CTN3FileChooser {
 public:
  int ChooseFile(SChooseFileRequest& request) override {
    kinds.push_back(request.kind);
    *request.file = tCFRef(tCString(path.c_str()));
    return 0;
  }
  std::u16string path;
  std::vector<uint32_t> kinds;
};

class ResizePaneSizeMenuTest : public DialogPaneTest {
 protected:
  void SetUp() override {
    DialogPaneTest::SetUp();
    // The presets beside the program lie in a program folder of the
    // test's own, whose resources are the build's.
    std::filesystem::create_directories(scratch.Path("program"));
    std::filesystem::create_directory_symlink(std::string(TINTORA_BUILD_FOLDER) + "Resources",
                                              scratch.Path("program/Resources"));
    scratch.SetVariable("TINTORA_HOME", scratch.Path("program"));
    // The preset files' signature, as the program loads it first.
    tCFile immutable;
    tCString path;
    path.AssignNarrow((std::string(TINTORA_BUILD_FOLDER) + "Resources/Languages/ImmutableStrings.tsf").c_str());
    const tCFRef file(path);
    ASSERT_EQ(immutable.OpenExisting(&file, kFileRead), 0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&immutable, 1), 0);
    manager.SetFileChooser(&chooser);
  }
  void TearDown() override {
    manager.SetFileChooser(nullptr);
    DialogPaneTest::TearDown();
  }
  std::string UserFolder() const {
    return scratch.Path("home/.local/share/Brackwel Works/Tintora 3/Size Presets/");
  }
  std::string BuiltInFolder() const { return scratch.Path("program/Size Presets/"); }
  static void Write(const std::string& path, const CTN3SizePreset& preset) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    tCMemFile content;
    ASSERT_EQ(preset.WriteToStream(&content), 0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.GetData()), content.GetDataSize());
  }
  static CTN3SizePreset Preset(float width, float height, float resolution, int units,
                               int pixelMode) {
    CTN3SizePreset preset;
    preset.width = width;
    preset.height = height;
    preset.resolution = resolution;
    preset.units = units;
    preset.paneMode = pixelMode;
    return preset;
  }
  static std::vector<std::u16string> MenuTexts() {
    std::vector<std::u16string> texts;
    CTextList* menu = CTextList::FindOrLoad(Pane::kSizeMenu, nullptr, nullptr, nullptr);
    for (int row = 0; menu && row < menu->GetCount(); ++row)
      texts.emplace_back(menu->GetString(row).View());
    return texts;
  }
  static std::pair<std::u16string, std::u16string> Size(Pane* pane) {
    return {TextOf(pane, Pane::kWidthField), TextOf(pane, Pane::kHeightField)};
  }

  SaveChooser chooser;
};

TEST_F(ResizePaneSizeMenuTest, EachStandardSizeFillsThePixelFields) {
  struct Case {
    int item;
    std::u16string width;
    std::u16string height;
  };
  const Case cases[] = {
      // The main window of the fixture is 800 x 600.
      {Pane::kSizeItemWindow, u"800", u"600"},
      {Pane::kSizeItem640, u"640", u"480"},
      {Pane::kSizeItem800, u"800", u"600"},
      {Pane::kSizeItem1024, u"1024", u"768"},
  };
  for (const Case& c : cases) {
    Pane* pane = OpenResize();
    ASSERT_NE(pane, nullptr);
    pane->SetPixelMode(0, 1, 0);
    EXPECT_EQ(pane->OnMenuChoice(Pane::kSizeMenu, c.item), 2);
    EXPECT_EQ(Size(pane), std::make_pair(c.width, c.height)) << c.item;
    EXPECT_EQ(pane->IsPixelMode(), 1) << "a standard size is a pixel size";
    // Nothing reaches the painting before OK.
    EXPECT_TRUE(backbone.resizes.empty());
    pane->Close(0, 1, Pane::kCancelButton, 0);
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
  }
}

TEST_F(ResizePaneSizeMenuTest, PresetsOfBothFoldersFollowTheFixedEntries) {
  Pane* pane = OpenResize();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->FindControl(Pane::kSizeMenuButton)->IsActive(), 1);
  ASSERT_EQ(pane->BuildSizeMenu(), 0);
  const std::vector<std::u16string> fixed = MenuTexts();
  ASSERT_GE(fixed.size(), 7u);
  EXPECT_EQ(fixed[1], u"Manage Size Presets...");
  EXPECT_EQ(pane->GetSizePresetCount(), 0);

  Write(BuiltInFolder() + "Square.tsz", Preset(500, 500, 72, 0, 1));
  // Millimetres at 254 dots per inch: ten pixels a millimetre.
  Write(UserFolder() + "Card.tsz", Preset(85, 55, 254, kUnitMillimetres, 0));
  scratch.WriteFile("home/.local/share/Brackwel Works/Tintora 3/Size Presets/notes.txt", "words");
  ASSERT_EQ(pane->BuildSizeMenu(), 0);
  std::vector<std::u16string> expected = fixed;
  // A separator, then the presets by name.
  expected.insert(expected.end(), {u"-", u"Square", u"Card"});
  EXPECT_EQ(MenuTexts(), expected);

  pane->OnMenuChoice(Pane::kSizeMenu, 0);
  EXPECT_EQ(Size(pane), std::make_pair(std::u16string(u"500"), std::u16string(u"500")));
  EXPECT_EQ(pane->IsPixelMode(), 1);
  pane->OnMenuChoice(Pane::kSizeMenu, 1);
  EXPECT_EQ(Size(pane), std::make_pair(std::u16string(u"850"), std::u16string(u"550")));
  EXPECT_EQ(pane->GetPrintUnit(), kUnitMillimetres);
  EXPECT_FLOAT_EQ(pane->GetResolution(), 254.0f);
  EXPECT_EQ(pane->IsPixelMode(), 0);
  // The heading and values past the presets choose nothing.
  for (int item : {Pane::kPresetsHeading, 2, -1}) {
    pane->OnMenuChoice(Pane::kSizeMenu, item);
    EXPECT_EQ(Size(pane), std::make_pair(std::u16string(u"850"), std::u16string(u"550")));
  }
}

TEST_F(ResizePaneSizeMenuTest, ASavedSizeIsChosenAgainAsItWas) {
  Pane* pane = OpenResize();
  ASSERT_NE(pane, nullptr);
  // The proportions are kept: 1200 x 600.
  pane->SetDimension(1200.0f, 1, 0, 1);
  std::filesystem::create_directories(UserFolder());
  const std::string path = UserFolder() + "Wide.tsz";
  chooser.path = std::u16string(path.begin(), path.end());
  pane->OnMenuChoice(Pane::kSizeMenu, Pane::kSizeItemSavePreset);
  ASSERT_EQ(chooser.kinds, std::vector<uint32_t>{CTN3SizePreset::kKindUser});
  ASSERT_TRUE(std::filesystem::exists(path));

  pane->OnMenuChoice(Pane::kSizeMenu, Pane::kSizeItem640);
  ASSERT_EQ(pane->BuildSizeMenu(), 0);
  ASSERT_EQ(pane->GetSizePresetCount(), 1);
  pane->OnMenuChoice(Pane::kSizeMenu, 0);
  EXPECT_EQ(Size(pane), std::make_pair(std::u16string(u"1200"), std::u16string(u"600")));
}

// A preset file is outside input: a value that is no number never makes
// the preset complete, and sizes outside the limits are brought into them
// before they reach the fields.
TEST_F(ResizePaneSizeMenuTest, APresetsValuesAreKeptWithinThePanesLimits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    CTN3SizePreset preset;
    std::u16string width;
    std::u16string height;
    float resolution;
  };
  const Case cases[] = {
      // Not applied: the fields keep the painting's size.
      {Preset(nan, 300, 72, 0, 1), u"1000", u"500", 72.0f},
      {Preset(inf, -inf, 72, 0, 1), u"1000", u"500", 72.0f},
      {Preset(100, 100, 72, 5, 1), u"1000", u"500", 72.0f},
      {Preset(1e9f, 10, 72, 0, 1), u"32000", u"50", 72.0f},
      // A millimetre at 10 dots per inch is less than a pixel.
      {Preset(1, 1, 10, kUnitMillimetres, 0), u"50", u"50", 10.0f},
      // Inches at a resolution raised to 10.
      {Preset(10, 20, 5, kUnitInches, 0), u"100", u"200", 10.0f},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(UserFolder());
    Write(UserFolder() + "Odd.tsz", c.preset);
    Pane* pane = OpenResize();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->BuildSizeMenu(), 0);
    ASSERT_EQ(pane->GetSizePresetCount(), 1);
    pane->OnMenuChoice(Pane::kSizeMenu, 0);
    EXPECT_EQ(Size(pane), std::make_pair(c.width, c.height)) << c.preset.width;
    EXPECT_FLOAT_EQ(pane->GetResolution(), c.resolution) << c.preset.width;
    pane->Close(0, 1, Pane::kCancelButton, 0);
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
  }
}

}  // namespace
