// The type-tool blocks of PSD layer records: placement, text and styles
// read from both forms, the older form written, hostile blocks refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/PsdLayeredRead.h"
#include "document/PsdTypeTool.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "paint/layers/LayerCreators.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/document/PsdLayeredFiles.h"
#include "tests/document/PsdLayeredTesting.h"
#include "tests/document/PsdTypeToolFiles.h"

namespace {

using namespace psd_type;

// What came of reading one block: the result code and the record the reader filled, which this
// struct owns. The code starts at -1, so a read that never ran cannot pass for a success, which is
// 0. Data() dereferences the text unchecked, so tests assert the result first; Chars() gives an
// empty string when there is no text and may follow a refusal.
struct SRead {
  int result = -1;
  std::unique_ptr<tCPsdIO::CLayerRecord> record = std::make_unique<tCPsdIO::CLayerRecord>();
  const PsdTextData& Data() const { return *record->textData; }
  std::u16string Chars() const {
    return record->textData ? std::u16string(record->textData->text.text.View()) : u"";
  }
};

// Takes the content of a block, without the 12 bytes of signature, key and length in front; the
// key tells the reader which form to expect. The stream has to go back to its start, since writing
// leaves the position behind the last byte.
SRead ReadBlock(const std::string& data, uint32_t key) {
  tCMemFile stream;
  stream.Write(data.data(), static_cast<int>(data.size()));
  stream.SeekToStart();
  SRead read;
  read.result = PsdReadTypeTool(&stream, read.record.get(), key);
  return read;
}

// Turns compared on the circle.
double TurnDistance(double a, double b) {
  // The plain difference is wrong across a whole turn: 0.0 and 0.9999 lie 0.9999 apart on the line
  // but 0.0001 on the circle, so the shorter way round counts. Both turns have to lie between 0
  // and 1.
  const double d = std::fabs(a - b);
  return std::fmin(d, 1.0 - d);
}

SOldForm OneLine(const std::u16string& text) {
  SOldForm form;
  form.lines = {{.text = text}};
  return form;
}

TEST(PsdTypeToolTest, BothFormsGiveTextPlacementTurnAndSizeAtEveryQuarterAndScale) {
  for (const uint32_t key : {kPsdTypeToolKey, kPsdOldTypeToolKey}) {
    // The last turn is so near a whole one that a float rounds it up.
    for (const double turns : {0.0, 0.25, 0.5, 0.75, 1.0 - 1e-9}) {
      for (const double scale : {1.0, 0.5, 2.0}) {
        const STransform t{.turns = turns, .scale = scale, .tx = 40.5, .ty = -12.25};
        const std::string data = key == kPsdTypeToolKey ? TySh(t, SimpleEngineData(u"Sign"))
                                                        : OldTySh(t, OneLine(u"Sign"));
        const SRead read = ReadBlock(data, key);
        const std::string name = (key == kPsdTypeToolKey ? "TySh " : "tySh ") +
                                 std::to_string(turns) + " x" + std::to_string(scale);
        ASSERT_EQ(read.result, 0) << name;
        EXPECT_EQ(read.Chars(), u"Sign") << name;
        EXPECT_FLOAT_EQ(read.Data().x, 40.5f) << name;
        EXPECT_FLOAT_EQ(read.Data().y, -12.25f) << name;
        EXPECT_LT(TurnDistance(read.Data().rotation, turns), 1e-4) << name;
        // TurnDistance alone would accept a rotation of 1.0, so the range is checked apart. Floats
        // just below 1 are about 6e-8 apart, so the turn of 1 - 1e-9 rounds to 1.0f and has to
        // come back as one near 0.
        EXPECT_GE(read.Data().rotation, 0.0f) << name;
        EXPECT_LT(read.Data().rotation, 1.0f) << name;
        ASSERT_EQ(read.Data().text.styles.GetCount(), 1) << name;
        // The scale ends up in the character size: 12 at scale 0.5 reads as 6, at scale 2 as 24.
        EXPECT_NEAR(read.Data().text.styles[0].size, 12.0 * scale, 1e-3) << name;
      }
    }
    // A text layer cannot show a mirrored text: the layer keeps its pixels.
    const STransform mirrored{.turns = 0.25, .mirrored = true};
    const std::string data = key == kPsdTypeToolKey ? TySh(mirrored, SimpleEngineData(u"Sign"))
                                                    : OldTySh(mirrored, OneLine(u"Sign"));
    EXPECT_EQ(ReadBlock(data, key).result, kResultNotImplemented);
  }
}

TEST(PsdTypeToolTest, TheOlderFormsFacesStylesAndLinesMakeTheRichText) {
  SOldForm form;
  // Marks are numbers chosen by the file, not positions, and styles name a face by its mark. Bold,
  // italic and underline come from words in the style name whatever their case, "Heavy" counting
  // as bold. The second face has two design axes, which the reader has to step over to find the
  // third. The third name ends in a lone byte E9, which is not valid UTF-8 and so needs the code
  // page.
  form.faces = {{.mark = 7, .family = "Serif", .style = "Heavy ITALIC"},
                {.mark = 9, .family = "Caf\xC3\xA9", .style = "Regular", .axes = 2},
                {.mark = 11, .family = "Caf\xE9", .style = "UNDERlined"}};
  form.styles = {{.mark = 3, .face = 9, .size = 10.0},
                 {.mark = 4, .face = 7, .size = 20.5},
                 {.mark = 5, .face = 11, .size = 8.0}};
  // Each character carries a style mark, the carriage return included. The marks 3, 4, 4, 5, 5
  // become three styles, starting at 0, 1 and 3, since neighbours with the same mark share one.
  form.lines = {{.text = u"ab\r", .alignment = 0xFFFF, .marks = {3, 4, 4}},
                {.text = u"cd", .alignment = 1, .marks = {5, 5}}};
  const SRead read = ReadBlock(OldTySh({}, form), kPsdOldTypeToolKey);
  ASSERT_EQ(read.result, 0);
  EXPECT_EQ(read.Chars(), u"ab\ncd");
  const CRichText& text = read.Data().text;
  ASSERT_EQ(text.styles.GetCount(), 3);
  struct SExpected {
    int start;
    uint8_t bold, italic, underline;
    float size;
    const char16_t* family;
  };
  // UTF-8 names as they are, others in code page 1252.
  const SExpected expected[] = {{0, 0, 0, 0, 10.0f, u"Caf\u00E9"},
                                {1, 1, 1, 0, 20.5f, u"Serif"},
                                {3, 0, 0, 1, 8.0f, u"Caf\u00E9"}};
  for (int i = 0; i < 3; ++i) {
    const CRichText::CCharProp& style = text.styles[i];
    EXPECT_EQ(style.start, expected[i].start) << i;
    EXPECT_EQ(style.bold, expected[i].bold) << i;
    EXPECT_EQ(style.italic, expected[i].italic) << i;
    EXPECT_EQ(style.underline, expected[i].underline) << i;
    EXPECT_FLOAT_EQ(style.size, expected[i].size) << i;
    ASSERT_LT(style.font, text.fonts.GetCount()) << i << ": face marks become list positions";
    EXPECT_EQ(text.fonts[style.font].name, tCString(expected[i].family)) << i;
  }
  // The alignment 0xFFFF reads as 2, right, while 1 stays 1. The second run starts at the line end
  // in front of it, at 2, whereas the style of the second line starts at its first character, 3.
  ASSERT_EQ(text.runs.GetCount(), 2);
  EXPECT_EQ(text.runs[0].alignment, 2);
  EXPECT_EQ(text.runs[1].alignment, 1);
  EXPECT_EQ(text.runs[1].start, 2) << "at the line feed that ends the first line";
}

TEST(PsdTypeToolTest, TheOlderFormsColourSpacesGiveOpaqueColours) {
  struct SCase {
    uint16_t space;
    uint16_t c[4];
    uint32_t colour;
  };
  // Components come down from 16 bits to 8: in the first case 0x8000 gives 80 and 0x0100 gives 01.
  // For CMYK 0xFFFF is full ink, so black at 0x8000 leaves 0xFF - 0x80 = 0x7F of each colour.
  // Space 9 gives opaque black whatever its full components, and the block is still read.
  const SCase cases[] = {
      {0, {0xFFFF, 0x8000, 0x0100, 0}, 0xFFFF8001u},
      {1, {0, 0, 0xFFFF, 0}, 0xFFFFFFFFu},          // HSV without saturation
      {1, {0, 0xFFFF, 0xFFFF, 0}, 0xFFFF0000u},     // HSV red
      {2, {0, 0, 0, 0x8000}, 0xFF7F7F7Fu},          // CMYK: half black
      {2, {0xFFFF, 0, 0, 0}, 0xFF00FFFFu},          // CMYK: cyan
      {3, {0xFFFF, 0, 0, 0}, 0xFFFFFFFFu},          // L*a*b* white
      {4, {0x8000, 0, 0, 0}, 0xFF808080u},          // grey
      {5, {0x1234, 0, 0x8000, 0}, 0xFF808080u},     // HSL without saturation
      {5, {0, 0xFFFF, 0x8000, 0}, 0xFFFF0000u},     // HSL red
      {6, {0, 0, 0, 0}, 0xFF000000u},               // XYZ black
      {9, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0xFF000000u},
  };
  for (const SCase& c : cases) {
    SOldForm form = OneLine(u"x");
    form.colourSpace = c.space;
    std::copy(std::begin(c.c), std::end(c.c), form.colour);
    const SRead read = ReadBlock(OldTySh({}, form), kPsdOldTypeToolKey);
    ASSERT_EQ(read.result, 0) << c.space;
    ASSERT_EQ(read.Data().text.styles.GetCount(), 1);
    EXPECT_EQ(read.Data().text.styles[0].colour, c.colour) << "space " << c.space;
  }
}

// Ours, read back: lines split after each line end, the line feed written
// as a carriage return, one face per style, the turn in the matrix; the
// descriptor form of the same text too.
TEST(PsdTypeToolTest, AWrittenBlockReadsBackWithItsLinesStylesAndTurn) {
  for (const float turns : {0.0f, 0.25f, 0.5f, 0.75f, 0.0833333f}) {
    tCPsdIO::CLayerRecord record;
    record.textData = std::make_unique<PsdTextData>();
    CRichText& text = record.textData->text;
    text.AppendText(tCString(u"ab\ncd"));
    SRichFontEntry serif, sans;
    serif.name.Assign(u"Serif");
    sans.name.Assign(u"Sans");
    text.AddFontEntry(serif);
    text.AddFontEntry(sans);
    CRichText::CCharProp first, second;
    // Font numbers follow the order of AddFontEntry, so 1 is Sans and 0 is Serif. The styles use
    // them in reverse, which would show a writer that took the position of a style for that of its
    // font.
    first.font = 1;
    first.bold = 1;
    first.size = 14.0f;
    first.colour = 0xFF336699u;
    second.font = 0;
    second.italic = 1;
    second.underline = 1;
    second.size = 9.5f;
    second.start = 3;
    text.AppendStyle(first, 0);
    text.AppendStyle(second, 0);
    SRichRun right;
    right.alignment = 2;
    text.AppendRun(right, 0);
    record.textData->x = 12.5f;
    record.textData->y = 70.0f;
    record.textData->rotation = turns;
    tCMemFile block;
    ASSERT_EQ(PsdWriteTypeTool(&block, record), 0);
    const std::vector<uint8_t> bytes = BytesOf(block);
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "8BIMtySh");
    EXPECT_EQ(psd_testing::U32At(bytes, 8), bytes.size() - 12);
    // The first line: 3 characters, right-aligned, "a" "b" CR of style 1.
    PsdBytes line;
    // The leading 3 is the number of characters and 0xFFFF the right alignment; each character is
    // followed by its style mark. The closing 2 already belongs to the next line, as the count of
    // "cd", and shows that nothing lies between the two.
    line.U32(3).U16(0).U16(0xFFFF).U16('a').U16(1).U16('b').U16(1).U16('\r').U16(1).U32(2);
    const std::string all(bytes.begin(), bytes.end());
    EXPECT_NE(all.find(line.bytes), std::string::npos) << turns;

    // The descriptor form of the same text reads back the same.
    tCMemFile descriptor;
    ASSERT_EQ(PsdWriteTypeToolDescriptor(&descriptor, record), 0);
    const std::vector<uint8_t> descriptorBytes = BytesOf(descriptor);
    ASSERT_GT(descriptorBytes.size(), 12u);
    EXPECT_EQ(std::string(descriptorBytes.begin(), descriptorBytes.begin() + 8), "8BIMTySh");
    EXPECT_EQ(psd_testing::U32At(descriptorBytes, 8), descriptorBytes.size() - 12);
    const SRead described = ReadBlock(std::string(descriptorBytes.begin() + 12, descriptorBytes.end()),
                                      kPsdTypeToolKey);
    const SRead old = ReadBlock(all.substr(12), kPsdOldTypeToolKey);
    for (const SRead* form : {&old, &described}) {
    const SRead& read = *form;
    ASSERT_EQ(read.result, 0) << turns;
    EXPECT_EQ(read.Chars(), u"ab\ncd");
    EXPECT_LT(TurnDistance(read.Data().rotation, turns), 1e-4) << turns;
    EXPECT_FLOAT_EQ(read.Data().x, 12.5f);
    EXPECT_FLOAT_EQ(read.Data().y, 70.0f);
    const CRichText& back = read.Data().text;
    ASSERT_EQ(back.styles.GetCount(), 2);
    EXPECT_EQ(back.styles[0].bold, 1);
    EXPECT_FLOAT_EQ(back.styles[0].size, 14.0f);
    EXPECT_EQ(back.styles[0].colour, 0xFF336699u) << "the first style's colour";
    EXPECT_EQ(back.fonts[back.styles[0].font].name, tCString(u"Sans"));
    EXPECT_EQ(back.styles[1].start, 3);
    EXPECT_EQ(back.styles[1].italic, 1);
    EXPECT_EQ(back.styles[1].underline, 1);
    EXPECT_EQ(back.fonts[back.styles[1].font].name, tCString(u"Serif"));
    // The number of runs is left open; the first one holds the right alignment that was written.
    ASSERT_GE(back.runs.GetCount(), 1);
    EXPECT_EQ(back.runs[0].alignment, 2);
    }
  }
  tCPsdIO::CLayerRecord none;
  tCMemFile nothing;
  // A record without text is no error: the call succeeds and adds no block.
  EXPECT_EQ(PsdWriteTypeTool(&nothing, none), 0);
  EXPECT_EQ(nothing.GetDataSize(), 0);
}

