#include "ui/manager/UIManager.h"

namespace {

struct SToolCommand {
  int toolId;
  uint32_t command;
};

// There is no tool 4907.
constexpr SToolCommand kToolCommands[] = {
    {4900, 0xB2DFA069u}, {4901, 0xB2DFA06Au}, {4902, 0xB2DFA06Fu}, {4903, 0xB2DFA072u},
    {4904, 0xB2DFA070u}, {4905, 0xB2DFA06Bu}, {4906, 0xB2DFA073u}, {4908, 0xB2DFA071u},
    {4909, 0xB2DFA07Eu}, {4910, 0xB2DFA07Au}, {4911, 0xB2DFA07Bu}, {4912, 0xB2DFA07Cu},
    {4913, 0xB2DFA06Eu}, {4914, 0xB2DFA06Cu}, {4915, 0xB2DFA06Du}, {4916, 0xB2DFA078u},
    {4917, 0xB2DFA079u}, {4918, 0xB2DFA077u}, {4919, 0xB2DFA074u}, {4920, 0xB2DFA075u},
    {4921, 0xB2DFA076u}, {4922, 0xB2DFA07Du},
};

// The tool commands' radio group is led by the oil brush.
constexpr int32_t kToolGroup = static_cast<int32_t>(0xB2DFA069u);
// "Use HLS Picker" to "Use Tint / Tone Picker", modes 0 to 6.
constexpr int32_t kFirstPickerCommand = static_cast<int32_t>(0xB2DFA0BBu);
constexpr int kPickerModes = 7;

}  // namespace

int CTN3UIManager::ToolIdFromCommand(int32_t command) {
  for (const SToolCommand& entry : kToolCommands)
    if (static_cast<int32_t>(entry.command) == command) return entry.toolId;
  return -1;
}

int32_t CTN3UIManager::CommandFromToolId(int toolId) {
  for (const SToolCommand& entry : kToolCommands)
    if (entry.toolId == toolId) return static_cast<int32_t>(entry.command);
  return -1;
}

int CTN3UIManager::PickerModeFromCommand(int32_t command) {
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
  if (!payload) QueryBackbone(kMessageQueryCurrentTool, this, PayloadOf(&toolId));
  return CommandFromToolId(toolId);
}
