/*
 * Checks how CWidget reads a data block: chunk by chunk into geometry, flags, user values and
 * children, with a result code and a message box when the block is damaged. Tests write their
 * records first, finish the file, and then load by id or name. Sizes and positions that depend on
 * a parent are checked after the loaded widget has been added to a recording root of 400 x 300.
 * Bad chunks are also fed straight to the chunk parser, without a file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/widgets/CoWidget.h"
#include "tests/framework/widgets/WidgetLoadTesting.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

using Widget = std::unique_ptr<CWidget>;

class WidgetDataBlockTest : public WidgetLoadTest {
 protected:
  // The block as record "W", loaded and put under a 400 x 300 parent.
  CWidget* LoadUnderParent(const CWidgetBlock& block) {
    // The file is finished here, so a test adds any other record before this call and loads one
    // block through it. A failed load returns null and leaves the parent empty.
    AddWidget(kWidgetTypePlain, 1, u"W", block);
    FinishFile();
    CWidget* widget = CWidget::CreateFromResourceName(u"W", &file, nullptr);
    if (widget) EXPECT_EQ(parent.AddChild(widget, 0), 0);
    return widget;
  }
  CRecordingRoot parent{400, 300};
};

TEST_F(WidgetDataBlockTest, GeometryChunksPlaceTheWidgetInItsParent) {
  // With 'xszr' 1 the width is a share of the parent's: 0.5 of 400 is 200. With 2 it is what the
  // parent has left: 400 - 20 = 380. In the last case the right edge lies 10 inside the parent's,
  // at 390, so a width of 40 starts at 350; the height of 20 is centred at (300 - 20) / 2 = 140.
  struct Case {
    CWidgetBlock block;
    tCRect frame;
    int visible;
  } cases[] = {
      {CWidgetBlock().Float("xpos", 10).Float("ypos", 20).Float("xsiz", 100).Float("ysiz", 50)
           .Int("vsbl", 1),
       {10, 20, 110, 70}, 1},
      // Only 1 is on.
      {CWidgetBlock().Float("xsiz", 10).Float("ysiz", 10).Int("vsbl", 2), {0, 0, 10, 10}, 0},
      {CWidgetBlock().Int("xszr", 1).Float("xsiz", 0.5f).Float("ysiz", 5), {0, 0, 200, 5}, 0},
      {CWidgetBlock().Int("xszr", 2).Float("xsiz", 20).Float("ysiz", 5), {0, 0, 380, 5}, 0},
      // The far-edge and centring flags; a later chunk overrides an earlier one.
      {CWidgetBlock().Float("xsiz", 40).Float("ysiz", 20).Int("xpsd", 1).Int("xgrd", 1)
           .Int("ycnt", 1).Float("xpos", 99).Float("xpos", 10),
       {350, 140, 390, 160}, 0},
  };
  int id = 0;
  // The ids follow the order of the cases from 1, and the loop below counts the same way.
  for (Case& c : cases) AddWidget(kWidgetTypePlain, ++id, u"", c.block);
  FinishFile();
  id = 0;
  for (const Case& c : cases) {
    CWidget* widget = CWidget::CreateFromResource(++id, &file, nullptr);
    ASSERT_NE(widget, nullptr) << id;
    ASSERT_EQ(parent.AddChild(widget, 0), 0);
    EXPECT_EQ(widget->GetFrame(), c.frame) << id;
    EXPECT_EQ(widget->IsVisible(), c.visible) << id;
    EXPECT_EQ(widget->GetId(), id);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(WidgetDataBlockTest, FlagsAndEventBits) {
  // The value 300 for 'opct' is above a byte, which shows that the number is neither cut nor
  // turned into a 0 or 1. The last four chunks have to be accepted for the load to succeed.
  CWidget* widget = LoadUnderParent(
      CWidgetBlock().Int("actv", 0).Int("focs", 0).Int("oblt", 1).Int("opac", 128)
          .Int("opct", 300).Int("prop", 0).Int("sipr", 1).Int("lbdn", 1).Int("mswh", 1)
          .Int("kydn", 1).Int("kyup", 2).Int("timr", 1).Int("autt", 7).Int("tfpt", 7)
          .Int("ttrg", 7).Int("ttrt", 7));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->IsActive(), 0);
  EXPECT_EQ(widget->IsFocusable(), 0);
  EXPECT_EQ(widget->IsOpaque(), 1);
  // The notification bit in the mask expected below comes from no chunk: the widget has it from
  // the start.
  EXPECT_EQ(widget->GetOpacity(), 128);
  EXPECT_EQ(widget->IsHitTestable(), 300) << "stored as read";
  EXPECT_EQ(widget->GetPropagateOpacity(), 0);
  EXPECT_EQ(widget->IsKeptInParent(), 1);
  // 'kyup' 2 turned off the key bit 'kydn' had turned on.
  EXPECT_EQ(widget->GetEventMask(),
            kEventNotification | kEventLeftButton | kEventWheel | kEventTimer);
}

TEST_F(WidgetDataBlockTest, UserValues) {
  float half = 1.5f;
  int32_t bits = 0;
  // A real user value is kept as the bit pattern of its float, so the expected integer is made by
  // copying the bytes, not by converting 1.5 to 1.
  std::memcpy(&bits, &half, 4);
  CWidget* widget = LoadUnderParent(
      CWidgetBlock().String("usrd", u"3|int|0x10").String("usrd", u"2|real|1.5"));
  ASSERT_NE(widget, nullptr);
  // The integer is read with its prefix: 0x10 is 16.
  EXPECT_EQ(widget->GetUserValue(3), 16);
  EXPECT_EQ(widget->GetUserValue(2), bits);

  // An index that is too high or negative gets its own message. A text with fewer than three parts
  // fails with 2 for two parts and with 1 when it is empty.
  struct Case {
    std::u16string text;
    int result;
    const char16_t* report;
  } refused[] = {
      {u"9|int|1", kResultBadParameter, u"Widget usrd index too high."},
      {u"-1|int|1", kResultBadParameter, u"Widget usrd index too high."},
      {u"1|text|a", kResultBadParameter, u"Widget usrd."},
      {u"1|int", 2, u"Widget usrd."},
      {u"", 1, u"Widget usrd."},
  };
  for (const Case& c : refused) {
    boxes.boxes.clear();
    CWidget plain;
    // The chunk is built by hand: the characters, then a 16-bit zero to end them. Writing leaves
    // the stream at its end, so it is rewound before the parser reads.
    tCMemFile chunk;
    chunk.WriteString(tCString(c.text.c_str()), 0);
    chunk.WriteUInt16(0);
    chunk.SeekToStart();
    CWidget::CWidgetDataHolder holder;
    EXPECT_EQ(plain.ParseDataChunk(ChunkTag('u', 's', 'r', 'd'), &chunk, holder), c.result);
    EXPECT_TRUE(Reported(c.report)) << std::string(c.text.begin(), c.text.end());
  }
}

TEST_F(WidgetDataBlockTest, ChildrenComeInListOrderWithTheLastInFront) {
  AddWidget(kWidgetTypePlain, 1, u"Pane",
            CWidgetBlock().Float("xsiz", 200).Float("ysiz", 100)
                .Children({{u"A", kWidgetTypeComposite}, {u"B", kWidgetTypePlain}}));
  AddWidget(kWidgetTypeComposite, 2, u"A", CWidgetBlock().Float("xsiz", 0.5f).Int("xszr", 1));
  AddWidget(kWidgetTypePlain, 3, u"B", CWidgetBlock().Int("vsbl", 1));
  FinishFile();
  Widget pane(CWidget::CreateFromResourceName(u"Pane", &file, nullptr));
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->GetChildCount(), 2);
  // Index 0 is the front. B is last in the list and so comes first here, with A behind it.
  EXPECT_EQ(pane->GetChildAt(0)->GetName(), tCString(u"B"));
  EXPECT_EQ(pane->GetChildAt(0)->GetId(), 3);
  CWidget* a = pane->GetChildAt(1);
  EXPECT_EQ(a->GetTypeCode(), kWidgetTypeComposite);
  // The loaded root is laid out by its owner, and its children with it.
  ASSERT_EQ(parent.AddChild(pane.get(), 0), 0);
  // Half of the pane's width of 200, which A can take once the pane itself has been laid out.
  EXPECT_EQ(a->GetWidth(), 100);
  // The pane is still owned by its unique_ptr, and the parent outlives it; it is detached so that
  // the parent holds no pointer to a deleted widget.
  parent.DetachChild(pane.get(), 0);
}

TEST_F(WidgetDataBlockTest, DamagedBlocksFailWithTheChunksTextAndResult) {
  const std::string cut = CWidgetBlock().Float("xpos", 1).Bytes();
  // What follows the four-byte size, less two bytes of the float. The block is rebuilt with this
  // as its size, so size and data agree and the load fails at the value rather than at the size.
  const int32_t shorter = static_cast<int32_t>(cut.size()) - 4 - 2;
  const int32_t negative = -8;
  struct Case {
    std::string block;
    int result;
    const char16_t* report;
  } cases[] = {
      {std::string(reinterpret_cast<const char*>(&shorter), 4) + cut.substr(4, shorter),
       kResultReadWriteFailed, u"Widget xpsp."},
      {CWidgetBlock().Int("vsbl", 1).Raw("opac", "ab").Bytes(), kResultReadWriteFailed,
       u"Widget opac."},
      {CWidgetBlock().Raw("hier", std::string("\1\0\0\0A\0", 6)).Bytes(), kResultReadWriteFailed,
       u"Widget hierarchy names."},
      {CWidgetBlock().Int("zzzz", 1).Bytes(), kResultBadParameter,
       u"Unrecognised chunk in widget."},
      {std::string(reinterpret_cast<const char*>(&negative), 4), kResultReadWriteFailed,
       u"Error setting widget memfile size"},
      // A block of size 0 still needs its first tag.
      {CWidgetBlock().Bytes(), kResultReadWriteFailed, u"Error reading widget data chunk type."},
  };
  int id = 0;
  for (const Case& c : cases) AddRecord(kWidgetTypePlain, ++id, u"", c.block);
  FinishFile();
  id = 0;
  for (const Case& c : cases) {
    boxes.boxes.clear();
    CWidget widget;
    // Loading into an existing widget returns the result code, where creating one would give just
    // a null pointer.
    EXPECT_EQ(widget.LoadFromResourceId(++id, &file, nullptr), c.result) << id;
    EXPECT_TRUE(Reported(c.report)) << id;
  }
}

TEST_F(WidgetDataBlockTest, AHierarchyThatContainsItselfEndsAtItsDepthBound) {
  // The record names itself as its child, so each level loads the same block again until the depth
  // bound stops it.
  AddWidget(kWidgetTypePlain, 1, u"Loop", CWidgetBlock().Children({{u"Loop", kWidgetTypePlain}}));
  FinishFile();
  CWidget widget;
  // The level past the bound fails with 24; each level above with 23, as
  // for any child that cannot be made.
  EXPECT_EQ(widget.LoadFromResourceName(u"Loop", &file, nullptr), kResultResourceReadFailed);
  EXPECT_TRUE(Reported(u"Error constructing widget hierarchy."));
  // The failed child is not left behind in the widget.
  EXPECT_EQ(widget.GetChildCount(), 0);
}

}  // namespace
