/*
 * Checks the code page functions: charset numbers to pages, lead bytes of double-byte pages, and
 * decoding to UTF-16. The charset test also decodes a letter with each page it gets, which ties
 * the lookup table to the decoder.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePages.h"

namespace {

// The result must fit in eight units. A count of 0, from an unknown page or an incomplete
// character, becomes an empty string.
std::u16string Decode(int codePage, std::string bytes) {
  char16_t out[8];
  const int count = platform::MultiByteToWideChar(
      codePage, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
      out, 8);
  return std::u16string(out, static_cast<size_t>(count));
}

TEST(CodePages, CharsetsMapToTheirAnsiPages) {
  const int table[][2] = {{0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},
                          {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
                          {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}};
  for (const auto& row : table) {
    // Reset for each row, so a page left from the row before cannot pass.
    int codePage = 0;
    EXPECT_TRUE(platform::TranslateCharsetInfo(row[0], &codePage)) << row[0];
    EXPECT_EQ(codePage, row[1]) << row[0];
    // Every page of the table is one the decoder knows.
    EXPECT_FALSE(Decode(row[1], "A").empty()) << row[1];
  }
  // The 7 shows that a failed lookup leaves the output untouched.
  int codePage = 7;
  EXPECT_FALSE(platform::TranslateCharsetInfo(2, &codePage));
  EXPECT_EQ(codePage, 7);
  EXPECT_EQ(platform::GetACP(), 1252);
}

TEST(CodePages, LeadBytesOfDoubleBytePages) {
  EXPECT_TRUE(platform::IsDBCSLeadByteEx(932, 0x82));
  EXPECT_TRUE(platform::IsDBCSLeadByteEx(932, 0xE0));
  EXPECT_FALSE(platform::IsDBCSLeadByteEx(932, 0xA0));  // half-width katakana stand alone
  EXPECT_TRUE(platform::IsDBCSLeadByteEx(936, 0xFE));
  EXPECT_FALSE(platform::IsDBCSLeadByteEx(949, 0x80));
  EXPECT_TRUE(platform::IsDBCSLeadByteEx(1361, 0xD8));
  EXPECT_FALSE(platform::IsDBCSLeadByteEx(1361, 0xD5));
  EXPECT_FALSE(platform::IsDBCSLeadByteEx(1252, 0x82));
}

TEST(CodePages, DecodesWholeCharactersOnly) {
  // 0x80 is the euro sign in 1252, not the control character U+0080.
  EXPECT_EQ(Decode(1252, "\xe9\x80"), u"\u00E9\u20AC");
  EXPECT_EQ(Decode(932, "\x82\xa0"), u"\u3042");
  EXPECT_EQ(Decode(1251, "\xc0"), u"\u0410");
  EXPECT_EQ(Decode(1258, "a"), u"a");  // not held back for a combining mark
  EXPECT_EQ(Decode(932, "\x82"), u"");  // a lead byte alone
  EXPECT_EQ(Decode(99999, "A"), u"");   // no such page
  platform::CodePageDecoder decoder;
  char16_t out[2];
  const uint8_t bytes[] = {0xe9};
  EXPECT_EQ(decoder.Decode(1253, bytes, 1, out, 2), 1);
  EXPECT_EQ(out[0], u'\u03B9');
  // The same byte through the same decoder must now give é instead of iota, so the decoder may not
  // hold on to the page of its first call.
  EXPECT_EQ(decoder.Decode(1252, bytes, 1, out, 2), 1);
  EXPECT_EQ(out[0], u'\u00E9');
}

}  // namespace
