#pragma once
#include <cstdint>

#include "paint/ToolIds.h"

// What the program knows of each tool beside its class: one row per tool.
// A new tool is one row here, its class and its row in the application's
// tool factory.
struct SToolRow {
  int id;
  // The command that selects the tool; the tool commands are one radio
  // group.
  uint32_t command;
  // The tool index that format-1 painting files store; kNoOldFileIndex for
  // a tool those files did not know.
  int oldFileIndex;
};

inline constexpr int kNoOldFileIndex = -1;

// In the order in which the backbone makes the tools at start-up, which is
// the order of its tool list.
inline constexpr SToolRow kToolTable[] = {
    {tool_id::kOilBrush, 0xB2DFA069u, 0},
    {tool_id::kPencil, 0xB2DFA06Au, 1},
    {tool_id::kCrayon, 0xB2DFA06Fu, 4},
    {tool_id::kChalk, 0xB2DFA072u, 3},
    {tool_id::kPen, 0xB2DFA070u, 7},
    {tool_id::kPaletteKnife, 0xB2DFA06Bu, 6},
    {tool_id::kEraser, 0xB2DFA073u, 5},
    {tool_id::kGlitter, 0xB2DFA06Eu, kNoOldFileIndex},
    {tool_id::kTube, 0xB2DFA071u, kNoOldFileIndex},
    {tool_id::kMove, 0xB2DFA07Au, kNoOldFileIndex},
    {tool_id::kRotate, 0xB2DFA07Bu, kNoOldFileIndex},
    {tool_id::kScale, 0xB2DFA07Cu, kNoOldFileIndex},
    {tool_id::kSampler, 0xB2DFA07Eu, kNoOldFileIndex},
    {tool_id::kAirbrush, 0xB2DFA06Cu, kNoOldFileIndex},
    {tool_id::kRoller, 0xB2DFA06Du, kNoOldFileIndex},
    {tool_id::kWaterColour, 0xB2DFA078u, kNoOldFileIndex},
    {tool_id::kInkPen, 0xB2DFA079u, kNoOldFileIndex},
    {tool_id::kGloopPen, 0xB2DFA077u, kNoOldFileIndex},
    {tool_id::kText, 0xB2DFA074u, kNoOldFileIndex},
    {tool_id::kStickerSpray, 0xB2DFA075u, kNoOldFileIndex},
    {tool_id::kFill, 0xB2DFA076u, kNoOldFileIndex},
    {tool_id::kSelection, 0xB2DFA07Du, kNoOldFileIndex},
};

// The row of the tool; null for an id of no tool.
constexpr const SToolRow* FindToolRow(int id) {
  for (const SToolRow& row : kToolTable)
    if (row.id == id) return &row;
  return nullptr;
}

// The row of the tool the command selects; null for any other command.
constexpr const SToolRow* FindToolRowOfCommand(uint32_t command) {
  for (const SToolRow& row : kToolTable)
    if (row.command == command) return &row;
  return nullptr;
}

// The tool of a format-1 file's tool index; the oil brush for an index that
// no tool had.
constexpr int ToolOfOldFileIndex(int index) {
  for (const SToolRow& row : kToolTable)
    if (row.oldFileIndex != kNoOldFileIndex && row.oldFileIndex == index) return row.id;
  return tool_id::kOilBrush;
}
