#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "framework/base/CmdTarget.h"
#include "framework/base/Result.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/text/widgets/TableWidget.h"
#include "framework/widgets/PlotPixel.h"
#include "framework/widgets/WidgetBlockWriter.h"
#include "tests/framework/text/widgets/TxEdWidgetTesting.h"

namespace {

// Hears the table's notifications; answers pressed with its word.
class TableLog : public tCCmdTarget {
 public:
  int OnNotify(uint32_t code, tCCmdTarget*, int64_t) override {
    codes.push_back(code);
    return code == CTableWidget::kCellPressed ? pressedAnswer : 0;
  }
  int Count(uint32_t code) const {
    int n = 0;
    for (uint32_t c : codes) n += c == code ? 1 : 0;
    return n;
  }
  std::vector<uint32_t> codes;
  int pressedAnswer = 0;
};

// A 100 x 40 table of rows 10 pixels high under a 200 x 100 backdrop, in
// the box font.
class TableWidgetTest : public EditFieldTest {
 protected:
  void SetUp() override {
    EditFieldTest::SetUp();
    table = new CTableWidget();
    ASSERT_EQ(backdrop.AddChild(table, 0), 0);
    table->SetVisible(1, 0);
    CTextRenderer style;
    style.SetFaceName(u"Box");
    style.SetPixelSize(10);
    ASSERT_EQ(table->SetTextStyle(style, 0), 0);
    ASSERT_EQ(table->SetSelectedTextStyle(style, 0), 0);
    ASSERT_EQ(table->SetSize(100.0f, 40.0f, 0), 0);
    ASSERT_EQ(table->SetRowHeight(10, 0), 0);
    table->SetTextShadow(0);
    table->SetImageShadow(0);
    table->SetNotificationTarget(&log);
  }
  void AddRows(int count) {
    for (int i = 0; i < count; ++i) ASSERT_EQ(table->AppendRow(0), 0);
  }
  int PressRow(int row, bool control = false) {
    app.control = control;
    CWidget* handled = nullptr;
    const int result = table->OnLeftDown(&handled, {5, row * 10 + 5 - table->GetScrollY()});
    app.control = 0;
    return result;
  }
  std::vector<int> Selected() const {
    std::vector<int> rows;
    for (int r = table->NextSelectedRow(0); r >= 0; r = table->NextSelectedRow(r + 1))
      rows.push_back(r);
    return rows;
  }