TEST(PsdTypeToolTest, TextsBeyondTheBlocksCountsAreRefusedWithNothingWritten) {
  struct SCase {
    const char* name;
    int styles;
    int lines;
  };
  // Both counts lie above 65535, the most that 16 bits hold; the style mark behind each character
  // is such a number.
  for (const SCase c : {SCase{"styles", 70000, 1}, SCase{"lines", 1, 70000}}) {
    tCPsdIO::CLayerRecord record;
    record.textData = std::make_unique<PsdTextData>();
    CRichText& text = record.textData->text;
    std::u16string chars;
    for (int i = 0; i < std::max(c.styles, c.lines); ++i) chars += c.lines > 1 ? u"\n" : u"x";
    text.AppendText(tCString(chars.data(), static_cast<int>(chars.size())));
    for (int s = 0; s < c.styles; ++s) {
      CRichText::CCharProp style;
      style.start = s;
      // Neighbours differ in size, so no two styles can be joined into one and bring the count
      // down.
      style.size = s % 2 ? 10.0f : 11.0f;
      ASSERT_EQ(text.AppendStyle(style, 0), 0);
    }
    tCMemFile block;
    EXPECT_EQ(PsdWriteTypeTool(&block, record), kResultBadParameter) << c.name;
    EXPECT_EQ(block.GetDataSize(), 0) << c.name;
  }
}

