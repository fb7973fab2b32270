/*
 * Checks the reading of an update server's reply into a news bundle. A body is written to a memory
 * file and read back by the bundle, which takes the update flag and the latest version from the
 * results section and the last item from the news section. Tables cover replies that can be read
 * and replies that lack a section, and a further test covers the size limit. The last test follows
 * a parsed bundle to the backbone, where a recorder keeps a copy.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "tests/update/MessageRecorder.h"
#include "tests/update/ReplyBodies.h"
#include "update/NewsBundle.h"
#include "update/UpdateMessages.h"

namespace {

using namespace std::string_literals;

// The -1 values are ones no successful read is expected to give, so a field left unfilled shows up
// in a comparison.
struct ReadOutcome {
  int result = -1;
  int updateAvailable = -1;
  std::string latestVersion;
  std::u16string newsText;
};

// The bundle starts with values no case expects, 7 and "unchanged". A reply that lacks a key must
// therefore still overwrite the field, with 0 or an empty text, to pass.
ReadOutcome ReadBody(const std::string& body) {
  tCMemFile stream;
  stream.Write(body.data(), static_cast<int>(body.size()));
  CTN3NewsBundle bundle(7, u"unchanged", u"unchanged");
  ReadOutcome outcome;
  outcome.result = CTN3NewsBundle::Read(stream, &bundle);
  if (outcome.result == kResultSuccess) {
    outcome.updateAvailable = bundle.updateAvailable;
    outcome.latestVersion = bundle.latestVersion.ToNarrow();
    outcome.newsText = std::u16string(bundle.newsText.View());
  }
  return outcome;
}

// The flag is 1 just when the value of UPTODATE is "no" in any case; an empty or missing value
// gives 0. Keys must match from their first character, so a leading blank hides one. The closing
// "%%" is taken off an item by length, which is why "unended", having none, comes out as "unend".
// The encoding is found per item: a byte-order mark means UTF-16, and narrow text is read as UTF-8
// or else as Windows-1252.
TEST(NewsBundle, ReadsTheResultsAndTheLastNewsItem) {
  struct Case {
    const char* name;
    std::string body;
    int updateAvailable;
    std::string latestVersion;
    std::u16string newsText;
  };
  const Case cases[] = {
      {"the example reply", Reply("UPTODATE:no,LATESTVER:2.5.1", "first item%%second item%%]"), 1,
       "2.5.1", u"second item"},
      {"upper-case value", Reply("UPTODATE:NO", "news%%]"), 1, "", u"news"},
      {"key in any case", Reply("uptodate:No", "news%%]"), 1, "", u"news"},
      {"up to date", Reply("UPTODATE:yes,LATESTVER:3.0.0", "news%%]"), 0, "3.0.0", u"news"},
      {"empty value", Reply("UPTODATE:,LATESTVER", "news%%]"), 0, "", u"news"},
      {"no such key", Reply("UPDATEURL:http://x/", "news%%]"), 0, "", u"news"},
      {"a blank before the key", Reply(" UPTODATE:no", "news%%]"), 0, "", u"news"},
      {"the last pair of a key wins", Reply("LATESTVER:1,UPTODATE:no,LATESTVER:2,UPTODATE:yes", "]"),
       0, "2", u""},
      {"text around the sections", "header Results:[UPTODATE:no%%] between News:[n%%] after", 1, "",
       u"n"},
      {"news before the results", "News:[early%%]Results:[UPTODATE:no%%]", 1, "", u"early"},
      {"little-endian item", Reply("UPTODATE:no", Utf16Item(u"Neu \u00e4\u20ac", false) + "]"), 1, "",
       u"Neu \u00e4\u20ac"},
      {"big-endian item", Reply("UPTODATE:no", Utf16Item(u"Nouveaut\u00e9", true) + "]"), 1, "",
       u"Nouveaut\u00e9"},
      {"a wide item after a narrow one",
       Reply("UPTODATE:no", "narrow%%" + Utf16Item(u"wide", false) + "]"), 1, "", u"wide"},
      {"a news section of just ]", Reply("UPTODATE:no", "]"), 1, "", u""},
      {"nothing after the marker", Reply("UPTODATE:no", ""), 1, "", u""},
      {"an item that runs to the end loses two characters", Reply("UPTODATE:no", "unended"), 1, "",
       u"unend"},
      {"UTF-8 narrow text", Reply("LATESTVER:3.1\xC3\x9F", "Gr\xC3\xBC\xC3\x9F" "e%%]"), 0,
       "3.1\xC3\x9F", u"Gr\u00fc\u00dfe"},
      {"Windows-1252 narrow text", Reply("UPTODATE:no", "caf\xE9 \x80%%]"), 1, "",
       u"caf\u00e9 \u20ac"},
      {"a zero byte in a wide item", Reply("UPTODATE:no", Utf16Item(u"A", false) + "]"), 1, "", u"A"},
  };
  for (const Case& c : cases) {
    const ReadOutcome outcome = ReadBody(c.body);
    EXPECT_EQ(outcome.result, kResultSuccess) << c.name;
    EXPECT_EQ(outcome.updateAvailable, c.updateAvailable) << c.name;
    EXPECT_EQ(outcome.latestVersion, c.latestVersion) << c.name;
    EXPECT_EQ(outcome.newsText, c.newsText) << c.name;
  }
}

TEST(NewsBundle, RefusesAReplyWithoutItsSections) {
  // The case with the zero byte needs the "s" literal. As a plain C string it would end at that
  // byte and merely repeat the empty body.
  const std::pair<const char*, std::string> cases[] = {
      {"no results marker", "News:[n%%]"},
      {"no end of the results", "Results:[UPTODATE:no News:[n%%"},
      {"results marker at the very end", "News:[n%%]Results:["},
      {"an empty results list", Reply("", "n%%]")},
      {"no news marker", "Results:[UPTODATE:no%%]"},
      {"markers after a zero byte", "\0Results:[UPTODATE:no%%]News:[n%%]"s},
      {"an empty body", ""},
  };
  for (const auto& [name, body] : cases)
    EXPECT_EQ(ReadBody(body).result, kResultReadWriteFailed) << name;
}

TEST(NewsBundle, ReadsABodyOfOneMebibyteAndRefusesALongerOne) {
  std::string body = Reply("UPTODATE:no", "n%%]");
  // The padding falls after the closing "]", so it changes the size of the reply without touching
  // the news item. One more blank below then crosses the limit.
  body.resize(CTN3NewsBundle::kLargestReply, ' ');
  EXPECT_EQ(ReadBody(body).result, kResultSuccess);
  body += ' ';
  EXPECT_EQ(ReadBody(body).result, kResultReadWriteFailed);
}

TEST(NewsBundle, ParseSendsTheBundleToTheBackboneOnlyWhenTheReplyWasRead) {
  // Must stand before the call to Parse, as it registers the recorders that the bundle is sent to.
  RecordingTargets targets;
  tCMemFile good;
  const std::string reply = Reply("UPTODATE:no,LATESTVER:4.0", "news%%]");
  good.Write(reply.data(), static_cast<int>(reply.size()));
  EXPECT_EQ(CTN3NewsBundle::Parse(&targets.backdrop, good), kResultSuccess);
  // The recorder holds its own copy of the bundle, so the fields can still be examined after Parse
  // has returned.
  const auto results = targets.backbone.Of(kMessageUpdateResult);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].bundle.updateAvailable, 1);
  EXPECT_EQ(results[0].bundle.latestVersion.ToNarrow(), "4.0");
  EXPECT_EQ(results[0].bundle.newsText.ToNarrow(), "news");

  tCMemFile bad;
  bad.Write("News:[", 6);
  EXPECT_EQ(CTN3NewsBundle::Parse(&targets.backdrop, bad), kResultReadWriteFailed);
  // Counts messages of every code: the failed reply added nothing to the one from the good reply.
  EXPECT_EQ(targets.backbone.messages.size(), 1u);
}

}  // namespace
