/*
 * Checks how CTxWidget turns text into a mask image and which size the label then takes: fitted to
 * the text, placed in a box of a set size, turned by an orientation, or picked from a text list.
 * The fixture writes a font record named Box and opens the font file, so pixel rows can be
 * compared with literal strings. Tests of loading first add widget records to the same file, then
 * create labels from it by id or name. What the loader reports is read back from the fixture's
 * list of message boxes.
 */
#include "framework/widgets/TxWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/text/TextList.h"
#include "tests/framework/text/FontTesting.h"
#include "framework/widgets/WidgetBlockWriter.h"

namespace {

using Rows = std::vector<std::string>;

// Labels in the box font, whose "AB" is a 13 x 12 mask.
class TxWidgetTest : public FontTest {
 protected:
  // The record has to be in the file before the font file is opened, and both need what the base
  // fixture sets up.
  void SetUp() override {
    FontTest::SetUp();
    AddFontRecord(u"Box", BoxFontBdf());
    OpenFontFile();
  }
  void Label(CTxWidget& label) {
    label.SetFontName(u"Box", 0, 0);
    label.SetPixelSize(10, 0, 0);
  }
  // Loads a label from a record of that block in the test's file.
  CTxWidget* Load(const CWidgetBlock& block) {
    // Id and name are fixed, so a test loads one label this way; it deletes the label itself.
    AddRecord(kWidgetTypeText, 50, u"Label", block.Bytes());
    return CTxWidget::CreateFromResourceName(u"Label", &file, nullptr);
  }
  // The shared chunks come first, so whatever a test appends is read after them.
  static CWidgetBlock BoxLabel(const std::u16string& text) {
    return CWidgetBlock().String("font", u"Box").Float("fsiz", 10.0f).String("text", text);
  }
};

TEST_F(TxWidgetTest, AFittingLabelTakesTheSizeOfItsText) {
  CTxWidget label;
  Label(label);
  ASSERT_EQ(label.SetText(u"AB", 1, 0), 0);
  EXPECT_EQ(label.GetWidth(), 13);
  EXPECT_EQ(label.GetHeight(), 12);
  // Two boxes of 5 columns, one blank column between them and two after the last: 5 + 1 + 5 + 2 =
  // 13.
  EXPECT_EQ(MaskRows(*label.GetImage())[0], "#####.#####..");
  // An empty text clears the mask, whose size the label keeps.
  ASSERT_EQ(label.SetText(u"", 1, 0), 0);
  EXPECT_EQ(label.GetWidth(), 13);
  EXPECT_EQ(MaskRows(*label.GetImage()), Rows(12, "............."));
}

TEST_F(TxWidgetTest, ALabelInABoxOfItsOwnDrawsIntoAMaskOfThatSize) {
  CTxWidget label;
  Label(label);
  // With fitting off the size comes from SetSize, and a later text leaves it alone.
  label.SetFitToText(0);
  ASSERT_EQ(label.SetSize(20, 12, 0), 0);
  // Before it has a text the box shows nothing.
  ASSERT_NE(label.GetImage(), nullptr);
  EXPECT_EQ(MaskRows(*label.GetImage()), Rows(12, std::string(20, '.')));
  // Justification 1 moves the text to the right edge: 20 - 13 leaves 7 blank columns before it.
  ASSERT_EQ(label.SetJustification(1, 0, 0), 0);
  ASSERT_EQ(label.SetText(u"AB", 1, 0), 0);
  EXPECT_EQ(label.GetWidth(), 20);
  const Rows rows = MaskRows(*label.GetImage());
  ASSERT_EQ(rows.size(), 12u);
  // The fitting label's 13 columns, at the right of the box.
  EXPECT_EQ(rows[0], ".......#####.#####..");
}

// An upright label serves as the reference, and every pixel of it is looked up at its turned place
// in a second label with the same text.
TEST_F(TxWidgetTest, OrientationsTurnTheMask) {
  CTxWidget upright;
  Label(upright);
  ASSERT_EQ(upright.SetText(u"A B", 1, 0), 0);
  const Rows text = MaskRows(*upright.GetImage());
  const int w = static_cast<int>(text[0].size());
  const int h = static_cast<int>(text.size());
  for (int orientation : {1, 2, 3}) {
    CTxWidget label;
    Label(label);
    ASSERT_EQ(label.SetOrientation(orientation, 0, 0), 0);
    ASSERT_EQ(label.SetText(u"A B", 1, 0), 0);
    const Rows turned = MaskRows(*label.GetImage());
    // Orientations 1 and 3 are quarter turns and swap width and height; 2 is a half turn and keeps
    // them.
    const bool quarter = orientation != 2;
    ASSERT_EQ(label.GetWidth(), quarter ? h : w);
    ASSERT_EQ(label.GetHeight(), quarter ? w : h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const char expected = text[y][x];
        // Orientation 1 turns counterclockwise: the pixel in column x of row y lands in row w - 1
        // - x, column y. Orientation 3 turns clockwise, into row x, column h - 1 - y, so the top
        // left corner goes to the top right.
        const char got = orientation == 1   ? turned[w - 1 - x][y]
                         : orientation == 2 ? turned[h - 1 - y][w - 1 - x]
                                            : turned[x][h - 1 - y];
        ASSERT_EQ(got, expected) << orientation << " at " << x << "," << y;
      }
    }
    if (orientation == 1) {
      // With x = w - 1 and y = 0 the formula gives row 0, column 0: the end of the text is at the
      // top.
      EXPECT_EQ(turned[0][0], text[0][w - 1]);
    }
  }
}

