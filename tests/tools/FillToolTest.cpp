#include "tools/FillTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/base/Random.h"
#include "framework/base/MemHooks.h"
#include "paint/Layer.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/base/ToolProperty.h"

namespace {

constexpr int kSide = 64;
constexpr PixelARGB kReference = 0xFF646464u;  // (255, 100, 100, 100)
constexpr PixelARGB kInk = 0xFF000000u;
constexpr PixelARGB kPaint = 0xFF2080C0u;

CPaintCell CellOf(PixelARGB colour) {
  CPaintCell cell{};
  cell.colour = colour;
  return cell;
}

// The fill with its head placed where a test presses, on the canvas it
// reports to.
class CFillToolForTest : public CFillTool {
 public:
  CFillToolForTest() { SettingsChanged(); }
  void PlaceAt(float x, float y, CStrokeCanvas* on) {
    NewHd.point = PenAt(x, y);
    canvas = on;
  }
};

// Every cell of a map painted one colour, tile row by tile row.
void PaintAll(CPaintCellMap& map, PixelARGB colour) {
  const tCRect b = map.GetBounds();
  for (int y = 0; y < b.bottom; ++y)
    for (int x = 0; x < b.right; x += CPaintCellMap::kTileSize) {
      CPaintCell* cells = map.GetTile(map.GetTileIndex(x, y), 0)->GetCells() + (y & 127) * 128;
      std::fill(cells, cells + std::min(128, b.right - x), CellOf(colour));
    }
}

// The cells of a square ring of ink of the given half-side and thickness
// about the centre.
bool OnRing(int x, int y, int centre, int half, int thickness) {
  const int d = std::max(std::abs(x - centre), std::abs(y - centre));
  return d <= half && d > half - thickness;
}

class FillToolTest : public ::testing::Test {
 protected:
  void Paint(int x, int y, PixelARGB colour) { bed.SetCell(x, y, CellOf(colour)); }
  // The fill alone, its amounts left in the transit tiles.
  int FillAt(float x, float y) {
    fill.PlaceAt(x, y, &canvas);
    tCRect dirty;
    return fill.ContinueStroke(bed.target, &dirty);
  }
  int Amount(int x, int y) { return TransitAt(bed.cells, x, y); }
  // Every cell's amount, row by row.
  std::vector<int> Amounts() {
    std::vector<int> all;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) all.push_back(Amount(x, y));
    return all;
  }
  void SetSettings(float tolerance, int antiAlias) {
    fill.SetProperty(CFillTool::kToleranceId, tolerance);
    fill.SetProperty(CFillTool::kAntiAliasId, static_cast<float>(antiAlias));
  }

  platform::headless::HeadlessPlatform headless;
  CColourSource colour{kPaint};
  CFillToolForTest fill;
  CCellCanvas canvas{kSide, kSide};
  SPaintBed bed{kSide, kSide};
};

