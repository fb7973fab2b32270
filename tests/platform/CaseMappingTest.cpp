/*
 * Checks the upper and lower case mapping of single UTF-16 units: paired letters map both ways,
 * and units without a counterpart come back unchanged.
 */
#include <gtest/gtest.h>

#include "platform/CaseMapping.h"

using platform::LowerCaseChar;
using platform::UpperCaseChar;

TEST(CaseMapping, SimpleUnicodeMappingOfTheBmp) {
  struct Pair {
    char16_t lower;
    char16_t upper;
  };
  const Pair pairs[] = {{u'a', u'A'}, {u'z', u'Z'}, {u'é', u'É'}, {u'ÿ', u'Ÿ'}, {u'ł', u'Ł'},
                        {u'σ', u'Σ'}, {u'ж', u'Ж'}, {u'ё', u'Ё'}, {u'ա', u'Ա'}, {u'ａ', u'Ａ'}};
  for (const Pair p : pairs) {
    EXPECT_EQ(UpperCaseChar(p.lower), p.upper) << int(p.lower);
    EXPECT_EQ(LowerCaseChar(p.upper), p.lower) << int(p.upper);
  }
  // Not the Turkish rule, whatever the user's locale; no special casing.
  EXPECT_EQ(UpperCaseChar(u'i'), u'I');
  EXPECT_EQ(LowerCaseChar(u'I'), u'i');
  // The full upper case of ß is two letters, which one char16_t cannot hold.
  EXPECT_EQ(UpperCaseChar(u'ß'), u'ß');
  // Final sigma maps one way only, since Σ goes back to σ.
  EXPECT_EQ(UpperCaseChar(u'ς'), u'Σ');
}

TEST(CaseMapping, OtherCharactersStayAsTheyAre) {
  for (char16_t c : {u'0', u' ', u'_', u'\0', u'€', u'中', char16_t(0xD83D), char16_t(0xDE00)}) {
    EXPECT_EQ(UpperCaseChar(c), c) << int(c);
    EXPECT_EQ(LowerCaseChar(c), c) << int(c);
  }
}
