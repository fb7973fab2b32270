/*
 * Runs the watercolour tool on a headless 300 by 300 canvas and checks its settings, brush,
 * wetness mask and the cells it paints. A test works at one of three depths: it calls the nib box
 * and mask functions directly, lays one segment by hand after loading the brush and placing the
 * pen, or drags whole strokes through the canvas. The hand-laid way needs that order, since a
 * segment reads the brush tile, the pen and the step count left in the tool. The brush tile and
 * wetness mask are read back as 80 by 80 grids whose middle, 40,40, lies under the pen.
 */
#include "tools/WaterColour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "paint/LayerBase.h"
#include "paint/cells/PaintCellTileNav.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/base/ToolProperty.h"

namespace {

// Opens the tool's protected stroke state and steps to the tests, so that a single segment can be
// laid without pen events. Messages meant for the backdrop are kept in a list instead of being
// sent on.
class CWaterForTest : public CWaterColour {
 public:
  // Hand-laid segments skip the start of a stroke, so the falloff table has to be ready as soon as
  // the tool exists.
  CWaterForTest() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
  int SendToBackdrop(uint32_t code, tCCmdTarget*, int64_t payload) override {
    messages.push_back({code, payload});
    return 0;
  }
  // Sets the pen for a segment laid by hand, after segments earlier ones.
  void PlacePen(CStrokeCanvas* on, float x, float y, float pressure, int segments = 0) {
    // The tool keeps this pointer and does not own the canvas, which has to outlive the segments
    // laid on it.
    canvas = on;
    // Old and new pen are the same point, so the segment is a single dab at rest and its box
    // depends on one position and pressure only.
    OldHd.point = NewHd.point = PenAt(x, y, pressure);
    // The step count stands in for the length of a stroke: passing 66 tests a late segment without
    // drawing the 66 before it.
    stepCount = segments;
    OldHd.grainMax = -1;
  }
  void Load() {
    // The flag is raised by hand so that the brush is loaded afresh from the current properties,
    // whatever an earlier case left in the tile.
    settingsChanged = 1;
    BuildNibProfile();
  }
  // Passes the painted box back through the pointer. The tests expect 2 from a segment that went
  // through, even when its box lies wholly off the canvas.
  int Segment(const SStrokeTarget& target, tCRect* box) { return ContinueStroke(target, box); }
  int BlendMode() const { return blendMode; }
  float Opacity() const { return strength; }

  std::vector<std::pair<uint32_t, int64_t>> messages;
};

// Packs the brush tile row by row into one 64-bit value a cell, colour in the low half and the
// second word in the high half, so that whole brushes compare with a plain equality.
std::vector<uint64_t> BrushCells(CWaterColour& tool) {
  CPaintCellMap::CPaintCellTileNav nav(&tool.GetBrushTile());
  std::vector<uint64_t> all;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    for (int x = 0; x < nav.GetWidth(); ++x) {
      const CPaintCell c = nav.GetRow(y)[x];
      all.push_back(uint64_t{c.colour} | (uint64_t{c.GetSecondWord()} << 32));
    }
  }
  return all;
}

// Takes mask coordinates, not canvas ones. With a nib that maps one to one, canvas cell pen + 6 is
// mask column 46.
uint16_t MaskAt(CWaterColour& tool, int x, int y) {
  CImNav16 nav(&tool.GetWetnessMask());
  return nav.GetRow(y)[x];
}

// The right and bottom edges are left out, so 97 to 104 fills the seven rows 97 to 103.
void FillCells(SPaintBed& bed, const tCRect& area, const CPaintCell& cell) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) bed.SetCell(x, y, cell);
  }
}

uint32_t Red(PixelARGB c) { return (c >> 16) & 0xFFu; }
uint32_t Blue(PixelARGB c) { return c & 0xFFu; }
uint32_t Alpha(PixelARGB c) { return c >> 24; }

constexpr PixelARGB kStart = 0xFF6060FFu;  // the paint colour without a backbone
// Opaque red with its wet flag set and no depth or metal, the paint that later tests let the tool
// pick up or spread into.
const CPaintCell kWetRed{0xFFFF0000u, 0, 1, 0};

class WaterColourTest : public ::testing::Test {
 protected:
  void Drag(CWaterForTest& tool, SPaintBed& on, tCPointF a, tCPointF b, float pressure = 0.8f) {
    SPenPose pose;
    pose.pressure = pressure;
    DragStroke(headless, tool, canvas, on.target, a, b, pose);
  }
  // The list hands over ownership of its properties, so each is deleted once its id has been
  // noted.
  std::vector<int> ListedIds() {
    tCArray<CToolProperty*> list;
    EXPECT_EQ(water.ListProperties(&list), 0);
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i) {
      ids.push_back(list[i]->id);
      delete list[i];
    }
    return ids;
  }

  // Members are built in this order and destroyed in reverse, so the platform is there before the
  // tool and outlasts it.
  platform::headless::HeadlessPlatform headless;
  CWaterForTest water;
  CCellCanvas canvas{300, 300};
  SPaintBed bed{300, 300};
};

