#pragma once
#include <cstdint>

class CTN3UIManager;
class tCCmdTarget;

// One run of a command without a parameter, as its row's action sees it.
struct SPlainCall {
  CTN3UIManager& ui;
  uint32_t id;
  tCCmdTarget* requester;
};

// Runs the command of that id by its row: the row's result. A command that
// ends normally is recorded by name. 0 for an id without a row, as for the
// group headers and separators.
int RunPlainCommand(const SPlainCall& call);
// Whether the id has a row.
bool HasPlainCommand(uint32_t id);
