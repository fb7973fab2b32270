/*
 * Feeds short RTF strings to CRTFParser and compares the result code, the text and textual
 * descriptions of styles, paragraph runs and fonts with expected values. The table rows share one
 * parameterised body that goes through ReadRtf. Tests of the byte limit, the stream position and
 * insertion fill a tCMemFile themselves, then rewind it and choose narrow text before parsing.
 * Among the codes checked, 0 is success, 13 is input that stops inside an open group, and 17 is
 * malformed input or nesting that is too deep.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "framework/text/RichText.h"
#include "framework/text/RtfParser.h"
#include "tests/framework/text/RichTextDescribe.h"
#include "tests/framework/text/RtfTesting.h"

namespace {

// Descriptions list runs by their first character: "0, 1 b, 2" for "abc" is plain from 0, bold
// from 1 and plain again from 2.
struct ReadCase {
  const char* name;
  std::string rtf;
  int result;
  std::u16string text;
  std::string styles;
  // The defaults for runs and fonts fit a successful read that sets no paragraph format and has no
  // font table. Rows that fail pass an empty fonts string, because no default face is expected
  // then.
  std::string runs = "0";
  std::string fonts = "0 Arial";
};

class RtfReadTable : public testing::TestWithParam<ReadCase> {};

TEST_P(RtfReadTable, GivesTextRunsAndFonts) {
  const ReadCase& c = GetParam();
  CRichText doc;
  EXPECT_EQ(ReadRtf(c.rtf, doc), c.result);
  EXPECT_EQ(doc.text.View(), c.text);
  EXPECT_EQ(Describe(doc.styles), c.styles);
  EXPECT_EQ(Describe(doc.runs), c.runs);
  EXPECT_EQ(Describe(doc.fonts), c.fonts);
}

// Counts the outer \rtf1 group in depth, so Nested(3) is "{\rtf1 {{x}}}". Depth must be at least
// 1, since depth - 1 becomes an unsigned repeat count.
std::string Nested(int depth) { return "{\\rtf1 " + std::string(depth - 1, '{') + "x" + std::string(depth, '}'); }

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfReadTable,
    testing::Values(
        ReadCase{"Plain", "{\\rtf1 Hello}", 0, u"Hello", "0"},
        ReadCase{"GroupBold", "{\\rtf1 a{\\b b}c}", 0, u"abc", "0, 1 b, 2"},
        ReadCase{"UnderlineEnds", "{\\rtf1 \\ul a\\ul0 b}", 0, u"ab", "0 u, 1"},
        ReadCase{"SizeDefaultAndHalf", "{\\rtf1 \\fs a\\fs33 b}", 0, u"ab", "0 s12, 1 s16.5"},
        ReadCase{"FirstIndent", "{\\rtf1 \\fi-360 a}", 0, u"a", "0", "0 fi-360"},
        ReadCase{"UnicodeNegative", "{\\rtf1 \\u-3998?b}", 0, u"\uF062b", "0"},
        ReadCase{"ColourTable",
                 "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 a\\cf2 b\\cf0 c}", 0, u"abc",
                 "0 cFFFF0000, 2"},
        ReadCase{"IgnorableSkipped", "{\\rtf1 a{\\*\\unknownword b{c}}d}", 0, u"ad", "0"},
        ReadCase{"IgnorableFontTable", "{\\rtf1{\\*\\fonttbl{\\f0\\fswiss Helvetica;}}a}", 0, u"a",
                 "0", "0", "0 Helvetica fam1"},
        ReadCase{"SkippedDestination", "{\\rtf1{\\info{\\title T}}a}", 0, u"a", "0"},
        ReadCase{"HexThroughCodePage", "{\\rtf1 \\'e9\\'80}", 0, u"\u00E9\u20AC", "0"},
        ReadCase{"DoubleByteCodePage", "{\\rtf1\\ansicpg932 \\'82\\'a0}", 0, u"\u3042", "0"},
        ReadCase{"CharsetCodePage",
                 "{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset128 Mincho;}}\\'82\\'a0}", 0, u"\u3042",
                 "0", "0", "0 Mincho cs128"},
        ReadCase{"AfterOutermostIgnored", "{\\rtf1 a}b}", 0, u"a", "0"},
        ReadCase{"OpenGroupAtEnd", "{\\rtf1 a{\\b b", 13, u"ab", "0, 1 b", "0", ""},
        ReadCase{"Centred", "{\\rtf1 \\qc A\\par\\pard B}", 0, u"A\nB", "0", "0 a1, 1"},
        ReadCase{"CentredUntilPard", "{\\rtf1 \\qc A\\par B\\par\\pard C}", 0, u"A\nB\nC", "0",
                 "0 a1, 3"},
        ReadCase{"ControlSymbols", "{\\rtf1 \\{\\}\\\\\\tab\\ldblquote}", 0, u"{}\\\t\"", "0"},
        ReadCase{"Binary", "{\\rtf1 \\bin3 {}\\x}", 0, u"{}\\x", "0"},
        ReadCase{"Fonts",
                 "{\\rtf1{\\fonttbl{\\f3\\froman\\fcharset0 Times;}{\\f7\\fswiss Arial;}}"
                 "\\f7 a\\f3 b}",
                 0, u"ab", "0 f1, 1", "0", "0 Times fam2, 1 Arial fam1"},
        ReadCase{"CustomBytes", "{\\rtf1 \\chcustb7\\chcustd255 a}", 0, u"a", "0 xFF000700"},
        ReadCase{"PlainResets", "{\\rtf1 \\b\\i a\\plain b}", 0, u"ab", "0 b i, 1"},
        // Malformed input.
        ReadCase{"StrayClose", "}", 17, u"", "", "", ""},
        ReadCase{"BadHexDigit", "{\\rtf1 a\\'zz}", 17, u"a", "0", "", ""},
        ReadCase{"BackslashAtEnd", "{\\rtf1 a\\", 17, u"a", "0", "", ""},
        // Mends: bounded nesting, numbers, words and sizes.
        ReadCase{"ThousandGroups", Nested(1000), 0, u"x", "0"},
        ReadCase{"PastThousandGroups", Nested(1001), 17, u"", "", "", ""},
        ReadCase{"SizeBounds", "{\\rtf1 \\fs99999 a\\fs0 b}", 0, u"ab", "0 s2000, 1 s0.01"},
        ReadCase{"LongWordUnknown", "{\\rtf1 \\" + std::string(40, 'b') + " a}", 0, u"a", "0"},
        ReadCase{"ManyDigitsIgnored", "{\\rtf1 \\fi1234567890123456789012345 a}", 0, u"a", "0",
                 "0 fi2147483647"},
        ReadCase{"NegativeSaturates", "{\\rtf1 \\fi-99999999999 a}", 0, u"a", "0",
                 "0 fi-2147483648"},
        // The \u fallback: a hex escape is one unit, a brace or backslash ends it.
        ReadCase{"FallbackHex", "{\\rtf1 \\u8364\\'80A}", 0, u"\u20ACA", "0"},
        ReadCase{"FallbackBrace", "{\\rtf1 \\uc3\\u8364{\\b B}}", 0, u"\u20ACB", "0, 1 b"},
        ReadCase{"FallbackBackslash", "{\\rtf1 \\uc2\\u8364\\par B}", 0, u"\u20AC\nB", "0"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(RtfReader, SixteenBitUnits) {
  CRichText doc;
  EXPECT_EQ(ReadRtf("{\\rtf1 a{\\b \\'e9}}", doc, true), 0);
  EXPECT_EQ(doc.text.View(), u"a\u00E9");
  EXPECT_EQ(Describe(doc.styles), "0, 1 b");
}

TEST(RtfReader, StopsAtMaxBytesAndLeavesPositionAfterDocument) {
  tCMemFile file;
  const std::string rtf = "{\\rtf1 abc}tail";
  file.Write(rtf.data(), static_cast<int>(rtf.size()));
  file.SeekToStart();
  file.SetNarrowText(1);
  CRTFParser parser;
  CRichText doc;
  // Nine bytes reach just past the b in "{\rtf1 ab", so the group is still open and the result is
  // 13, with the text so far kept.
  EXPECT_EQ(parser.Read(file, doc, 9), 13);
  EXPECT_EQ(doc.text.View(), u"ab");
  file.SeekToStart();
  // A limit of 0 means no limit. The closing brace is byte 10, so the position ends at 11, on the
  // "t" of "tail".
  EXPECT_EQ(CRTFParser().Read(file, doc, 0), 0);
  EXPECT_EQ(file.GetPosition(), 11);
}

TEST(RtfReader, ReadInsertKeepsFormattingAfterTheBlock) {
  CRichText doc;
  ASSERT_EQ(ReadRtf("{\\rtf1 \\i xy}", doc), 0);
  tCMemFile file;
  const std::string rtf = "{\\rtf1 \\b B}";
  file.Write(rtf.data(), static_cast<int>(rtf.size()));
  file.SeekToStart();
  file.SetNarrowText(1);
  // The B goes in between x and y. It is bold without the italic around it, and y must get its
  // italic back.
  EXPECT_EQ(CRTFParser().ReadInsert(file, doc, 0, 1), 0);
  EXPECT_EQ(doc.text.View(), u"xBy");
  EXPECT_EQ(Describe(doc.styles), "0 i, 1 b, 2 i");
}

TEST(RtfReader, FailedReadInsertLeavesTheTextAlone) {
  CRichText doc;
  doc.AppendText(u"keep");
  tCMemFile file;
  file.Write("{\\rtf1 x\\'q}", 12);
  file.SeekToStart();
  file.SetNarrowText(1);
  // The x is valid and comes before the bad hex digit, yet none of it may reach the document,
  // whereas a failed plain Read keeps the text before the error.
  EXPECT_EQ(CRTFParser().ReadInsert(file, doc, 0, 2), 17);
  EXPECT_EQ(doc.text.View(), u"keep");
}

}  // namespace
