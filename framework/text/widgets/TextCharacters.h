#pragma once
#include "framework/base/WideString.h"

// Caret steps over whole characters: a character beyond the first plane
// takes two units of the text, and no caret, anchor or edit may fall
// between them.

inline bool IsHighSurrogateUnit(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogateUnit(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether index lies between the two units of one character.
inline bool SplitsSurrogatePair(const tCString& text, int index) {
  return index > 0 && index < text.GetLength() && IsLowSurrogateUnit(text.GetText()[index]) &&
         IsHighSurrogateUnit(text.GetText()[index - 1]);
}

// The index after the character at index (the text's length at its end).
inline int NextCharacterIndex(const tCString& text, int index) {
  if (index >= text.GetLength()) return text.GetLength();
  return SplitsSurrogatePair(text, index + 1) ? index + 2 : index + 1;
}

// The index of the character before index (0 at the start).
inline int PreviousCharacterIndex(const tCString& text, int index) {
  if (index <= 0) return 0;
  return SplitsSurrogatePair(text, index - 1) ? index - 2 : index - 1;
}