TEST_F(WaterColourTest, PropertiesFollowTheCoverageModeAndStoreUnclamped) {
  const int weight = CToolProperty::kMousePressureId, reset = CToolProperty::kActionId,
            size = CToolProperty::kSizeId;
  const std::vector<int> withHold{weight,
                                  CWaterColour::kDilutionId,
                                  CWaterColour::kLoadingId,
                                  CWaterColour::kColourHoldId,
                                  CWaterColour::kHardNibId,
                                  CWaterColour::kCoverageModeId,
                                  CWaterColour::kAutoCleanId,
                                  reset,
                                  size};
  std::vector<int> withoutHold = withHold;
  // Index 3 is the colour hold, the one property that the coverage mode takes off the list.
  withoutHold.erase(withoutHold.begin() + 3);
  EXPECT_EQ(ListedIds(), withHold);
  EXPECT_EQ(water.ListProperties(nullptr), 0);
  // Switches store any non-zero value as on: 0.3 reads back as 1. The message sent along carries
  // the property's id as its payload, and the changed list is why a listener needs it.
  water.SetProperty(CWaterColour::kCoverageModeId, 0.3f);
  EXPECT_EQ(ListedIds(), withoutHold);
  ASSERT_EQ(water.messages.size(), 1u);
  EXPECT_EQ(water.messages[0].first, 0xFF001062u);
  EXPECT_EQ(water.messages[0].second, CWaterColour::kCoverageModeId);
  EXPECT_EQ(water.GetProperty(CWaterColour::kCoverageModeId), 1.0f);

  // Sliders keep values outside 0 to 1 as given, switches turn into 0 or 1, and the reset action
  // and an unknown id read back as 0.
  const struct {
    int id;
    float set, got;
  } cases[] = {
      {CWaterColour::kDilutionId, 1.5f, 1.5f},     {CWaterColour::kLoadingId, -0.5f, -0.5f},
      {CWaterColour::kColourHoldId, 0.25f, 0.25f}, {CWaterColour::kHardNibId, 0.01f, 1.0f},
      {CWaterColour::kAutoCleanId, 0.0f, 0.0f},    {CToolProperty::kActionId, 1.0f, 0.0f},
      {0x12345, 3.0f, 0.0f},
  };
  for (const auto& c : cases) {
    water.SetProperty(c.id, c.set);
    EXPECT_EQ(water.GetProperty(c.id), c.got) << c.id;
  }
}

// The block holds five fields of four bytes. Reading limits the values to their ranges, unlike
// setting a property, and a block of four fields leaves the colour hold as it was.
TEST_F(WaterColourTest, SettingsBlocksOfFourAndFiveFields) {
  water.SetProperty(CWaterColour::kColourHoldId, 0.25f);
  water.SetProperty(CWaterColour::kHardNibId, 1.0f);
  tCMemFile written;
  ASSERT_EQ(water.WriteSettings(&written), 0);
  ASSERT_EQ(written.GetLength(), 20);
  written.SetPosition(16);
  float stored = 0.0f;
  ASSERT_EQ(written.ReadFloat(&stored), 0);
  // The hold is stored reversed, as 1 minus the property: 0.25 is written as 0.75, and a stored
  // 0.9 reads back as 0.1.
  EXPECT_EQ(stored, 0.75f);

  const struct {
    int fields;
    float hold;  // as GetProperty answers it afterwards
  } cases[] = {{4, 0.6f}, {5, 0.1f}};
  for (const auto& c : cases) {
    CWaterForTest other;
    other.SetProperty(CWaterColour::kColourHoldId, 0.6f);
    tCMemFile block;
    block.WriteFloat(-0.2f);
    block.WriteFloat(3.0f);
    block.WriteLong(5);
    block.WriteLong(0);
    if (c.fields == 5) block.WriteFloat(0.9f);
    // With four fields announced this value must stay unread. Taken for the hold it would give 0.5
    // instead of the 0.6 set before.
    block.WriteFloat(0.5f);  // the next record
    block.SeekToStart();
    ASSERT_EQ(other.ReadSettings(&block, 4 * c.fields), 0) << c.fields;
    EXPECT_EQ(other.GetProperty(CWaterColour::kDilutionId), 0.0f);
    EXPECT_EQ(other.GetProperty(CWaterColour::kLoadingId), 1.0f);
    EXPECT_EQ(other.GetProperty(CWaterColour::kCoverageModeId), 1.0f);
    EXPECT_EQ(other.GetProperty(CWaterColour::kHardNibId), 0.0f);
    EXPECT_NEAR(other.GetProperty(CWaterColour::kColourHoldId), c.hold, 1e-6f) << c.fields;
    EXPECT_EQ(other.Opacity(), 1.0f);
  }
}

