#pragma once
#include <functional>
#include <vector>

#include "framework/base/WideString.h"

// One row of a script's input form: a label and the name of the variable
// it asks for, none for a line of plain text.
struct SScriptInputLine {
  tCString label;
  tCString name;
};

// The rows of a field description, which comes from script text: a line
// per row, the label, "$$" and a variable name. A line whose mark names
// no listed variable, and an empty line, is dropped.
// At most kMaxScriptInputRows rows are kept (the rest are counted in
// rowsCut) and each label is cut at kMaxScriptInputLabel characters.
// 0; 6 when the description holds nothing but white space.
inline constexpr int kMaxScriptInputRows = 64;
inline constexpr int kMaxScriptInputLabel = 256;
int ParseScriptInputFields(const tCString& description,
                           const std::function<bool(const tCString& name)>& isListed,
                           std::vector<SScriptInputLine>& rows, int& rowsCut);
