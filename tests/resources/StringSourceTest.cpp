/*
 * Feeds string sources to ParseStringSource as text in memory and checks the entries or the
 * refusal that comes back. An entry is an id, a key and a text parted by tabs, and it remembers
 * its line for later messages.
 */
#include "resources/compiler/StringSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Result.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

TEST(StringSource, ReadsEntriesAndSkipsCommentsBlankLinesAndTheByteOrderMark) {
  const std::string source =
      "\xEF\xBB\xBF# a comment\r\n"
      "\r\n"
      "200\tProductName\tTintora 3\r\n"
      "0xB2D06012\tFirst\tUntitled\n"
      "7\tFields\tOpen|Close\n"
      "8\tEmpty\t\n"
      "9\tTabbed\ta\tb\n"
      "10\tAccented\tCouleur \xC3\xA9t\xC3\xA9";
  std::vector<tCStringSourceEntry> entries;
  std::string error;
  ASSERT_EQ(ParseStringSource(source, entries, error), kResultSuccess) << error;
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0].id, 200);
  EXPECT_EQ(entries[0].key, u"ProductName");
  EXPECT_EQ(entries[0].text, u"Tintora 3");
  EXPECT_EQ(entries[0].line, 3);
  EXPECT_EQ(static_cast<uint32_t>(entries[1].id), 0xB2D06012u);
  EXPECT_EQ(entries[2].text, u"Open|Close");
  EXPECT_EQ(entries[3].text, u"");
  // Only the first two tabs part the fields; a later one belongs to the text.
  EXPECT_EQ(entries[4].text, u"a\tb");
  EXPECT_EQ(entries[5].text, u"Couleur \u00E9t\u00E9");
}

// Covers both ends of the id's range: -1 is refused, and so is 4294967296, one more than 32 bits
// hold. A lone \xE9 is not valid UTF-8, and a byte order mark is accepted only at the start of the
// source.
TEST(StringSource, RefusesWhatTheTablesWouldReadOtherwiseAndNamesTheLine) {
  const struct {
    const char* source;
    int result;
    const char* error;
  } cases[] = {
      {"1\tA\tx\n1\tB\ty\n", kResultDuplicateKey, "line 2: the id is already given on line 1"},
      {"1\tA\tx\n2\tA\ty\n", kResultDuplicateKey, "line 2: the key is already given on line 1"},
      {"# c\n1 A x\n", kResultTextResourceParseFailed, "line 2: expected id"},
      {"1\tA\n", kResultTextResourceParseFailed, "line 1: expected id"},
      {"one\tA\tx\n", kResultTextResourceParseFailed, "line 1: the id"},
      {"-1\tA\tx\n", kResultTextResourceParseFailed, "line 1: the id"},
      {"4294967296\tA\tx\n", kResultTextResourceParseFailed, "line 1: the id"},
      {"0x\tA\tx\n", kResultTextResourceParseFailed, "line 1: the id"},
      {"1\t\tx\n", kResultTextResourceParseFailed, "line 1: the key is empty"},
      {"1\tA\tbad \xE9t\xE9\n", kResultTextResourceParseFailed, "line 1: the key or the text"},
      {"1\tA\tline\rbreak\n", kResultTextResourceParseFailed, "line 1: the key or the text"},
      {"1\tA\t\xEF\xBB\xBFmark\n", kResultTextResourceParseFailed, "line 1: the key or the text"},
  };
  for (const auto& c : cases) {
    std::vector<tCStringSourceEntry> entries;
    std::string error;
    EXPECT_EQ(ParseStringSource(c.source, entries, error), c.result) << c.source;
    // Searching back from position 0 can match only there, so this tests how the message begins.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
