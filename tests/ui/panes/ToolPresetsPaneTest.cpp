#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/library/ResourceCollection.h"
#include "content/presets/PresetManager.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/FolderRef.h"
#include "framework/base/StringFileWriter.h"
#include "framework/text/TextList.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/kit/DialogTesting.h"
#include "tools/OilPaintNew.h"
#include "tools/PencilNew.h"
#include "tools/TransTools.h"
#include "ui/kit/Button.h"
#include "ui/panes/ToolPresetsPane.h"

namespace {

constexpr int32_t kOilBrushCommand = static_cast<int32_t>(0xB2DFA069u);

// The backbone's tools as the pane and the preset manager ask for them.
class PresetToolsBackbone : public tCCmdTarget {
 public:
  PresetToolsBackbone() {
    tools.Add(&oil);
    tools.Add(&pencil);
    tools.Add(&move);
  }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (set) return 0;
    if (code == CTN3PresetManager::kQueryToolList)
      *PointerOf<const tCArray<CToolBase*>*>(payload) = &tools;
    if (code == CTN3PresetManager::kQueryToolId) *PointerOf<int32_t>(payload) = current->GetToolId();
    if (code == CTN3ToolPreset::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = current;
    return 0;
  }
  COilPaintNew oil;
  CPencilNew pencil;
  CMoveTool move;
  CToolBase* current = &oil;
  tCArray<CToolBase*> tools{-1};
};

class ToolPresetsPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&backbone);
    SetString(CTN3PresetManager::kFolderString, "Tool Presets");
    SetString(CTN3PresetManager::kExtensionString, ".prs");
    presets.Init();
    manager.SetPresetManager(&presets);
  }
  void TearDown() override {
    if (pane) manager.ReleasePane(pane);
    manager.SetPresetManager(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }
  CTN3ResourceCollection* Oil() { return presets.GetToolPresetCollection(kOilBrushCommand, 1); }
  // A preset of the oil brush in a category of its user folder.
  std::string UserPreset(const std::string& path) {
    tCMemFile bytes;
    EXPECT_EQ(CTN3ToolPreset().Write(&bytes, &backbone.oil), 0);
    const std::filesystem::path file =
        std::filesystem::path(Oil()->GetUserRoot()->GetPath().ToNarrow()) / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.GetData()),
               static_cast<std::streamsize>(bytes.GetLength()));
    Oil()->Rescan();
    return file.string();
  }
  void Open() {
    pane = new CTN3ToolPresetsPane();
    ASSERT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    ASSERT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
  }

  PresetToolsBackbone backbone;
  CTN3PresetManager presets;
  CTN3ToolPresetsPane* pane = nullptr;
};

TEST_F(ToolPresetsPaneTest, TheCategoryShownListsItsPresetsOnePerCell) {
  UserPreset("Thick/Alpha.prs");
  UserPreset("Thick/Beta.prs");
  // The category chosen last is shown, not the first (built-in) one.
  Oil()->SetCurrentCategoryName(tCString(u"thick"));
  Open();
  EXPECT_EQ(pane->GetCurrentCategory(), Oil()->FindCategoryByName(tCString(u"Thick"))->GetSerial());
  ASSERT_EQ(pane->GetPresetCount(), 2);
  EXPECT_EQ(pane->GetPreset(0)->GetName().ToNarrow(), "Alpha");
  CWidget* first = pane->GetPresetButton(0)->GetWidget();
  CWidget* second = pane->GetPresetButton(1)->GetWidget();
  EXPECT_EQ(first->GetTopLeft().y, 0);
  EXPECT_EQ(second->GetTopLeft().y, first->GetFrame().bottom);
  EXPECT_EQ(pane->GetContent()->GetHeight(), second->GetFrame().bottom);
}

}  // namespace
