#pragma once
#include <cstdint>
#include <string_view>

#include "framework/base/WideString.h"

// The characters that end a name anywhere in script text: in declarations,
// operands and function heads. Every other character can be part of a name.
inline constexpr tChar ScriptNameDelimiters[] = u" (<>=-/?~@#^&!.,;':\"\\[]{}+)*%\t\n\r";
static_assert(std::char_traits<tChar>::length(ScriptNameDelimiters) == 32);

// A set of ASCII characters, one bit each: a name's end is looked for at
// the front of every statement, where scanning the characters of the set
// for each character of the name weighs on a replay's every point.
class CScriptCharSet {
 public:
  constexpr explicit CScriptCharSet(const tChar* chars) {
    for (; *chars; ++chars) m_bits[*chars >> 6] |= uint64_t{1} << (*chars & 63);
  }
  constexpr bool Has(tChar c) const { return c < 128 && (m_bits[c >> 6] >> (c & 63) & 1); }

 private:
  uint64_t m_bits[2] = {};
};
inline constexpr CScriptCharSet kScriptNameDelimiterSet{ScriptNameDelimiters};

// The white space that every reader of script text removes after what it read.
inline constexpr tChar ScriptWhiteSpace[] = u"\t \n\r";
// The same as bits: every point line of a replay is cut at white space
// several times.
inline constexpr CScriptCharSet kScriptWhiteSpaceSet{ScriptWhiteSpace};

// The index of the first character of the view from `from` on that is not
// white space, or the view's size.
inline size_t SkipScriptWhiteSpace(std::u16string_view text, size_t from) {
  while (from < text.size() && kScriptWhiteSpaceSet.Has(text[from])) ++from;
  return from;
}

// The characters before which an expression ends, for its caller to read.
inline constexpr tChar ScriptExpressionStops[] = u")],{};";
static_assert(std::char_traits<tChar>::length(ScriptExpressionStops) == 6);

// The characters that end a number literal. The "}" lets a brace list end
// on a number: "{1, 2, 3}".
inline constexpr tChar ScriptNumberDelimiters[] = u" \t\n\r()[]+=-*/<>,;}";
static_assert(std::char_traits<tChar>::length(ScriptNumberDelimiters) == 18);
