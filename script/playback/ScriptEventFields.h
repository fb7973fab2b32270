#pragma once
#include <string_view>

#include "framework/base/WideString.h"
#include "script/interpreter/ScriptTextSearch.h"

// Where the value of the key's first occurrence in an event's text begins,
// or -1: events find their keys anywhere in the text, exact characters.
inline int FindKeyValue(const tCString& text, std::u16string_view key) {
  const size_t at = FindScriptText(text.View(), key);
  return at == std::u16string_view::npos ? -1 : static_cast<int>(at + key.size());
}

// What follows the last '/' or '\' of a recorded path, which may be
// another system's.
inline tCString LastPathComponent(const tCString& path) {
  const size_t slash = path.View().find_last_of(u"/\\");
  return slash == std::u16string_view::npos ? path : path.Tail(static_cast<int>(slash) + 1);
}
