/*
 * Checks how the paint layers and group entries of a stack blend one row into a canvas row. A
 * layer's row is clipped to the layer, and its opacity times the group multiplier becomes an op
 * out of 256 that scales each alpha before the layer's mode is applied. A group is bracketed by
 * two entries: the end marker, at the lower index, comes first and prepares the output pointer and
 * multiplier for the members; the header above them puts both back. Dissolve seeds follow the row,
 * column and layer index, so splitting a row or canvas must not change a pixel.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "paint/LayerOpacity.h"
#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/blend/NormalCombiners.h"
#include "tests/paint/LayerStackTesting.h"

namespace {

// The expected pixel of a plain layer: one call of the per-pixel combiner, with the alpha already
// scaled by the caller.
PixelARGB Over(PixelARGB base, PixelARGB top) {
  PixelARGB out = 0;
  NormalOver(&out, base, top, &g_paintGammaTable);
  return out;
}

constexpr PixelARGB kWhite = 0xFFFFFFFFu;
constexpr PixelARGB kRed = 0xFFFF0000u;

TEST(LayerRowBlendTest, PaintRowScalesTheAlphaByOpacityAndReachesTheLastColumn) {
  STestStack stack;
  CLayer* layer = stack.AddPaint(5, 3, kRed);
  layer->SetOpacity(0.5f);
  std::vector<PixelARGB> row(5, kWhite);
  // The arguments are the layer's index, the first column, the column past the last, the row, the
  // output and the multiplier. Element 0 of the output stands for the first column asked for, not
  // for column 0 of the layer.
  layer->BlendPaintRow(0, 0, 5, 1, row.data(), 1.0f);
  // 255 x 128/256 keeps only the whole part of the scaled alpha.
  for (PixelARGB p : row) EXPECT_EQ(p, Over(kWhite, 0x7FFF0000u));

  // Columns 2 to 4 land at elements 0 to 2; the end is limited to the width.
  std::vector<PixelARGB> part(6, kWhite);
  layer->SetOpacity(1.0f);
  layer->BlendPaintRow(0, 2, 8, 0, part.data(), 1.0f);
  EXPECT_EQ(part, (std::vector<PixelARGB>{kRed, kRed, kRed, kWhite, kWhite, kWhite}));

  // Columns before the layer stay; a row wholly past it is not touched.
  std::vector<PixelARGB> shifted(4, kWhite);
  layer->BlendPaintRow(0, -2, 2, 0, shifted.data(), 1.0f);
  EXPECT_EQ(shifted, (std::vector<PixelARGB>{kWhite, kWhite, kRed, kRed}));
  std::vector<PixelARGB> past(3, kWhite);
  layer->BlendPaintRow(0, 9, 12, 0, past.data(), 1.0f);
  EXPECT_EQ(past, std::vector<PixelARGB>(3, kWhite));
}

TEST(LayerRowBlendTest, OpacityOpStopsAtFullWhateverTheMultiplier) {
  STestStack stack;
  // A half-covering colour makes a missing limit visible: a multiplier of 2 would give op 512 and
  // scale alpha 128 to 256, which no longer fits a byte.
  CLayer* layer = stack.AddPaint(2, 1, 0x80FF0000u);
  std::vector<PixelARGB> once(2, kWhite), doubled(2, kWhite);
  layer->BlendPaintRow(0, 0, 2, 0, once.data(), 1.0f);
  layer->BlendPaintRow(0, 0, 2, 0, doubled.data(), 2.0f);
  EXPECT_EQ(doubled, once);
}

TEST(LayerRowBlendTest, PaintRowSkipsWhatItMustNotBlend) {
  STestStack stack;
  CLayer* layer = stack.AddPaint(3, 2, kRed);
  const std::vector<PixelARGB> untouched(3, kWhite);
  auto blend = [&](int y, float multiplier) {
    std::vector<PixelARGB> row = untouched;
    layer->BlendPaintRow(0, 0, 3, y, row.data(), multiplier);
    return row;
  };
  EXPECT_EQ(blend(2, 1.0f), untouched);
  EXPECT_EQ(blend(-1, 1.0f), untouched);
  // 0.001 of 256 is below one step, so the op is 0 and nothing is laid.
  EXPECT_EQ(blend(0, 0.001f), untouched);
  layer->SetVisible(0);
  EXPECT_EQ(blend(0, 1.0f), untouched);
  // Shown again first, so that the group state alone has to keep the row from being blended.
  layer->SetVisible(1);
  SLayerGroupState hidden;
  hidden.effectivelyVisible = 0;
  layer->SetGroupState(hidden);
  EXPECT_EQ(blend(0, 1.0f), untouched);
}

TEST(LayerRowBlendTest, PassThroughGroupScalesItsMembersAndRestoresTheMultiplier) {
  STestStack stack;
  // The last argument is the index of the group's header, -1 for an entry in no group. The marker
  // at 0 and the member at 1 both name the header at 2, and the entries are blended from index 0
  // up.
  stack.AddGroupEntry(CLayerBase::kKindGroupEnd, 4, 1, 0, 2);
  stack.AddPaint(4, 1, kRed, 0, 2);
  CLayerBase* header = stack.AddGroupEntry(CLayerBase::kKindGroupOpen, 4, 1, 26, -1);
  header->SetOpacity(0.5f);

  std::vector<PixelARGB> row(4, kWhite);
  PixelARGB* out = row.data();
  float multiplier = 0.8f;
  stack.array[0]->BlendGroupRow(0, stack.array, 0, 0, 4, 0, &out, &multiplier);
  // 0.8 x 0.5: the marker finds the header through its index and takes the header's opacity into
  // the multiplier before any member is blended.
  EXPECT_FLOAT_EQ(multiplier, 0.4f);
  static_cast<CLayer*>(stack.array[1])->BlendPaintRow(1, 0, 4, 0, out, multiplier);
  header->BlendGroupRow(0, stack.array, 2, 0, 4, 0, &out, &multiplier);
  EXPECT_EQ(out, row.data());
  EXPECT_FLOAT_EQ(multiplier, 0.8f);
  // op 102 at the multiplier 0.4.
  EXPECT_EQ(row[3], Over(kWhite, 0x65FF0000u));
}

TEST(LayerRowBlendTest, IsolatedGroupBlendsItsRowOnceWithItsModeAndOpacity) {
  STestStack stack;
  stack.AddGroupEntry(CLayerBase::kKindGroupEnd, 3, 1, 0, 3);
  // This lower member has to vanish under the opaque 0x40 inside the group's own row; if it
  // reached the canvas row by itself, it would change the result.
  stack.AddPaint(3, 1, 0xFF808080u, 0, 3);
  stack.AddPaint(3, 1, 0xFF404040u, 0, 3);
  CLayerBase* header = stack.AddGroupEntry(CLayerBase::kKindGroupClosed, 3, 1, 7, -1);
  header->SetOpacity(0.5f);
  std::vector<PixelARGB> row(3, 0xFFC0C0C0u);
  BlendStackRow(stack.array, 0, 3, 0, row.data());
  // The members' own top is opaque 0x40; multiplied onto 0xC0 at op 128.
  PixelARGB expected = 0;
  // BlendMultiply finishes with the thread's current normal combiner, so the expected value
  // depends on setting it first.
  CurrentNormalCombiner = NormalOver;
  BlendMultiply(&expected, 0xFFC0C0C0u, 0x7F404040u, &g_paintGammaTable);
  EXPECT_EQ(row[0], expected);
  EXPECT_EQ(row[2], expected);
}

TEST(LayerRowBlendTest, MarkersThatNameNoHeaderLeaveTheRow) {
  STestStack stack;
  CLayerBase* marker = stack.AddGroupEntry(CLayerBase::kKindGroupEnd, 2, 1, 0, -1);
  stack.AddPaint(2, 1, kRed);
  std::vector<PixelARGB> row(2, kWhite);
  PixelARGB* out = row.data();
  float multiplier = 1.0f;
  // No header at all, an index that holds a paint layer, the index just past the two entries, and
  // one far beyond: each must leave both the output pointer and the multiplier as they were.
  for (int headerIndex : {-1, 1, 2, 99}) {
    SLayerGroupState state;
    state.headerIndex = headerIndex;
    marker->SetGroupState(state);
    marker->BlendGroupRow(0, stack.array, 0, 0, 2, 0, &out, &multiplier);
    EXPECT_EQ(out, row.data());
    EXPECT_EQ(multiplier, 1.0f);
  }
}

TEST(LayerRowBlendTest, HiddenIsolatedGroupRestoresTheOuterRowUnchanged) {
  STestStack stack;
  stack.AddGroupEntry(CLayerBase::kKindGroupEnd, 3, 1, 0, 2);
  CLayer* member = stack.AddPaint(3, 1, kRed, 0, 2);
  CLayerBase* header = stack.AddGroupEntry(CLayerBase::kKindGroupOpen, 3, 1, 0, -1);
  header->SetVisible(0);
  // SetGroupState replaces the state as a whole, so the header index is given again beside the
  // flag.
  SLayerGroupState hiddenMember;
  hiddenMember.headerIndex = 2;
  hiddenMember.effectivelyVisible = 0;
  member->SetGroupState(hiddenMember);
  std::vector<PixelARGB> row(3, kWhite);
  BlendStackRow(stack.array, 0, 3, 0, row.data());
  EXPECT_EQ(row, std::vector<PixelARGB>(3, kWhite));
}

// A row wider than the header: the group row grows to it instead of being
// written past its end.
TEST(LayerRowBlendTest, GroupRowLongerThanTheHeaderFitsItsScratchRow) {
  STestStack stack;
  stack.AddGroupEntry(CLayerBase::kKindGroupEnd, 4, 1, 0, 2);
  // Only the member is 40 wide; its paint beyond the header's 4 columns must reach the canvas too.
  stack.AddPaint(40, 1, kRed, 0, 2);
  stack.AddGroupEntry(CLayerBase::kKindGroupOpen, 4, 1, 0, -1);
  std::vector<PixelARGB> row(40, kWhite);
  BlendStackRow(stack.array, 0, 40, 0, row.data());
  EXPECT_EQ(row, std::vector<PixelARGB>(40, kRed));
}

TEST(LayerRowBlendTest, DissolveSeedsFollowTheRowColumnAndLayerIndex) {
  STestStack stack;
  CLayer* layer = stack.AddPaint(4, 3, 0x80FF0000u, 9);
  std::vector<PixelARGB> row(4, kWhite);
  layer->BlendPaintRow(0, 0, 4, 1, row.data(), 1.0f);
  // The seed is the row times the layer's width plus the column, and the last column drawn leaves
  // its own behind: 4 x 1 + 3 = 7.
  EXPECT_EQ(DissolveSeed, 4u * 1 + 3);
  layer->BlendPaintRow(5, 0, 4, 1, row.data(), 1.0f);
  // Layer index 5 adds five times the constant, wrapping in 32 bits.
  EXPECT_EQ(DissolveSeed, 4u * 1 + 3 + 5u * 0x9E3779B9u);

  // Two dissolve layers over the same pixels draw different patterns.
  STestStack two;
  two.AddPaint(64, 1, 0x80FF0000u, 9);
  two.AddPaint(64, 1, 0x80FF0000u, 9);
  std::vector<PixelARGB> first(64, kWhite), second(64, kWhite);
  // Colour, row and columns are the same for both layers, so only the index passed first can make
  // the patterns differ.
  static_cast<CLayer*>(two.array[0])->BlendPaintRow(0, 0, 64, 0, first.data(), 1.0f);
  static_cast<CLayer*>(two.array[1])->BlendPaintRow(1, 0, 64, 0, second.data(), 1.0f);
  EXPECT_NE(first, second);
}

// A row across tiles takes each tile's run from that tile's cells, also
// where it starts inside a tile, where a tile between holds no paint, and
// where the row runs past the layer.
TEST(LayerRowBlendTest, PaintRowAcrossTilesTakesEachRunFromItsTile) {
  constexpr int kTile = CPaintCellMap::kTileSize;
  constexpr int kWidth = 3 * kTile + 40;
  // Alphas run from 30 to 229, so neither the base nor the top ever hides the other, and the odd
  // multiplier gives each column a colour of its own: a run read from the wrong cells shows up.
  const auto colourAt = [](int x) {
    const uint32_t column = static_cast<uint32_t>(x);
    return (column % 200u + 30u) << 24 | (column * 2654435761u & 0x00FFFFFFu);
  };
  STestStack stack;
  CLayer* layer = stack.AddPaint(kWidth, 2, 0);
  for (int x = 0; x < kWidth; ++x) {
    // Tile 1 gets no cells and is the tile without paint.
    if (x / kTile != 1) PutCell(*layer->GetPaintCellMap(), x, 1, {colourAt(x), 0, 0, 0});
  }
  // The row takes 24 columns of tile 0, the whole of tiles 1 and 2, the 40 columns the layer has
  // in the fourth tile, and 8 columns past its edge.
  constexpr int kFirst = kTile - 24;
  std::vector<PixelARGB> row(kWidth + 8 - kFirst, kWhite);
  layer->BlendPaintRow(0, kFirst, kWidth + 8, 1, row.data(), 1.0f);
  for (int x = kFirst; x < kWidth + 8; ++x) {
    const PixelARGB expected = x < kWidth && x / kTile != 1 ? Over(kWhite, colourAt(x)) : kWhite;
    ASSERT_EQ(row[x - kFirst], expected) << "column " << x;
  }
}

// A row across more tiles than one call of the runs takes, dissolving,
// starting inside a tile and with a tile between that holds no paint, gives
// what the colours laid as one row give with the row's seeds.
TEST(LayerRowBlendTest, RowOfManyTilesGivesWhatItsColoursGiveAsOneRow) {
  constexpr int kTile = CPaintCellMap::kTileSize;
  constexpr int kWidth = 40 * kTile + 50;
  constexpr int kFirst = 100;
  constexpr int kLayerIndex = 3;
  const auto colourAt = [](int x) {
    const uint32_t column = static_cast<uint32_t>(x);
    // Alpha is at least 1 outside tile 5, so a colour of 0 can serve below as the mark of a column
    // without paint.
    return x / kTile == 5 ? 0u : (column % 253u + 1u) << 24 | (column * 2654435761u & 0x00FFFFFFu);
  };
  STestStack stack;
  CLayer* layer = stack.AddPaint(kWidth, 1, 0, 9);
  std::vector<uint32_t> colours;
  for (int x = kFirst; x < kWidth; ++x) {
    if (colourAt(x)) PutCell(*layer->GetPaintCellMap(), x, 0, {colourAt(x), 0, 0, 0});
    colours.push_back(colourAt(x));
  }
  std::vector<PixelARGB> row(kWidth - kFirst, kWhite);
  std::vector<PixelARGB> expected = row;
  layer->BlendPaintRow(kLayerIndex, kFirst, kWidth, 0, row.data(), 1.0f);
  // Seeds go by the layer's column, not by the element, so the row's seed is moved on by kFirst to
  // match the first colour.
  BlendLayerRow(9, 256, DissolveRowSeed(kWidth, 0, kLayerIndex) + kFirst, colours.data(), 1,
                expected.data(), static_cast<int>(expected.size()));
  EXPECT_EQ(row, expected);
  // More than white and one other colour: two rows left blank would be equal as well.
  EXPECT_GT(std::set<PixelARGB>(row.begin(), row.end()).size(), 2u);
}

// Nested pass-through and isolated groups with dissolve layers: eight bands
// on the pool give the single-thread canvas bit for bit.
TEST(LayerRowBlendTest, CanvasInBandsEqualsTheSingleThreadCanvas) {
  // 97 rows do not divide evenly by 8, so the bands cannot all have the same height.
  constexpr int kWidth = 150, kHeight = 97;
  STestStack stack;
  stack.AddPaint(kWidth, kHeight, 0xFF336699u);
  // The outer group spans entries 1 to 8 and the inner one entries 3 to 6. The inner header at 6
  // names 8 as its own header, and the layers at 0 and 9 stand outside both.
  stack.AddGroupEntry(CLayerBase::kKindGroupEnd, kWidth, kHeight, 0, 8);
  stack.AddPaint(kWidth, kHeight, 0x90C04020u, 9, 8);
  stack.AddGroupEntry(CLayerBase::kKindGroupEnd, kWidth, kHeight, 0, 6);
  stack.AddPaint(kWidth, kHeight, 0xA0208040u, 7, 6);
  stack.AddPaint(kWidth, kHeight, 0x70FFEE00u, 9, 6);
  // Mode 9 on the header dissolves the finished group row, so seeds matter for a group as well as
  // for its layers.
  CLayerBase* isolated = stack.AddGroupEntry(CLayerBase::kKindGroupOpen, kWidth, kHeight, 9, 8);
  stack.AddPaint(kWidth, kHeight, 0xC0102030u, 12, 8);
  CLayerBase* passThrough =
      stack.AddGroupEntry(CLayerBase::kKindGroupOpen, kWidth, kHeight, 26, -1);
  stack.AddPaint(kWidth, kHeight, 0x60FFFFFFu, 9);
  isolated->SetOpacity(0.7f);
  passThrough->SetOpacity(0.6f);

  const auto single = BlendStackInBands(stack.array, kWidth, kHeight, 1, 0xFF000000u);
  // A dissolve draw that depended on which band or thread reached a pixel, and not on its place,
  // would differ here.
  const auto banded = BlendStackInBands(stack.array, kWidth, kHeight, 8, 0xFF000000u);
  EXPECT_EQ(banded, single);
  EXPECT_GT(std::set<PixelARGB>(single.begin(), single.end()).size(), 4u);
}

}  // namespace