TEST_F(FillToolTest, SettingsDefaultsAndProperties) {
  EXPECT_EQ(fill.GetToolId(), 4921);
  EXPECT_FLOAT_EQ(fill.GetProperty(CFillTool::kToleranceId), 0.1f);
  EXPECT_EQ(fill.GetProperty(CFillTool::kAntiAliasId), 1.0f);
  EXPECT_EQ(fill.GetProperty(CFillTool::kCurrentLayerOnlyId), 1.0f) << "as constructed";
  EXPECT_EQ(fill.GetProperty(CFillTool::kStrengthId), 1.0f);
  EXPECT_EQ(fill.GetDabSpacing(5.0f), 1e20f);
  EXPECT_EQ(fill.SuppressesTimedSteps(), 1);
  EXPECT_EQ(fill.GetMinNibSize(), 1.0f);
  EXPECT_EQ(fill.GetMaxNibSize(), 1.0f);

  tCArray<CToolProperty*> list;
  ASSERT_EQ(fill.ListProperties(&list), 0);
  std::vector<std::pair<int, int>> listed;
  for (int i = 0; i < list.GetCount(); ++i) listed.push_back({list[i]->id, list[i]->kind});
  EXPECT_EQ(listed, (std::vector<std::pair<int, int>>{
                        {CFillTool::kStrengthId, CToolProperty::kDial},
                        {CFillTool::kBlendModeId, CToolProperty::kChoice},
                        {CFillTool::kToleranceId, CToolProperty::kDial},
                        {CFillTool::kAntiAliasId, CToolProperty::kToggle},
                        {CFillTool::kCurrentLayerOnlyId, CToolProperty::kToggle},
                        {CToolProperty::kActionId, CToolProperty::kAction}}));
  EXPECT_EQ(list[1]->count, 23);
  EXPECT_EQ(list[1]->listId, 50144);
  EXPECT_EQ(list[1]->imageListId, 50145);
  for (int i = 0; i < list.GetCount(); ++i) delete list[i];

  // Toggles store 1 for any non-zero value; dials store what they get.
  fill.SetProperty(CFillTool::kAntiAliasId, 0.0f);
  fill.SetProperty(CFillTool::kCurrentLayerOnlyId, 7.0f);
  fill.SetProperty(CFillTool::kToleranceId, 1.5f);
  EXPECT_EQ(fill.GetProperty(CFillTool::kAntiAliasId), 0.0f);
  EXPECT_EQ(fill.GetProperty(CFillTool::kCurrentLayerOnlyId), 1.0f);
  EXPECT_EQ(fill.GetProperty(CFillTool::kToleranceId), 1.5f);
  EXPECT_EQ(fill.GetProperty(0x12345), 0.0f);

  fill.ResetToDefaults();
  EXPECT_FLOAT_EQ(fill.GetProperty(CFillTool::kToleranceId), 0.1f);
  EXPECT_EQ(fill.GetProperty(CFillTool::kAntiAliasId), 1.0f);
  EXPECT_EQ(fill.GetProperty(CFillTool::kCurrentLayerOnlyId), 0.0f) << "reset reads all layers";
}

TEST_F(FillToolTest, TheSettingsBlockIsReadWithinItsLengthAndClamped) {
  struct SCase {
    float tolerance;
    int32_t antiAlias, layerOnly, mode;
    float strength;
    int length;
    float wantTolerance, wantAntiAlias, wantLayerOnly, wantStrength;
  };
  const SCase cases[] = {
      {0.25f, 0, 1, 3, 0.5f, 20, 0.25f, 0.0f, 1.0f, 0.5f},
      {-0.5f, 7, 0, 31, 2.0f, 20, 0.0f, 1.0f, 0.0f, 1.0f},
      // A short block changes nothing.
      {0.9f, 0, 0, 2, 0.2f, 12, 0.1f, 1.0f, 1.0f, 1.0f},
  };
  for (const SCase& c : cases) {
    CFillToolForTest tool;
    tCMemFile block;
    block.WriteFloat(c.tolerance);
    block.WriteLong(c.antiAlias);
    block.WriteLong(c.layerOnly);
    block.WriteLong(c.mode);
    block.WriteFloat(c.strength);
    block.SeekToStart();
    EXPECT_EQ(tool.ReadSettings(&block, c.length), 0) << c.length;
    EXPECT_FLOAT_EQ(tool.GetProperty(CFillTool::kToleranceId), c.wantTolerance) << c.tolerance;
    EXPECT_EQ(tool.GetProperty(CFillTool::kAntiAliasId), c.wantAntiAlias) << c.antiAlias;
    EXPECT_EQ(tool.GetProperty(CFillTool::kCurrentLayerOnlyId), c.wantLayerOnly);
    EXPECT_EQ(tool.GetProperty(CFillTool::kStrengthId), c.wantStrength) << c.strength;

    // The block written again holds the mode as read: 31 is none of the 28.
    tCMemFile out;
    ASSERT_EQ(tool.WriteSettings(&out), 0);
    ASSERT_EQ(out.GetLength(), CFillTool::kSettingsBlockLength);
    out.SetPosition(12);
    int32_t mode = -1;
    out.ReadLong(&mode);
    EXPECT_EQ(mode, c.length < 20 ? 0 : (c.mode == 31 ? 0 : c.mode));
  }

  // Through the whole record, a tool block cut short keeps every setting.
  CFillToolForTest tool;
  tool.SetProperty(CFillTool::kToleranceId, 0.4f);
  tCMemFile record;
  ASSERT_EQ(tool.WriteSettingsRecord(&record), 0);
  const int64_t full = record.GetLength();
  CMemBlock bytes;
  ASSERT_TRUE(bytes.Resize(static_cast<int>(full), 0));
  record.SeekToStart();
  ASSERT_EQ(record.ReadExact(bytes.GetBuffer(), static_cast<int>(full)), 0);
  // The tool block's length word stands 24 bytes before the record's end:
  // 8 of its 20 bytes kept.
  int32_t shortLength = 8;
  std::memcpy(bytes.GetBuffer() + full - 24, &shortLength, 4);
  tCMemFile cut;
  cut.Write(bytes.GetBuffer(), static_cast<int>(full - 12));
  cut.SeekToStart();
  CFillToolForTest reader;
  EXPECT_EQ(reader.ReadSettingsRecord(&cut), 0);
  EXPECT_FLOAT_EQ(reader.GetProperty(CFillTool::kToleranceId), 0.1f);
}

