/*
 * Checks where a text-and-image widget puts its label and how it reads its chunks. The fixture
 * adds the font record before it opens the resource file. Each load appends one more record to
 * that file and reads it back through the same widget, so a test can load several blocks in turn.
 */
#include "framework/text/widgets/TxImWidget.h"

#include <gtest/gtest.h>

#include "framework/base/Result.h"
#include "tests/framework/text/FontTesting.h"
#include "framework/widgets/WidgetBlockWriter.h"

namespace {

// Text-and-image widgets of 100 x 40 in the box font, whose "AB" is 13 x 12.
class TxImWidgetTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    AddFontRecord(u"Box", BoxFontBdf());
    OpenFontFile();
    widget.SetSize(100.0f, 40.0f, 0);
  }
  // Writes the block as a record at the file's end and reads it.
  int Load(const CWidgetBlock& block) {
    file.SeekToEnd();
    // The id goes up with each load, so the seek finds the record just written and not an earlier
    // one.
    AddRecord(kWidgetTypeTextImage, ++m_id, u"", block.Bytes());
    if (const int result = widget.SeekById(kWidgetTypeTextImage, m_id, &file)) return result;
    return widget.ReadDataBlock(&file);
  }
  static CWidgetBlock BoxField(const std::u16string& text) {
    return CWidgetBlock().String("font", u"Box").Float("fsiz", 10.0f).String("text", text);
  }

  CTxImWidget widget;

 private:
  int m_id = 90;
};

TEST_F(TxImWidgetTest, TheLabelIsTheOnlyChildCentredOnTheImage) {
  CWidget other;
  EXPECT_EQ(widget.AddChild(&other, 0), 0);
  // AddChild answers 0 yet adds nothing.
  EXPECT_EQ(widget.GetChildCount(), 1);
  EXPECT_EQ(widget.GetChildAt(0), &widget.GetLabel());
  ASSERT_EQ(widget.SetFontName(u"Box", 0, 0), 0);
  ASSERT_EQ(widget.SetPixelSize(10, 0, 0), 0);
  ASSERT_EQ(widget.SetText(u"AB", 1, 0), 0);
  // Across, (100 - 13) / 2 = 43.5 becomes 44; down, (40 - 12) / 2 = 14.
  EXPECT_EQ(widget.GetLabel().GetFrame(), tCRect(44, 14, 57, 26));
}

TEST_F(TxImWidgetTest, AFractionalPixelSizeIsRounded) {
  ASSERT_EQ(Load(CWidgetBlock().String("font", u"Box").Float("fsiz", 12.6f)), 0);
  EXPECT_EQ(widget.GetPixelSize(), 13);
}

TEST_F(TxImWidgetTest, PlacementWordsPlaceTheLabel) {
  struct Case {
    const char16_t* word;
    // Right is 100 - 13 = 87. The words are case-sensitive: "Right" gives 0, not the 44 left by
    // the case before it.
    int left;
  } cases[] = {{u"left", 0}, {u"right", 87}, {u"centre", 44}, {u"center", 44}, {u"Right", 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(Load(BoxField(u"AB").String("fjst", c.word)), 0);
    ASSERT_EQ(widget.UpdateLayout(0), 0);
    EXPECT_EQ(widget.GetLabel().GetFrame().left, c.left) << tCString(c.word).ToNarrow();
  }
}

TEST_F(TxImWidgetTest, AMissingTextListIsReportedAndTheLoadSucceeds) {
  EXPECT_EQ(Load(BoxField(u"AB").String("txls", u"Missing")), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(u"TxImWidget text list failed."), std::u16string::npos);
  EXPECT_EQ(widget.GetText(), u"AB");
}

TEST_F(TxImWidgetTest, WrapIsNoChunkOfThisWidget) {
  // Unlike a missing text list, an unknown chunk fails the load.
  EXPECT_EQ(Load(BoxField(u"AB").Int("txwr", 1)), kResultBadParameter);
}

}  // namespace
