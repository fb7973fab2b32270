// Writes the built-in tool presets: for every painting tool a category
// "Basic" of a fine and a broad preset, each the tool's settings record as
// the tool itself writes it and the picture of a stroke of the tool so
// set, below the folder given (a tool's folder being its command's name,
// as the preset manager finds it).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "canvas/StrokeThumbnail.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/AirBrushNew.h"
#include "tools/ChalkNew.h"
#include "tools/CrayonNew.h"
#include "tools/EraserNew.h"
#include "tools/OilPaintNew.h"
#include "tools/PaintRoller.h"
#include "tools/PenNew.h"
#include "tools/PencilNew.h"
#include "tools/TubeNew.h"
#include "tools/WaterColour.h"
#include "ui/manager/UIManager.h"

namespace {

struct SPresetLook {
  const char* name;
  float size;
  float mousePressure;
};

constexpr SPresetLook kLooks[] = {{"Fine", 0.15f, 0.4f}, {"Broad", 0.7f, 0.8f}};

std::vector<std::unique_ptr<CToolBase>> PaintingTools() {
  std::vector<std::unique_ptr<CToolBase>> tools;
  tools.push_back(std::make_unique<COilPaintNew>());
  tools.push_back(std::make_unique<CPencilNew>());
  tools.push_back(std::make_unique<CWaterColour>());
  tools.push_back(std::make_unique<CAirBrushNew>());
  tools.push_back(std::make_unique<CChalkNew>());
  tools.push_back(std::make_unique<CCrayonNew>());
  tools.push_back(std::make_unique<CEraserNew>());
  tools.push_back(std::make_unique<CPenNew>());
  tools.push_back(std::make_unique<CPaintRoller>());
  tools.push_back(std::make_unique<CTubeNew>());
  return tools;
}

void SetLook(CToolBase& tool, const SPresetLook& look) {
  tool.ResetToDefaults();
  tool.SetSize(look.size);
  tool.SetMousePressure(look.mousePressure);
}

// The stroke of the picture may leave traces in the tool (paint taken up,
// a stroke's state), so the settings are set afresh for the record.
int WritePreset(CToolBase& tool, const SPresetLook& look, const std::filesystem::path& file) {
  SetLook(tool, look);
  std::unique_ptr<CToolBase> ground;
  if (dynamic_cast<CEraserNew*>(&tool)) {
    ground = std::make_unique<CChalkNew>();
    ground->SetSize(1.0f);
  }
  platform::headless::HeadlessPlatform headless;
  const std::unique_ptr<CImage> thumbnail = RenderStrokeThumbnail(
      tool, ground.get(), [&headless] { headless.GetClock().AdvanceMilliseconds(8); });
  if (!thumbnail) return 10;
  CTN3ToolPreset preset;
  if (const int result = preset.SetThumbnail(thumbnail.get())) return result;
  SetLook(tool, look);
  tCMemFile bytes;
  if (const int result = preset.Write(&bytes, &tool)) return result;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.GetData()),
            static_cast<std::streamsize>(bytes.GetLength()));
  return out ? 0 : 14;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tintora-presets <tool presets folder>\n");
    return 2;
  }
  CTN3UIManager ui;
  SetUIManager(&ui);
  int failed = 0;
  for (const auto& tool : PaintingTools()) {
    const tCString folder = ui.GetCommandName(CTN3UIManager::CommandFromToolId(tool->GetToolId()));
    if (folder.IsEmpty() || !tool->SupportsPresets()) continue;
    for (const SPresetLook& look : kLooks) {
      const std::filesystem::path file = std::filesystem::path(argv[1]) / folder.ToNarrow() /
                                         "Basic" / (std::string(look.name) + ".tpr");
      if (const int result = WritePreset(*tool, look, file)) {
        std::fprintf(stderr, "tintora-presets: %s: failure %d\n", file.c_str(), result);
        failed = 1;
      }
    }
  }
  SetUIManager(nullptr);
  return failed;
}
