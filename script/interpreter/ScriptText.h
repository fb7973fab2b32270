#pragma once
#include <string_view>

#include "framework/base/WideString.h"
#include "script/interpreter/ScriptCharacterSets.h"

// Reading script text from its front, in place.

// The index of the first character from `start` on that is in the set, or
// -1. As in the C library's search for one of a set, an embedded zero
// character ends the search.
inline int FindFirstOfSet(const tCString& text, int start, const tChar* set) {
  if (start < 0 || start >= text.GetLength()) return -1;
  const tChar* const from = text.GetText() + start;
  const int at = WideComplementSpan(from, set);
  return from[at] ? start + at : -1;
}

// The same for a set of ASCII characters held as bits.
inline int FindFirstOfSet(const tCString& text, int start, const CScriptCharSet& set) {
  if (start < 0 || start >= text.GetLength()) return -1;
  for (const tChar* at = text.GetText() + start; *at; ++at)
    if (set.Has(*at)) return static_cast<int>(at - text.GetText());
  return -1;
}

inline bool BeginsWith(const tCString& text, tChar c) { return text.GetText()[0] == c; }

// Removes the first `count` characters and the white space after them.
void ConsumeScriptText(tCString& text, int count);

inline bool BeginsWithText(const tCString& text, std::u16string_view prefix) {
  return text.View().substr(0, prefix.size()) == prefix;
}

// When the text begins with the prefix (exact characters), removes it and
// the white space after it: true. Otherwise the text stays as it was.
inline bool ConsumeScriptPrefix(tCString& text, std::u16string_view prefix) {
  if (!BeginsWithText(text, prefix)) return false;
  ConsumeScriptText(text, static_cast<int>(prefix.size()));
  return true;
}

// The index of the double quote that ends the quoted text opened at `open`,
// one not directly after a backslash; the text's length when none does.
int FindQuotedTextEnd(std::u16string_view text, size_t open);

// Removes the white space at the front.
inline void TrimScriptSpace(tCString& text) { ConsumeScriptText(text, 0); }