// The match values of single cells against a flat reference region, by
// the edge cases of the rule: each test cell sits in a field of the
// reference colour, so the fill reaches it from every side.
TEST_F(FillToolTest, MatchValuesOfCellsAgainstTheReference) {
  struct SCase {
    PixelARGB reference, cell;
    float tolerance;
    int antiAlias;
    int want;
  };
  const SCase cases[] = {
      {kReference, 0xFF6E6464u, 0.1f, 1, 50757},
      {kReference, 0xFF906464u, 0.1f, 1, 510},  // B = 1936, within 1966
      {kReference, 0xFF916464u, 0.1f, 1, 0},    // B = 2025
      {kReference, 0x00000000u, 0.1f, 1, 0},
      {kReference, 0xFF906464u, 0.1f, 0, 65535},
      {0xC8646464u, 0x64646464u, 0.1f, 1, 32767},
      {0x00000000u, 0x0A000000u, 0.1f, 1, 39837},
      {0x00000000u, 0x0A000000u, 0.1f, 0, 65535},
      {0x00000000u, 0x1A000000u, 0.1f, 1, 0},  // d = 6682 at D = 6554
      {kReference, 0x80646464u, 0.0f, 1, 65535 * 0x80 / 0xFF},
      {kReference, 0xFF656464u, 0.0f, 1, 0},
      // At the edge of a small tolerance the distance's share is above all
      // of it: no match, not a wrap to nearly full.
      {kReference, 0xFF686664u, 0.01f, 1, 0},  // B = 20 = F, K = 661 > N = 655
  };
  for (const SCase& c : cases) {
    SPaintBed field{kSide, kSide};
    PaintAll(field.cells, c.reference);
    field.SetCell(20, 20, CellOf(c.cell));
    CFillToolForTest tool;
    tool.SetProperty(CFillTool::kToleranceId, c.tolerance);
    tool.SetProperty(CFillTool::kAntiAliasId, static_cast<float>(c.antiAlias));
    tool.PlaceAt(5, 5, &canvas);
    tCRect dirty;
    ASSERT_EQ(tool.ContinueStroke(field.target, &dirty), 2);
    EXPECT_EQ(tool.GetReferenceColour(), c.reference);
    EXPECT_EQ(TransitAt(field.cells, 20, 20), c.want) << std::hex << c.reference << " " << c.cell;
    EXPECT_EQ(TransitAt(field.cells, 21, 20), 65535);
    EXPECT_EQ(TransitAt(field.cells, 63, 63), 65535);
  }
}

