#pragma once
#include <cstdint>

#include "ui/command/CommandParameter.h"

class CTN3UIManager;

// Runs the stream command of that id, whose parameter is already found to
// be of the kind it takes: the loading's result, 0 for another id.
int RunStreamCommand(CTN3UIManager& ui, uint32_t id, const CommandParameter& parameter);