// A tool record whose watercolour block stops after the loading: the
// reader stops at the block's end with 16 instead of reading on into what
// follows the record.
TEST_F(WaterColourTest, ARecordWithAShortBlockFailsAtTheMissingField) {
  tCMemFile full;
  ASSERT_EQ(water.WriteSettingsRecord(&full), 0);
  const int64_t length = full.GetLength();
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  full.SeekToStart();
  ASSERT_EQ(full.ReadExact(bytes.data(), static_cast<int>(length)), 0);
  // The length at byte 4 covers the base part that starts at byte 8. The tool's own length word
  // comes right after it, at toolAt, followed by the tool's block.
  int32_t baseLength = 0;
  std::memcpy(&baseLength, bytes.data() + 4, 4);
  const size_t toolAt = 8 + static_cast<size_t>(baseLength);
  // Keeps the tool's length word and 8 bytes, which are the dilution and the loading. The length
  // is then rewritten to 8 so that the record itself is consistent and only the fields are
  // missing.
  bytes.resize(toolAt + 4 + 8);
  const int32_t shortLength = 8;
  std::memcpy(bytes.data() + toolAt, &shortLength, 4);
  tCMemFile cut;
  cut.Write(bytes.data(), static_cast<int>(bytes.size()));
  // Sixteen readable bytes cover the three missing fields, so a reader that ignored the block's
  // end would succeed here instead of running out of data.
  for (int i = 0; i < 4; ++i) cut.WriteLong(1);  // what follows the record
  cut.SeekToStart();
  CWaterForTest other;
  EXPECT_EQ(other.ReadSettingsRecord(&cut), 16);
}

TEST_F(WaterColourTest, NibSizeSpacingAndTheBlendModeOfCoverage) {
  EXPECT_EQ(water.BlendMode(), 27);
  water.SetProperty(CToolProperty::kSizeId, 0.5f);
  // The expected sizes fit 3 + 117 x size x pressure: 0.5 and 0.5 give 32.25, and the unclamped
  // size 2 at full pressure gives 237.
  EXPECT_FLOAT_EQ(water.GetNibSize(0.5f), 32.25f);
  EXPECT_FLOAT_EQ(water.GetDabSpacing(32.25f), 1.7125f);
  water.SetProperty(CToolProperty::kSizeId, 2.0f);
  EXPECT_FLOAT_EQ(water.GetNibSize(1.0f), 237.0f);
  water.SetProperty(CWaterColour::kDilutionId, 0.9f);
  water.SetProperty(CWaterColour::kHardNibId, 1.0f);
  water.SetProperty(CWaterColour::kAutoCleanId, 0.0f);
  ASSERT_EQ(water.ResetToDefaults(), 0);
  EXPECT_EQ(water.BlendMode(), 27);
  EXPECT_EQ(water.Opacity(), 1.0f);
  EXPECT_EQ(water.GetProperty(CWaterColour::kDilutionId), 0.5f);
  EXPECT_EQ(water.GetProperty(CWaterColour::kHardNibId), 0.0f);
  EXPECT_EQ(water.GetProperty(CWaterColour::kAutoCleanId), 1.0f);
}

// The thinning is not linear: half dilution leaves an alpha of 153, not 128. Only the alpha
// changes; the colour stays that of the paint.
TEST_F(WaterColourTest, TheLoadedBrushIsThePaintColourThinnedByDilution) {
  const struct {
    float dilution;
    uint32_t alpha;
  } cases[] = {{0.0f, 255}, {0.5f, 153}, {1.0f, 0}};
  for (const auto& c : cases) {
    water.SetProperty(CWaterColour::kDilutionId, c.dilution);
    water.Load();
    const uint64_t cell = BrushCells(water)[40 * 80 + 40];
    EXPECT_EQ(static_cast<uint32_t>(cell), (c.alpha << 24) | (kStart & 0xFFFFFFu)) << c.dilution;
    // A freshly loaded cell has no depth, wet mark or metal, which lets the pickup test tell
    // touched cells by their mark.
    EXPECT_EQ(cell >> 32, 0u);
  }
}

TEST(WetNibBoxTest, BoxesOfSmallestScaledClippedAndEmptyNibs) {
  const struct {
    // The box fits a side of nib + 2 and at least 10, centred on the pen and then clipped. The nib
    // box stays unclipped around 40 with one cell of rim: nib 20 gives a side of 22 and 40 - 12 to
    // 40 + 12. It is full at 0 to 80 for nib 76, so nib 77 needs 79 cells on the canvas against 78
    // in the tile and the ratio drops below one.
    float nib, x, y;
    int N, O;
    tCRect box, nibBox;
  } cases[] = {
      {3.0f, 100.0f, 100.0f, 10, 10, {95, 95, 105, 105}, {34, 34, 46, 46}},
      {76.0f, 100.0f, 100.0f, 78, 78, {61, 61, 139, 139}, {0, 0, 80, 80}},
      {77.0f, 100.0f, 100.0f, 79, 78, {61, 61, 140, 140}, {0, 0, 80, 80}},
      {20.0f, 3.0f, 298.0f, 22, 22, {0, 287, 14, 300}, {28, 28, 52, 52}},
      {20.0f, -12.0f, 100.0f, 22, 22, {0, 89, -1, 111}, {28, 28, 52, 52}},
  };
  for (const auto& c : cases) {
    const SWetNibBox g = MeasureWetNibBox(c.nib, c.x, c.y, 300, 300);
    EXPECT_EQ(g.N, c.N) << c.nib;
    EXPECT_EQ(g.O, c.O) << c.nib;
    EXPECT_EQ(g.box, c.box) << c.nib;
    EXPECT_EQ(g.nibBox, c.nibBox) << c.nib;
    EXPECT_FLOAT_EQ(g.ratio, static_cast<float>(c.O) / static_cast<float>(c.N));
  }
  // At x = -12 the left edge is clipped to 0 while the right edge stays at -1, and such a reversed
  // box has to count as empty.
  EXPECT_TRUE(MeasureWetNibBox(20.0f, -12.0f, 100.0f, 300, 300).IsEmpty());
}