  CTableWidget* table = nullptr;
  TableLog log;
};

TEST_F(TableWidgetTest, AWidthZeroColumnFollowsTheWidgetAndANewColumnStartsAtZero) {
  EXPECT_EQ(table->GetColumnWidth(0), 100);
  ASSERT_EQ(table->SetSize(150.0f, 40.0f, 0), 0);
  EXPECT_EQ(table->GetColumnWidth(0), 150);
  EXPECT_EQ(table->ColumnAt(149), 0);
  EXPECT_EQ(table->ColumnAt(150), -1);
  ASSERT_EQ(table->AddColumn(30, 1, 0), 0);
  EXPECT_EQ(table->GetColumnWidth(0), 0);
  EXPECT_EQ(table->ColumnLeft(1), 0);
  EXPECT_EQ(log.Count(CTableWidget::kColumnsChanged), 2);
}

TEST_F(TableWidgetTest, RowGeometryAboveTheFirstRowAndAtTheEdges) {
  AddRows(10);
  EXPECT_EQ(table->RowAt(-9), 0);  // truncated towards zero
  EXPECT_EQ(table->RowAt(-10), -1);
  ASSERT_EQ(table->SetScrollY(9, 0), 0);
  // Row 0 shows only its last line: not visible.
  EXPECT_EQ(table->IsRowVisible(0), 0);
  EXPECT_EQ(table->IsRowVisible(1), 1);
  // A height below 1 is taken as 1.
  ASSERT_EQ(table->SetRowHeight(0, 0), 0);
  EXPECT_EQ(table->GetRowHeight(), 1);
  EXPECT_EQ(table->RowAt(5), 5 + table->GetScrollY());
}

TEST_F(TableWidgetTest, ScrollingStopsAtTheLimitAndStillNotifies) {
  AddRows(10);
  ASSERT_EQ(table->SetScrollY(1000, 0), 0);
  EXPECT_EQ(table->GetScrollY(), 60);
  ASSERT_EQ(table->SetScrollY(1000, 0), 0);
  EXPECT_EQ(log.Count(CTableWidget::kScrolled), 2);
  EXPECT_FLOAT_EQ(table->GetScrollFraction(-1), 1.0f);
  ASSERT_EQ(table->ScrollToFraction(0.5f, -1, 0), 0);
  EXPECT_EQ(table->GetScrollY(), 30);
  EXPECT_FLOAT_EQ(table->GetScrollFraction(-1), 0.5f);
  // Content shorter than the widget never scrolls.
  ASSERT_EQ(table->DeleteAllRows(0), 0);
  AddRows(2);
  ASSERT_EQ(table->SetScrollY(5, 0), 0);
  EXPECT_EQ(table->GetScrollY(), 0);
}

TEST_F(TableWidgetTest, ATrackPointScrollsByItsFractionOfTheTrack) {
  AddRows(10);
  const struct {
    int y;
    int scrollY;
  } cases[] = {{50, 30}, {100, 60}, {250, 60}, {0, 0}, {-20, 0}, {25, 15}};
  // A track from 20 to 120.
  for (const auto& c : cases) {
    ASSERT_EQ(table->ScrollToTrackPoint(120, 20, tCPoint(3, c.y), 0), 0);
    EXPECT_EQ(table->GetScrollY(), c.scrollY) << c.y;
  }
  EXPECT_EQ(log.Count(CTableWidget::kScrolled), 6);
  // An empty track is refused and moves nothing.
  ASSERT_EQ(table->ScrollToTrackPoint(40, 20, tCPoint(3, 10), 0), 0);
  EXPECT_EQ(table->ScrollToTrackPoint(20, 20, tCPoint(3, 10), 0), kResultBadParameter);
  EXPECT_EQ(table->GetScrollY(), 30);
  EXPECT_EQ(log.Count(CTableWidget::kScrolled), 7);
}

TEST_F(TableWidgetTest, AppendedRowsTakeTheTextColourInsertedOnesAreBlack) {
  table->SetTextColour(0xFF3366AAu, 0, 0);
  AddRows(1);
  ASSERT_EQ(table->InsertRow(0, 0), 0);
  EXPECT_EQ(table->GetRow(0)->rowColour, 0xFF000000u);
  EXPECT_EQ(table->GetRow(1)->rowColour, 0xFF3366AAu);
  uint32_t colour = 0;
  EXPECT_EQ(table->GetRowCellColour(1, &colour), 0);
  EXPECT_EQ(colour, 0xFF3366AAu);
  EXPECT_EQ(table->GetRowCellColour(2, &colour), kResultFailure);
}

TEST_F(TableWidgetTest, ControlPressesToggleWithMultiSelectAndReplaceWithout) {
  AddRows(4);
  ASSERT_EQ(PressRow(1), 0);
  ASSERT_EQ(PressRow(3, true), 0);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  ASSERT_EQ(PressRow(1, true), 0);
  EXPECT_EQ(Selected(), (std::vector<int>{3}));
  ASSERT_EQ(table->SetMultiSelect(0, 0), 0);
  ASSERT_EQ(PressRow(2, true), 0);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
  EXPECT_EQ(log.Count(CTableWidget::kCellActivated), 4);
}

TEST_F(TableWidgetTest, MultiSelectOffKeepsTheFirstSelectedRow) {
  AddRows(6);
  ASSERT_EQ(table->SelectRow(2, 0), 0);
  ASSERT_EQ(table->SelectRow(5, 0), 0);
  ASSERT_EQ(table->SetMultiSelect(0, 0), 0);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
}

TEST_F(TableWidgetTest, ACellPressedAnsweredTwoEndsThePressQuietly) {
  AddRows(2);
  log.pressedAnswer = kResultHandled;
  EXPECT_EQ(PressRow(1), 0);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(log.Count(CTableWidget::kCellActivated), 0);
  EXPECT_EQ(log.Count(CTableWidget::kSelectionChanged), 0);
}

TEST_F(TableWidgetTest, RowsDrawTheirBackgroundsSelectionAndGridLines) {
  AddRows(2);
  table->SetColour(0xFF202020u, 0);
  table->SetSelectionColour(0xFF0000FFu, 0);
  ASSERT_EQ(table->SelectRow(1, 0), 0);
  CImage target(100, 40);
  ASSERT_EQ(table->OnDraw({0, 0, 100, 40}, &target, 255), 0);
  EXPECT_EQ(PixelAt(target, 50, 0), 0xFFFFFFFFu);   // row 0, even
  EXPECT_EQ(PixelAt(target, 50, 12), 0xFF0000FFu);  // row 1, selected
  EXPECT_EQ(PixelAt(target, 50, 25), 0xFFFFFFFFu);  // the stripes go on below
  EXPECT_EQ(PixelAt(target, 50, 35), 0xFF202020u);
  // The grid: a row's last line, none below the rows.
  const uint32_t grid = PixelAt(target, 50, 9);
  EXPECT_NE(grid, 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(target, 50, 29), 0xFFFFFFFFu);
}

TEST_F(TableWidgetTest, AFadeInWithoutAFadeOutRampsOnlyTheStart) {
  AddRows(1);
  ASSERT_EQ(table->SetCellPadding(0, 0), 0);
  ASSERT_EQ(table->SetColumnFadeIn(0, 4, 0), 0);
  ASSERT_EQ(table->SetCellText(0, 0, u"WWWWWWWWWWWWWWWWW", 0), 0);
  CImage& content = table->GetContentImage();
  const uint32_t first = PixelAt(content, 0, 2) >> 24;
  const uint32_t inside = PixelAt(content, 7, 2) >> 24;
  EXPECT_LT(first, inside);
  EXPECT_EQ(inside, 255u);
  // Without a fade out the last pixel keeps its full coverage.
  EXPECT_EQ(PixelAt(content, 99, 2) >> 24, 255u);
}

TEST_F(TableWidgetTest, ScrollingOneRowMovesThePixelsAndDrawsOneStrip) {
  AddRows(10);
  for (int r = 0; r < 10; ++r)
    ASSERT_EQ(table->SetCellText(r, 0, r % 2 ? u"A" : u"", 0), 0);
  CImage& content = table->GetContentImage();
  // Row 1 holds a box at the padding; row 0 is empty.
  ASSERT_EQ(PixelAt(content, 9, 12) >> 24, 255u);
  ASSERT_EQ(PixelAt(content, 9, 2) >> 24, 0u);
  ASSERT_EQ(table->ScrollDownRow(0), 0);
  EXPECT_EQ(PixelAt(content, 9, 2) >> 24, 255u);   // moved up
  EXPECT_EQ(PixelAt(content, 9, 12) >> 24, 0u);
  EXPECT_EQ(PixelAt(content, 9, 32) >> 24, 0u);    // the new strip: row 4, empty
  ASSERT_EQ(table->ScrollDownRow(0), 0);
  EXPECT_EQ(PixelAt(content, 9, 32) >> 24, 255u);  // row 5
}

// A table of two columns, shadows, fades and selected rows, filled the
// same way for the one that scrolls and for the one drawn from scratch.
void FillForScrolling(CTableWidget& table) {
  table.SetTextShadow(1);
  ASSERT_EQ(table.AddColumn(40, 1, 0), 0);
  ASSERT_EQ(table.SetColumnWidth(0, 60, 0), 0);
  ASSERT_EQ(table.SetColumnFadeOut(0, 12, 0), 0);
  ASSERT_EQ(table.SetColumnAlignment(1, 1, 0), 0);
  for (int r = 0; r < 37; ++r) {
    ASSERT_EQ(table.AppendRow(0), 0);
    ASSERT_EQ(table.SetCellText(r, 0, tCString(u"AAAAAAAAAA").Left(r % 11), 0), 0);
    ASSERT_EQ(table.SetCellText(r, 1, tCString(u"AAAA").Left(r % 5), 0), 0);
    if (r % 7 == 3) {
      ASSERT_EQ(table.SelectRow(r, 0), 0);
    }
  }
}

// Scrolling keeps the pixels already drawn and draws only what comes into
// view: after every move, by less than a row, by rows, by the view's
// height or more, past either end and back, the content and the painted
// view are those of a table drawn at that place from scratch.
TEST_F(TableWidgetTest, ScrolledThenDrawnEqualsDrawnFromScratch) {
  ASSERT_NO_FATAL_FAILURE(FillForScrolling(*table));
  ASSERT_EQ(table->DrawCells({0, 0, 100, 40}), 0);
  struct SMove {
    int delta;
    int scrollY;
  };
  const SMove moves[] = {{1, 1},   {3, 4},    {-2, 2},  {10, 12},  {9, 21},    {39, 60},
                         {40, 100}, {41, 141}, {95, 236}, {-40, 196}, {1000, 330}, {-7, 323},
                         {-1000, 0}, {5, 5},   {-5, 0}};
  for (const SMove& move : moves) {
    ASSERT_EQ(table->SetScrollY(table->GetScrollY() + move.delta, 0), 0);
    ASSERT_EQ(table->GetScrollY(), move.scrollY) << move.delta;
    CTableWidget fresh;
    fresh.SetVisible(1, 0);
    CTextRenderer style;
    table->GetTextStyle(style);
    ASSERT_EQ(fresh.SetTextStyle(style, 0), 0);
    ASSERT_EQ(fresh.SetSelectedTextStyle(style, 0), 0);
    ASSERT_EQ(fresh.SetSize(100.0f, 40.0f, 0), 0);
    ASSERT_EQ(fresh.SetRowHeight(10, 0), 0);
    ASSERT_NO_FATAL_FAILURE(FillForScrolling(fresh));
    ASSERT_EQ(fresh.SetScrollY(move.scrollY, 0), 0);
    ASSERT_EQ(fresh.DrawCells({0, 0, 100, 40}), 0);
    CImage scrolledView(100, 40);
    CImage freshView(100, 40);
    ASSERT_EQ(table->OnDraw({0, 0, 100, 40}, &scrolledView, 255), 0);
    ASSERT_EQ(fresh.OnDraw({0, 0, 100, 40}, &freshView, 255), 0);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 100; ++x) {
        ASSERT_EQ(PixelAt(table->GetContentImage(), x, y), PixelAt(fresh.GetContentImage(), x, y))
            << "content at " << x << ", " << y << " after " << move.delta << " to " << move.scrollY;
        ASSERT_EQ(PixelAt(scrolledView, x, y), PixelAt(freshView, x, y))
            << "view at " << x << ", " << y << " after " << move.delta << " to " << move.scrollY;
      }
  }
}