TEST_F(TxWidgetTest, TextListsSelectAndWrap) {
  CTxWidget label;
  Label(label);
  // Without a list there is no index, and stepping to the next text is refused.
  EXPECT_EQ(label.GetTextIndex(), -1);
  EXPECT_EQ(label.NextText(1, 0), kResultBadParameter);
  auto* list = new CTextList();
  list->Add(u"A", 0);
  list->Add(u"B", 1);
  ASSERT_EQ(label.SetTextList(list), 0);
  // A null list is refused and the list set before stays in use, as the selections below show.
  EXPECT_EQ(label.SetTextList(nullptr), kResultBadParameter);
  ASSERT_EQ(label.SelectText(1, 1, 0), 0);
  EXPECT_EQ(label.GetText(), u"B");
  // Index 1 is the last of two entries, so the next one wraps round to 0.
  ASSERT_EQ(label.NextText(1, 0), 0);
  EXPECT_EQ(label.GetText(), u"A");
  EXPECT_EQ(label.GetTextIndex(), 0);
  // 2 equals the count and is the first index out of range; the refusal leaves the shown text as
  // it was.
  EXPECT_EQ(label.SelectText(2, 1, 0), kResultBadParameter);
  EXPECT_EQ(label.GetText(), u"A");
}

// Both spellings of the centre give 2. A word in another case, or an empty one, gives 0, the same
// value as "left".
TEST_F(TxWidgetTest, JustificationWordsAreComparedExactly) {
  struct Case {
    const char16_t* word;
    int justification;
  } cases[] = {{u"left", 0}, {u"right", 1}, {u"centre", 2}, {u"center", 2},
               {u"Center", 0}, {u"", 0}};
  // The id is raised before use, so the records are 61 to 66; the second loop starts from 60 again
  // to meet them in the same order.
  int id = 60;
  for (const Case& c : cases)
    AddRecord(kWidgetTypeText, ++id, u"", BoxLabel(u"AB").String("fjst", c.word).Bytes());
  id = 60;
  for (const Case& c : cases) {
    CTxWidget* label = CTxWidget::CreateFromResource(++id, &file, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetJustification(), c.justification) << tCString(c.word).ToNarrow();
    delete label;
  }
}