// The highest value becomes 65535 and the others follow in proportion, rounded down: 16384 x 65535
// / 32768 is 32767.5 and gives 32767. A mask of zeros must stay zero rather than divide by its
// top.
TEST(WetNibBoxTest, TheMaskIsStretchedToFullStrength) {
  const struct {
    uint16_t top, other;
    uint16_t topAfter, otherAfter;
  } cases[] = {{32768, 16384, 65535, 32767}, {65535, 100, 65535, 100}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    CImage16 image(4, 4);
    CImNav16 nav(&image);
    nav.Fill(0);
    nav.GetRow(1)[2] = c.top;
    nav.GetRow(3)[0] = c.other;
    NormaliseWetnessMask(nav);
    EXPECT_EQ(nav.GetRow(1)[2], c.topAfter) << c.top;
    EXPECT_EQ(nav.GetRow(3)[0], c.otherAfter) << c.top;
  }
}

// Over a nib box of a mask, rows eight values at a time and the rest one by
// one, every value v becomes v x 65535 / top, the division's own quotient.
TEST(WetNibBoxTest, EveryValueIsStretchedByTheDivision) {
  const tCRect nibBox{18, 18, 62, 62};
  // The product below still fits 32 bits at the largest top: 65534 x 65535 is 4294770690. A top of
  // 65535 would change nothing.
  for (const uint32_t top : {1u, 2u, 3u, 255u, 32768u, 40001u, 65534u}) {
    CImage16 image(80, 80);
    CImNav16 nav(&image, &nibBox);
    uint32_t v = 7;
    for (int y = 0; y < nav.GetHeight(); ++y) {
      for (int x = 0; x < nav.GetWidth(); ++x) {
        v = v * 1103515245u + 12345u;
        // The generator's lowest bits repeat after few steps, so the value is taken from above
        // them; the remainder keeps it from exceeding the top.
        nav.GetRow(y)[x] = static_cast<uint16_t>((v >> 8) % (top + 1));
      }
    }
    // Makes sure that the top occurs. Rows are 44 wide, so column 41 lies in the four values left
    // over after five groups of eight, and the search for the highest value has to cover those
    // too.
    nav.GetRow(5)[41] = static_cast<uint16_t>(top);
    std::vector<uint16_t> before;
    for (int y = 0; y < nav.GetHeight(); ++y) {
      before.insert(before.end(), nav.GetRow(y), nav.GetRow(y) + nav.GetWidth());
    }
    NormaliseWetnessMask(nav);
    for (int y = 0; y < nav.GetHeight(); ++y) {
      for (int x = 0; x < nav.GetWidth(); ++x) {
        const uint32_t old = before[static_cast<size_t>(y * nav.GetWidth() + x)];
        ASSERT_EQ(nav.GetRow(y)[x], old * 65535u / top) << top << " at " << x << "," << y;
      }
    }
  }
}

// Each row's span runs from its first to its last value that reaches the
// least, found eight values at a time; a row without one has none.
TEST(WetNibBoxTest, MaskSpansRunFromTheFirstToTheLastValueThatReaches) {
  const tCRect nibBox{18, 18, 62, 62};
  CImage16 image(80, 80);
  CImNav16 nav(&image, &nibBox);
  nav.Fill(0);
  uint32_t v = 3;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    // Rows with nothing, one value at either end or inside, and scattered
    // values.
    const int kind = y % 5;
    for (int x = 0; x < nav.GetWidth(); ++x) {
      v = v * 1103515245u + 12345u;
      if (kind == 4 && (v >> 16) % 7 == 0) nav.GetRow(y)[x] = static_cast<uint16_t>(v >> 8);
    }
    if (kind == 1) nav.GetRow(y)[0] = 40000;
    if (kind == 2) nav.GetRow(y)[nav.GetWidth() - 1] = 32768;
    // Column y differs from row to row: 3, 8, 13 and so on up to 43 fall on each of the eight
    // places in a group.
    if (kind == 3) nav.GetRow(y)[y % nav.GetWidth()] = 65535;
  }
  // The limits sit at and just above planted values: 32768 must still be found at 32768, 40000
  // must not be at 40001, and no 16-bit value reaches 65536, so there each row is without a span.
  for (const uint32_t least : {1u, 32768u, 40001u, 65535u, 65536u}) {
    const CWetMaskSpans spans(nav, least);
    for (int y = 0; y < nav.GetHeight(); ++y) {
      int first = nav.GetWidth(), last = -1;
      for (int x = 0; x < nav.GetWidth(); ++x) {
        if (nav.GetRow(y)[x] >= least) {
          first = std::min(first, x);
          last = x;
        }
      }
      int spanFirst = 0, spanLast = 0;
      spans.RowsSpan(y, false, &spanFirst, &spanLast);
      if (last < 0) {
        // A row without a span is told by its first column lying after its last, so that a loop
        // from first to last runs zero times.
        EXPECT_GT(spanFirst, spanLast) << least << " row " << y;
      } else {
        EXPECT_EQ(spanFirst, first) << least << " row " << y;
        EXPECT_EQ(spanLast, last) << least << " row " << y;
      }
    }
  }
}