TEST_F(FillToolTest, ARingFilledFromInsideStopsAtTheRingAndIsPaintedAtPenUp) {
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (OnRing(x, y, 32, 20, 3)) Paint(x, y, kInk);
  // The press is inside; the release lands outside, and does not count.
  ASSERT_EQ(fill.StrokeStart(&canvas, bed.target, PenAt(32.4f, 31.6f)), 0);
  SStrokePoint moved = PenAt(45.0f, 40.0f);
  headless.GetClock().AdvanceMilliseconds(20);
  ASSERT_EQ(fill.StrokePoint(&canvas, bed.target, &moved, 1), 0);
  ASSERT_EQ(fill.StrokeEnd(&canvas, bed.target, PenAt(60.0f, 2.0f)), 0);

  EXPECT_FALSE(bed.cells.IsTransitUsed()) << "laid into the paint";
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const PixelARGB got = bed.Cell(x, y).colour;
      const int d = std::max(std::abs(x - 32), std::abs(y - 32));
      if (OnRing(x, y, 32, 20, 3)) {
        ASSERT_EQ(got, kInk) << x << "," << y;
      } else if (d < 18) {
        ASSERT_EQ(got, kPaint) << x << "," << y;
        ASSERT_TRUE(canvas.IsDirty(x, y)) << x << "," << y;
        ASSERT_TRUE(canvas.IsSavedForUndo(x, y)) << x << "," << y;
      } else {
        ASSERT_EQ(got >> 24, 0u) << "outside untouched: " << x << "," << y;
      }
    }
  EXPECT_EQ(canvas.rowFirst, 15);
  EXPECT_EQ(canvas.rowLast, 49);
}

TEST_F(FillToolTest, StrengthAndBlendModeAreHandedToTheCommitAtStrokeStart) {
  fill.SetProperty(CFillTool::kStrengthId, 0.5f);
  ASSERT_EQ(fill.StrokeStart(&canvas, bed.target, PenAt(10, 10)), 0);
  EXPECT_EQ(bed.cells.strokeOpacity, 0.5f);
  ASSERT_EQ(fill.StrokeEnd(&canvas, bed.target, PenAt(10, 10)), 0);
  const int alpha = static_cast<int>(bed.Cell(40, 40).colour >> 24);
  EXPECT_GT(alpha, 90);
  EXPECT_LT(alpha, 170);
}

TEST_F(FillToolTest, ToleranceAndAntiAliasingOnAGradient) {
  // Red rises by 4 a column; the seed's column holds red 200.
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) Paint(x, y, 0xFF000000u | static_cast<uint32_t>(x * 4) << 16);
  const int seed = 50;
  const auto filledColumns = [&] {
    std::vector<int> columns;
    for (int x = 0; x < kSide; ++x)
      if (Amount(x, 10) != 0) columns.push_back(x);
    return columns;
  };

  SetSettings(0.0f, 1);
  ASSERT_EQ(FillAt(seed, 10), 2);
  EXPECT_EQ(filledColumns(), std::vector<int>{seed}) << "only the exact colour";
  EXPECT_EQ(Amount(seed, 0), 65535);
  EXPECT_EQ(Amount(seed, 63), 65535);
  bed.cells.ClearTransitTiles();

  // F = round(0.09 x 3 x 65535) = 17694: 133 red, 33 columns, to the
  // left; to the right the layer ends first.
  SetSettings(0.3f, 1);
  ASSERT_EQ(FillAt(seed, 10), 2);
  std::vector<int> within;
  for (int x = seed - 33; x < kSide; ++x) within.push_back(x);
  EXPECT_EQ(filledColumns(), within);
  // Falling strictly away from the seed on both sides, to a small last
  // value at the tolerance's edge, never wrapping up again.
  for (int x = seed; x > seed - 33; --x) EXPECT_GT(Amount(x, 10), Amount(x - 1, 10)) << x;
  for (int x = seed; x < kSide - 1; ++x) EXPECT_GT(Amount(x, 10), Amount(x + 1, 10)) << x;
  EXPECT_EQ(Amount(seed - 33, 10), 501);
  EXPECT_EQ(Amount(seed - 34, 10), 0);
  const std::vector<int> antiAliased = Amounts();
  bed.cells.ClearTransitTiles();

  // Without anti-aliasing the same cells are filled, all fully.
  SetSettings(0.3f, 0);
  ASSERT_EQ(FillAt(seed, 10), 2);
  EXPECT_EQ(filledColumns(), within);
  const std::vector<int> full = Amounts();
  for (size_t i = 0; i < full.size(); ++i) {
    EXPECT_EQ(full[i] != 0, antiAliased[i] != 0) << i;
    if (full[i]) {
      EXPECT_EQ(full[i], 65535) << i;
    }
  }
}