// An opaque image of one colour.
CImage* FilledImage(int width, int height, uint32_t colour) {
  auto* image = new CImage(width, height);
  uint8_t* pixels = nullptr;
  if (image->LockAllPixels(&pixels) == 0) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        reinterpret_cast<uint32_t*>(pixels)[y * image->GetPitchElements() + x] = colour;
    image->UnlockAllPixels();
  }
  return image;
}

TEST_F(TableWidgetTest, ImagesAreScaledDownToFitAndNeverUp) {
  AddRows(2);
  ASSERT_EQ(table->SetColumnKind(0, 1, 0), 0);
  EXPECT_EQ(table->SetCellText(0, 0, u"x", 0), kResultBadParameter);
  // 40 x 20 into the 92 x 10 cell image: half size, at the padding.
  ASSERT_EQ(table->SetCellImage(0, 0, FilledImage(40, 20, 0xFFFF0000u), 0), 0);
  CImage& content = table->GetContentImage();
  EXPECT_EQ(PixelAt(content, 8 + 10, 5), 0xFFFF0000u);
  EXPECT_NE(PixelAt(content, 8 + 18, 5), 0u);
  EXPECT_EQ(PixelAt(content, 8 + 20, 5), 0u);
  // 4 x 4 keeps its size, centred in the row.
  CImage* small = FilledImage(4, 4, 0xFF00FF00u);
  small->SetPooled(1);
  ASSERT_EQ(table->SetCellImage(1, 0, small, 0), 0);
  // The cell's own image given again stays.
  small->SetPooled(0);
  ASSERT_EQ(table->SetCellImage(1, 0, small, 0), 0);
  small->SetPooled(1);
  EXPECT_EQ(PixelAt(content, 8, 13), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(content, 8 + 3, 16), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(content, 8, 12), 0u);
  EXPECT_EQ(PixelAt(content, 8 + 4, 13), 0u);
  // Back to text: the owned image goes, the pooled one stays its pool's.
  ASSERT_EQ(table->SetColumnKind(0, 0, 0), 0);
  EXPECT_EQ(table->GetCellText(1, 0), nullptr);
  EXPECT_EQ(small->GetWidth(), 4);
  delete small;
}

TEST_F(TableWidgetTest, AShadowFallsUnderTheTextWhereTheOffsetLeavesRoom) {
  AddRows(1);
  ASSERT_EQ(table->SetShadowColour(0xFF000000u, 0), 0);
  ASSERT_EQ(table->SetCellText(0, 0, u"A", 0), 0);
  CImage& content = table->GetContentImage();
  // The box covers x 8 to 12; right of it nothing without a shadow.
  EXPECT_EQ(PixelAt(content, 13, 4) >> 24, 0u);
  table->SetTextShadow(1);
  EXPECT_EQ(PixelAt(content, 10, 4) >> 24, 255u);
  EXPECT_GT(PixelAt(content, 13, 4) >> 24, 0u);
  EXPECT_EQ(PixelAt(content, 13, 4) & 0xFFFFFF, 0u);
  // A negative offset casts it up and to the left, under the whole text.
  ASSERT_EQ(table->SetShadowOffset({-4, 0}, 0), 0);
  EXPECT_GT(PixelAt(content, 4, 4) >> 24, 0u);
  EXPECT_EQ(PixelAt(content, 13, 4) >> 24, 0u);
  // An offset as tall as the row leaves no area: the cell stays empty.
  ASSERT_EQ(table->SetShadowOffset({0, 10}, 0), 0);
  EXPECT_EQ(PixelAt(content, 10, 4), 0u);
}