TEST_F(WaterColourTest, TheSmallestNibOnDryPaperMasksOnlyItsCore) {
  water.Load();
  water.PlacePen(&canvas, 100.0f, 100.0f, 0.0f);
  tCRect box;
  ASSERT_EQ(water.Segment(bed.target, &box), 2);
  EXPECT_EQ(box, (tCRect{95, 95, 105, 105}));
  EXPECT_EQ(MaskAt(water, 40, 40), 65535);
  for (int y = 34; y < 46; ++y) {
    for (int x = 34; x < 46; ++x) {
      // Leaves out the 3 by 3 block around the middle, the only part of the mask that may be set
      // on dry paper.
      if (std::abs(x - 40) > 1 || std::abs(y - 40) > 1) {
        EXPECT_EQ(MaskAt(water, x, y), 0) << x << "," << y;
      }
    }
  }
  // The nib's radius is 1.5: nothing beyond it is painted.
  for (int y = 95; y < 105; ++y) {
    for (int x = 95; x < 105; ++x) {
      // Squared distances between whole cells run 0, 1, 2, 4, so 3 divides them just as the
      // squared radius 2.25 does: the diagonal neighbours at 2 may be painted, cells two away may
      // not.
      if ((x - 100) * (x - 100) + (y - 100) * (y - 100) >= 3) {
        EXPECT_EQ(bed.Cell(x, y).colour, 0u) << x << "," << y;
      }
    }
  }
  EXPECT_NE(bed.Cell(100, 100).colour, 0u);
}

// Wet paint joined to the core takes the mask with it up to the nib's
// radius; behind a dry gap of one cell it stays out.
TEST_F(WaterColourTest, TheMaskGrowsIntoConnectedWetPaintButNotAcrossADryGap) {
  // Size and pressure of 0.3 give a nib of 13.53 and a radius of about 6.8. Wet paint five columns
  // away is therefore within reach by distance, and only the dry cells before it can keep the mask
  // out.
  water.SetProperty(CToolProperty::kSizeId, 0.3f);
  const struct {
    int wetFrom;  // columns from the pen on; 0 none
  } cases[] = {{0}, {1}, {5}};
  std::vector<uint16_t> probes;
  std::vector<std::vector<uint64_t>> masks;
  for (const auto& c : cases) {
    SPaintBed on(300, 300);
    if (c.wetFrom) FillCells(on, {100 + c.wetFrom, 97, 130, 104}, kWetRed);
    water.Load();
    water.PlacePen(&canvas, 100.0f, 100.0f, 0.3f);
    tCRect box;
    ASSERT_EQ(water.Segment(on.target, &box), 2);
    probes.push_back(MaskAt(water, 46, 40));
    CImNav16 nav(&water.GetWetnessMask());
    std::vector<uint64_t> all;
    for (int y = 0; y < 80; ++y) all.insert(all.end(), nav.GetRow(y), nav.GetRow(y) + 80);
    masks.push_back(all);
  }
  // Six columns from the middle the mask must rise clearly when the wet paint joins the core. With
  // the gap, the whole mask has to equal that on dry paper, not just this probe.
  EXPECT_GT(probes[1], probes[0] + 20000);
  EXPECT_EQ(masks[2], masks[0]);
}

TEST_F(WaterColourTest, AnEmptyLoadingRunsDryUnlessTheNibIsHard) {
  // With no loading the brush still paints at step 30 and is dry by step 66, while a hard nib goes
  // on painting.
  water.SetProperty(CWaterColour::kLoadingId, 0.0f);
  const struct {
    int hard, segments;
    bool paints;
  } cases[] = {{0, 30, true}, {0, 66, false}, {1, 66, true}};
  for (const auto& c : cases) {
    SPaintBed on(300, 300);
    water.SetProperty(CWaterColour::kHardNibId, static_cast<float>(c.hard));
    water.Load();
    water.PlacePen(&canvas, 150.0f, 150.0f, 0.5f, c.segments);
    tCRect box;
    ASSERT_EQ(water.Segment(on.target, &box), 2);
    EXPECT_EQ(on.Cell(150, 150).colour != 0u, c.paints) << c.hard << " " << c.segments;
  }
}

TEST_F(WaterColourTest, OnlyWetPaintWithAlphaIsPickedUpAndEachBrushCellOnce) {
  water.SetProperty(CWaterColour::kHardNibId, 1.0f);
  water.SetProperty(CWaterColour::kLoadingId, 0.0f);
  water.SetProperty(CToolProperty::kSizeId, 0.85f);  // a nib of 102.45: scaled
  // The first cell is wet but clear, the second opaque but dry; each lacks one of the two
  // conditions for giving paint.
  const struct {
    CPaintCell under;
    bool picks;
  } cases[] = {{{0x00FF0000u, 0, 1, 0}, false}, {{0xFFFF0000u, 0, 0, 0}, false}, {kWetRed, true}};
  for (const auto& c : cases) {
    SPaintBed on(300, 300);
    FillCells(on, {0, 0, 300, 300}, c.under);
    water.Load();
    const std::vector<uint64_t> loaded = BrushCells(water);
    water.PlacePen(&canvas, 150.0f, 150.0f, 1.0f, 10);
    const SWetNibBox g = MeasureWetNibBox(water.GetNibSize(1.0f), 150.0f, 150.0f, 300, 300);
    ASSERT_GT(g.N, g.O);
    // Calls the pickup alone over the box's full range of rows, so that nothing is laid on the
    // canvas and the brush changes through this one pass only.
    ASSERT_EQ(water.PickUpWetPaint(on.target, g.box, g.nibSize, 0, g.box.bottom - g.box.top), 0);
    const std::vector<uint64_t> after = BrushCells(water);
    if (!c.picks) {
      EXPECT_EQ(after, loaded);
      continue;
    }
    // One step of 60 / 256 toward the canvas's alpha: 153 to 177, never
    // twice (195).
    int marked = 0;
    for (uint64_t cell : after) {
      // Bits 48 to 55 hold the wet mark, zero in a loaded brush. Unmarked cells were not reached
      // and keep their alpha of 153. For the marked ones the step is 102 x 60 / 256, about 24.
      if (((cell >> 48) & 0xFFu) == 0) continue;
      ++marked;
      EXPECT_EQ(Alpha(static_cast<uint32_t>(cell)), 177u);
    }
    EXPECT_GT(marked, 0);
  }
}

