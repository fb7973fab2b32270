/*
 * Checks the exact bytes CRTFParser writes for a CRichText, then checks that reading them back
 * gives an equal document. Output is a fixed header, optional font and colour tables, a fixed
 * preamble, the body and a fixed end, so the constants pin the frame and Body cuts out the part
 * that varies. Single features are tested as table rows holding a text, a formatting step and the
 * expected body. The last test writes random documents, reads them and compares text, styles,
 * paragraph runs and fonts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "framework/text/RichText.h"
#include "framework/text/RtfParser.h"
#include "tests/framework/text/RichTextDescribe.h"
#include "tests/framework/text/RtfTesting.h"

namespace {

const std::string kHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1033";
const std::string kPreamble =
    "\r\n{\\*\\generator BRKTessil 1.0.0.0000;}\\viewkind0\\uc1\\pard\\nowidctlpar";
// The zero is added as a char because building a std::string from a literal would stop at it.
const std::string kEnd = std::string("}\r\n") + '\0';

CRichText Plain(const char16_t* text) {
  CRichText doc;
  doc.AppendText(text);
  return doc;
}

// What the writer puts between the preamble and the end.
std::string Body(CRichText& doc) {
  const std::string all = WriteRtf(doc, 0, doc.text.GetLength() - 1);
  const size_t at = all.find(kPreamble);
  // If the frame is missing or cut short, the whole output comes back in parentheses, so the
  // comparison fails and shows what was really written.
  if (at == std::string::npos || all.size() < at + kPreamble.size() + kEnd.size()) return "(" + all + ")";
  return all.substr(at + kPreamble.size(), all.size() - at - kPreamble.size() - kEnd.size());
}

TEST(RtfWriter, EmptyTextOrRangeWritesNothing) {
  CRichText empty;
  // Starting at -1 shows that the 0 checked below was stored by the call.
  int result = -1;
  EXPECT_EQ(WriteRtf(empty, 0, 0, &result), "");
  EXPECT_EQ(result, 0);
  CRichText doc = Plain(u"abc");
  EXPECT_EQ(WriteRtf(doc, 2, 1, &result), "");
  EXPECT_EQ(result, 0);
}

TEST(RtfWriter, TwoPlainCharacters) {
  CRichText doc = Plain(u"ab");
  // The space before "ab" ends the control word; without it the letters would run into
  // \nowidctlpar.
  EXPECT_EQ(WriteRtf(doc, 0, 1), kHeader + kPreamble + " ab" + kEnd);
}

struct BodyCase {
  const char* name;
  std::u16string text;
  // May be null for rows that need no formatting, so the test checks it before calling.
  std::function<void(CRichText&)> format;
  std::string body;
};

class RtfWriteBody : public testing::TestWithParam<BodyCase> {};

TEST_P(RtfWriteBody, Writes) {
  CRichText doc = Plain(GetParam().text.c_str());
  if (GetParam().format) GetParam().format(doc);
  EXPECT_EQ(Body(doc), GetParam().body);
}

// Units from 0x8000 up are written as signed 16-bit numbers: 0xFFFF gives -1, and 0xD83D gives
// 55357 - 65536 = -10179.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfWriteBody,
    testing::Values(
        BodyCase{"BoldThenPlain", u"ab", [](CRichText& d) { d.SetStyleFlag(1, 1, 0, 0); },
                 "\\b a\\plain b"},
        BodyCase{"Brace", u"a{b", nullptr, " a\\{b"},
        BodyCase{"Escapes", u"\u00E9\u00FC\u20AC", nullptr, "\\'e9\\u252?\\u8364?"},
        // 0x80-0x9F as hex would read back through the code page as other
        // characters; the upper half of the units goes negative.
        BodyCase{"ControlRangeAndUpperHalf", std::u16string(u"\u0085\u009F\uFFFF") + char16_t{0xD83D}, nullptr,
                 "\\u133?\\u159?\\u-1?\\u-10179?"},
        BodyCase{"Sizes", u"abc",
                 [](CRichText& d) {
                   d.SetFontSize(12, 0, 0);
                   // Sizes are written as whole half-points, with ties going to the even number:
                   // 16.25 is 32.5 and becomes \fs32, while 16.75 is 33.5 and becomes \fs34.
                   d.SetFontSize(16.25f, 1, 1);
                   d.SetFontSize(16.75f, 2, 2);
                 },
                 "\\fs24 a\\fs32 b\\fs34 c"},
        BodyCase{"LineBreaks", u"a\nb\rc", nullptr, " a\\par\r\nb\\par\r\nc"},
        BodyCase{"Flags", u"abc",
                 [](CRichText& d) {
                   d.SetStyleFlag(0, 0, 0, 1);
                   d.SetStyleFlag(2, 0, 1, 1);
                   d.SetCustomByte(1, 9, 1, 2);
                 },
                 "\\b\\i\\ul a\\i0\\chcustb9 b\\b0\\ul0 c"},
        // A paragraph's formatting follows the mark that ends the one before.
        BodyCase{"ParagraphAfterItsMark", u"a\nb\n",
                 [](CRichText& d) {
                   d.SetAlignment(1, 2, 2);
                   // Position 4 is the empty paragraph after the final line feed at 3. Its \qr
                   // must still be written, although the range ends at 3.
                   d.SetAlignment(2, 4, 4);
                 },
                 " a\\par\r\n\\uc1\\pard\\ltrpar\\qc b\\par\r\n\\uc1\\pard\\ltrpar\\qr"}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(RtfWriter, ColourTableWithRedText) {
  CRichText doc = Plain(u"ab");
  // The lone ";" that opens the table is entry 0, the default colour, so the first real colour is
  // \cf1.
  doc.SetColour(0xFFFF0000, 0, 0);
  EXPECT_EQ(WriteRtf(doc, 0, 1),
            kHeader + "{\\colortbl;\\red255\\green0\\blue0;}" + kPreamble + "\\cf1 a\\plain b" + kEnd);
}

TEST(RtfWriter, TablesBreakAfterEveryEighthEntryAndStayWholeForARange) {
  CRichText doc = Plain(u"abcdefghi");
  for (int i = 0; i < 9; ++i) {
    CRichTextFont font;
    font.Set(tCString(i), -1, -1);
    doc.SetFontFace(font, i, i);
    // The first character stays uncoloured, so colours 1 to 8 plus the empty entry 0 make nine
    // entries, the same number as the fonts.
    if (i > 0) doc.SetColour(0xFF000000u | static_cast<uint32_t>(i), i, i);
  }
  // The range covers just "def", yet both tables must list all entries so that numbers such as
  // \cf3 keep their meaning.
  const std::string all = WriteRtf(doc, 3, 5);
  const size_t fonts = all.find("{\\fonttbl");
  const size_t colours = all.find("{\\colortbl;");
  ASSERT_NE(fonts, std::string::npos);
  ASSERT_NE(colours, std::string::npos);
  const std::string fontTable = all.substr(fonts, colours - fonts);
  EXPECT_EQ(fontTable,
            "{\\fonttbl{\\f0\\fnil\\fcharset0 0;}{\\f1\\fnil\\fcharset0 1;}{\\f2\\fnil\\fcharset0 2;}"
            "{\\f3\\fnil\\fcharset0 3;}{\\f4\\fnil\\fcharset0 4;}{\\f5\\fnil\\fcharset0 5;}"
            "{\\f6\\fnil\\fcharset0 6;}{\\f7\\fnil\\fcharset0 7;}\r\n{\\f8\\fnil\\fcharset0 8;}}");
  const std::string colourTable = all.substr(colours, all.find(kPreamble) - colours);
  // Entries 0 to 7 fill the first line, so the break comes right before blue 8, and the next check
  // allows no second break.
  EXPECT_EQ(colourTable.find("\r\n") + 2, colourTable.find("\\red0\\green0\\blue8;"));
  EXPECT_EQ(colourTable.find("\r\n", colourTable.find("\r\n") + 1), std::string::npos);
  EXPECT_NE(colourTable.find("\\blue1;"), std::string::npos);
  EXPECT_NE(all.find("\\cf3 d"), std::string::npos);
  EXPECT_EQ(all.find(" c"), std::string::npos);
}

TEST(RtfWriter, NonAsciiFontNameReadsBack) {
  CRichText doc = Plain(u"x");
  CRichTextFont font;
  font.Set(u"Caf\u00E9 \u00FC\u8A9E\u0090{\\}", -1, -1);
  doc.SetFontFace(font, 0, 0);
  const std::string rtf = WriteRtf(doc, 0, 0);
  // U+8A9E is 35486, written as 35486 - 65536 = -30050. The braces and the backslash in the name
  // are escaped, or they would upset the group structure of the table.
  EXPECT_NE(rtf.find("Caf\\'e9 \\u252?\\u-30050?\\u144?\\{\\\\\\};"), std::string::npos);
  CRichText back;
  ASSERT_EQ(ReadRtf(rtf, back), 0);
  EXPECT_EQ(Describe(back.fonts), Describe(doc.fonts));
}

TEST(RtfWriter, TerminatorAndWideOptions) {
  CRichText doc = Plain(u"ab");
  const std::string narrow = WriteRtf(doc, 0, 1);
  CRTFParser terminated;
  terminated.SetTerminatorOption(1);
  EXPECT_EQ(WriteRtf(doc, 0, 1, nullptr, terminated), narrow + '\0');
  CRTFParser wide;
  wide.SetWideOutput(1);
  const std::string wideBytes = WriteRtf(doc, 0, 1, nullptr, wide);
  // The final zero is widened like the other bytes, so the size is exactly double; the + 1 - 1
  // cancels out.
  ASSERT_EQ(wideBytes.size(), narrow.size() * 2 + 1 - 1);
  std::string expected;
  // Braces make a two-character string here; parentheses would take the byte as a repeat count.
  for (const char byte : narrow) expected += std::string{byte, '\0'};
  EXPECT_EQ(wideBytes, expected);
  EXPECT_EQ(wideBytes.substr(0, 6), std::string("{\0\\\0r\0", 6));
  EXPECT_EQ(wideBytes.substr(wideBytes.size() - 4), std::string("\n\0\0\0", 4));
  CRichText back;
  // Drops the final zero and lets ReadRtf do the widening.
  ASSERT_EQ(ReadRtf(narrow.substr(0, narrow.size() - 1), back, true), 0);
  EXPECT_EQ(back.text.View(), u"ab");
}

// Random documents of every formatting the writer carries come back the
// same: text, style runs, paragraph alignments, fonts with names beyond
// ASCII, colours.
TEST(RtfRoundTrip, RandomDocumentsComeBackTheSame) {
  // The fixed seed gives the same documents on each run, so a failure can be repeated.
  std::mt19937 random(4317);
  // There is no \r, because the writer turns it into \par, which reads back as \n. Characters are
  // drawn by UTF-16 unit, so the halves of U+1F600 can also turn up alone.
  const std::u16string pool =
      u"abcXYZ019 .;{}\\\t\n\u00E9\u00FC\u00A0\u00FB\u0080\u0099\u00FF\u20AC\u3042\u8A9E\U0001F600";
  const std::u16string faces[] = {u"Arial", u"Times New Roman", u"Caf\u00E9", u"\u660E\u671D",
                                  u"Sans {x}"};
  // All are multiples of 0.5, because \fs cannot carry finer steps: 9.5 goes out as 19.
  const float sizes[] = {8.0f, 9.5f, 12.0f, 16.0f, 24.5f, 72.0f};
  // All are opaque, since a colour table entry holds red, green and blue but no alpha.
  const uint32_t colours[] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF123456, 0xFFFFFFFF};
  for (int round = 0; round < 200; ++round) {
    CRichText doc;
    const int length = 1 + static_cast<int>(random() % 60);
    std::u16string text;
    for (int i = 0; i < length; ++i) text += pool[random() % pool.size()];
    doc.AppendText(text.c_str());
    const auto range = [&](int& first, int& last) {
      first = static_cast<int>(random() % length);
      // Both ends are inclusive and stay inside the text: with length 10 and first 4, last is 4 to
      // 9. As first is below length, the divisor is never zero.
      last = first + static_cast<int>(random() % (length - first));
    };
    for (int edit = 0; edit < 8; ++edit) {
      int first, last;
      range(first, last);
      switch (random() % 7) {
        case 0: doc.SetStyleFlag(1 + random() % 3, random() % 2, first, last); break;
        case 1: doc.SetFontSize(sizes[random() % std::size(sizes)], first, last); break;
        case 2: doc.SetColour(colours[random() % std::size(colours)], first, last); break;
        case 3: doc.SetCustomByte(random() % 4, random() % 256, first, last); break;
        case 4: {
          CRichTextFont font;
          font.Set(tCString(faces[random() % std::size(faces)].c_str()), -1, -1);
          doc.SetFontFace(font, first, last);
          break;
        }
        case 5:
          // From a line feed itself the widening formats that line feed
          // alone, which no paragraph of RTF can say.
          if (text[first] != u'\n') doc.SetAlignment(static_cast<int>(random() % 3), first, last);
          break;
        case 6: doc.SetStyleFlag(0, random() % 2, first, last); break;
      }
    }
    const std::string rtf = WriteRtf(doc, 0, length - 1);
    CRichText back;
    ASSERT_EQ(ReadRtf(rtf, back), 0) << rtf;
    ASSERT_EQ(back.text.View(), doc.text.View()) << rtf;
    ASSERT_EQ(Describe(back.styles), Describe(doc.styles)) << rtf;
    // Paragraphs before the first paragraph run are plain, as the reader
    // states with a run of its own.
    if (doc.runs.GetCount() == 0 || doc.runs[0].start > 0) {
      doc.InsertRunAt(SRichRun{}, 0);
      doc.Normalize();
    }
    ASSERT_EQ(Describe(back.runs), Describe(doc.runs)) << rtf;
    // A text that never chose a font reads back with its default face.
    if (doc.fonts.GetCount() == 0) doc.RenumberFonts();
    ASSERT_EQ(Describe(back.fonts), Describe(doc.fonts)) << rtf;
  }
}

}  // namespace