TEST(PsdTypeToolTest, HostileBlocksAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const std::string engine = SimpleEngineData(u"Deep");
  SOldForm manyFaces = OneLine(u"x");
  // The form declares 60000 faces but holds the bytes of far fewer, so the reader has to stop
  // where the data ends, whatever the count says.
  manyFaces.declaredFaces = 60000;
  SOldForm manyStyles = OneLine(u"x");
  manyStyles.declaredStyles = 60000;
  SOldForm manyAxes = OneLine(u"x");
  // Times 4 this count is 0x100000000, which wraps to 0 in 32 bits, so a size worked out that way
  // would seem to fit.
  manyAxes.faces[0].axes = 0x40000000u;
  SOldForm longLine = OneLine(u"x");
  longLine.lines[0].declaredCount = 0x7FFFFFFFu;
  struct SCase {
    const char* name;
    uint32_t key;
    std::string data;
    int result;
    std::u16string text;
  };
  // Two refusals are told apart: kResultInvalidFile for values that were read but cannot be used,
  // kResultReadWriteFailed for data that ends too soon. Objects may nest 32 deep, so 32 and 33
  // mark the edge. The flattening transform has the determinant 1 * 0 - 1 * 0 = 0. Text version 49
  // is no failure: the result is 0, with no text.
  const SCase cases[] = {
      {"objects 32 deep", kPsdTypeToolKey, TySh({}, engine, 32), 0, u"Deep"},
      {"objects 33 deep", kPsdTypeToolKey, TySh({}, engine, 33), kResultInvalidFile, u""},
      {"a transform of NaN", kPsdTypeToolKey, TySh({.raw = {nan, 0, 0, 1, 0, 0}}, engine),
       kResultInvalidFile, u""},
      {"an infinite translation", kPsdOldTypeToolKey,
       OldTySh({.raw = {1, 0, 0, 1, infinity, 0}}, OneLine(u"x")), kResultInvalidFile, u""},
      {"a place a billion pixels away", kPsdTypeToolKey, TySh({.tx = 1e9}, engine),
       kResultInvalidFile, u""},
      {"a flattening transform", kPsdOldTypeToolKey,
       OldTySh({.raw = {1, 1, 0, 0, 0, 0}}, OneLine(u"x")), kResultInvalidFile, u""},
      {"a zero transform", kPsdTypeToolKey, TySh({.raw = {0, 0, 0, 0, 5, 5}}, engine),
       kResultInvalidFile, u""},
      {"more faces than bytes", kPsdOldTypeToolKey, OldTySh({}, manyFaces), kResultReadWriteFailed, u""},
      {"more styles than bytes", kPsdOldTypeToolKey, OldTySh({}, manyStyles), kResultReadWriteFailed,
       u""},
      {"more design axes than bytes", kPsdOldTypeToolKey, OldTySh({}, manyAxes),
       kResultReadWriteFailed, u""},
      {"a line longer than the bytes", kPsdOldTypeToolKey, OldTySh({}, longLine),
       kResultReadWriteFailed, u""},
      {"engine data under 10 bytes", kPsdTypeToolKey, TySh({}, "<<\n>>\n"), kResultReadWriteFailed,
       u""},
      {"text version 49", kPsdTypeToolKey, TySh({}, engine, 0, 49), 0, u""},
      {"cut off in the descriptor", kPsdTypeToolKey, TySh({}, engine).substr(0, 90),
       kResultReadWriteFailed, u""},
  };
  for (const SCase& c : cases) {
    const SRead read = ReadBlock(c.data, c.key);
    EXPECT_EQ(read.result, c.result) << c.name;
    EXPECT_EQ(read.Chars(), c.text) << c.name;
  }
}