// Cells on or beyond the rim stay as they were, also where the box is
// clipped at the canvas edge; a box wholly outside paints nothing and the
// stroke still moves on.
TEST_F(WaterColourTest, SegmentsTouchOnlyTheDiscInsideTheirBox) {
  const struct {
    float x, y;
    tCRect box;
  } cases[] = {{150.3f, 149.6f, {133, 133, 167, 167}},
               {5.0f, 290.0f, {0, 273, 22, 300}},
               {-40.0f, 100.0f, {0, 83, -23, 117}}};
  for (const auto& c : cases) {
    SPaintBed on(300, 300);
    FillCells(on, {0, 0, 300, 300}, CPaintCell{0x80102030u, 0, 0, 0});
    water.Load();
    water.PlacePen(&canvas, c.x, c.y, 0.5f, 3);
    const float before = water.GetStrokeLength();
    tCRect box;
    ASSERT_EQ(water.Segment(on.target, &box), 2);
    EXPECT_EQ(box, c.box);
    const float half = water.GetNibSize(0.5f) / 2.0f;
    int changed = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 300; ++x) {
        // A cell counts as changed by its colour or by its wet flag, so one that was only wetted
        // must pass the checks below as well.
        if (on.Cell(x, y).colour == 0x80102030u && on.Cell(x, y).GetWet() == 0) continue;
        ++changed;
        const float d2 = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
        EXPECT_LT(d2, half * half) << x << "," << y;
        // Changed cells must be reported for redrawing and saved for undo, or the screen would go
        // stale and undo would leave them painted.
        EXPECT_TRUE(canvas.IsDirty(x, y)) << x << "," << y;
        EXPECT_TRUE(canvas.IsSavedForUndo(x, y)) << x << "," << y;
      }
    }
    EXPECT_EQ(changed > 0, c.box.left < c.box.right) << c.x;
    EXPECT_GE(water.GetStrokeLength(), before);
  }
}

TEST_F(WaterColourTest, AKeptTransparencyNeverChangesAlphaAndShowsPaperInstead) {
  CLayerBase layer;
  layer.SetTransparencyLock(1);
  bed.target.layer = &layer;
  // The cells start without red and the brush carries an alpha of 0, so red in the nearly opaque
  // half is taken as the white paper showing through. The stroke runs along the border of the two
  // alphas, testing both at once.
  canvas.paper = 0xFFFFFFFFu;
  FillCells(bed, {0, 0, 300, 150}, CPaintCell{0x40000080u, 0, 0, 0});
  FillCells(bed, {0, 150, 300, 300}, CPaintCell{0xF0000080u, 0, 0, 0});
  water.SetProperty(CWaterColour::kDilutionId, 1.0f);  // the brush lays no pigment
  Drag(water, bed, {100, 150}, {200, 150});
  int paler = 0;
  for (int y = 100; y < 200; ++y) {
    for (int x = 80; x < 220; ++x) {
      const CPaintCell c = bed.Cell(x, y);
      EXPECT_EQ(Alpha(c.colour), y < 150 ? 0x40u : 0xF0u) << x << "," << y;
      if (y >= 150 && Red(c.colour) > 0) ++paler;
    }
  }
  EXPECT_GT(paler, 0);
}

// Coverage gathers apart from the cells while the pen is down. They get their paint at pen up,
// which a segment laid by hand does not reach, so their colours must still be zero.
TEST_F(WaterColourTest, CoverageModeKeepsItsFloorAndLeavesTheCells) {
  water.SetProperty(CWaterColour::kCoverageModeId, 1.0f);
  water.Load();
  water.PlacePen(&canvas, 150.0f, 150.0f, 0.6f);
  tCRect box;
  ASSERT_EQ(water.Segment(bed.target, &box), 2);
  EXPECT_GE(TransitAt(bed.cells, 150, 150), 39321);  // 0.6 of full coverage
  EXPECT_GT(TransitAt(bed.cells, 155, 150), 0);
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) EXPECT_EQ(bed.Cell(x, y).colour, 0u);
  }
}