TEST_F(TxWidgetTest, ALoadedLabelIsDrawnOnceAfterItsChunks) {
  CTxWidget* label = Load(BoxLabel(u"AB").Int("fbld", 2).Float("xpos", 5.0f).Int("vsbl", 1));
  ASSERT_NE(label, nullptr);
  // The right edge is xpos 5 plus the text's 13 columns, the bottom its 12 rows.
  EXPECT_EQ(label->GetFrame(), tCRect(5, 0, 18, 12));
  EXPECT_TRUE(label->IsVisible());
  // An 'fbld' of 2 does not make the label bold.
  EXPECT_EQ(label->GetBold(), 0);
  EXPECT_EQ(label->GetPixelSize(), 10);
  EXPECT_EQ(label->GetPointSize(), 0.0f);
  delete label;
}

TEST_F(TxWidgetTest, ASizeCutShortAtTheBlocksEndReadsAsZero) {
  // The sizes are read unchecked: what is missing must not leave a size
  // from whatever the memory held. An outline face takes any size.
  AddFontRecord(u"Outline", ReadWholeFile(kDejaVuSans));
  // SetUp has already opened the font file, so it is opened again after the new record.
  OpenFontFile();
  const char* tags[] = {"fsiz", "fpsz"};
  int id = 100;
  for (const char* tag : tags) {
    const CWidgetBlock block = CWidgetBlock().String("font", u"Outline").String("text", u"AB");
    // The raw chunk is appended last, so the block ends after two bytes of a four-byte size. The
    // label must still load, with both sizes at zero.
    AddRecord(kWidgetTypeText, ++id, u"", CWidgetBlock(block).Raw(tag, std::string("\x01\x02", 2)).Bytes());
  }
  id = 100;
  for (const char* tag : tags) {
    CTxWidget* label = CTxWidget::CreateFromResource(++id, &file, nullptr);
    ASSERT_NE(label, nullptr) << tag;
    EXPECT_EQ(label->GetPixelSize(), 0) << tag;
    EXPECT_EQ(label->GetPointSize(), 0.0f) << tag;
    delete label;
  }
}

// A list that cannot be found costs one message box, not the label: it keeps the text of its own
// chunk and that text's width.
TEST_F(TxWidgetTest, AMissingTextListIsReportedAndTheLabelStillLaidOut) {
  CTxWidget* label = Load(BoxLabel(u"AB").String("txls", u"Missing"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetWidth(), 13);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(u"TxWidget text list failed."), std::u16string::npos);
  delete label;
}

TEST_F(TxWidgetTest, AListIndexAtTheCountKeepsTheChunksText) {
  const char16_t entry[] = u"X";
  const int32_t header[] = {0, 1};
  // The entry is written with its terminating zero, which sizeof counts.
  AddRecord(kResourceTypeTextList, 70, u"Choices",
            std::string(reinterpret_cast<const char*>(header), 8) +
                std::string(reinterpret_cast<const char*>(entry), sizeof entry));
  // The list has one entry, so index 1 is just past its end. The text stays "AB", the index reads
  // 0 and no box is shown.
  CTxWidget* label = Load(BoxLabel(u"AB").String("txls", u"Choices").Int("txlx", 1));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), u"AB");
  EXPECT_EQ(label->GetTextIndex(), 0);
  EXPECT_TRUE(boxes.boxes.empty());
  delete label;
}

TEST_F(TxWidgetTest, DamagedBlocksFailWithTheirChunksText) {
  struct Case {
    std::string block;
    const char16_t* report;
  } cases[] = {
      // A block size beyond the record is refused before anything is read.
      {CWidgetBlock().String("text", u"AB").Bytes().substr(0, 10), u"Error setting widget memfile size"},
      {CWidgetBlock().Int("zzzz", 1).Bytes(), u"Unrecognised chunk in widget."},
  };
  // The writer writes where the stream stands: every record comes first.
  int id = 80;
  for (const Case& c : cases) AddRecord(kWidgetTypeText, ++id, u"", c.block);
  id = 80;
  for (const Case& c : cases) {
    // Emptied for each case, so that the first box belongs to the load that follows.
    boxes.boxes.clear();
    EXPECT_EQ(CTxWidget::CreateFromResource(++id, &file, nullptr), nullptr);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes[0].text.find(c.report), std::u16string::npos);
  }
}

}  // namespace
