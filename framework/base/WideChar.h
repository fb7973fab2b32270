#pragma once
#include <algorithm>
#include <string_view>

#include "platform/CaseMapping.h"

// char16_t counterparts of the C library's wide-character functions, which
// on Linux work on 32-bit wchar_t. Texts end at their first 0 character;
// a null text counts as empty.

inline int WideLength(const char16_t* text) {  // wcslen
  return text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0;
}

inline std::u16string_view WideView(const char16_t* text) {
  return {text ? text : u"", static_cast<size_t>(WideLength(text))};
}

// wcsstr: the first occurrence of `search` in `text`, or null; an empty
// search text is found at the start.
inline const char16_t* WideFind(const char16_t* text, const char16_t* search) {
  const size_t at = WideView(text).find(WideView(search));
  return at == std::u16string_view::npos ? nullptr : text + at;
}

// wcsspn: how many leading characters of `text` occur in `set`.
inline int WideSpan(const char16_t* text, const char16_t* set) {
  const std::u16string_view view = WideView(text);
  return static_cast<int>(std::min(view.find_first_not_of(WideView(set)), view.size()));
}

// wcscspn: how many leading characters of `text` do not occur in `set`.
inline int WideComplementSpan(const char16_t* text, const char16_t* set) {
  const std::u16string_view view = WideView(text);
  return static_cast<int>(std::min(view.find_first_of(WideView(set)), view.size()));
}

// towupper, towlower: the program's one locale-free case rule.
inline char16_t WideToUpper(char16_t c) { return platform::UpperCaseChar(c); }
inline char16_t WideToLower(char16_t c) { return platform::LowerCaseChar(c); }

// wcscmp and _wcsicmp: negative, 0 or positive as `a` sorts before, with or
// after `b`, by code unit; the case-free form compares lower-cased units.
int WideCompare(const char16_t* a, const char16_t* b);
int WideCompareNoCase(const char16_t* a, const char16_t* b);