TEST_F(TableWidgetTest, TheRowUnderThePointerTakesTheHoverColour) {
  AddRows(3);
  table->SetColour(0xFFFFFFFFu, 0);
  table->SetHoverTracking(1, 0);
  table->SetHoverColour(0xFF00FF00u, 0);
  table->SetSelectionColour(0xFF0000FFu, 0);
  backdrop.SetHoverTracking(1);
  app.cursor = {50, 15};
  backdrop.UpdateHover();
  ASSERT_EQ(table->OnTick(), 0);
  EXPECT_EQ(table->GetHoverRow(), 1);
  CImage target(100, 40);
  ASSERT_EQ(table->OnDraw({0, 0, 100, 40}, &target, 255), 0);
  EXPECT_EQ(PixelAt(target, 50, 12), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(target, 50, 2), 0xFFFFFFFFu);
  // A selected row under the pointer keeps the selection colour.
  ASSERT_EQ(table->SelectRow(1, 0), 0);
  ASSERT_EQ(table->OnDraw({0, 0, 100, 40}, &target, 255), 0);
  EXPECT_EQ(PixelAt(target, 50, 12), 0xFF0000FFu);
  // Off the table: no hover row.
  app.cursor = {150, 90};
  backdrop.UpdateHover();
  ASSERT_EQ(table->OnTick(), 0);
  EXPECT_EQ(table->GetHoverRow(), CTableWidget::kNoHoverRow);
}

TEST_F(TableWidgetTest, TheWheelScrollsByItsStepOfRows) {
  AddRows(20);
  CWidget* handled = nullptr;
  ASSERT_EQ(table->ScrollByWheel(&handled, -120, 0), 0);
  EXPECT_EQ(handled, table);
  EXPECT_EQ(table->GetScrollY(), 40);
  table->SetWheelStep(1);
  ASSERT_EQ(table->ScrollByWheel(&handled, 120, 0), 0);
  EXPECT_EQ(table->GetScrollY(), 30);
  // Over another widget that takes the focus, the wheel is that widget's.
  backdrop.SetHoverTracking(1);
  ASSERT_EQ(field->SetPosition(110.0f, 10.0f, 0), 0);
  app.cursor = {120, 15};
  backdrop.UpdateHover();
  ASSERT_EQ(backdrop.GetHoverWidget(), field);
  handled = nullptr;
  ASSERT_EQ(table->ScrollByWheel(&handled, 120, 0), 0);
  EXPECT_EQ(handled, nullptr);
  EXPECT_EQ(table->GetScrollY(), 30);
}

TEST_F(TableWidgetTest, ATableBlockTakesTheCompositeChunksButNoBorderOrGlow) {
  file.SeekToEnd();
  AddRecord(kWidgetTypeTable, 60, u"Grid", CWidgetBlock().Int("colr", static_cast<int32_t>(0xFF112233u)).Bytes());
  AddRecord(kWidgetTypeTable, 61, u"Bordered", CWidgetBlock().Raw("brde", std::string(52, '\0')).Bytes());
  CTableWidget grid;
  ASSERT_EQ(grid.LoadFromResourceName(u"Grid", &file, nullptr), 0);
  EXPECT_EQ(grid.GetColour(), 0xFF112233u);
  CTableWidget bordered;
  EXPECT_NE(bordered.LoadFromResourceName(u"Bordered", &file, nullptr), 0);
  bool unrecognised = false;
  for (const auto& box : headless.GetMessageBoxes().GetAsked())
    unrecognised = unrecognised || box.text.find(u"Unrecognised chunk in widget.") != std::u16string::npos;
  EXPECT_TRUE(unrecognised);
}

// Every pixel of the content image set to the value.
void FillContent(CTableWidget& table, uint32_t value) {
  CImage& content = table.GetContentImage();
  for (int y = 0; y < content.GetHeight(); ++y)
    for (int x = 0; x < content.GetWidth(); ++x) {
      uint8_t* pixels = nullptr;
      ASSERT_EQ(content.LockAllPixels(&pixels), 0);
      reinterpret_cast<uint32_t*>(pixels)[static_cast<size_t>(y) * content.GetPitchElements() + x] =
          value;
      content.UnlockAllPixels();
    }
}

// Drawing cells leaves uncleared only what shadowed text cells replace: over
// stale pixels it gives what it gives over a cleared content image, for one
// column and for columns side by side or with a gap, for offsets that leave
// the shadow room or none, without a shadow, with rows that end above the
// view's bottom, and for strips.
TEST_F(TableWidgetTest, CellsDrawnOverStalePixelsEqualCellsDrawnOverClearedOnes) {
  struct Case {
    const char* name;
    int columns;  // 1: the widget's width; 2: 60 and 40; 3: 50 and 30, a gap at the right.
    tCPoint offset;
    int textShadow;
    int rows;
    tCRect rect;
  };
  const Case cases[] = {
      {"one column", 1, {1, 1}, 1, 9, {0, 0, 100, 40}},
      {"rows end above the bottom", 1, {1, 1}, 1, 2, {0, 0, 100, 40}},
      {"a strip", 1, {1, 1}, 1, 9, {0, 13, 100, 27}},
      {"a strip left of the right edge", 1, {1, 1}, 1, 9, {20, 13, 70, 27}},
      {"up and to the left", 1, {-4, -2}, 1, 9, {0, 0, 100, 40}},
      {"no room for the shadow", 1, {0, 10}, 1, 9, {0, 0, 100, 40}},
      {"no shadow", 1, {1, 1}, 0, 9, {0, 0, 100, 40}},
      {"columns side by side", 2, {1, 1}, 1, 9, {0, 0, 100, 40}},
      {"a gap after the columns", 3, {1, 1}, 1, 9, {0, 0, 100, 40}},
  };
  for (const Case& c : cases) {
    CImage drawn[2];
    for (const uint32_t stale : {0u, 0xDEADBEEFu}) {
      CTableWidget cells;
      cells.SetVisible(1, 0);
      CTextRenderer style;
      table->GetTextStyle(style);
      ASSERT_EQ(cells.SetTextStyle(style, 0), 0);
      ASSERT_EQ(cells.SetSize(100.0f, 40.0f, 0), 0);
      ASSERT_EQ(cells.SetRowHeight(10, 0), 0);
      cells.SetTextShadow(c.textShadow);
      ASSERT_EQ(cells.SetShadowOffset(c.offset, 0), 0);
      if (c.columns > 1) {
        ASSERT_EQ(cells.AddColumn(c.columns == 2 ? 40 : 30, 1, 0), 0);
        ASSERT_EQ(cells.SetColumnWidth(0, c.columns == 2 ? 60 : 50, 0), 0);
      }
      for (int r = 0; r < c.rows; ++r) {
        ASSERT_EQ(cells.AppendRow(0), 0);
        for (int column = 0; column < cells.GetColumnCount(); ++column)
          ASSERT_EQ(cells.SetCellText(r, column, tCString(u"AAAAAAAAAA").Left(r % 7 + column), 0), 0);
      }
      ASSERT_EQ(cells.SetScrollY(c.rows > 4 ? 7 : 0, 0), 0);
      ASSERT_NO_FATAL_FAILURE(FillContent(cells, stale));
      ASSERT_EQ(cells.DrawCells(c.rect), 0);
      CImage& out = drawn[stale ? 1 : 0];
      ASSERT_EQ(out.Resize(100, 40), 0);
      for (int y = c.rect.top; y < c.rect.bottom; ++y)
        for (int x = c.rect.left; x < c.rect.right; ++x) {
          uint8_t* pixels = nullptr;
          ASSERT_EQ(out.LockAllPixels(&pixels), 0);
          reinterpret_cast<uint32_t*>(pixels)[static_cast<size_t>(y) * out.GetPitchElements() + x] =
              PixelAt(cells.GetContentImage(), x, y);
          out.UnlockAllPixels();
        }
    }
    for (int y = c.rect.top; y < c.rect.bottom; ++y)
      for (int x = c.rect.left; x < c.rect.right; ++x)
        ASSERT_EQ(PixelAt(drawn[1], x, y), PixelAt(drawn[0], x, y)) << c.name << " at " << x << ", " << y;
  }
}

