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