TEST_F(FillToolTest, RegionsJoinThroughCornersAndStopAtAColumn) {
  // One column of ink parts the layer: the far side stays unfilled.
  for (int y = 0; y < kSide; ++y) Paint(30, y, kInk);
  ASSERT_EQ(FillAt(10, 10), 2);
  for (int y = 0; y < kSide; ++y) {
    EXPECT_EQ(Amount(29, y), 65535) << y;
    EXPECT_EQ(Amount(30, y), 0) << y;
    EXPECT_EQ(Amount(31, y), 0) << "beyond the column: " << y;
  }
  bed.cells.ClearTransitTiles();

  // Ink everywhere but a corridor whose last cell meets the next stretch
  // only at a corner, and that one at a corner again: the fill goes on.
  for (int x = 0; x < kSide; ++x)
    for (int y = 0; y < kSide; ++y) Paint(x, y, x == 31 && y == 40 ? 0u : kInk);
  for (int y = 0; y < 40; ++y) Paint(5, y, 0u);  // a corridor down to the corner
  Paint(30, 39, 0u);
  for (int x = 6; x < 30; ++x) Paint(x, 39, 0u);
  for (int x = 32; x < kSide; ++x) Paint(x, 41, 0u);
  ASSERT_EQ(FillAt(5, 0), 2);
  EXPECT_EQ(Amount(31, 40), 65535) << "reached through the corner of (30, 39)";
  EXPECT_EQ(Amount(63, 41), 65535);
  EXPECT_EQ(Amount(20, 20), 0);
}

TEST_F(FillToolTest, TheSeedOutsideOrOnABlockedCellFillsNothing) {
  EXPECT_EQ(FillAt(-1.0f, 5.0f), 0);
  EXPECT_EQ(FillAt(64.0f, 5.0f), 0);
  EXPECT_EQ(FillAt(5.0f, 63.6f), 0) << "rounds to row 64";
  EXPECT_FALSE(bed.cells.IsTransitUsed());

  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  mask.Fill(0);
  mask.GetRow(5)[5] = 0x00FF;
  CPaintCellMap scratch(kSide, kSide);
  bed.target.mask = &mask;
  bed.target.scratchCells = &scratch;
  EXPECT_EQ(FillAt(5.0f, 5.0f), 2);
  EXPECT_FALSE(bed.cells.IsTransitUsed());
}

TEST_F(FillToolTest, AHalfSelectedMaskFillsInPartKeepsTilesAndAStencilColumnBlocks) {
  // Columns 0-31 selected, 32-47 half selected, 48-63 not selected; a
  // stencil blocks column 20 below row 40.
  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint16_t v = x < 32 ? 0 : x < 48 ? 0x8000 : 0xFF00;
      if (x == 20 && y >= 40) v = 0x00FF;
      mask.GetRow(y)[x] = v;
    }
  CPaintCellMap scratch(kSide, kSide);
  bed.target.mask = &mask;
  bed.target.scratchCells = &scratch;
  Paint(40, 5, 0x10FFFFFFu);  // faint: below the transparent reference's tolerance
  const std::vector<uint64_t> before = bed.Snapshot();

  ASSERT_EQ(FillAt(5, 5), 2);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const bool blocked = x >= 48 || (x == 20 && y >= 40);
      if (blocked) {
        ASSERT_EQ(Amount(x, y), 0) << x << "," << y;
      } else if (x == 40 && y == 5) {
        EXPECT_EQ(Amount(x, y), 65535 - 257 * 16 * 65535 / 6554);
      } else {
        ASSERT_EQ(Amount(x, y), 65535) << x << "," << y;
      }
    }
  // The layer's one tile went to the scratch map as it was.
  CPaintCellMap::CPaintCellTile* kept = scratch.GetTile(0, 1);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetCells()[5 * 128 + 40].colour, 0x10FFFFFFu);

  // A tile already there is not copied again.
  kept->GetCells()[0].colour = 0xFF123456u;
  bed.cells.ClearTransitTiles();
  ASSERT_EQ(FillAt(5, 5), 2);
  EXPECT_EQ(kept->GetCells()[0].colour, 0xFF123456u);
  EXPECT_EQ(bed.Snapshot(), before) << "the fill itself changes no paint";

  // Without partly masked cells nothing is copied.
  for (int y = 0; y < kSide; ++y)
    for (int x = 32; x < 48; ++x) mask.GetRow(y)[x] = 0;
  CPaintCellMap untouched(kSide, kSide);
  bed.target.scratchCells = &untouched;
  bed.cells.ClearTransitTiles();
  ASSERT_EQ(FillAt(5, 5), 2);
  EXPECT_EQ(untouched.GetTile(0, 1), nullptr);
}

