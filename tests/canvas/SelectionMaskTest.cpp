/*
 * Tests the operations that change a canvas's selection mask as a whole, and the undo records they
 * leave. A cell's high byte runs backwards: 0 is fully selected, 255 not selected, with soft
 * selections between. A separate flag, GetSelectionMode, says whether a selection is in force, so
 * a mask of zeros means "select all" or "no selection" depending on it. The first tests call the
 * operations directly, later ones go through the canvas's messages, and the last fixture undoes
 * and redoes each change. Tests that loop over cases reset the undo store, the mask or the flag
 * first, because they share one canvas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "canvas/SelectionMask.h"
#include "document/project/PaintingResizeRequest.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/Result.h"
#include "paint/Layer.h"
#include "paint/textlayer/TextLayer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/canvas/SelectionTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

class SelectionMask : public SelectionFixture {
 protected:
  // Counts the stored undo records of one kind. In these tests 25 is the kind of an ordinary mask
  // change and 26 that of a nudge made with coalescing on.
  int Kinds(int kind) {
    int found = 0;
    for (const SStoredRecord& record : Records()) found += record.header.kind == kind;
    return found;
  }
};

// Inverting turns each high byte h into 255 - h, so cell (3, 4) goes from 0 to 255 and cell (0, 0)
// from 255 to 0. The second inversion does not cancel the first one's undo step: both stay
// recorded, hence two records.
TEST_F(SelectionMask, InvertingTwiceRestoresTheMaskAndKeepsTheSelection) {
  Select({3, 4, 5, 6});
  const std::vector<uint8_t> before = Highs();
  ASSERT_EQ(InvertSelectionMask(&canvas), 0);
  EXPECT_EQ(High(3, 4), 255);
  EXPECT_EQ(High(0, 0), 0);
  EXPECT_EQ(canvas.GetSelectionMode(), 1);
  ASSERT_EQ(InvertSelectionMask(&canvas), 0);
  EXPECT_EQ(Highs(), before);
  EXPECT_EQ(canvas.GetSelectionMode(), 1);
  EXPECT_EQ(Kinds(25), 2);
}

// Without a selection the mask is all 0, so inverting it gives all 255 with the flag on: a
// selection in force that holds no cell. Deselecting when nothing is selected must leave no undo
// step, while selecting all records one even where the mask does not change.
TEST_F(SelectionMask, WholeMaskOperationsGiveTheirMaskAndFlag) {
  struct SCase {
    const char* name;
    int selected;  // a selection of one cell in force first
    int (*operation)(CCanvas*);
    int high;
    int flag;
    int records;
  };
  const SCase cases[] = {
      {"invert without a selection", 0, InvertSelectionMask, 255, 1, 1},
      {"deselect without a selection", 0, ClearSelectionMask, 0, 0, 0},
      {"deselect", 1, ClearSelectionMask, 0, 0, 1},
      {"select all", 0, SelectAllMask, 0, 1, 1},
      {"select all over a selection", 1, SelectAllMask, 0, 1, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case counts its records from an empty store and starts from a zero mask with the flag
    // off. Without this the result of the case before would leak into the next.
    undo.Reset(canvas.GetWidth(), canvas.GetHeight(), &canvas);
    canvas.SetSelectionMode(0);
    SetHighs([](int, int) { return 0; });
    if (c.selected) Select({2, 2, 3, 3});
    ASSERT_EQ(c.operation(&canvas), 0);
    EXPECT_EQ(Highs(), Uniform(c.high));
    EXPECT_EQ(canvas.GetSelectionMode(), c.flag);
    EXPECT_EQ(static_cast<int>(Records().size()), c.records);
  }
  // A null canvas or a null layer is answered with 0, like success, and not with an error.
  EXPECT_EQ(InvertSelectionMask(nullptr), 0);
  EXPECT_EQ(SelectLayerContents(&canvas, nullptr), 0);
}

class WideSelectionMask : public SelectionFixture {
 protected:
  WideSelectionMask() : SelectionFixture(40, 20) {}
};

TEST_F(WideSelectionMask, TheStepHoldsTheWholeMaskOnceAsItWasBefore) {
  // Three blocks by two, each saved once although every cell is cleared.
  SetHighs([](int x, int y) { return (x + y) % 200; });
  // The flag is set by hand because clearing records a step only while a selection is in force;
  // with the flag at 0 there would be no record to look at.
  canvas.SetSelectionMode(1);
  ASSERT_EQ(ClearSelectionMask(&canvas), 0);
  const std::vector<SStoredRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].header.kind, 25);
  // n is the number of blocks saved, 3 x 2 = 6. A block saved again for each cell cleared in it
  // would raise this number.
  EXPECT_EQ(records[0].header.n, 6);
  std::vector<uint8_t> before;
  // The expected mask is worked out again from the formula, row by row, which is the order
  // RecordedHighs gives. The canvas cannot serve for the comparison, since it has been cleared by
  // now.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) before.push_back(static_cast<uint8_t>((x + y) % 200));
  EXPECT_EQ(RecordedHighs(records[0]), before);
}

// A cell's high byte becomes 255 minus its opacity, which is the top byte of its colour. A layer
// without tiles counts as fully transparent, so nothing is selected, yet the flag goes on.
TEST_F(SelectionMask, LayerContentsSelectByTheOpacityOfItsCells) {
  CLayer layer;
  layer.Resize(canvas.GetWidth(), canvas.GetHeight());
  ASSERT_EQ(SelectLayerContents(&canvas, &layer), 0);
  EXPECT_EQ(Highs(), Uniform(255)) << "a layer without tiles";
  EXPECT_EQ(canvas.GetSelectionMode(), 1);
  EXPECT_EQ(layer.GetPaintCellMap()->GetTile(0, 1), nullptr) << "no tile is made";

  CPaintCell opaque{};
  opaque.colour = 0xFF102030u;
  for (int y = 0; y < canvas.GetHeight(); ++y)
    for (int x = 0; x < canvas.GetWidth(); ++x) PutCell(*layer.GetPaintCellMap(), x, y, opaque);
  // With each cell opaque the whole canvas would be selected, and the flag goes to 0. This differs
  // from SelectAllMask, which gives the same zero mask but leaves the flag at 1.
  ASSERT_EQ(SelectLayerContents(&canvas, &layer), 0);
  EXPECT_EQ(Highs(), Uniform(0));
  EXPECT_EQ(canvas.GetSelectionMode(), 0);

  CPaintCell soft{};
  soft.colour = 0x40102030u;
  // One soft cell is enough to put the selection in force again: opacity 0x40 is 64, so its high
  // byte is 255 - 64 = 191, while its neighbours stay at 0.
  PutCell(*layer.GetPaintCellMap(), 2, 3, soft);
  ASSERT_EQ(SelectLayerContents(&canvas, &layer), 0);
  EXPECT_EQ(High(2, 3), 255 - 0x40);
  EXPECT_EQ(High(1, 3), 0);
  EXPECT_EQ(canvas.GetSelectionMode(), 1);
}

// The bounds exclude their right and bottom edges, so the single cell (5, 7) gives (5, 7, 6, 8). A
// null canvas gives zeros, but a canvas with nothing selected gives -1 in all four places, so
// callers must tell the two apart.
TEST_F(SelectionMask, BoundsHoldEveryCellThatIsPartlySelected) {
  EXPECT_EQ(SelectionMaskBounds(nullptr), tCRect(0, 0, 0, 0));
  EXPECT_EQ(SelectionMaskBounds(&canvas), tCRect(-1, -1, -1, -1)) << "no selection in force";
  Select({5, 7, 6, 8});
  EXPECT_EQ(SelectionMaskBounds(&canvas), tCRect(5, 7, 6, 8));
  // 254 is the weakest selection a cell can have and still counts; only 255 is left out of the
  // bounds.
  SetHighs([](int x, int y) { return x == 9 && y == 1 ? 254 : 255; });
  EXPECT_EQ(SelectionMaskBounds(&canvas), tCRect(9, 1, 10, 2));
  SetHighs([](int, int) { return 255; });
  EXPECT_EQ(SelectionMaskBounds(&canvas), tCRect(-1, -1, -1, -1));
}

class SelectionMove : public SelectionMask {
 protected:
  platform::headless::HeadlessPlatform headless;
  void Advance(int milliseconds) { headless.GetClock().AdvanceMilliseconds(milliseconds); }
};

// A zero offset returns before it leaves an undo step, even though a selection is in force.
TEST_F(SelectionMove, AMoveByNothingChangesAndRecordsNothing) {
  Select({2, 2, 6, 6});
  const std::vector<uint8_t> before = Highs();
  EXPECT_EQ(OffsetSelectionMask(&canvas, nullptr, 0.0f, 0.0f, 0, 1), 0);
  EXPECT_EQ(Highs(), before);
  EXPECT_TRUE(Records().empty());
}

TEST_F(SelectionMove, AMoveShiftsTheCellsAndBringsInUnselectedOnes) {
  // The pattern gives neighbouring cells different values, so a shift in the wrong direction or by
  // the wrong distance shows.
  SetHighs([](int x, int y) { return (x * 13 + y * 5) % 256; });
  canvas.SetSelectionMode(1);
  const std::vector<uint8_t> before = Highs();
  ASSERT_EQ(OffsetSelectionMask(&canvas, nullptr, 1.0f, 0.0f, 0, 0), 0);
  const int w = canvas.GetWidth();
  for (int y = 0; y < canvas.GetHeight(); ++y) {
    EXPECT_EQ(High(0, y), 255);
    // Each cell takes the value of the cell to its left. Cell (3, 2), for example, now holds what
    // (2, 2) held: 2 * 13 + 2 * 5 = 36. Column 0 has no such neighbour and is filled with 255.
    for (int x = 1; x < w; ++x) ASSERT_EQ(High(x, y), before[y * w + x - 1]) << x << "," << y;
  }
  EXPECT_EQ(Kinds(25), 1);
  // Down by two at zoom 2 is one row down; the top row comes in unselected.
  const std::vector<uint8_t> across = Highs();
  // Offsets are given in window pixels and divided by the zoom, so 2 pixels at zoom 2 move the
  // mask by one cell.
  ASSERT_EQ(canvas.SetZoom(2.0f, 0), 0);
  ASSERT_EQ(OffsetSelectionMask(&canvas, nullptr, 0.0f, 2.0f, 0, 0), 0);
  for (int x = 0; x < w; ++x) EXPECT_EQ(High(x, 0), 255);
  for (int y = 1; y < canvas.GetHeight(); ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(High(x, y), across[(y - 1) * w + x]);
  // Each move's step keeps the mask as it was before it.
  const std::vector<SStoredRecord> records = Records();
  // Records come oldest first, so the first holds the mask before the move across and the second
  // the mask between the two moves.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(RecordedHighs(records[0]), before);
  EXPECT_EQ(RecordedHighs(records[1]), across);
}

// The fifth argument turns coalescing on. Nudges then share a record of kind 26 if the pause is
// short enough; the limit lies between 2999 and 3001 ms. Moves without it get a record of kind 25
// each, however close together they are.
TEST_F(SelectionMove, NudgesSoonAfterEachOtherShareOneStep) {
  struct SCase {
    const char* name;
    int coalesce;
    int pause;
    int nudge;
    int plain;
  };
  const SCase cases[] = {
      {"two nudges 2999 ms apart", 1, 2999, 1, 0},
      {"two nudges 3001 ms apart", 1, 3001, 2, 0},
      {"two moves without coalescing", 0, 10, 0, 2},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    undo.Reset(canvas.GetWidth(), canvas.GetHeight(), &canvas);
    Select({4, 4, 8, 8});
    ASSERT_EQ(OffsetSelectionMask(&canvas, nullptr, 1.0f, 0.0f, c.coalesce, 0), 0);
    Advance(c.pause);
    // The second nudge goes down while the first went right: a change of direction does not start
    // a new step.
    ASSERT_EQ(OffsetSelectionMask(&canvas, nullptr, 0.0f, 1.0f, c.coalesce, 0), 0);
    EXPECT_EQ(Kinds(26), c.nudge);
    EXPECT_EQ(Kinds(25), c.plain);
  }
  // The shared step keeps the mask before the first nudge and the
  // selection state like any selection record.
  undo.Reset(canvas.GetWidth(), canvas.GetHeight(), &canvas);
  Select({4, 4, 8, 8});
  const std::vector<uint8_t> start = Highs();
  ASSERT_EQ(OffsetSelectionMask(&canvas, nullptr, 1.0f, 0.0f, 1, 0), 0);
  ASSERT_EQ(OffsetSelectionMask(&canvas, nullptr, 1.0f, 0.0f, 1, 0), 0);
  const std::vector<SStoredRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].header.value1, 1);
  EXPECT_EQ(records[0].trailer.value2, 1);
  // The record keeps the mask from before the first nudge, not the one between the two, so a
  // single undo takes both nudges back.
  EXPECT_EQ(RecordedHighs(records[0]), start);
}

}  // namespace

namespace {

// The last argument of OnMessage is 1 to act or set and 0 to ask; 2 is the answer for a message
// that was handled, even if it had nothing to do.
TEST_F(SelectionMask, TheCanvasMessagesRunTheOperations) {
  // Without a current paint layer, select all and layer contents do
  // nothing.
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageSelectAll, nullptr, 0, 1), 2);
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageSelectLayerContents, nullptr, 0, 1), 2);
  EXPECT_EQ(canvas.GetSelectionMode(), 0);
  EXPECT_TRUE(Records().empty());
  ASSERT_EQ(Stack().AddLayer(1, 0, 0, 0, 0), 0);

  auto* layer = dynamic_cast<CLayer*>(Stack().GetCurrentLayer());
  CPaintCell paint{};
  paint.colour = 0xFF000000u;
  PutCell(*layer->GetPaintCellMap(), 5, 7, paint);
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageSelectLayerContents, nullptr, 0, 1), 2);
  EXPECT_EQ(SelectionMaskBounds(&canvas), tCRect(5, 7, 6, 8));
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageInvertSelection, nullptr, 0, 1), 2);
  EXPECT_EQ(High(5, 7), 255);
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageSelectAll, nullptr, 0, 1), 2);
  EXPECT_EQ(Highs(), Uniform(0));
  // Whether there is a selection, as the menus ask it for the Edit commands.
  int32_t selected = 0;
  canvas.OnMessage(CCanvas::kMessageSelectionFlag, nullptr, PayloadOf(&selected), 0);
  EXPECT_EQ(selected, 1);
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageDeselectAll, nullptr, 0, 1), 2);
  EXPECT_EQ(canvas.GetSelectionMode(), 0);
  canvas.OnMessage(CCanvas::kMessageSelectionFlag, nullptr, PayloadOf(&selected), 0);
  EXPECT_EQ(selected, 0);
  // The four are layer contents, invert, select all and deselect. The two messages sent before
  // there was a layer, and the adding of the layer, add none.
  EXPECT_EQ(Records().size(), 4u);

  // The overlay's colour and opacity.
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageSelectionOverlayColour, nullptr, 0xFF00FF00, 1), 2);
  // The colour is set by passing its value as the payload but read through a pointer. The opacity
  // further down goes through a pointer both ways.
  uint32_t colour = 0;
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageSelectionOverlayColour, nullptr, PayloadOf(&colour), 0),
            2);
  EXPECT_EQ(colour, 0xFF00FF00u);
  float opacity = 0.25f;
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageSelectionOverlayOpacity, nullptr, PayloadOf(&opacity), 1),
            2);
  opacity = 0.0f;
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageSelectionOverlayOpacity, nullptr, PayloadOf(&opacity), 0),
            2);
  EXPECT_EQ(opacity, 0.25f);
  // A question with no place to write the answer is refused with 6.
  EXPECT_EQ(canvas.OnMessage(CCanvas::kMessageSelectionOverlayOpacity, nullptr, 0, 0), 6);
}

TEST_F(SelectionMask, ACropAsksTheBackboneToResizeThePaintingToTheSelectionsBounds) {
  CProjectInfo description;
  description.resolution = 150.0f;
  description.sizeUnit = 2;
  std::vector<SPaintingResizeRequest> asked;
  CProjectInfo* answered = &description;
  // Stands in for the rest of the program: it hands out the project's description when asked and
  // keeps each resize request. It captures by reference, so setting answered to null later changes
  // what the canvas is told.
  backbone.answer = [&](uint32_t code, tCCmdTarget*, int64_t payload, int set) {
    if (code == CCanvas::kQueryProject && !set) *PointerOf<CProjectInfo*>(payload) = answered;
    if (code == CCanvas::kMessageResizePainting) asked.push_back(*PointerOf<SPaintingResizeRequest>(payload));
    return 0;
  };
  struct SCase {
    tCRect selected;
    bool cropped;
  };
  // The canvas is 16 x 12; narrower or lower than 5 cells is no crop.
  for (const SCase c : {SCase{{2, 3, 9, 11}, true}, {{0, 0, 16, 12}, true}, {{2, 1, 6, 11}, false},
                        {{0, 4, 16, 8}, false}}) {
    SCOPED_TRACE(c.selected.left * 100 + c.selected.right);
    asked.clear();
    Select(c.selected);
    const int answer = canvas.OnMessage(CCanvas::kMessageCropToSelection, nullptr, 0, 1);
    EXPECT_EQ(answer, c.cropped ? 0 : 2) << "a crop goes on; a refused one stops";
    ASSERT_EQ(asked.size(), c.cropped ? 1u : 0u);
    if (!c.cropped) continue;
    EXPECT_EQ(asked[0].width, c.selected.right - c.selected.left);
    EXPECT_EQ(asked[0].height, c.selected.bottom - c.selected.top);
    EXPECT_EQ(asked[0].resolution, 150.0f);
    EXPECT_EQ(asked[0].sizeUnit, 2);
    EXPECT_EQ(asked[0].resample, 0) << "the content is placed, not scaled";
    // The offset brings the selection's top left corner to (0, 0). For (2, 3, 9, 11) the request
    // is 7 x 8 cells with the offset (-2, -3).
    EXPECT_EQ(asked[0].offsetX, -c.selected.left);
    EXPECT_EQ(asked[0].offsetY, -c.selected.top);
  }
  // Without a selection, or without a painting's description, nothing is
  // resized.
  asked.clear();
  ASSERT_EQ(ClearSelectionMask(&canvas), 0);
  EXPECT_EQ(canvas.OnMessage(CCanvas::kMessageCropToSelection, nullptr, 0, 1), 2);
  Select({2, 3, 9, 11});
  // With a valid selection but no description the message goes on with 0, unlike the refusals
  // above, which stop it with 2.
  answered = nullptr;
  EXPECT_EQ(canvas.OnMessage(CCanvas::kMessageCropToSelection, nullptr, 0, 1), 0);
  EXPECT_TRUE(asked.empty());
}

TEST_F(SelectionMask, ATextLayerLeavesEditingBeforeItsContentsAreSelected) {
  auto* text = new CTextLayer();
  text->Resize(canvas.GetWidth(), canvas.GetHeight());
  // The text layer is put into the stack by hand, so its state must be refreshed and it must be
  // made current before the message can act on it.
  Stack().GetLayers().Add(text);
  Stack().RefreshLayerStates();
  Stack().SetCurrentIndex(0);
  CPaintCell paint{};
  paint.colour = 0xFF000000u;
  PutCell(*text->GetPaintCellMap(), 3, 4, paint);
  text->SetEditing(1);
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageSelectLayerContents, nullptr, 0, 1), 2);
  EXPECT_EQ(text->IsEditing(), 0);
  EXPECT_EQ(SelectionMaskBounds(&canvas), tCRect(3, 4, 4, 5));
}

}  // namespace

namespace {

// A canvas of three by two blocks, the last ones cut by its edges, shown
// in a window, with a painted current layer.
class SelectionUndo : public SelectionFixture {
 protected:
  SelectionUndo() : SelectionFixture(40, 20) {}
  void SetUp() override {
    Show(40, 20, 1.0f, tCPoint());
    ASSERT_EQ(Stack().AddLayer(1, 0, CLayerBase::kKindPaint, 0, 0), 0);
    auto* layer = dynamic_cast<CLayer*>(Stack().GetCurrentLayer());
    // The opacity is x * 7, from 21 at x = 3 to 252 at x = 36; x = 37 would give 259, which no
    // longer fits the colour's top byte. The row x % 17 stays within the canvas's 20 rows.
    for (int x = 3; x < 37; ++x) {
      CPaintCell cell{};
      cell.colour = static_cast<uint32_t>(x * 7) << 24 | 0x102030u;
      PutCell(*layer->GetPaintCellMap(), x, x % 17, cell);
    }
  }
  // The mask, the flag and, while a selection is in force, the outline's
  // set bits.
  struct SState {
    std::vector<uint8_t> highs;
    int flag;
    int bits;
    bool operator==(const SState& other) const {
      return highs == other.highs && flag == other.flag && bits == other.bits;
    }
  };
  SState State() {
    const int flag = canvas.GetSelectionMode();
    // Without a selection the count is a fixed -1, so bits left over in the outline's bitmap do
    // not make two equal states differ.
    return {Highs(), flag, flag ? SetBitCount() : -1};
  }

  platform::headless::HeadlessPlatform headless;
};

TEST_F(SelectionUndo, EachSelectionStepIsUndoneAndRedoneToTheMask) {
  struct SCase {
    const char* name;
    int selected;  // a soft selection in force first
    int kind;
    std::function<int(CCanvas&)> change;
  };
  // Turns "handled" into 0 so that messages and direct calls can be checked alike. The code is
  // captured by value because the returned function outlives this call.
  const auto message = [](uint32_t code) {
    return [code](CCanvas& c) { return c.OnMessage(code, nullptr, 0, 1) == kResultHandled ? 0 : 1; };
  };
  const SCase cases[] = {
      {"select all", 0, 25, message(CCanvas::kMessageSelectAll)},
      {"select all over a selection", 1, 25, message(CCanvas::kMessageSelectAll)},
      {"deselect", 1, 25, message(CCanvas::kMessageDeselectAll)},
      {"invert", 1, 25, message(CCanvas::kMessageInvertSelection)},
      {"invert without a selection", 0, 25, message(CCanvas::kMessageInvertSelection)},
      {"layer contents", 0, 25, message(CCanvas::kMessageSelectLayerContents)},
      {"move", 1, 25,
       [this](CCanvas& c) { return OffsetSelectionMask(&c, &window, 3.0f, -2.0f, 0, 0); }},
      {"nudge", 1, 26,
       [this](CCanvas& c) { return OffsetSelectionMask(&c, &window, -1.5f, 4.0f, 1, 0); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    undo.Reset(canvas.GetWidth(), canvas.GetHeight(), &canvas);
    canvas.SetSelectionMode(0);
    SetHighs([](int, int) { return 0; });
    if (c.selected) {
      // A soft selection over x 6 to 29 and y 3 to 17, unselected around it. Its values vary, for
      // example 150 at (10, 15) and 0 at (20, 10), so a mask restored only as selected or not
      // would be noticed.
      SetHighs([](int x, int y) { return x > 5 && x < 30 && y > 2 && y < 18 ? (x * y) % 200 : 255; });
      canvas.SetSelectionMode(1);
    }
    // Brings the outline in line with the mask just set by hand, so that the bits counted in
    // before belong to this case.
    ASSERT_EQ(BuildSelectionOutline(&canvas, &window), 0);
    const SState before = State();
    ASSERT_EQ(c.change(canvas), 0);
    const SState after = State();
    // If the change did nothing, the comparisons after undo and redo would prove nothing. For a
    // plain select all the mask stays at 0, and only the flag and the bit count differ.
    ASSERT_FALSE(before == after);
    const std::vector<SStoredRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].header.kind, c.kind);
    const int64_t end = undo.GetPosition();
    // Replay(1) undoes and Replay(0) redoes. The second round shows that a record can be used
    // again after its content has been exchanged.
    for (int round = 0; round < 2; ++round) {
      undo.Replay(1);
      EXPECT_TRUE(State() == before) << "undo " << round;
      EXPECT_EQ(undo.GetPosition(), 0);
      // State() gives -1 for the bits when no selection is in force, so it cannot show a leftover
      // outline; its rectangle is checked here instead.
      if (!before.flag) { EXPECT_EQ(window.GetSelectionOutlineRectangle(), tCRect(0, 0, 0, 0)); }
      undo.Replay(0);
      const SState redone = State();
      EXPECT_EQ(redone.highs, after.highs) << "redo " << round;
      EXPECT_EQ(redone.flag, after.flag) << "redo " << round;
      EXPECT_EQ(redone.bits, after.bits) << "redo " << round;
      EXPECT_EQ(undo.GetPosition(), end);
    }
    // Each exchange leaves the record holding the mask it replaced.
    EXPECT_EQ(RecordedHighs(Records()[0]), before.highs);
  }
}

}  // namespace
