/*
 * Converts file names between the bytes on disk and UTF-16, and checks that no name is lost or
 * confused with another. Bytes that are not valid UTF-8 each become one unit from 0xDC80 to
 * 0xDCFF, which ToDiskPath turns back into the byte. A path that could not come from a name on
 * disk is refused.
 */
#include "platform/DiskPath.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using platform::FromDiskPath;
using platform::ToDiskPath;

namespace {

// The marker makes a refusal show up as a readable mismatch.
std::string Bytes(std::u16string_view path) {
  std::string bytes;
  return ToDiskPath(path, bytes) ? bytes : "(refused)";
}

}  // namespace

TEST(DiskPath, BytesOutsideUtf8BecomeUnitsOfTheirOwnAndComeBack) {
  const struct {
    std::string bytes;
    std::u16string path;
  } cases[] = {
      {"/art/Pinsel \xC3\x96l \xF0\x9F\x96\x8C", u"/art/Pinsel \u00D6l \U0001F58C"},
      {"/art/caf\xE9.ptg", u"/art/caf\xDCE9.ptg"},                // Latin-1
      {"\xC3\xA9\xFF", u"\u00E9\xDCFF"},                          // the valid part stays text
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},                    // an encoded surrogate
      {"\xC0\xAF", u"\xDCC0\xDCAF"},                              // an overlong form
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},          // above U+10FFFF
      {"ok \xE2\x82", u"ok \xDCE2\xDC82"},                        // cut short
      {"\xE2\x82 \xE2\x82\xAC", u"\xDCE2\xDC82 \u20AC"},          // cut short, then whole
      {"\xF0\x9F\x98\x80\x80", u"\U0001F600\xDC80"},              // a stray continuation
  };
  // Each stray byte is added to 0xDC00, so 0xE9 becomes 0xDCE9. A sequence that breaks off is
  // carried over byte by byte, and decoding resumes at the next valid character.
  for (const auto& c : cases) {
    EXPECT_EQ(FromDiskPath(c.bytes), c.path) << c.bytes;
    EXPECT_EQ(Bytes(c.path), c.bytes) << c.bytes;
  }
}

TEST(DiskPath, EveryNameOnDiskLeadsBackToItsOwnBytes) {
  const auto expectRoundTrip = [](const std::string& bytes) {
    std::string back;
    ASSERT_TRUE(ToDiskPath(FromDiskPath(bytes), back)) << testing::PrintToString(bytes);
    ASSERT_EQ(back, bytes);
  };
  // Zero cannot occur in a name, so the first byte starts at 1; a second value of 0 stands for a
  // name of one byte.
  for (int first = 1; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      std::string bytes(1, static_cast<char>(first));
      if (second) bytes += static_cast<char>(second);
      expectRoundTrip(bytes);
    }
  }
  // Longer names mixing text, high bytes and cut sequences.
  std::mt19937 random(16);
  std::uniform_int_distribution<int> length(3, 12);
  std::uniform_int_distribution<int> byte(1, 255);
  // The fixed seed repeats the same names on each run, so a failure can be reproduced.
  for (int i = 0; i < 20000; ++i) {
    std::string bytes;
    for (int n = length(random); n > 0; --n) bytes += static_cast<char>(byte(random));
    expectRoundTrip(bytes);
  }
}

TEST(DiskPath, RefusesWhatHasNoExactFormOnDisk) {
  const struct {
    const char* why;
    std::u16string path;
  } cases[] = {
      {"empty", u""},
      {"a zero unit", std::u16string(u"a\0b", 3)},
      {"a lone high surrogate", u"a\xD83D"},
      {"a lone high surrogate before a unit", u"\xD800x"},
      {"a pair the wrong way round", u"\xDE00\xD83D"},
      {"a low surrogate below the byte units", u"a\xDC7F"},
      {"a low surrogate above the byte units", u"\xDD00"},
      {"the last low surrogate", u"\xDFFF"},
      {"byte units spelling \u00E9", u"caf\xDCC3\xDCA9"},
      {"byte units spelling \u20AC", u"\xDCE2\xDC82\xDCAC"},
  };
  for (const auto& c : cases) {
    // The old content shows that a refusal also clears the output.
    std::string bytes = "stale";
    EXPECT_FALSE(ToDiskPath(c.path, bytes)) << c.why;
    EXPECT_TRUE(bytes.empty()) << c.why;
  }
  // The ends of the range are bytes; after a high surrogate a unit of the
  // range is the second half of a pair.
  EXPECT_EQ(Bytes(u"\xDC80\xDCFF"), "\x80\xFF");
  // The pair is U+10080, written as four bytes of UTF-8; read alone, 0xDC80 would have given the
  // single byte 0x80.
  EXPECT_EQ(Bytes(u"\xD800\xDC80"), "\xF0\x90\x82\x80");
}
