/*
 * Gives the preset tests a backbone with three real tools, and helpers that turn a tool's settings
 * into preset bytes and put them on disk. Once a test has set the backbone as target, queries for
 * the tool list and the current tool are answered from its members. The bytes PresetBytes returns
 * are what WriteBytes takes.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/presets/PresetManager.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/MemFile.h"
#include "tools/OilPaintNew.h"
#include "tools/PencilNew.h"
#include "tools/TransTools.h"

namespace preset_test {

// The values lie above the range of int32_t, so the casts make them negative: 0xB2DFA069 becomes
// -1293967255.
inline constexpr int32_t kOilBrushCommand = static_cast<int32_t>(0xB2DFA069u);
inline constexpr int32_t kPencilCommand = static_cast<int32_t>(0xB2DFA06Au);
inline constexpr int32_t kMoveCommand = static_cast<int32_t>(0xB2DFA07Au);

// The backbone's tools as the preset manager and the presets pane ask for
// them, the oil brush current.
class ToolsBackbone : public tCCmdTarget {
 public:
  ToolsBackbone() {
    tools.Add(&oil);
    tools.Add(&pencil);
    tools.Add(&move);
  }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    // Just queries are answered. Their payload is the address the answer is written to, its type
    // depending on the code.
    if (set) return 0;
    if (code == CTN3PresetManager::kQueryToolList)
      *PointerOf<const tCArray<CToolBase*>*>(payload) = &tools;
    if (code == CTN3PresetManager::kQueryToolId)
      *PointerOf<int32_t>(payload) = current->GetToolId();
    if (code == CTN3ToolPreset::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = current;
    return 0;
  }
  COilPaintNew oil;
  CPencilNew pencil;
  CMoveTool move;
  CToolBase* current = &oil;
  tCArray<CToolBase*> tools{-1};
};

// The bytes of a preset of the tool.
inline std::string PresetBytes(CToolBase& tool) {
  tCMemFile bytes;
  EXPECT_EQ(CTN3ToolPreset().Write(&bytes, &tool), 0);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetLength()));
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  // The stream is a temporary, so the file is closed before the function returns.
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace preset_test
