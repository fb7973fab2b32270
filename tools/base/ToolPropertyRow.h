#pragma once
#include <span>

class CToolBase;
class CToolProperty;

// One setting of a tool as one row: the id and kind the tool settings pane
// lists it by, how its value is read and written, and what a write
// rebuilds. CToolBase's ListProperties, GetProperty and SetProperty walk a
// tool's rows; the pane and the presets read the same rows. A row's read
// and write are given only the tool whose table holds the row.
struct SToolPropertyRow {
  int id;
  int kind;  // a CToolProperty::Kind
  float (*read)(const CToolBase& tool);
  void (*write)(CToolBase& tool, float value);
  // Run after every write of the row; null when a write rebuilds nothing.
  void (*rebuilds)(CToolBase& tool);
  // Listed only while this holds; null for a row that is always listed. A
  // row that is not listed still reads and writes.
  bool (*listed)(const CToolBase& tool) = nullptr;
  // Fills in what a choice's property record carries beside id and kind.
  void (*describe)(CToolProperty* property) = nullptr;
};

using ToolPropertyTable = std::span<const SToolPropertyRow>;