// Four quadrants of mask around a tile corner: fully masked by the
// selection byte and by the stencil byte, open, and half masked; only the
// half masked tile goes into the scratch map, before it changes.
TEST_F(WaterColourTest, MaskedCellsAreSkippedAndHalfMaskedTilesKeptFirst) {
  CImage16 maskImage(300, 300);
  CImNav16 mask(&maskImage);
  SPaintBed scratch(300, 300);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) {
      // Either byte at 0xFF closes a cell completely; 0x80 in both still lets some paint through.
      // The border at 128 is also that of the tiles, so each kind of mask has a tile of its own.
      mask.GetRow(y)[x] = y < 128 ? (x < 128 ? 0xFF00 : 0) : (x < 128 ? 0x8080 : 0x00FF);
    }
  }
  bed.target.mask = &mask;
  bed.target.scratchCells = &scratch.cells;
  const CPaintCell before{0xFF204060u, 0, 0, 0};
  FillCells(bed, {100, 100, 156, 156}, before);
  water.Load();
  water.PlacePen(&canvas, 128.0f, 128.0f, 0.5f);
  tCRect box;
  ASSERT_EQ(water.Segment(bed.target, &box), 2);
  EXPECT_EQ(bed.Cell(124, 124).colour, before.colour);
  EXPECT_NE(bed.Cell(132, 124).colour, before.colour);
  EXPECT_NE(bed.Cell(124, 132).colour, before.colour);
  EXPECT_EQ(bed.Cell(132, 132).colour, before.colour);
  // Tiles 0, 1, 3 and 4 meet at the pen.
  for (int open : {0, 1, 4}) EXPECT_EQ(scratch.cells.GetTile(open, 1), nullptr) << open;
  // The canvas is three tiles wide, so tile 3 lies below tile 0 and is the half masked one. Its
  // copy still shows the old colour at a cell that the segment has changed, which proves it was
  // taken first.
  ASSERT_NE(scratch.cells.GetTile(3, 1), nullptr);
  EXPECT_EQ(scratch.Cell(124, 132).colour, before.colour);
}

// The same strokes through wet paint on one thread and in eight bands,
// with a nib that maps one to one and one that is scaled, with the grain
// on, under a half mask and in coverage mode: the cells, the scratch map
// and the brush tile agree byte for byte.
TEST_F(WaterColourTest, BandsAndOneThreadPaintTheSameCellsAndBrush) {
  // By the nib size rule 0.3 stays one to one even at full pressure, with 38.1, while 1.0 is
  // scaled at 0.8 already, with 96.6; one to one ends at 76.
  const struct {
    float size;
    int grain;
    bool masked;
    int coverage;
    bool slope;
  } cases[] = {{0.3f, 0, false, 0, false},   {1.0f, 0, false, 0, false},
               {0.5f, 300, false, 0, false}, {0.9f, 0, true, 0, false},
               {0.6f, 300, false, 1, false}, {0.7f, 300, false, 0, true}};
  for (const auto& c : cases) {
    std::vector<uint64_t> cells, kept, brush;
    // The single-threaded run has to come first, since it fills the vectors that the banded run is
    // compared with.
    for (int multithreading : {0, 1}) {
      const CJobSettings jobs(multithreading, 4);
      CWaterForTest tool;
      SPaintBed on(300, 300, c.slope ? 64 : 8);
      SPaintBed scratch(300, 300);
      CImage16 maskImage(300, 300);
      CImNav16 mask(&maskImage);
      if (c.masked) {
        for (int y = 0; y < 300; ++y) {
          for (int x = 0; x < 300; ++x) mask.GetRow(y)[x] = x > y ? 0x6060 : 0;
        }
        on.target.mask = &mask;
        on.target.scratchCells = &scratch.cells;
      }
      if (c.slope) {
        on.Slope(c.grain);
      } else {
        on.Checkerboard(c.grain);
      }
      FillCells(on, {120, 40, 180, 260}, kWetRed);
      tool.SetProperty(CToolProperty::kSizeId, c.size);
      // Without cleaning, the second stroke starts with what the first picked up, so a difference
      // in the brush would show in the cells as well.
      tool.SetProperty(CWaterColour::kAutoCleanId, 0.0f);
      tool.SetProperty(CWaterColour::kCoverageModeId, static_cast<float>(c.coverage));
      Drag(tool, on, {30, 100}, {270, 200});
      Drag(tool, on, {270, 60}, {40, 240}, 1.0f);
      if (multithreading == 0) {
        cells = on.Snapshot();
        kept = scratch.Snapshot();
        brush = BrushCells(tool);
      } else {
        EXPECT_EQ(on.Snapshot(), cells) << c.size;
        EXPECT_EQ(scratch.Snapshot(), kept) << c.size;
        EXPECT_EQ(BrushCells(tool), brush) << c.size;
      }
    }
  }
}

// The painter's view: strokes drawn with the pen as the canvas hands them.

