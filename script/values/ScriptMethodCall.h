#pragma once
#include <string_view>

#include "framework/base/WideString.h"

// What every method call after a "." shares: the name runs up to the first
// name delimiter, and the arguments stand in round brackets.
namespace CScriptVarDef {

// Takes the name, the white space after it and the "(" with the white
// space after that: 0, or 6 when no "(" follows (the name is then taken).
int TakeMethodOpening(tCString& text, tCString* name);
// Takes the ")" and the white space after it: 0, or 6 without one.
int TakeMethodClosing(tCString& text);
// The index of the name in the table, -1 when it is none of them.
template <size_t N>
int FindMethodName(const tCString& name, const std::u16string_view (&names)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (name.View() == names[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace CScriptVarDef