// The default face is no font the machine has by name: the table draws in
// the family the machine offers in its place.
using TableFaceTest = FontTest;

TEST_F(TableFaceTest, TheDefaultFaceIsServedByTheMachinesNearestFamily) {
  OpenFontFile();
  InstallFont(kDejaVuSans, "DejaVuSans.ttf");
  CTableWidget table;
  ASSERT_EQ(table.SetSize(100.0f, 20.0f, 0), 0);
  ASSERT_EQ(table.AppendRow(0), 0);
  EXPECT_EQ(table.SetCellText(0, 0, u"Hello", 0), 0);
  CTextRenderer style;
  table.GetTextStyle(style);
  EXPECT_EQ(style.GetFaceName(), tCString(u"DejaVu Sans"));
}

}  // namespace

// What the thumb-drag test's table holds: texts, selection, colours and the
// shadow's colour, set the same way on the dragged table and on each table
// drawn from scratch beside it.
struct SDragState {
  int columns = 1;
  int renamedRow = -1;
  int selectedRow = -1;
  int colouredRow = -1;
  uint32_t shadowColour = 0x80000000u;
};

void FillForDragging(CTableWidget& table, const SDragState& state) {
  table.SetTextShadow(1);
  if (state.columns > 1) {
    ASSERT_EQ(table.AddColumn(40, 1, 0), 0);
    ASSERT_EQ(table.SetColumnWidth(0, 60, 0), 0);
    ASSERT_EQ(table.SetColumnAlignment(1, 2, 0), 0);
  }
  for (int r = 0; r < 200; ++r) {
    ASSERT_EQ(table.AppendRow(0), 0);
    // Texts of every length up to 9, alike in their starts.
    const tCString text = tCString(u"AAAAAAAAA").Left(r % 10) + r;
    for (int column = 0; column < state.columns; ++column)
      ASSERT_EQ(table.SetCellText(r, column, r == state.renamedRow ? tCString(u"A A") : text, 0),
                0);
  }
  if (state.selectedRow >= 0) {
    ASSERT_EQ(table.SelectRow(state.selectedRow, 0), 0);
  }
  if (state.colouredRow >= 0) {
    ASSERT_EQ(table.SetRowCellColours(state.colouredRow, 0xFF2040C0u, 0), 0);
  }
  ASSERT_EQ(table.SetShadowColour(state.shadowColour, 0), 0);
}

