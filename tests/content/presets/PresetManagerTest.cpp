/*
 * Runs the preset manager on real preset files in a scratch user folder, with a small backbone
 * that supplies three tools. Each test makes its own manager and calls Init on it before anything
 * else; presets then reach the disk through the Preset helper, which rescans the collection. The
 * checks cover which tools own a collection, how current categories pass through SaveState and
 * LoadState, what the preset menu holds, and how a chosen menu value ends up as settings of the
 * current tool.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/presets/PresetManager.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/text/TextList.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/content/library/CollectionFixture.h"
#include "tests/content/presets/PresetTesting.h"
#include "tools/OilPaintNew.h"
#include "tools/PencilNew.h"
#include "tools/TransTools.h"

namespace {

using collection_test::CollectionTest;
using collection_test::Text;

using preset_test::kMoveCommand;
using preset_test::kOilBrushCommand;
using preset_test::kPencilCommand;
using preset_test::ToolsBackbone;

class PresetManagerTest : public CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    tCMemFile file;
    tCStringFileWriter writer(&file);
    writer.WriteEntry(CTN3PresetManager::kFolderString, u"", u"Tool Presets");
    // Writing leaves the position behind the entry, so the file goes back to its start before the
    // table loads it.
    file.SetPosition(0);
    resources.GetStringTable().Load(&file, 1);
    tCCmdTarget::SetBackboneTarget(&tools);
  }
  // A preset of the tool's in a category of its user folder.
  void Preset(CTN3PresetManager& manager, int32_t command, CToolBase& tool,
              const std::string& path) {
    // With 0 a missing collection is not made, so a tool without one ends in the assertion below.
    // That assertion leaves just this helper; the calling test carries on.
    CTN3ResourceCollection* collection = manager.GetToolPresetCollection(command, 0);
    ASSERT_NE(collection, nullptr);
    preset_test::WriteBytes(
        std::filesystem::path(collection->GetUserRoot()->GetPath().ToNarrow()) / path,
        preset_test::PresetBytes(tool));
    // The file was written without the collection's help, so a rescan has to pick up the new
    // category and item.
    collection->Rescan();
  }

  platform::headless::HeadlessPlatform headless;
  ToolsBackbone tools;
};

TEST_F(PresetManagerTest, EveryPaintingToolHasACollectionFromTheStartAndNoBuiltInFolderIsMade) {
  CTN3PresetManager manager;
  ASSERT_EQ(manager.Init(), 0);
  // The oil brush and the pencil count; the backbone's third tool, the move tool, has no
  // collection yet, and asking with 0 must not make one.
  EXPECT_EQ(manager.GetCollectionCount(), 2);
  EXPECT_NE(manager.GetToolPresetCollection(kOilBrushCommand, 0), nullptr);
  EXPECT_NE(manager.GetToolPresetCollection(kPencilCommand, 0), nullptr);
  EXPECT_EQ(manager.GetToolPresetCollection(kMoveCommand, 0), nullptr);
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("program/Tool Presets")));
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
  // Asked for, the move tool gets one too.
  EXPECT_NE(manager.GetToolPresetCollection(kMoveCommand, 1), nullptr);
}

TEST_F(PresetManagerTest, TheCurrentCategoriesComeBackAndEntriesOfNoCollectionArePassedOver) {
  CTN3PresetManager saved;
  ASSERT_EQ(saved.Init(), 0);
  Preset(saved, kOilBrushCommand, tools.oil, "Thick/One.tpr");
  Preset(saved, kPencilCommand, tools.pencil, "Soft/One.tpr");
  saved.GetToolPresetCollection(kOilBrushCommand, 0)->SetCurrentCategoryName(Text("Thick"));
  tCMemFile settings;
  ASSERT_EQ(saved.SaveState(&settings), 0);
  ASSERT_EQ(settings.SeekToStart(), 0);
  tCChunkWalker walk(&settings);
  ASSERT_TRUE(walk.Next());
  EXPECT_EQ(static_cast<uint32_t>(walk.Tag()), CTN3PresetManager::kStateTag);
  // LoadState is given the chunk's contents without the header, so they are copied out. The copy's
  // position stays at its end, where the next entries are appended.
  tCMemFile payload;
  std::string bytes(static_cast<size_t>(walk.Size()), '\0');
  ASSERT_EQ(walk.ReadBytes(bytes.data(), walk.Size()), 0);
  payload.Write(bytes.data(), static_cast<int>(bytes.size()));
  // Entries of the move tool, of no tool and without a bar, after it.
  for (const char16_t* entry : {u"-1293967238|Thick", u"5|Thick", u"-1293967254"})
    WriteChunkString(&payload, 0, tCString(entry));

  // An entry is the command as a signed decimal, a bar and the category's name: -1293967238 is
  // 0xB2DFA07A, the move tool, and -1293967254 is 0xB2DFA06A, the pencil.
  CTN3PresetManager restored;
  ASSERT_EQ(restored.Init(), 0);
  ASSERT_EQ(restored.LoadState(&payload), 0);
  EXPECT_EQ(collection_test::Narrow(
                restored.GetToolPresetCollection(kOilBrushCommand, 0)->GetCurrentCategoryName()),
            "Thick");
  EXPECT_TRUE(
      restored.GetToolPresetCollection(kPencilCommand, 0)->GetCurrentCategoryName().IsEmpty());
  // The move tool's entry must not create a collection, so the count stays at the two from Init.
  EXPECT_EQ(restored.GetToolPresetCollection(kMoveCommand, 0), nullptr);
  EXPECT_EQ(restored.GetCollectionCount(), 2);

  // With no current category, nothing is written at all.
  CTN3PresetManager fresh;
  ASSERT_EQ(fresh.Init(), 0);
  tCMemFile none;
  ASSERT_EQ(fresh.SaveState(&none), 0);
  EXPECT_EQ(none.GetLength(), 0);
}

TEST_F(PresetManagerTest, AToolWithoutPresetsHasTheMenuOfItsNewPresetAndADisabledNotice) {
  CTN3PresetManager manager;
  ASSERT_EQ(manager.Init(), 0);
  CTextList* menu = manager.BuildPresetMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetCount(), 3);
  EXPECT_EQ(menu->GetValue(0), CTN3PresetManager::kCreateNewPreset);
  EXPECT_EQ(menu->GetValue(1), CTN3PresetManager::kNoCommand);
  EXPECT_EQ(menu->GetValue(2), CTN3PresetManager::kEmptyMenuEntry);
}

TEST_F(PresetManagerTest, AChosenEntryOfACategorySubmenuAppliesThatPresetToTheTool) {
  CTN3PresetManager manager;
  ASSERT_EQ(manager.Init(), 0);
  // A brush apart from the backbone's own: writing the presets leaves tools.oil untouched, so the
  // loading checked at the end has to come from the applied preset.
  COilPaintNew thick;
  const float loadings[] = {0.1f, 0.2f, 0.9f};
  for (int i = 0; i < 3; ++i) {
    thick.SetProperty(COilPaintNew::kLoadingId, loadings[i]);
    Preset(manager, kOilBrushCommand, thick, "Thick/" + std::to_string(i) + ".tpr");
  }
  CTN3ResourceCollection* oil = manager.GetToolPresetCollection(kOilBrushCommand, 0);
  ASSERT_NE(oil, nullptr);
  CTN3ResourceCategory* category = oil->FindCategoryByName(Text("Thick"));
  ASSERT_NE(category, nullptr);
  ASSERT_EQ(category->GetItemCount(), 3);
  const int32_t serial = category->GetSerial();
  // The submenu of category s has the id s + 100, its entry i the value
  // i + 100.
  EXPECT_EQ(manager.OnMenuChoice(serial + 100, 102), 2);
  EXPECT_EQ(oil->GetCurrentItemPath(), category->GetItem(2)->GetPathCopy());
  // Value 102 is entry 102 - 100 = 2, so 2.tpr with loading 0.9. The three loadings differ so that
  // a wrong entry would show.
  EXPECT_FLOAT_EQ(tools.oil.GetProperty(COilPaintNew::kLoadingId), 0.9f);
  EXPECT_EQ(manager.GetCurrentToolPresetCount(), 3);
}

}  // namespace
