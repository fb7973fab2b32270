// Imports arbitrary bytes as a tool preset file of the oil brush into a
// category of a home of the run's own, as the presets pane's import does.
// Whatever the bytes, the file is copied whole exactly when it reads as a
// whole preset of the current tool, and nothing else reaches the folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "content/library/ResourceCollection.h"
#include "content/presets/PresetManager.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPresetHome.h"
#include "tools/OilPaintNew.h"

namespace {

constexpr int32_t kOilBrushCommand = tCFuzzPresetHome::kOilBrushCommand;

// The backbone with the oil brush as its one and current tool.
class OilBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (set) return 0;
    if (code == CTN3PresetManager::kQueryToolId) *PointerOf<int32_t>(payload) = oil.GetToolId();
    if (code == CTN3ToolPreset::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = &oil;
    return 0;
  }
  COilPaintNew oil;
};

struct SImportWorld {
  SImportWorld() {
    tCCmdTarget::SetBackboneTarget(&backbone);
    presetHome.presets.CreateCategory(tCString(u"Mine"));
  }
  tCFuzzPresetHome presetHome;
  OilBackbone backbone;
};

int FilesBelow(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    count += entry.is_regular_file() ? 1 : 0;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SImportWorld world;
  FUZZ_CHECK(world.presetHome.collection != nullptr);
  CTN3ResourceCategory* mine = world.presetHome.collection->FindCategoryByName(tCString(u"Mine"));
  FUZZ_CHECK(mine != nullptr);
  const std::filesystem::path folder(mine->GetUserFolder(1)->GetPath().ToNarrow());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  mine->ScanFiles(0);

  const std::string source = world.presetHome.home.Folder().Write("Imported.prs", data, size);
  tCString path;
  path.AssignNarrow(source.c_str());
  const tCFRef chosen(path);
  const int accepted = CTN3PresetManager::CheckImportedPreset(chosen, kOilBrushCommand) == 0;
  FUZZ_CHECK(world.presetHome.presets.ImportPresetFile(chosen, mine->GetSerial()) == 0);
  const std::filesystem::path target = folder / "Imported.prs";
  FUZZ_CHECK(std::filesystem::exists(target) == accepted);
  FUZZ_CHECK(FilesBelow(folder) == accepted);
  if (accepted) FUZZ_CHECK(std::filesystem::file_size(target) == size);
  return 0;
}