// A table drawn from scratch as it was before it kept parts: each text
// cell laid out, shadowed and placed afresh, and every line of the content
// as not known (GetContentImage) before it is drawn and before it is
// painted, so that its paint composes every pixel.
class CFromScratchTable : public CTableWidget {
 public:
  int DrawCell(int row, int column, const tCRect* clip) override {
    const int left = ColumnLeft(column);
    const int top = RowTop(row);
    const tCRect frame{0, 0, GetWidth(), GetHeight()};
    const tCRect cell = IntersectRects(
        {left, top, left + ShadowScratchWidth(column), top + GetRowHeight()}, clip ? *clip : frame);
    if (RectIsEmptyOrInverted(cell)) return kResultSuccess;
    const STableRow* record = GetRow(row);
    CTextRenderer& style = record->selected ? SelectedTextStyle() : TextStyle();
    const uint32_t colour = record->cellColours[column];
    style.SetJustification(GetColumnAlignment(column));
    style.SetColour(colour);
    const int grey =
        static_cast<int>(((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF)) / 3;
    style.SetLightText(grey > 126 ? 1 : 0);
    const tChar* text = record->cells[column].text;
    if (const int result = style.DrawText(tCString(text ? text : u""), TextScratch(column), 0))
      return result;
    return DrawCellShadow(column, cell, left, top);
  }
  int DrawAll() {
    GetContentImage();
    return DrawCells({0, 0, GetWidth(), GetHeight()});
  }
  int Paint(CImage* target) {
    GetContentImage();
    return OnDraw({0, 0, GetWidth(), GetHeight()}, target, 255);
  }
};

// The pixels of one image into another of its size.
void CopyPixels(CImage& from, CImage& to) {
  uint8_t* in = nullptr;
  uint8_t* out = nullptr;
  ASSERT_EQ(from.LockAllPixels(&in), 0);
  ASSERT_EQ(to.LockAllPixels(&out), 0);
  for (int y = 0; y < from.GetHeight(); ++y)
    std::memcpy(out + static_cast<size_t>(y) * to.GetRowBytes(),
                in + static_cast<size_t>(y) * from.GetRowBytes(),
                static_cast<size_t>(from.GetWidth()) * 4);
  to.UnlockAllPixels();
  from.UnlockAllPixels();
}

// One step of a thumb drag over a 100 x 40 view: the dragged table scrolled
// to the thumb's place paints its view over what it showed, as a window
// keeps it, and that is the view of a table set up alike and drawn from
// scratch at the same place (fresh, kept for the caller's further checks).
template <typename SetUp>
void ExpectDragStepPaintsAsFromScratch(CTableWidget& dragged, CImage& draggedView, int point,
                                       const SetUp& setUp, const SDragState& state,
                                       CFromScratchTable& fresh, int step) {
  ASSERT_EQ(dragged.ScrollToTrackPoint(40, 0, tCPoint(0, point), 0), 0);
  fresh.SetVisible(1, 0);
  ASSERT_NO_FATAL_FAILURE(setUp(fresh));
  ASSERT_NO_FATAL_FAILURE(FillForDragging(fresh, state));
  ASSERT_EQ(fresh.SetScrollY(dragged.GetScrollY(), 0), 0);
  ASSERT_EQ(fresh.DrawAll(), 0);
  CImage freshView(100, 40);
  ASSERT_NO_FATAL_FAILURE(CopyPixels(draggedView, freshView));
  ASSERT_EQ(dragged.OnDraw({0, 0, 100, 40}, &draggedView, 255), 0);
  ASSERT_EQ(fresh.Paint(&freshView), 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(PixelAt(draggedView, x, y), PixelAt(freshView, x, y))
          << state.columns << " columns, view at " << x << ", " << y << " in step " << step;
}

// A thumb drag over a long list places the parts of the cells it drew
// before and lays only the row ground where lines hold no ink: at every
// step, forwards, back over rows drawn already, after a row's text, its
// selection or colour changed while it was out of view and after the
// shadow's colour changed, the painted view (every step) and the content
// (every third) are those of a table drawn at that place from scratch
// (CFromScratchTable).
TEST_F(TableWidgetTest, AThumbDragPaintsWhatATableDrawnFromScratchPaints) {
  struct SChange {
    int atStep;
    void (*apply)(CTableWidget& table, SDragState& state);
  };
  const SChange changes[] = {
      {9,
       [](CTableWidget& t, SDragState& s) {
         s.renamedRow = 3;
         ASSERT_EQ(t.SetCellText(3, 0, u"A A", 0), 0);
         if (s.columns > 1) {
           ASSERT_EQ(t.SetCellText(3, 1, u"A A", 0), 0);
         }
       }},
      {10,
       [](CTableWidget& t, SDragState& s) {
         s.selectedRow = 2;
         ASSERT_EQ(t.SelectRow(2, 0), 0);
       }},
      {11,
       [](CTableWidget& t, SDragState& s) {
         s.colouredRow = 1;
         ASSERT_EQ(t.SetRowCellColours(1, 0xFF2040C0u, 0), 0);
       }},
      {14,
       [](CTableWidget& t, SDragState& s) {
         s.shadowColour = 0xC0102030u;
         ASSERT_EQ(t.SetShadowColour(s.shadowColour, 0), 0);
       }},
  };
  // Thumb places on a 40-pixel track: on, back over the same rows, to the
  // end, to the start, and on again.
  const int points[] = {0, 1, 2, 3, 5, 8, 13, 3, 2, 1, 0, 0, 1, 7, 40, 39, 0, 2, 3};
  for (const int columns : {1, 2}) {
    SDragState state;
    state.columns = columns;
    CTableWidget dragged;
    dragged.SetVisible(1, 0);
    CTextRenderer style;
    table->GetTextStyle(style);
    // Selected rows with their glyphs further apart.
    CTextRenderer selectedStyle;
    selectedStyle.CopySettings(style);
    selectedStyle.SetAdvanceScale(1.5f);
    const auto setUp = [&](CTableWidget& t) {
      ASSERT_EQ(t.SetTextStyle(style, 0), 0);
      ASSERT_EQ(t.SetSelectedTextStyle(selectedStyle, 0), 0);
      ASSERT_EQ(t.SetSize(100.0f, 40.0f, 0), 0);
      ASSERT_EQ(t.SetRowHeight(10, 0), 0);
    };
    ASSERT_NO_FATAL_FAILURE(setUp(dragged));
    ASSERT_NO_FATAL_FAILURE(FillForDragging(dragged, state));
    CImage draggedView(100, 40);
    for (int step = 0; step < static_cast<int>(std::size(points)); ++step) {
      for (const SChange& change : changes)
        if (change.atStep == step) {
          ASSERT_NO_FATAL_FAILURE(change.apply(dragged, state));
        }
      CFromScratchTable fresh;
      ASSERT_NO_FATAL_FAILURE(ExpectDragStepPaintsAsFromScratch(dragged, draggedView, points[step],
                                                                setUp, state, fresh, step));
      // Taking the content image makes the table forget its ink.
      if (step % 3 != 2) continue;
      CImage& content = dragged.GetContentImage();
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
          ASSERT_EQ(PixelAt(content, x, y), PixelAt(fresh.GetContentImage(), x, y))
              << columns << " columns, content at " << x << ", " << y << " in step " << step;
    }
  }
}

// Moves by a pixel, by a few, by rows and past the view, changes to rows
// in view and out of it, a new shadow colour (a new look, which forgets the
// kept parts) and a new height, all with the content image never taken,
// so that lines leave their ink in the kept parts: at every step the
// painted view is that of a table drawn at that place from scratch
// (CFromScratchTable), and so is the content once taken at the end.
TEST_F(TableWidgetTest, ATableWhoseContentIsNotTakenPaintsWhatATableDrawnFromScratchPaints) {
  struct SStep {
    int scrollY;
    void (*change)(CTableWidget& table, SDragState& state, int& height);
  };
  const auto none = [](CTableWidget&, SDragState&, int&) {};
  const SStep steps[] = {
      {0, none},
      {1, none},
      {4, none},
      {5, none},
      {17,
       [](CTableWidget& t, SDragState& s, int&) {
         s.renamedRow = 3;
         ASSERT_EQ(t.SetCellText(3, 0, u"A A", 0), 0);
         if (s.columns > 1) {
           ASSERT_EQ(t.SetCellText(3, 1, u"A A", 0), 0);
         }
       }},
      {60, none},
      {61,
       [](CTableWidget& t, SDragState& s, int&) {
         s.selectedRow = 5;
         ASSERT_EQ(t.SelectRow(5, 0), 0);
       }},
      {40, none},
      {38, none},
      {31,
       [](CTableWidget& t, SDragState& s, int&) {
         s.colouredRow = 6;
         ASSERT_EQ(t.SetRowCellColours(6, 0xFF2040C0u, 0), 0);
       }},
      {500, none},
      {499, none},
      {1960, none},
      {1000,
       [](CTableWidget& t, SDragState& s, int&) {
         s.shadowColour = 0xC0102030u;
         ASSERT_EQ(t.SetShadowColour(s.shadowColour, 0), 0);
       }},
      {1003, none},
      {1004, none},
      {0, none},
      {2,
       [](CTableWidget& t, SDragState&, int& height) {
         height = 30;
         ASSERT_EQ(t.SetSize(100.0f, 30.0f, 0), 0);
       }},
      {12, none},
      {1970, none},
      {1969, none},
  };
  for (const int columns : {1, 2}) {
    SDragState state;
    state.columns = columns;
    int height = 40;
    CTableWidget scrolled;
    scrolled.SetVisible(1, 0);
    CTextRenderer style;
    table->GetTextStyle(style);
    const auto setUp = [&](CTableWidget& t) {
      ASSERT_EQ(t.SetTextStyle(style, 0), 0);
      ASSERT_EQ(t.SetSelectedTextStyle(style, 0), 0);
      ASSERT_EQ(t.SetSize(100.0f, static_cast<float>(height), 0), 0);
      ASSERT_EQ(t.SetRowHeight(10, 0), 0);
    };
    ASSERT_NO_FATAL_FAILURE(setUp(scrolled));
    ASSERT_NO_FATAL_FAILURE(FillForDragging(scrolled, state));
    CImage scrolledView(100, 40);
    for (int step = 0; step < static_cast<int>(std::size(steps)); ++step) {
      ASSERT_NO_FATAL_FAILURE(steps[step].change(scrolled, state, height));
      ASSERT_EQ(scrolled.SetScrollY(steps[step].scrollY, 0), 0);
      ASSERT_EQ(scrolled.GetScrollY(), steps[step].scrollY);
      CFromScratchTable drawn;
      drawn.SetVisible(1, 0);
      ASSERT_NO_FATAL_FAILURE(setUp(drawn));
      ASSERT_NO_FATAL_FAILURE(FillForDragging(drawn, state));
      ASSERT_EQ(drawn.SetScrollY(steps[step].scrollY, 0), 0);
      ASSERT_EQ(drawn.DrawAll(), 0);
      // The view keeps what it showed before, as a window does.
      CImage drawnView(100, 40);
      ASSERT_NO_FATAL_FAILURE(CopyPixels(scrolledView, drawnView));
      ASSERT_EQ(scrolled.OnDraw({0, 0, 100, height}, &scrolledView, 255), 0);
      ASSERT_EQ(drawn.Paint(&drawnView), 0);
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
          ASSERT_EQ(PixelAt(scrolledView, x, y), PixelAt(drawnView, x, y))
              << columns << " columns, view at " << x << ", " << y << " in step " << step;
      if (step + 1 < static_cast<int>(std::size(steps))) continue;
      CImage& content = scrolled.GetContentImage();
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < 100; ++x)
          ASSERT_EQ(PixelAt(content, x, y), PixelAt(drawn.GetContentImage(), x, y))
              << columns << " columns, content at " << x << ", " << y;
    }
  }
}

// Rows on a ground with some alpha, painted through a plot other than the
// plain one, so that every line's pixels are plotted one by one from where
// its ink lies: black texts kept as their alphas and a blue one kept as
// its pixels, in one column and two, paint at every step of a thumb drag
// what a table drawn from scratch paints.
TEST_F(TableWidgetTest, ThroughAnotherPlotAThumbDragPaintsWhatATableDrawnFromScratchPaints) {
  // The plain plot comes back however the test ends.
  struct SPlotKept {
    PlotPixelFunction plot = CurrentPlotPixel;
    ~SPlotKept() { CurrentPlotPixel = plot; }
  } plainPlot;
  CurrentPlotPixel = PlotPixelOver;
  const int points[] = {0, 1, 2, 5, 13, 40, 3, 2};
  for (const int columns : {1, 2}) {
    SDragState state;
    state.columns = columns;
    state.colouredRow = 4;
    CTextRenderer style;
    table->GetTextStyle(style);
    const auto setUp = [&](CTableWidget& t) {
      ASSERT_EQ(t.SetTextStyle(style, 0), 0);
      ASSERT_EQ(t.SetSelectedTextStyle(style, 0), 0);
      ASSERT_EQ(t.SetSize(100.0f, 40.0f, 0), 0);
      ASSERT_EQ(t.SetRowHeight(10, 0), 0);
      t.SetRowColour(0x80F0E0D0u, 0);
      t.SetColour(0x40203040u, 0);
    };
    CTableWidget dragged;
    dragged.SetVisible(1, 0);
    ASSERT_NO_FATAL_FAILURE(setUp(dragged));
    ASSERT_NO_FATAL_FAILURE(FillForDragging(dragged, state));
    CImage draggedView(100, 40);
    for (int step = 0; step < static_cast<int>(std::size(points)); ++step) {
      CFromScratchTable fresh;
      ASSERT_NO_FATAL_FAILURE(ExpectDragStepPaintsAsFromScratch(dragged, draggedView, points[step],
                                                                setUp, state, fresh, step));
    }
  }
}

namespace {

// FNV-1a of the image's pixels, row by row.
uint64_t PixelHash(CImage& image) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const uint32_t pixel = PixelAt(image, x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (pixel >> shift) & 0xFFu;
        hash *= 0x100000001B3ull;
      }
    }
  return hash;
}

}  // namespace