// Each refused block leaves a layer of the file's pixels, named as the file
// names it.
TEST(PsdTypeToolTest, ALayerWhoseTypeBlockIsRefusedOpensFromItsPixels) {
  using psd_files::Raw;
  // The block is 2 bytes long, but a 'luni' starts with a 4-byte character count, so no name can
  // come from it and "Z" must not turn up.
  PsdBytes shortLuni;
  shortLuni.Text("8BIMluni").U32(2).U16('Z');
  PsdBytes zeroLuni;
  zeroLuni.Text("8BIMluni").U32(0);
  const std::string engine = SimpleEngineData(u"Deep");
  struct SCase {
    const char* name;
    std::string blocks;
  };
  // The third argument of Block stands in for the true length. The empty text is read with result
  // 0 in the test above, yet a layer without characters opens from its pixels just like a refused
  // one.
  const SCase cases[] = {
      {"a 'TySh' longer than the bytes left",
       Block("TySh", TySh({}, engine), 0x7FFFFFF0u)},
      {"a 'luni' of 2 bytes", shortLuni.bytes},
      {"a 'luni' of none", zeroLuni.bytes},
      {"objects 40 deep", Block("TySh", TySh({}, engine, 40))},
      {"a transform of NaN",
       Block("tySh", OldTySh({.raw = {std::nan(""), 0, 0, 1, 0, 0}}, OneLine(u"x")))},
      {"mirrored", Block("TySh", TySh({.mirrored = true}, engine))},
      {"more faces than bytes", [] {
         SOldForm form = OneLine(u"x");
         form.declaredFaces = 60000;
         return Block("tySh", OldTySh({}, form));
       }()},
      {"an empty text", Block("TySh", TySh({}, engine, 0, 49))},
  };
  // Text layers can be made: only the refusal leaves paint.
  RegisterTextLayerCreator();
  for (const SCase& c : cases) {
    psd_files::File file;
    psd_files::Record record{.bottom = 50, .right = 60};
    // Channel -1 is the alpha, followed by red, green and blue: full alpha with 11, 22 and 33
    // gives the 0xFF112233 expected below.
    record.channels = {Raw(-1, 60, 50, 0xFF), Raw(0, 60, 50, 0x11), Raw(1, 60, 50, 0x22),
                       Raw(2, 60, 50, 0x33)};
    record.name = "Title";
    record.blocks = c.blocks;
    file.records = {record};
    const std::string bytes = psd_files::Bytes(file);
    tCMemFile stream;
    psd_testing::FillFrom(stream, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    CFakePaintingHost host;
    ASSERT_EQ(PsdReadLayeredPainting(&stream, &host), 0) << c.name;
    ASSERT_EQ(host.layers.GetLayerCount(), 1) << c.name;
    CLayerBase* layer = host.layers.GetLayer(0);
    EXPECT_EQ(layer->GetKind(), CLayerBase::kKindPaint) << c.name;
    EXPECT_EQ(layer->GetName(), tCString(u"Title")) << c.name;
    EXPECT_EQ(psd_testing::CellAt(psd_testing::PaintAt(host.layers, 0), 30, 20).colour, 0xFF112233u)
        << c.name;
  }
  // The table of creators outlives the test, so the text entry is taken out again for the tests
  // that follow.
  RegisterLayerCreator(CLayerBase::kKindText, nullptr);
}

}  // namespace