TEST_F(FillToolTest, StretchesOfOneColourFillAsCellByCellDoes) {
  // Patches of the reference colour among near and far colours, some
  // transparent: without a mask the fill takes stretches of the reference
  // colour and of empty cells at once; a mask that blocks nothing makes it
  // go cell by cell. Both give the same amounts.
  tCRandom random(99u, 7u);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int pick = random.NextInt() % 8;
      const PixelARGB colour = pick < 4   ? kReference
                               : pick < 6 ? kReference + 0x0A0000u * static_cast<uint32_t>(pick - 3)
                               : pick < 7 ? kInk
                                          : 0u;
      if (colour) Paint(x, y, colour);
    }
  Paint(30, 30, kReference);
  ASSERT_EQ(FillAt(30, 30), 2);
  const std::vector<int> stretched = Amounts();
  bed.cells.ClearTransitTiles();

  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  mask.Fill(0);
  CPaintCellMap scratch(kSide, kSide);
  bed.target.mask = &mask;
  bed.target.scratchCells = &scratch;
  ASSERT_EQ(FillAt(30, 30), 2);
  EXPECT_EQ(Amounts(), stretched);
  EXPECT_GT(std::count(stretched.begin(), stretched.end(), 65535), 500);
}

TEST_F(FillToolTest, AllLayersMergedDecideTheRegionWhileOnlyTheCurrentLayerIsWritten) {
  // The current layer is empty; a layer below holds a wall at column 30.
  CLayer* mergedLayer = nullptr;
  canvas.merge = [&](std::unique_ptr<CLayer>* merged) {
    merged->reset(new CLayer());
    EXPECT_EQ((*merged)->Resize(kSide, kSide), 0);
    for (int y = 0; y < kSide; ++y) {
      CPaintCellMap* map = (*merged)->GetPaintCellMap();
      map->GetTile(0, 0)->GetCells()[y * 128 + 30] = CellOf(kInk);
    }
    mergedLayer = merged->get();
    return 0;
  };

  // The current layer alone: everything is open.
  ASSERT_EQ(FillAt(10, 10), 2);
  EXPECT_EQ(mergedLayer, nullptr) << "not merged for the current layer";
  EXPECT_EQ(Amount(50, 50), 65535);
  bed.cells.ClearTransitTiles();

  fill.SetProperty(CFillTool::kCurrentLayerOnlyId, 0.0f);
  ASSERT_EQ(FillAt(10, 10), 2);
  EXPECT_NE(mergedLayer, nullptr);
  EXPECT_EQ(Amount(29, 10), 65535);
  EXPECT_EQ(Amount(30, 10), 0);
  EXPECT_EQ(Amount(50, 50), 0);
  bed.cells.ClearTransitTiles();

  // A failed merge is the stroke's failure: nothing is filled.
  canvas.merge = [](std::unique_ptr<CLayer>*) { return 5; };
  EXPECT_EQ(FillAt(10, 10), 5);
  EXPECT_FALSE(bed.cells.IsTransitUsed());
}

// Allocations between these sizes fail while the object lives: the fill's
// stack of seeds cannot grow past its first block.
class CMidSizeAllocationFailure {
 public:
  CMidSizeAllocationFailure() : m_saved(gMemHooks) {
    s_saved = m_saved;
    gMemHooks.allocate = [](size_t bytes) -> void* {
      return bytes >= 4096 && bytes < 16384 ? nullptr : s_saved.allocate(bytes);
    };
  }
  ~CMidSizeAllocationFailure() { gMemHooks = m_saved; }

 private:
  static inline tCMemHooks s_saved{};
  tCMemHooks m_saved;
};

