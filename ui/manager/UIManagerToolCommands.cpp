/*
 * Translates between menu commands and the tool or picker mode each stands for, in both
 * directions, with -1 for no match. Tools go through the shared tool table, picker modes through
 * an offset from the first picker command. The radio group functions build on this to find the
 * command of the current tool.
 */
#include "tools/base/ToolTable.h"
#include "ui/manager/UIManager.h"

namespace {

// The tool commands' radio group is led by the oil brush.
constexpr int32_t kToolGroup = static_cast<int32_t>(FindToolRow(tool_id::kOilBrush)->command);
// "Use HLS Picker" to "Use Tint / Tone Picker", modes 0 to 6.
constexpr int32_t kFirstPickerCommand = static_cast<int32_t>(0xB2DFA0BBu);
constexpr int kPickerModes = 7;

}  // namespace

int CTN3UIManager::ToolIdFromCommand(int32_t command) {
  const SToolRow* row = FindToolRowOfCommand(static_cast<uint32_t>(command));
  return row ? row->id : -1;
}

int32_t CTN3UIManager::CommandFromToolId(int toolId) {
  const SToolRow* row = FindToolRow(toolId);
  return row ? static_cast<int32_t>(row->command) : -1;
}

int CTN3UIManager::PickerModeFromCommand(int32_t command) {
  // Widened first because the base is a large negative int32_t, and subtracting it from a big
  // positive command would overflow. Command 0xB2DFA0BD gives mode 2.
  const int64_t mode = static_cast<int64_t>(command) - kFirstPickerCommand;
  return mode >= 0 && mode < kPickerModes ? static_cast<int>(mode) : -1;
}

int32_t CTN3UIManager::CommandFromPickerMode(int mode) {
  return mode >= 0 && mode < kPickerModes ? kFirstPickerCommand + mode : -1;
}

int32_t CTN3UIManager::RadioGroupOfMessage(uint32_t code) {
  return code == kMessageToolSelected ? kToolGroup : 0;
}

int32_t CTN3UIManager::ActiveCommandOfRadioGroup(int32_t group, int64_t payload) {
  if (group != kToolGroup) return -1;
  int32_t toolId = static_cast<int32_t>(payload);
  // A zero payload names no tool, so the backbone is asked for the current one.
  if (!payload) QueryBackbone(kMessageQueryCurrentTool, this, PayloadOf(&toolId));
  return CommandFromToolId(toolId);
}
