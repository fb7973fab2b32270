#pragma once
#include <cstdint>

#include "ui/command/CommandParameter.h"

class CTN3UIManager;
class tCCmdTarget;

// One run of a command with a parameter, as its row's action sees it.
struct SParamCall {
  CTN3UIManager& ui;
  uint32_t id;
  const CommandParameter& parameter;
  tCCmdTarget* requester;
};

// Runs the command of that id by its row, its parameter already found to
// be of the kind the command takes: its result, or 0 for an id without a
// row.
int RunParamCommand(const SParamCall& call);

// Whether a playing script may run the command of that id with the
// parameter: a command taking another kind of parameter, or a record of
// another type, is skipped; one that would ask the user, name a file,
// install a package or open a dialog from a setup record is refused.
enum class ScriptParamUse { kRuns, kSkips, kRefused };
ScriptParamUse ScriptMayRunParamCommand(uint32_t id, const CommandParameter& parameter);
