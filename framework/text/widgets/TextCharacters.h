#pragma once
#include <cstdint>
#include <string>

#include "framework/base/WideString.h"
#include "platform/TextCodec.h"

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

// The units of one character: two for one beyond the first plane, none for
// a value that is no character (a lone surrogate, or past the last plane).
inline tCString CharacterUnits(int ch) {
  const auto code = static_cast<uint32_t>(ch);
  if (code == 0 || code > 0x10FFFF || platform::IsSurrogate(code)) return tCString();
  std::u16string units;
  platform::AppendUtf16(units, code);
  return tCString(units.c_str());
}

// The character of a first unit waiting for its second: joined when key is
// that second unit; a lone second unit gives 0.
inline uint32_t JoinSurrogateUnits(uint32_t high, uint32_t low) {
  if (!high) return 0;
  return 0x10000u + ((high - 0xD800u) << 10) + (low - 0xDC00u);
}
