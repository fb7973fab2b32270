#pragma once
#include <cstdint>
#include <span>

#include "framework/base/WideString.h"
#include "ui/command/CommandParameter.h"

// One command of the program: its id, the name files and scripts use for it
// (">" opens a group header, "-" is a separator), its icon image (0 for
// none), the first command of its radio group (0 for none) and the kind of
// parameter it takes.
struct CommandRecord {
  int32_t id;
  const tChar* name;
  int32_t iconId;
  int32_t reserved;
  int32_t groupId;
  CommandParameter::Kind parameterKind;
};

// Every lookup stops at the row with this id; it is never found.
constexpr uint32_t kCommandTableEnd = 0xB2DFA190u;
// The last id of the plain commands and of the commands with a parameter;
// above them lie the stream commands.
constexpr uint32_t kLastPlainCommand = 0xB2DFA13Bu;
constexpr uint32_t kLastParamCommand = 0xB2DFA187u;

// The rows in table order, the end row included.
std::span<const CommandRecord> CommandTable();
// The first row with the id before the end row; null when none.
const CommandRecord* FindCommandRecord(int32_t id);
