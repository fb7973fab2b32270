#include <gtest/gtest.h>

#include <string>

#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptText.h"

// The name delimiters held as bits find what the search through their
// characters finds, from every start: with no delimiter, at the front, after
// characters beyond ASCII whose low bits are those of a delimiter, and
// with an embedded zero that ends both searches.
TEST(ScriptNameDelimiterSet, FindsWhatTheCharacterSearchFinds) {
  const std::u16string texts[] = {
      u"",
      u"Wait",
      u"Wait: 0.016s\tLoc: (1.5, 2)",
      u"(x)",
      u"name_with_digits42",
      u"\u0128\u0160\u0100a\u013A=b",
      std::u16string(u"ab\0c d", 6),
      u"\u00E9t\u00E9.field[3]",
      u"x\r\ny",
  };
  for (const std::u16string& text : texts) {
    const tCString line(text.data(), static_cast<int>(text.size()));
    for (int start = -1; start <= static_cast<int>(text.size()) + 1; ++start) {
      EXPECT_EQ(FindFirstOfSet(line, start, kScriptNameDelimiterSet),
                FindFirstOfSet(line, start, ScriptNameDelimiters))
          << std::string(text.begin(), text.end()) << " from " << start;
    }
  }
  // Every delimiter and nothing else below 128 is in the set.
  for (tChar c = 1; c < 300; ++c)
    EXPECT_EQ(kScriptNameDelimiterSet.Has(c),
              std::u16string_view(ScriptNameDelimiters).find(c) != std::u16string_view::npos)
        << static_cast<int>(c);
}
