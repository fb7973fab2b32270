/*
 * Drives the text tool through its three ways in, the property calls, the settings stream and the
 * editor's style message, and checks both the style it keeps and the messages it lets out. The
 * fixture puts a message log in the backbone's place and gives the tool a list of five faces
 * before each test. Tests clear the log just before the step they look at, so what it then holds
 * came from that step alone. Expected defaults, such as size 24, rest on each test having a fresh
 * tool.
 */
#include "tools/TextTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/RichTextFontList.h"

namespace {

// Stands in for the backbone: notes every message the tool sends.
class CMessageLog : public tCCmdTarget {
 public:
  // A value of 0 can also mean that the payload was not read, so for such codes only the code
  // tells anything.
  struct SSent {
    uint32_t code;
    float value;
  };
  // The payload is a pointer whose target type depends on the code, so it is read as a float for
  // the size and as a 32-bit integer for the plain settings. The number is copied out, so the log
  // keeps no pointer into the sender.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    float value = 0.0f;
    if (code == CTextTool::kMessageFontSize) value = *PointerOf<float>(payload);
    else if (code >= CTextTool::kMessageBold && code <= CTextTool::kMessageAlignment &&
             code != CTextTool::kMessageFont && code != CTextTool::kMessageColour &&
             code != CTextTool::kMessageMetallic)
      value = static_cast<float>(*PointerOf<int32_t>(payload));
    sent.push_back({code, value});
    return 0;
  }
  std::vector<SSent> sent;
};

