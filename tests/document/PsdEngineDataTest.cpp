// The engine data of PSD text layers, assembled byte by byte, read into
// rich text.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "document/PsdEngineData.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "tests/document/PsdEngineDataFiles.h"
#include "tests/support/GermanNumbers.h"

namespace {

using namespace psd_engine;

// The result starts at -1, so a value of 0 can only come from the parser having run.
struct SParsed {
  int result = -1;
  CRichText text;
};

// Runs a fresh parser over the bytes from the start of a memory stream. A length of 0 sets no
// limit, so the parser may read up to the last byte; a positive length is a bound. Either way the
// position afterwards is checked, so every test that calls this also proves that nothing was read
// past the limit.
SParsed Parse(const std::string& bytes, int64_t length = 0) {
  tCMemFile stream;
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int>(bytes.size()));
  stream.SeekToStart();
  SParsed parsed;
  PsdEngineDataParser parser;
  parsed.result = parser.Parse(&stream, &parsed.text, length);
  EXPECT_LE(stream.GetPosition(), length > 0 ? length : static_cast<int64_t>(bytes.size()));
  return parsed;
}

std::u16string Chars(const CRichText& text) { return std::u16string(text.text.View()); }

TEST(PsdEngineDataTest, TwoStyledRunsThreeParagraphsAndTheirFonts) {
  SEngineText t;
  // Thirteen characters with the three returns. The style lengths 4 + 9 and the paragraph lengths
  // 4 + 5 + 4 both add up to that.
  t.text = u"Red\rBlue\rEnd\r";
  t.styles = {{.font = 1, .size = 24.0, .bold = true, .colour = "1.0 1.0 0.0 0.0", .length = 4},
              {.font = 0, .size = 12.5, .italic = true, .underline = true,
               .colour = "1.0 0.0 0.0 1.0", .length = 9}};
  t.paragraphs = {{.justification = 1, .length = 4}, {.justification = 2, .length = 5},
                  {.justification = 0, .length = 4}};
  t.fonts = {"Serif Face", "Sans-Bold"};
  const SParsed parsed = Parse(EngineData(t));
  ASSERT_EQ(parsed.result, 0);
  const CRichText& text = parsed.text;
  EXPECT_EQ(Chars(text), u"Red\nBlue\nEnd") << "paragraphs end with line feeds, the last with none";
  ASSERT_EQ(text.styles.GetCount(), 2);
  EXPECT_EQ(text.styles[0].start, 0);
  EXPECT_EQ(text.styles[0].bold, 1);
  EXPECT_EQ(text.styles[0].italic, 0);
  EXPECT_FLOAT_EQ(text.styles[0].size, 24.0f);
  // The colour is written with alpha first, each part from 0 to 1: "1.0 1.0 0.0 0.0" is opaque
  // red, FFFF0000.
  EXPECT_EQ(text.styles[0].colour, 0xFFFF0000u);
  EXPECT_EQ(text.styles[1].start, 4);
  EXPECT_EQ(text.styles[1].italic, 1);
  EXPECT_EQ(text.styles[1].underline, 1);
  EXPECT_FLOAT_EQ(text.styles[1].size, 12.5f);
  EXPECT_EQ(text.styles[1].colour, 0xFF0000FFu);
  ASSERT_EQ(text.fonts.GetCount(), 2);
  // Names are looked up through the index of each style, so the test does not depend on the order
  // of the font table.
  EXPECT_EQ(text.fonts[text.styles[0].font].name, tCString(u"Sans-Bold"));
  EXPECT_EQ(text.fonts[text.styles[1].font].name, tCString(u"Serif Face"));
  ASSERT_EQ(text.runs.GetCount(), 3);
  // Right, centre, left; a later paragraph's run starts at the line feed before it.
  const int alignments[] = {2, 1, 0};
  // The lengths 4 and 5 put the later paragraphs at characters 4 and 9; their runs begin one
  // earlier, at 3 and 8.
  const int starts[] = {0, 3, 8};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(text.runs[i].alignment, alignments[i]) << i;
    EXPECT_EQ(text.runs[i].start, starts[i]) << i;
  }
}

TEST(PsdEngineDataTest, AUtf16StringKeepsEscapedParenthesesAndCharactersBeyondTheBasicPlane) {
  SEngineText t;
  // U+1F629's low surrogate DE29 ends in a ')' byte, which the writer escapes.
  t.text = u"(a)\\ \U0001F629\r";
  // Lengths count UTF-16 units: five plain characters and the two surrogates make 7, which leaves
  // out the final return.
  t.styles = {{.length = 7}};
  const SParsed parsed = Parse(EngineData(t));
  ASSERT_EQ(parsed.result, 0);
  EXPECT_EQ(Chars(parsed.text), u"(a)\\ \U0001F629");
  ASSERT_EQ(parsed.text.styles.GetCount(), 1);
}

// Numbers are read the same whatever the user's locale writes as decimal mark.
TEST(PsdEngineDataTest, NumbersReadInTheCLocaleUnderAGermanOne) {
  const GermanNumbers german;
  if (german.IsActive()) {
    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");
  }
  struct SCase {
    const char* written;
    float size;
  };
  // The sizes are held between 0.01 and 2000, so "-0" comes out at the lower end and "1e9" at the
  // upper one. What is not a number falls back to 16.
  for (const SCase c : {SCase{"1.5", 1.5f}, SCase{".5", 0.5f}, SCase{"-0", 0.01f},
                        SCase{"1e3", 1000.0f}, SCase{"1e9", 2000.0f}, SCase{"nan", 16.0f}}) {
    SEngineText t;
    t.text = u"x\r";
    t.styles = {{.sizeText = c.written, .length = 2}};
    const SParsed parsed = Parse(EngineData(t));
    ASSERT_EQ(parsed.result, 0) << c.written;
    ASSERT_EQ(parsed.text.styles.GetCount(), 1) << c.written;
    EXPECT_FLOAT_EQ(parsed.text.styles[0].size, c.size) << c.written;
  }
  // The skip comes last, so the cases have been checked in the C locale even where the German one
  // cannot be set.
  if (!german.IsActive()) GTEST_SKIP() << "no German locale on this machine: read in the C locale only";
}

