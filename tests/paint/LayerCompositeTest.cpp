/*
 * Tests merging a range of stack entries into one target layer with CompositeLayer. A test builds
 * a stack of paint layers and group entries, runs the merge through SMerge and compares the
 * target's cells, blend mode and name. In the stack a group runs from its end marker up to its
 * opening header, and members name that header by index. Mode 26 makes a group pass-through, while
 * groups with other modes are isolated and limit which ranges may be merged. Refused or empty
 * merges must leave the target as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/base/Progress.h"
#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/NormalCombiners.h"
#include "tests/paint/LayerStackTesting.h"

namespace {

constexpr int kW = 3, kH = 2;

// Holds the target and the progress object a merge needs. The target has the size of the test
// entries, because a merge refuses entries of another size.
struct SMerge {
  CLayer target;
  tCProgress progress{kH, tCString(), kProgressSilent};

  SMerge() { target.Resize(kW, kH); }
  int Run(STestStack& stack, int from, int to) {
    return target.CompositeLayer(stack.array, from, to, &progress);
  }
  CPaintCell Cell(int x = 1, int y = 1) {
    const CPaintCell* cell = CellAt(*target.GetPaintCellMap(), x, y);
    // A cell whose tile is missing has no address and reads as an empty cell, so AllCells also
    // works on a target without tiles.
    return cell ? *cell : CPaintCell{};
  }
  std::vector<uint64_t> AllCells() {
    std::vector<uint64_t> cells;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const CPaintCell c = Cell(x, y);
        // Packs a whole cell into one number, second word above colour, so that depth, wet bit and
        // metallic are compared along with the colour.
        cells.push_back(uint64_t{c.GetSecondWord()} << 32 | c.colour);
      }
    }
    return cells;
  }
};

void SetCells(CLayer* layer, CPaintCell cell) {
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) PutCell(*layer->GetPaintCellMap(), x, y, cell);
  }
}

TEST(LayerCompositeTest, MultiplyPairKeepsMultiplyWithoutTheLayersBelow) {
  STestStack stack;
  stack.AddPaint(kW, kH, 0xFF808080u);
  stack.AddPaint(kW, kH, 0xFF808080u, 7);
  stack.AddPaint(kW, kH, 0xFF404040u, 7);
  SMerge merge;
  // The range is given top first. Multiplying gives 0x80 * 0x40 / 0xFF = 0x20, and the result
  // keeps mode 7 because both layers have it.
  EXPECT_EQ(merge.Run(stack, 2, 1), 0);
  EXPECT_EQ(merge.target.GetBlendMode(), 7);
  EXPECT_EQ(merge.Cell().colour, 0xFF202020u);
}

TEST(LayerCompositeTest, NormalUnderMultiplyGivesTheBlendLaidOverTheLowerLayer) {
  STestStack stack;
  stack.AddPaint(kW, kH, 0xFF00FF00u);
  CLayer* a = stack.AddPaint(kW, kH, 0xFF808080u);
  a->SetName(tCString(u"A"));
  stack.AddPaint(kW, kH, 0xFF404040u, 7);
  SMerge merge;
  // Opacity and visibility set here are replaced by the merge, which leaves the target visible at
  // 1.0.
  merge.target.SetOpacity(0.3f);
  merge.target.SetVisible(0);
  EXPECT_EQ(merge.Run(stack, 1, 2), 0);
  // The lower layer is normal, so the multiply is already worked into the colours and the result
  // itself becomes normal. Keeping mode 7 would multiply a second time.
  EXPECT_EQ(merge.target.GetBlendMode(), 0);
  EXPECT_EQ(merge.Cell().colour, 0xFF202020u);
  EXPECT_EQ(merge.target.GetName(), tCString(u"A"));
  EXPECT_EQ(merge.target.IsVisible(), 1);
  EXPECT_EQ(merge.target.GetOpacity(), 1.0f);
}

TEST(LayerCompositeTest, RedOverWhiteMixesInLinearLight) {
  STestStack stack;
  stack.AddPaint(kW, kH, 0xFFFFFFFFu);
  stack.AddPaint(kW, kH, 0x80FF0000u);
  SMerge merge;
  EXPECT_EQ(merge.Run(stack, 0, 1), 0);
  // Mixing the stored values directly would leave green and blue at 255 - 128 = 127, or 0x7F;
  // mixing in linear light gives the brighter 0xA9.
  EXPECT_EQ(merge.Cell().colour, 0xFFFFA9A9u);
}

TEST(LayerCompositeTest, DepthsCombineByTheUpperLayersBumpMode) {
  struct SCase {
    uint32_t upperAlpha;
    int bumpMode;
    int depth;
  } cases[] = {{255, 0, 1000}, {255, 2, 1600}, {255, 1, 600}, {128, 1, 647}};
  // With 1000 below and 600 above, mode 0 leaves 1000, mode 2 adds up to 1600 and mode 1 takes the
  // upper 600. At alpha 128 mode 1 goes only part of the way, to 647.
  for (const SCase& c : cases) {
    STestStack stack;
    SetCells(stack.AddPaint(kW, kH, 0), {0xFF000000u, 1000, 0, 0});
    CLayer* upper = stack.AddPaint(kW, kH, 0, 0);
    SetCells(upper, {c.upperAlpha << 24, 600, 0, 0});
    upper->SetBumpBlendMode(c.bumpMode);
    SMerge merge;
    EXPECT_EQ(merge.Run(stack, 0, 1), 0);
    EXPECT_EQ(merge.Cell().depth, c.depth) << c.upperAlpha << " " << c.bumpMode;
  }
}

TEST(LayerCompositeTest, WetBitPassesOnlyFromCellsThatCoverHalf) {
  struct SCase {
    uint32_t alpha;
    float opacity;
    uint32_t wet;
  } cases[] = {{128, 1.0f, 1}, {127, 1.0f, 0}, {255, 0.5f, 0}};
  // Alpha and layer opacity count together: 128 is enough and 127 is not, and 255 at opacity 0.5
  // gives 127.5, which also falls short. The lower cells are dry, so a wet result can come only
  // from the upper layer.
  for (const SCase& c : cases) {
    STestStack stack;
    SetCells(stack.AddPaint(kW, kH, 0), {0xFF000000u, 10, 0, 0});
    CLayer* upper = stack.AddPaint(kW, kH, 0);
    SetCells(upper, {c.alpha << 24 | 0xFFu, 10, 1, 0});
    upper->SetOpacity(c.opacity);
    SMerge merge;
    EXPECT_EQ(merge.Run(stack, 0, 1), 0);
    EXPECT_EQ(merge.Cell().GetWet(), c.wet) << c.alpha << " " << c.opacity;
  }
}

TEST(LayerCompositeTest, HiddenOrTransparentEntriesAddNothing) {
  STestStack stack;
  SetCells(stack.AddPaint(kW, kH, 0), {0xFF102030u, 100, 0, 0});
  CLayer* hidden = stack.AddPaint(kW, kH, 0);
  // Colour, depth, wet bit and metallic all differ from the bottom layer, so a leak of any of them
  // shows in AllCells.
  SetCells(hidden, {0xFFFFFFFFu, 900, 1, 9});
  hidden->SetVisible(0);
  CLayer* clear = stack.AddPaint(kW, kH, 0);
  SetCells(clear, {0xFFFFFFFFu, 900, 1, 9});
  clear->SetOpacity(0.0f);
  SMerge merge;
  EXPECT_EQ(merge.Run(stack, 0, 2), 0);
  EXPECT_EQ(merge.AllCells(), std::vector<uint64_t>(kW * kH, uint64_t{100} << 32 | 0xFF102030u));
}

TEST(LayerCompositeTest, RangeIsLimitedToTheStack) {
  STestStack stack;
  stack.AddPaint(kW, kH, 0xFF336699u);
  stack.AddPaint(kW, kH, 0x80FFFFFFu, 8);
  stack.AddPaint(kW, kH, 0x40FF0000u, 12);
  stack.AddPaint(kW, kH, 0xC0000000u, 1);
  SMerge wide, exact;
  // The range -5 to 100 is cut to 0 to 3, and the second run gives the same ends in reverse; both
  // must merge all four entries alike.
  EXPECT_EQ(wide.Run(stack, -5, 100), 0);
  EXPECT_EQ(exact.Run(stack, 3, 0), 0);
  EXPECT_EQ(wide.AllCells(), exact.AllCells());
  // Guards against the two results being equal merely because both are blank.
  EXPECT_NE(wide.Cell().colour, 0u);
}

TEST(LayerCompositeTest, OneGroupTakesItsModeAndIgnoresWhatLiesBelow) {
  for (int headerMode : {7, 26}) {
    STestStack stack;
    stack.AddPaint(kW, kH, 0xFF00FF00u);
    // The last argument is the index of the group's header, entry 3 here; the header itself passes
    // -1 because it lies in no group.
    stack.AddGroupEntry(CLayerBase::kKindGroupEnd, kW, kH, 0, 3);
    stack.AddPaint(kW, kH, 0xFF808080u, 7, 3);
    CLayerBase* header = stack.AddGroupEntry(CLayerBase::kKindGroupOpen, kW, kH, headerMode, -1);
    header->SetName(tCString(u"G"));
    SMerge merge;
    EXPECT_EQ(merge.Run(stack, 1, 3), 0);
    // Pass-through has no meaning for a single layer, so 26 turns into 0, while 7 is kept.
    EXPECT_EQ(merge.target.GetBlendMode(), headerMode == 26 ? 0 : 7);
    EXPECT_EQ(merge.target.GetName(), tCString(u"G"));
    // The member multiplies with nothing beneath it inside the range and so keeps its own colour;
    // the green layer at 0 must not tint it.
    EXPECT_EQ(merge.Cell().colour, 0xFF808080u) << headerMode;
  }
}

TEST(LayerCompositeTest, PassThroughGroupScalesItsMembersAndHiddenGroupsAddNothing) {
  for (const auto& [mode, visible] : {std::pair{26, 1}, {26, 0}, {0, 0}}) {
    STestStack stack;
    stack.AddPaint(kW, kH, 0xFF000000u);
    stack.AddGroupEntry(CLayerBase::kKindGroupEnd, kW, kH, 0, 3);
    stack.AddPaint(kW, kH, 0xFFFFFFFFu, 0, 3);
    CLayerBase* header = stack.AddGroupEntry(CLayerBase::kKindGroupOpen, kW, kH, mode, -1);
    header->SetOpacity(0.5f);
    header->SetVisible(visible);
    // Alpha 1 is the smallest there is, so the group's opacity of 0.5, if it still applied here,
    // could make this layer vanish.
    stack.AddPaint(kW, kH, 0x01FF0000u);
    SMerge merge;
    EXPECT_EQ(merge.Run(stack, 0, 4), 0);
    PixelARGB expected = 0xFF000000u;
    // The group's opacity scales the white member: 255 * 0.5 = 127.5, cut to 127, gives the alpha
    // 0x7F.
    if (visible) NormalOver(&expected, 0xFF000000u, 0x7FFFFFFFu, &g_paintGammaTable);
    // The top layer still counts at full opacity after the group.
    NormalOver(&expected, expected, 0x01FF0000u, &g_paintGammaTable);
    EXPECT_EQ(merge.Cell().colour, expected) << mode << " " << visible;
  }
}

// The top lies in a pass-through group: the walk starts at that group's end
// marker, so the layer below the group is no backdrop.
TEST(LayerCompositeTest, RangeInsideAPassThroughGroupStartsAtItsEndMarker) {
  STestStack grouped;
  // Opaque blue under a half-transparent member would show in the cells if it were taken as a
  // backdrop.
  grouped.AddPaint(kW, kH, 0xFF0000FFu);
  grouped.AddGroupEntry(CLayerBase::kKindGroupEnd, kW, kH, 0, 4);
  grouped.AddPaint(kW, kH, 0x80808080u, 0, 4);
  grouped.AddPaint(kW, kH, 0xFF404040u, 7, 4);
  grouped.AddGroupEntry(CLayerBase::kKindGroupOpen, kW, kH, 26, -1);
  STestStack plain;
  plain.AddPaint(kW, kH, 0x80808080u);
  plain.AddPaint(kW, kH, 0xFF404040u, 7);
  SMerge inGroup, alone;
  EXPECT_EQ(inGroup.Run(grouped, 2, 3), 0);
  EXPECT_EQ(alone.Run(plain, 0, 1), 0);
  EXPECT_EQ(inGroup.AllCells(), alone.AllCells());
}

TEST(LayerCompositeTest, TargetMayBeAnEntryOfTheRange) {
  STestStack stack;
  CLayer* bottom = stack.AddPaint(kW, kH, 0xFFFFFFFFu);
  bottom->SetName(tCString(u"bottom"));
  stack.AddPaint(kW, kH, 0x80FF0000u);
  tCProgress progress(kH, tCString(), kProgressSilent);
  // The target is also the bottom source, so its cells are read and replaced in the same call. The
  // colour must match the one a separate target gets.
  EXPECT_EQ(bottom->CompositeLayer(stack.array, 0, 1, &progress), 0);
  EXPECT_EQ(CellAt(*bottom->GetPaintCellMap(), 2, 1)->colour, 0xFFFFA9A9u);
  EXPECT_EQ(bottom->GetName(), tCString(u"bottom"));
}

TEST(LayerCompositeTest, RefusalsChangeNothing) {
  struct SCase {
    const char* what;
    int from, to, result;
    void (*build)(STestStack&);
  } cases[] = {
      {"entry of another size", 0, 1, 6,
       [](STestStack& s) {
         s.AddPaint(kW, kH, 0xFF00FF00u);
         s.AddPaint(kW + 1, kH, 0xFF00FF00u);
       }},
      {"top's header inside the range", 0, 1, 1,
       [](STestStack& s) {
         s.AddPaint(kW, kH, 0xFF00FF00u);
         // The last argument names entry 0 as the header of entry 1, which puts the header below
         // its own member and inside the range.
         s.AddPaint(kW, kH, 0xFF00FF00u, 0, 0);
       }},
      {"starts inside an isolated group, ends above its header", 2, 4, 1,
       [](STestStack& s) {
         // Entries 0 to 3 form the group, so a range of 2 to 4 takes in the header but not the end
         // marker.
         s.AddGroupEntry(CLayerBase::kKindGroupEnd, kW, kH, 0, 3);
         s.AddPaint(kW, kH, 0xFF00FF00u, 0, 3);
         s.AddPaint(kW, kH, 0xFF00FF00u, 0, 3);
         s.AddGroupEntry(CLayerBase::kKindGroupOpen, kW, kH, 0, -1);
         s.AddPaint(kW, kH, 0xFF00FF00u);
       }},
      {"holds an isolated end marker below its header", 0, 2, 1,
       [](STestStack& s) {
         s.AddPaint(kW, kH, 0xFF00FF00u);
         // The group spans entries 1 to 4, so a range of 0 to 2 takes in the end marker while the
         // header stays outside.
         s.AddGroupEntry(CLayerBase::kKindGroupEnd, kW, kH, 0, 4);
         s.AddPaint(kW, kH, 0xFF00FF00u, 0, 4);
         s.AddPaint(kW, kH, 0xFF00FF00u, 0, 4);
         s.AddGroupEntry(CLayerBase::kKindGroupOpen, kW, kH, 0, -1);
       }},
      {"missing bottom entry", 0, 1, 1,
       [](STestStack& s) {
         // An empty slot at the bottom is answered with 1 like a bad range.
         s.array.Add(nullptr);
         s.AddPaint(kW, kH, 0xFF00FF00u);
       }},
  };
  for (const SCase& c : cases) {
    STestStack stack;
    c.build(stack);
    SMerge merge;
    // The target starts with content, a name and a mode of its own, so a refusal that came after
    // some writing would show.
    SetCells(&merge.target, {0xFF123456u, 7, 1, 3});
    merge.target.SetName(tCString(u"kept"));
    merge.target.SetBlendMode(5);
    const auto before = merge.AllCells();
    EXPECT_EQ(merge.Run(stack, c.from, c.to), c.result) << c.what;
    EXPECT_EQ(merge.AllCells(), before) << c.what;
    EXPECT_EQ(merge.target.GetName(), tCString(u"kept")) << c.what;
    EXPECT_EQ(merge.target.GetBlendMode(), 5) << c.what;
  }
}

TEST(LayerCompositeTest, NothingToDoLeavesTheTarget) {
  STestStack stack;
  stack.AddPaint(kW, kH, 0xFF00FF00u);
  SMerge merge;
  // With one entry in the stack, 0 to 5 is cut to that entry alone. Further down 1 to 7 is cut to
  // entry 1. Either way there is nothing to merge, and the result is still 0.
  EXPECT_EQ(merge.Run(stack, 0, 5), 0);
  stack.AddPaint(kW, kH, 0xFF00FF00u);
  EXPECT_EQ(merge.Run(stack, 1, 7), 0);
  EXPECT_EQ(merge.AllCells(), std::vector<uint64_t>(kW * kH, 0));
}

}  // namespace

namespace {

// Empty cells are not written where the target has no tiles, and tiles left
// empty go.
TEST(LayerCompositeTest, EmptyResultLeavesTheTargetWithoutTiles) {
  STestStack stack;
  stack.AddPaint(kW, kH, 0);
  stack.AddPaint(kW, kH, 0);
  SMerge merge;
  // Gives the target a tile before the merge, so the count of 0 shows that it was removed and not
  // just never made.
  PutCell(*merge.target.GetPaintCellMap(), 0, 0, {0xFF00FF00u, 3, 0, 0});
  EXPECT_EQ(merge.Run(stack, 0, 1), 0);
  EXPECT_EQ(CountTiles(*merge.target.GetPaintCellMap()), 0);
}

}  // namespace