TEST(FillToolStackTest, AStackThatCannotGrowStopsWithOutOfMemoryAndLeavesNothing) {
  // A comb: 1024 teeth of one column each rise from an open bottom row, so
  // that the bottom run pushes a seed for every tooth at once.
  constexpr int kWidth = 2048, kHeight = 32;
  platform::headless::HeadlessPlatform headless;
  CColourSource colour{kPaint};
  CCellCanvas canvas{kWidth, kHeight};
  SPaintBed bed{kWidth, kHeight};
  for (int y = 0; y < kHeight - 1; ++y)
    for (int x = 1; x < kWidth; x += 2) bed.SetCell(x, y, CellOf(kInk));
  CFillToolForTest fill;
  fill.PlaceAt(0, kHeight - 1, &canvas);
  tCRect dirty;
  {
    CMidSizeAllocationFailure failing;
    EXPECT_EQ(fill.ContinueStroke(bed.target, &dirty), 5);
  }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(TransitAt(bed.cells, x, y), 0) << x << "," << y;
  EXPECT_TRUE(canvas.undoAreas.empty()) << "no undo record";
  EXPECT_EQ(canvas.rowLast, -1) << "nothing marked dirty";

  // With memory the same fill reaches every tooth.
  EXPECT_EQ(fill.ContinueStroke(bed.target, &dirty), 2);
  EXPECT_EQ(TransitAt(bed.cells, 2046, 0), 65535);
  EXPECT_EQ(TransitAt(bed.cells, 1, 0), 0);
}

TEST(FillToolMazeTest, AWindingMazeOf2048SquareFillsEveryCorridorCell) {
  // Square walls two cells thick every four cells, each with a gap of two
  // at the top or the bottom in turn: one corridor winding round every
  // wall from the rim to the centre, millions of cells long.
  constexpr int kMaze = 2048;
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas{kMaze, kMaze};
  SPaintBed bed{kMaze, kMaze};
  std::vector<uint8_t> wall(static_cast<size_t>(kMaze) * kMaze, 0);
  for (int ring = 0; ring * 4 + 2 < kMaze / 2; ++ring) {
    const int lo = ring * 4 + 2, hi = kMaze - 1 - lo;
    for (int t = 0; t < 2; ++t) {
      for (int i = lo; i <= hi; ++i) {
        wall[static_cast<size_t>(lo + t) * kMaze + i] = 1;
        wall[static_cast<size_t>(hi - t) * kMaze + i] = 1;
        wall[static_cast<size_t>(i) * kMaze + lo + t] = 1;
        wall[static_cast<size_t>(i) * kMaze + hi - t] = 1;
      }
    }
    const int gapRow = ring % 2 ? hi - 1 : lo;
    for (int t = 0; t < 2; ++t)
      for (int i = kMaze / 2 - 1; i <= kMaze / 2; ++i)
        wall[static_cast<size_t>(gapRow + t) * kMaze + i] = 0;
  }
  for (int y = 0; y < kMaze; ++y)
    for (int x = 0; x < kMaze; x += 128) {
      CPaintCell* cells = bed.cells.GetTile(bed.cells.GetTileIndex(x, y), 0)->GetCells();
      for (int i = 0; i < 128; ++i)
        cells[(y & 127) * 128 + i] =
            CellOf(wall[static_cast<size_t>(y) * kMaze + x + i] ? kInk : 0xFFFFFFFFu);
    }
  CFillToolForTest fill;
  fill.PlaceAt(0, 0, &canvas);
  tCRect dirty;
  ASSERT_EQ(fill.ContinueStroke(bed.target, &dirty), 2);
  for (int y = 0; y < kMaze; ++y)
    for (int x = 0; x < kMaze; x += 128) {
      CTransitTile* tile = bed.cells.GetTransitTile(bed.cells.GetTileIndex(x, y), 1);
      ASSERT_NE(tile, nullptr);
      const uint16_t* amounts = CImNav16(tile).GetRow(y & 127);
      for (int i = 0; i < 128; ++i)
        ASSERT_EQ(amounts[i], wall[static_cast<size_t>(y) * kMaze + x + i] ? 0 : 65535)
            << x + i << "," << y;
    }
  EXPECT_EQ(dirty.left, 0);
  EXPECT_EQ(dirty.right, kMaze);
}

}  // namespace
