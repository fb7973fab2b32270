#include "framework/base/FormatString.h"

#include <gtest/gtest.h>

#include <string>

TEST(FormatString, FormatsNumbersInTheCLocale) {
  tChar text[30];
  EXPECT_EQ(FormatString(text, 16, u"%d", -12), 3);
  EXPECT_EQ(std::u16string(text), u"-12");
  EXPECT_EQ(FormatString(text, 30, u"%g", 0.1), 3);
  EXPECT_EQ(std::u16string(text), u"0.1");
  EXPECT_EQ(FormatString(text, 30, u"%g", 1e20), 5);
  EXPECT_EQ(std::u16string(text), u"1e+20");
  EXPECT_EQ(FormatString(text, 30, u"\u00e9 %u\u00e9", 7u), 4);
  EXPECT_EQ(std::u16string(text), u"\u00e9 7\u00e9");
}

TEST(FormatString, NeverWritesPastTheSizeGiven) {
  tChar text[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  // Size 4 holds three characters and the terminator, so 123456 is cut to 123.
  EXPECT_EQ(FormatString(text, 4, u"%d", 123456), -1);
  EXPECT_EQ(std::u16string(text), u"123");
  EXPECT_EQ(text[4], u'x');
  // With size 0 even the terminator is left out, so the earlier text stays.
  EXPECT_EQ(FormatString(text, 0, u"%d", 1), -1);
  EXPECT_EQ(text[0], u'1');
  EXPECT_EQ(FormatString(text, 4, nullptr), -1);
  EXPECT_EQ(text[0], 0);
}
