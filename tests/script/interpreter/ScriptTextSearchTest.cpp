#include "script/interpreter/ScriptTextSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "framework/base/WideString.h"

namespace {

std::string Shown(std::u16string_view text) {
  return tCString(text.data(), static_cast<int>(text.size())).ToNarrow();
}

void ExpectTheLibrarysAnswer(std::u16string_view text, std::u16string_view key, size_t from) {
  EXPECT_EQ(FindScriptText(text, key, from), text.find(key, from))
      << Shown(text) << " / " << Shown(key) << " from " << from;
}

// Every start, at and around the eight-unit steps, of keys that occur once,
// twice, overlapping, cut off by the text's end or not at all; the letters
// include units that share a byte with the key's first letter.
TEST(ScriptTextSearch, FindsWhatTheLibraryFinds) {
  const char16_t letters[] = {u'P', u'r', u':', u'<', u'/', u'\x5000', u'\x0150', u'\x5072'};
  std::mt19937 seed(153);
  for (size_t size = 0; size <= 41; ++size) {
    for (int trial = 0; trial < 12; ++trial) {
      std::u16string text(size, u' ');
      // Some texts of few letters, so that partial matches abound.
      const unsigned spread = trial % 3 == 0 ? 2u : std::size(letters);
      for (char16_t& unit : text) unit = letters[seed() % spread];
      std::u16string key;
      if (trial % 4 == 3 || size == 0) {
        for (size_t k = seed() % 5; k > 0; --k) key += letters[seed() % std::size(letters)];
      } else {
        const size_t start = seed() % size;
        key = text.substr(start, 1 + seed() % 5);
      }
      for (size_t from = 0; from <= size + 2; ++from) ExpectTheLibrarysAnswer(text, key, from);
    }
  }
}

TEST(ScriptTextSearch, EdgesOfTextAndKey) {
  const std::u16string_view line = u"\tLoc: (36.75, 48)\tPr: 0.55\tTi: 1\tRo: 0\tRv: NO\tIv: NO";
  struct Case {
    std::u16string_view text, key;
    size_t from;
  } const cases[] = {
      {u"", u"", 0},
      {u"", u"", 1},
      {u"ab", u"", 2},
      {u"ab", u"", 3},
      {u"", u"a", 0},
      {u"a", u"ab", 0},
      {u"abcdefgh", u"h", 0},
      {u"abcdefghi", u"hi", 0},
      {u"abcdefghi", u"i", 8},
      {u"abcdefghi", u"i", 9},
      {line, u"Iv:", 0},
      {line, u"Iv:", 47},
      {line, u"Loc:", 1},
      {line, u"Loc:", 2},
      {line, u"</", 0},
      {line, u"NO", 44},
      {line.substr(0, line.size() - 1), u"NO", 45},
  };
  for (const Case& c : cases) ExpectTheLibrarysAnswer(c.text, c.key, c.from);
}

}  // namespace