class TextToolTest : public ::testing::Test {
 protected:
  // The faces are added out of alphabetical order on purpose: the list sorts them to Alpha, Beta,
  // Delta, Epsilon, Gamma, so index 3 is Epsilon and 4 is Gamma.
  void SetUp() override {
    tCCmdTarget::SetBackboneTarget(&log);
    for (const char16_t* face : {u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon"})
      fonts.AddFace(tCString(face));
    tool.SetFontList(&fonts);
  }
  // The target is static and the log dies with the fixture, so the pointer has to be dropped here.
  void TearDown() override { tCCmdTarget::SetBackboneTarget(nullptr); }

  // Members die in reverse order, so the tool goes before the font list and the log it was pointed
  // at.
  CMessageLog log;
  CRichTextFontList fonts;
  CTextTool tool;
};

TEST_F(TextToolTest, PropertiesComeIntoTheirRangesAndReachTheText) {
  struct SCase {
    int id;
    float value;
    float kept;
  };
  // Sizes are held to 4..1000, font indices to 0..4 for five faces and alignments to 0..3. Halves
  // go to the even index, 2.5 to 2 and 3.5 to 4, and a nonzero switch value such as 0.25 becomes
  // 1. The rows share one tool, so the last size (36) and font (4) are what the checks after the
  // loop find.
  const SCase cases[] = {
      {CTextTool::kFontSizeId, 2.0f, 4.0f},      {CTextTool::kFontSizeId, 5000.0f, 1000.0f},
      {CTextTool::kFontSizeId, 36.0f, 36.0f},    {CTextTool::kFontId, -3.0f, 0.0f},
      {CTextTool::kFontId, 99.0f, 4.0f},         {CTextTool::kFontId, 2.5f, 2.0f},
      {CTextTool::kFontId, 3.5f, 4.0f},          {CTextTool::kAlignmentId, 2.0f, 2.0f},
      {CTextTool::kAlignmentId, 17.0f, 3.0f},    {CTextTool::kAlignmentId, -4.0f, 0.0f},
      {CTextTool::kBoldId, 0.25f, 1.0f},         {CTextTool::kItalicId, 1.0f, 1.0f},
  };
  for (const SCase& c : cases) {
    log.sent.clear();
    tool.SetProperty(c.id, c.value);
    EXPECT_EQ(tool.GetProperty(c.id), c.kept) << std::hex << c.id << " " << c.value;
    ASSERT_FALSE(log.sent.empty());
  }
  // The list is in order of the faces: font 4, the last one picked, is
  // the last face.
  EXPECT_EQ(tool.GetStyle().font.face, tCString(u"Gamma"));
  // Not a number changes nothing.
  tool.SetProperty(CTextTool::kFontSizeId, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(tool.GetStyle().size, 36.0f);
}

TEST_F(TextToolTest, WithoutInstalledFontsTheFontPropertyDoesNothing) {
  // With no list there is no face to choose, so the index reads 0 while the default face stays.
  tool.SetFontList(nullptr);
  tool.SetProperty(CTextTool::kFontId, 2.0f);
  EXPECT_EQ(tool.GetProperty(CTextTool::kFontId), 0.0f);
  EXPECT_EQ(tool.GetStyle().font.face, tCString(u"Calibri"));
}

TEST_F(TextToolTest, TheSettingsBlockRoundTripsAndAWholeStyleGoesToTheText) {
  tool.SetProperty(CTextTool::kBoldId, 1.0f);
  tool.SetProperty(CTextTool::kUnderlineId, 1.0f);
  tool.SetProperty(CTextTool::kFontSizeId, 48.0f);
  tool.SetProperty(CTextTool::kFontId, 3.0f);
  tool.SetProperty(CTextTool::kAlignmentId, 1.0f);
  tCMemFile block;
  ASSERT_EQ(tool.WriteSettings(&block), 0);
  // The face's room: 260 units, less the face's own.
  EXPECT_EQ(block.GetLength(), 5 * 16 + 20 + (12 + 2 * (5 + 2 + 1)) + (12 + (260 - 5) * 2));

  CTextTool other;
  other.SetFontList(&fonts);
  // Writing left the position at the end, so the block is rewound before it is read.
  block.SetPosition(0);
  log.sent.clear();
  ASSERT_EQ(other.ReadSettings(&block, static_cast<int>(block.GetLength())), 0);
  EXPECT_EQ(block.GetPosition(), block.GetLength());
  const STextToolStyle& read = other.GetStyle();
  EXPECT_EQ(read.bold, 1);
  EXPECT_EQ(read.underline, 1);
  EXPECT_EQ(read.italic, 0);
  EXPECT_EQ(read.size, 48.0f);
  EXPECT_EQ(read.font.face, tCString(u"Epsilon"));
  EXPECT_EQ(read.alignment, 1);
  // One message carries the whole style, not one for each setting read.
  ASSERT_EQ(log.sent.size(), 1u);
  EXPECT_EQ(log.sent[0].code, CTextTool::kMessageWholeStyle);
}

TEST_F(TextToolTest, ADamagedBlockChangesNothingAndOutOfRangeValuesAreKeptIn) {
  tCMemFile block;
  ASSERT_EQ(tool.WriteSettings(&block), 0);
  const int64_t length = block.GetLength();
  // Cut short: the block claims more than the stream holds.
  block.SetPosition(0);
  EXPECT_NE(tool.ReadSettings(&block, static_cast<int>(length + 1)), 0);
  // A chunk that claims to run past the block.
  tCMemFile damaged;
  // A chunk is a 4-byte tag, an 8-byte length and then its data. This first chunk is sound; the
  // second claims 1000 bytes where 4 remain.
  damaged.WriteUInt32(CTextTool::kTagBold);
  damaged.WriteInt64(4);
  damaged.WriteInt32(1);
  damaged.WriteUInt32(CTextTool::kTagFontSize);
  damaged.WriteInt64(1000);
  damaged.WriteFloat(99.0f);
  damaged.SetPosition(0);
  EXPECT_NE(tool.ReadSettings(&damaged, static_cast<int>(damaged.GetLength())), 0);
  // Even a failed read leaves the stream at the block's end.
  EXPECT_EQ(damaged.GetPosition(), damaged.GetLength());
  // Bold stays 0 although its chunk was sound: nothing is applied unless the whole block can be
  // read.
  EXPECT_EQ(tool.GetStyle().bold, 0);
  EXPECT_EQ(tool.GetStyle().size, 24.0f);

  // Whole, but with values no pane could give; an unknown tag is read past.
  tCMemFile wild;
  wild.WriteUInt32(0xFF003F99u);
  wild.WriteInt64(2);
  wild.WriteInt16(7);
  wild.WriteUInt32(CTextTool::kTagFontSize);
  wild.WriteInt64(4);
  wild.WriteFloat(std::numeric_limits<float>::quiet_NaN());
  wild.WriteUInt32(CTextTool::kTagAlignment);
  wild.WriteInt64(4);
  wild.WriteInt32(9);
  wild.WriteUInt32(CTextTool::kTagItalic);
  wild.WriteInt64(4);
  wild.WriteInt32(5);
  wild.SetPosition(0);
  // The unknown tag's 2 bytes are skipped by its length, not a number leaves the size at 24,
  // alignment 9 comes down to 3 and italic 5 becomes 1.
  ASSERT_EQ(tool.ReadSettings(&wild, static_cast<int>(wild.GetLength())), 0);
  EXPECT_EQ(tool.GetStyle().size, 24.0f);
  EXPECT_EQ(tool.GetStyle().alignment, 3);
  EXPECT_EQ(tool.GetStyle().italic, 1);
}

TEST_F(TextToolTest, TheEditorsStyleIsTakenOverWithoutBeingSentBack) {
  // Asked for its style, the tool answers with the current colour.
  STextToolStyle reported;
  // The last argument gives the direction: 0 fills the payload with the tool's style, 1 hands the
  // tool the editor's.
  tool.OnToolMessage(CTextTool::kMessageEditorStyle, nullptr, PayloadOf(&reported), 0);
  EXPECT_EQ(reported.size, 24.0f);
  PixelARGB colour = 0;
  tool.GetPaintColour(&colour);
  EXPECT_EQ(reported.colour, colour);

  log.sent.clear();
  tool.OnToolMessage(CTextTool::kMessageEditorStyle, nullptr, PayloadOf(&reported), 1);
  EXPECT_TRUE(log.sent.empty());

  reported.italic = 1;
  reported.size = 30.0f;
  reported.font.face = tCString(u"Gamma");
  tool.OnToolMessage(CTextTool::kMessageEditorStyle, nullptr, PayloadOf(&reported), 1);
  // The property messages go to the backbone, which would hand them to the
  // tool; nothing goes to the text.
  ASSERT_EQ(log.sent.size(), 3u);
  for (const auto& sent : log.sent) EXPECT_EQ(sent.code, CToolBase::kMessageProperty);

  // Only the colour differs: the colour notice, no property.
  log.sent.clear();
  reported = tool.GetStyle();
  reported.italic = 1;
  reported.size = 30.0f;
  reported.font.face = tCString(u"Gamma");
  // Flipping the low eight bits gives a different colour whatever the current one is.
  reported.colour = colour ^ 0xFFu;
  tool.SetProperty(CTextTool::kItalicId, 1.0f);
  tool.SetProperty(CTextTool::kFontSizeId, 30.0f);
  tool.SetProperty(CTextTool::kFontId, 4.0f);
  // The three writes above bring the tool level with the reported style and send messages of their
  // own, which must not be counted.
  log.sent.clear();
  tool.OnToolMessage(CTextTool::kMessageEditorStyle, nullptr, PayloadOf(&reported), 1);
  ASSERT_EQ(log.sent.size(), 1u);
  EXPECT_EQ(log.sent[0].code, CTextTool::kNoticeColour);
}

}  // namespace