TEST(PsdEngineDataTest, UnknownKeysAndDictionariesArePassedOver) {
  SEngineText t;
  t.text = u"Kept\r";
  t.styles = {{.size = 30.0, .length = 5}};
  // The 99.0 lies two dictionaries deep inside the style sheet and replaces the 30.0, while the 77
  // under /Rendered lies outside any style sheet and must leave the size alone.
  t.extraStyleKeys = "/Tracking 50\n/Kerning << /Deep << /FontSize 99.0 >> >>\n/Leading 12.0\n";
  t.extraEngineKeys = "/Rendered << /Version 1 /Shapes << /FontSize 77 >> >>\n/Mystery [ 1 2 3 ]\n";
  const SParsed parsed = Parse(EngineData(t));
  ASSERT_EQ(parsed.result, 0);
  EXPECT_EQ(Chars(parsed.text), u"Kept");
  ASSERT_EQ(parsed.text.styles.GetCount(), 1);
  EXPECT_FLOAT_EQ(parsed.text.styles[0].size, 99.0f)
      << "a key inside an unknown dictionary of the style sheet still counts";
}

TEST(PsdEngineDataTest, RunLengthsApplyOnlyWhenTheyMatchAndStayWithinTheText) {
  struct SCase {
    const char* name;
    std::string lengths;
    std::vector<int> starts;
  };
  // The text has 8 characters once the final return is dropped. Matching lengths put the second
  // run at 3. A huge length is cut to the end of the text, at 8, and a negative one moves nothing
  // forward, so both runs sit at 0 and only one is left.
  const SCase cases[] = {
      {"matching", "[ 3 5 ]", {0, 3}},
      {"three for two", "[ 3 5 1 ]", {0}},  // all at 0: the merge keeps the last
      {"beyond 32 bits", "[ 4294967295 4294967295 ]", {0, 8}},
      {"negative", "[ -5 3 ]", {0}},
  };
  for (const SCase& c : cases) {
    SEngineText t;
    t.text = u"abcdefgh\r";
    t.styles = {{.size = 10.0, .length = 3}, {.size = 20.0, .length = 5}};
    t.styleRunLengths = c.lengths;
    const SParsed parsed = Parse(EngineData(t));
    ASSERT_EQ(parsed.result, 0) << c.name;
    std::vector<int> starts;
    for (int i = 0; i < parsed.text.styles.GetCount(); ++i) starts.push_back(parsed.text.styles[i].start);
    EXPECT_EQ(starts, c.starts) << c.name;
  }
}

// Holds NUL bytes, so it has to be turned into a string by its size; as a plain C string it would
// end before the H. The last line feed is half a UTF-16 unit and does not reach the text.
constexpr char kUnclosed[] = "<<\n/EngineDict\n<<\n/Editor\n<<\n/Text (\xFE\xFF\x00H\x00i\n";

TEST(PsdEngineDataTest, BrokenDataEndsWithWhatWasRead) {
  SEngineText t;
  t.text = u"Whole\r";
  t.styles = {{.size = 10.0, .length = 3}, {.size = 20.0, .length = 3}};
  const std::string whole = EngineData(t);
  struct SCase {
    const char* name;
    std::string bytes;
    int64_t length;
    int result;
    std::u16string text;
  };
  // Damage is mostly no error: the result stays 0 and the text read so far is kept. Only a closing
  // bracket with nothing open gives an error. In the case of the second text, the style run that
  // began at 3 would lie beyond the two characters of "Wh".
  const SCase cases[] = {
      {"not a dictionary", "/EngineDict << /Editor << /Text (x) >> >>\n", 0, 0, u""},
      {"a closing bracket too many", "<<\n>>\n>>\n", 0, 0, u""},
      {"closes nothing", ">>\n", 0, 6, u""},
      {"cut off", whole.substr(0, whole.size() / 2), 0, 0, u"Whole"},
      {"length shorter than the data", whole, static_cast<int64_t>(whole.size() / 2), 0, u"Whole"},
      {"no closing parenthesis",
       std::string(kUnclosed, sizeof kUnclosed - 1), 0, 0,
       u"Hi"},
      {"a second, shorter text", whole.substr(0, whole.size() - 3) + "/EngineDict\n/Text (Wh)\n>>\n", 0, 0,
       u"Wh"},
      {"a broken byte-order mark", "<<\n/EngineDict\n<<\n/Editor\n<<\n/Text (\xFE\x41)\n>>\n>>\n>>\n", 0,
       0, std::u16string(1, u'\0')},  // the bad mark reads as one NUL
  };
  for (const SCase& c : cases) {
    const SParsed parsed = Parse(c.bytes, c.length);
    EXPECT_EQ(parsed.result, c.result) << c.name;
    EXPECT_EQ(Chars(parsed.text), c.text) << c.name;
    // Whatever the damage, no style may start behind the end of the text, also when a later text
    // is shorter than the one the runs were measured on.
    for (int i = 0; i < parsed.text.styles.GetCount(); ++i)
      EXPECT_LE(parsed.text.styles[i].start, parsed.text.text.GetLength()) << c.name;
  }
}

}  // namespace