TEST_F(WaterColourTest, AStrokeLaysADarkerEdgeThanItsMiddleAndLeavesItWet) {
  Drag(water, bed, {60, 150}, {240, 150});
  int edge = 0, middle = Alpha(bed.Cell(150, 150).colour);
  int wet = 0;
  for (int y = 110; y < 190; ++y) {
    const CPaintCell c = bed.Cell(150, y);
    // The highest alpha anywhere across the stroke is at least that of its middle, so only the
    // margin of 20 shows that the edge is really darker.
    edge = std::max(edge, static_cast<int>(Alpha(c.colour)));
    if (Alpha(c.colour) != 0) {
      EXPECT_EQ(c.GetWet(), 1u) << y;
      EXPECT_EQ(c.colour & 0xFFFFFFu, kStart & 0xFFFFFFu) << y;
      ++wet;
    }
  }
  EXPECT_GT(wet, 10);
  EXPECT_GT(edge, middle + 20);
  EXPECT_EQ(bed.Cell(150, 100).colour, 0u);
}

TEST_F(WaterColourTest, ACrossingStrokeSpreadsIntoWetPaintAndCarriesItsColour) {
  {
    // The red source lasts for this block only. The tool is told of the change after the source is
    // set and again once it has gone, so that the second stroke is loaded with the default blue.
    CColourSource red(0xFFFF0000u);
    water.SettingsChanged();
    Drag(water, bed, {150, 40}, {150, 260});
  }
  const std::vector<uint64_t> first = bed.Snapshot();
  water.SettingsChanged();
  Drag(water, bed, {60, 150}, {240, 150}, 0.5f);
  // The blue stroke's reach above its path, on dry paper and in the wet red.
  const std::vector<uint64_t> second = bed.Snapshot();
  // Counts the unbroken run of changed cells upwards from the path. Comparing with the canvas
  // before the stroke makes this work on dry paper and over the red alike, up to 50 cells.
  const auto reach = [&](int x) {
    int y = 150;
    while (y > 100 && second[static_cast<size_t>(y * 300 + x)] != first[static_cast<size_t>(y * 300 + x)]) {
      --y;
    }
    return 150 - y;
  };
  EXPECT_GT(reach(150), reach(90) + 2);
  // Past the red, the blue stroke carries red along.
  const PixelARGB after = bed.Cell(185, 150).colour;
  // Column 110 lies before the red stroke at 150 and column 185 after it, so the difference in red
  // is what the brush carried across.
  const PixelARGB before = bed.Cell(110, 150).colour;
  EXPECT_GT(Red(after), Red(before) + 10);
  EXPECT_GT(Blue(after), 0u);
}

TEST_F(WaterColourTest, AStrokeDoesNotSpreadAcrossADryGap) {
  Drag(water, bed, {60, 150}, {240, 150}, 0.5f);
  std::vector<int> alone;
  // Measures the stroke's reach on dry paper first. The red is then placed four dry rows beyond
  // it, a gap that follows the nib's real reach rather than a fixed number.
  for (int y = 130; y < 150; ++y) alone.push_back(static_cast<int>(bed.Cell(150, y).colour));
  const int reach = static_cast<int>(
      std::count_if(alone.begin(), alone.end(), [](int c) { return c != 0; }));

  SPaintBed other(300, 300);
  // Wet red beyond a gap of dry cells, within the nib's radius.
  const int top = 150 - reach - 4;
  FillCells(other, {40, top - 20, 260, top}, kWetRed);
  CWaterForTest fresh;
  Drag(fresh, other, {60, 150}, {240, 150}, 0.5f);
  for (int y = top - 20; y < top; ++y) {
    for (int x = 40; x < 260; x += 3) ASSERT_EQ(other.Cell(x, y).colour, kWetRed.colour) << x << "," << y;
  }
  // The wet paint's nearest row lies within the nib's radius.
  EXPECT_LT(static_cast<float>(150 - (top - 1)), fresh.GetNibSize(0.5f) / 2.0f);
}

TEST_F(WaterColourTest, WithoutAutoCleanTheNextStrokeStartsWithThePickedUpColours) {
  const struct {
    int autoClean;
    bool reddish;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    CWaterForTest tool;
    SPaintBed on(300, 300);
    FillCells(on, {100, 20, 200, 80}, kWetRed);
    tool.SetProperty(CWaterColour::kAutoCleanId, static_cast<float>(c.autoClean));
    Drag(tool, on, {60, 50}, {240, 50});
    Drag(tool, on, {60, 200}, {240, 200});
    // Read close to the stroke's start on clean paper, 120 rows below the red patch, so any extra
    // red must have been in the brush from the stroke before.
    const PixelARGB start = on.Cell(64, 200).colour;
    ASSERT_NE(Alpha(start), 0u);
    EXPECT_EQ(Red(start) > Red(kStart) + 10, c.reddish) << c.autoClean;
  }
}

TEST_F(WaterColourTest, InCoverageModeTheStrokeBecomesPaintOfTheColourAtPenUp) {
  CColourSource green(0xFF00C000u);
  water.SetProperty(CWaterColour::kCoverageModeId, 1.0f);
  Drag(water, bed, {60, 150}, {240, 150});
  const CPaintCell middle = bed.Cell(150, 150);
  EXPECT_EQ(middle.colour & 0xFFFFFFu, 0x00C000u);
  EXPECT_GT(Alpha(middle.colour), 150u);
  // Pen up moves the gathered coverage into the cells and leaves none behind, the counterpart of
  // the hand-laid segment, where the coverage is there and the cells are still empty.
  EXPECT_EQ(TransitAt(bed.cells, 150, 150), 0);
  EXPECT_EQ(bed.Cell(150, 100).colour, 0u);
}

}  // namespace