// A thumb drag over a long list of shadowed texts, painted whole and in
// part, at full opacity and under some, with selected rows, without grid
// lines and with a second column: after every step the view holds the
// pixels it held before the paint laid a line's ground and ink in one
// pass (hashes taken then).
TEST_F(TableWidgetTest, AThumbDragPaintsTheViewsItAlwaysPainted) {
  struct SViewCase {
    const char* name;
    int columns;
    int opacity;
    int gridShown;
    tCRect paint;
    uint64_t hashes[13];
  };
  const SViewCase cases[] = {
      {"whole view",
       1,
       255,
       1,
       {0, 0, 100, 40},
       {0xC251763CD459077Cull, 0x97B26D3D069E95C8ull, 0xB0318BCA6110EF7Dull, 0x934979F91FE7AD55ull,
        0xD0C55B53280FD4DDull, 0x4F4D4022D0B4B201ull, 0xCBC09FBEABF040C7ull, 0x548220D250C8A099ull,
        0xB1E1073DCDB3F2DDull, 0x5A4914CA29E55DEFull, 0xFBDEEDB8AE3D36F1ull, 0x5A7F23A8FADD876Dull,
        0x1C06D34A6A15E34Full}},
      {"under opacity",
       1,
       128,
       1,
       {0, 0, 100, 40},
       {0x3E6F020D56D03E58ull, 0xC82FF43174842C4Full, 0x312E4BD55A9E79BCull, 0x3AD4A727A14A3424ull,
        0x258527D90FE6B004ull, 0xB0ACDCD7AB466D42ull, 0x53ED6364AF65B300ull, 0x8ACDBFCEF6707758ull,
        0x7954B4BD0DEE6C37ull, 0xC72C303EDE93B6F9ull, 0xC2C3993A592900ADull, 0x306B84D376DC0CAAull,
        0x6AA96DACE679D9D8ull}},
      {"in part",
       1,
       255,
       1,
       {7, 3, 93, 37},
       {0xF335EAF27436A3FEull, 0xAA59B8A05219EA89ull, 0xEC0C112F2B7EA7Aull, 0xAD20A2CEC915CB8ull,
        0xC893A7E31C403CF9ull, 0xAD97F9F91A6A2B72ull, 0xC627C70E0FA1EB81ull, 0xD5FE72A3692F05EAull,
        0x44135A0E7902ED75ull, 0x39AD7D63B90EA656ull, 0xDDCDC60F4FFF7A69ull, 0x83CE890A54ED4CB9ull,
        0x8DA7381D589857C8ull}},
      {"past the edges",
       1,
       200,
       1,
       {-9, -5, 117, 51},
       {0xA69B0086C4F53A3Cull, 0x86E805A844D9F21Full, 0x56ED52FD80DE6C20ull, 0x89B680F4EA3EB4Cull,
        0xCA6E23B8A811F5BBull, 0xC04F7726713858AEull, 0xE5244599266BE416ull, 0x2F3613D041CAF356ull,
        0x89E5FBA1E966B7BAull, 0x46ECDBAD218E9D5Full, 0x621949B00FAA43B0ull, 0xE13030527C63A4CBull,
        0xD820C26561BEF98Aull}},
      {"without grid",
       1,
       255,
       0,
       {0, 0, 100, 40},
       {0xDC70836EAF8C81F8ull, 0x3A865987F7CA16ABull, 0x9321D9E062EC9625ull, 0x889A0762F1680F95ull,
        0x79816D4BA14E6D15ull, 0x5F9D8BD789A97931ull, 0x5BFFB22B600AB795ull, 0x4D8C79BACAB2FEC5ull,
        0x48F4F5E3A7700D5ull, 0xBFE8D9511EDABA15ull, 0xC7DCF400725A41Dull, 0x535B4C0DF9143A6ull,
        0x2BB0E06FA797BEC2ull}},
      {"two columns",
       2,
       255,
       1,
       {1, 0, 99, 40},
       {0xE9597EE74838A621ull, 0x6E3B961EF6F15657ull, 0xA358CDB75484856ull, 0x4E02713B9F4328D0ull,
        0x210D5DD8CD2113Eull, 0x4C9DF565BF9B97C0ull, 0x1FF4250FA113E32Full, 0xE57C2AB9F0465ADFull,
        0x8D8554F2BC2A91B0ull, 0x6EB788F41B504F3Bull, 0x5B7C495B4763F39Cull, 0xCA57FBC2E7D00BD2ull,
        0xD962B81B30CBA45Full}},
  };
  const int points[] = {0, 1, 2, 3, 5, 8, 13, 21, 34, 40, 39, 20, 0};
  for (const SViewCase& view : cases) {
    SDragState state;
    state.columns = view.columns;
    CTableWidget dragged;
    dragged.SetVisible(1, 0);
    CTextRenderer style;
    table->GetTextStyle(style);
    ASSERT_EQ(dragged.SetTextStyle(style, 0), 0);
    ASSERT_EQ(dragged.SetSelectedTextStyle(style, 0), 0);
    ASSERT_EQ(dragged.SetSize(100.0f, 40.0f, 0), 0);
    ASSERT_EQ(dragged.SetRowHeight(10, 0), 0);
    dragged.SetGridShown(view.gridShown, 0);
    dragged.SetColour(0xFFE0E8F0u, 0);
    ASSERT_NO_FATAL_FAILURE(FillForDragging(dragged, state));
    for (const int row : {1, 2, 7, 30, 31, 150}) ASSERT_EQ(dragged.SelectRow(row, 0), 0);
    CImage window(100, 40);
    for (int step = 0; step < static_cast<int>(std::size(points)); ++step) {
      ASSERT_EQ(dragged.ScrollToTrackPoint(40, 0, tCPoint(0, points[step]), 0), 0);
      ASSERT_EQ(dragged.OnDraw(view.paint, &window, view.opacity), 0);
      EXPECT_EQ(PixelHash(window), view.hashes[step])
          << view.name << ", step " << step << ": 0x" << std::hex << PixelHash(window) << "ull";
    }
  }
}
