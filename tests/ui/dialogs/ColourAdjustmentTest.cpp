/*
 * Checks the colour adjustment on layers, first on three hand-picked cells with known results,
 * then on a large painted layer. AdjustColourRegion reads a source layer, or the rendered look
 * when flattening, and writes a destination that may be the same layer. TransformColour does the
 * same for one colour and serves as the reference for the large runs. The fixtures rebuild their
 * layers for each case because adjusting in place changes them.
 */
#include "ui/dialogs/ColourAdjustment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

// Red with depth, mid-grey, and a half-transparent dark blue with a wet
// shine: one cell of each sort of colour the transform treats apart.
const std::vector<CPaintCell> kFixture = {
    {0xFFFF0000u, 100, 3, 7}, {0xFF808080u, 50, 0, 0}, {0x80204060u, 20, 5, 0}};

// A layer of three cells in one row. All three are put in the constructor, which is why Colours
// can read them without a null check.
struct LayerFixture {
  LayerFixture() {
    layer.Resize(3, 1);
    for (int x = 0; x < 3; ++x) PutCell(*layer.GetPaintCellMap(), x, 0, kFixture[x]);
  }
  std::vector<uint32_t> Colours() {
    std::vector<uint32_t> colours;
    for (int x = 0; x < 3; ++x) colours.push_back(CellAt(*layer.GetPaintCellMap(), x, 0)->colour);
    return colours;
  }
  CLayer layer;
};

float HueOf(uint32_t colour) {
  float h = 0, l = 0, s = 0;
  RgbToHsl(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
           (colour & 0xFF) / 255.0f, &h, &l, &s);
  return h;
}

// The expected colours stand in the order of the fixture's cells: red, grey, half-transparent
// blue.
struct SColourCase {
  const char* name;
  SColourAdjustment adjustment;
  float colourizeHue;
  std::vector<uint32_t> expected;
};

// Takes the values in the record's own order, contrast before brightness. The layer index and
// flatten stay 0, so flattening has to be switched on separately by the caller.
SColourAdjustment With(float contrast, float brightness, float saturation, float hue,
                       int colourize = 0) {
  return {0, 0, contrast, brightness, saturation, hue, 0, colourize};
}

}  // namespace

// The final apply changes the colours in place and keeps depth, shine and
// metallic; alpha never changes.
TEST(ColourAdjustmentTest, EachAdjustmentGivesItsColoursOverTheFixture) {
  const float green = HueOf(0xFF00FF00u);
  // Some results worked out: without saturation a colour falls to the middle of its highest and
  // lowest channel, so 0x204060 gives (0x20 + 0x60) / 2 = 0x40. Contrast -1 at brightness 0.5
  // lands halfway between mid-grey and white, 0.75 * 255 = 191, or 0xBF. Colourized grey spreads
  // evenly around 0x80 to 0x60 and 0xA0, keeping its lightness, while red is fully saturated
  // already and stays.
  const SColourCase cases[] = {
      {"brightness +1 is white", With(0, 1, 0, 0), 0, {0xFFFFFFFFu, 0xFFFFFFFFu, 0x80FFFFFFu}},
      {"brightness -1 is black", With(0, -1, 0, 0), 0, {0xFF000000u, 0xFF000000u, 0x80000000u}},
      {"contrast -1 is grey", With(-1, 0, 0, 0), 0, {0xFF808080u, 0xFF808080u, 0x80808080u}},
      {"contrast -1 at brightness 0.5 is its grey level", With(-1, 0.5f, 0, 0), 0,
       {0xFFBFBFBFu, 0xFFBFBFBFu, 0x80BFBFBFu}},
      {"saturation removed", With(0, 0, -1, 0), 0, {0xFF808080u, 0xFF808080u, 0x80404040u}},
      {"hue half a turn", With(0, 0, 0, 0.5f), 0, {0xFF00FFFFu, 0xFF808080u, 0x80604020u}},
      {"a full turn keeps the hue", With(0, 0, 0, 1), 0, {0xFFFF0000u, 0xFF808080u, 0x80204060u}},
      {"colourize gives grey the current hue, saturation grows", With(0, 0, 0.5f, 0, 1), green,
       {0xFFFF0000u, 0xFF60A060u, 0x80184068u}},
      {"colourize without saturation does nothing", With(0, 0, 0, 0, 1), green,
       {0xFFFF0000u, 0xFF808080u, 0x80204060u}},
      {"neutral changes nothing", With(0, 0, 0, 0), 0, {0xFFFF0000u, 0xFF808080u, 0x80204060u}},
  };
  for (const SColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    LayerFixture fixture;
    // No look is needed here, since none of the cases flattens.
    ASSERT_EQ(AdjustColourRegion(&fixture.layer, &fixture.layer, {0, 0, 3, 1}, c.adjustment,
                                 c.colourizeHue, nullptr),
              0);
    EXPECT_EQ(fixture.Colours(), c.expected);
    for (int x = 0; x < 3; ++x) {
      const CPaintCell* cell = CellAt(*fixture.layer.GetPaintCellMap(), x, 0);
      EXPECT_EQ(cell->depth, kFixture[x].depth);
      EXPECT_EQ(cell->wetShine, kFixture[x].wetShine);
      EXPECT_EQ(cell->metallic, kFixture[x].metallic);
    }
  }
}

// The preview writes into a clone and reads the layer: the layer keeps
// its cells, and only the rectangle is written.
TEST(ColourAdjustmentTest, APreviewIntoAnotherLayerLeavesTheSourceAndTheRestAlone) {
  LayerFixture fixture;
  CLayer clone;
  clone.Resize(3, 1);
  // Right and bottom are exclusive, so the rectangle covers cells 1 and 2 and leaves cell 0 of the
  // clone empty.
  ASSERT_EQ(AdjustColourRegion(&clone, &fixture.layer, {1, 0, 3, 1}, With(-1, 0, 0, 0), 0,
                               nullptr),
            0);
  EXPECT_EQ(fixture.Colours(), (std::vector<uint32_t>{0xFFFF0000u, 0xFF808080u, 0x80204060u}));
  EXPECT_TRUE(CellAt(*clone.GetPaintCellMap(), 0, 0, true)->IsEmpty());
  EXPECT_EQ(CellAt(*clone.GetPaintCellMap(), 2, 0)->colour, 0x80808080u);
  // The clone had no paint, so the depth of 20 must have come from the source cell along with its
  // adjusted colour.
  EXPECT_EQ(CellAt(*clone.GetPaintCellMap(), 2, 0)->depth, 20);
}

// Flatten takes the rendered look: a visible pixel becomes flat paint of
// its adjusted colour, an invisible one leaves the cell; without a look of
// the layer's size nothing is written.
TEST(ColourAdjustmentTest, FlattenWritesTheRenderedLookAsFlatPaint) {
  LayerFixture fixture;
  CImage look(0);
  ASSERT_EQ(look.Resize(3, 1), 0);
  uint8_t* pixels = nullptr;
  ASSERT_EQ(look.LockAllPixels(&pixels), 0);
  const uint32_t rendered[3] = {0xFF102030u, 0x00000000u, 0xFFC0C0C0u};
  // The image has a single row, so one copy fills it without regard to the row stride.
  std::memcpy(pixels, rendered, sizeof rendered);
  look.UnlockAllPixels();
  // The values are neutral, so the colours of the look must arrive unchanged and any difference
  // comes from flattening alone.
  SColourAdjustment flatten = With(0, 0, 0, 0);
  flatten.flatten = 1;

  CImage wrongSize(0);
  ASSERT_EQ(wrongSize.Resize(2, 1), 0);
  EXPECT_EQ(AdjustColourRegion(&fixture.layer, &fixture.layer, {0, 0, 3, 1}, flatten, 0,
                               &wrongSize),
            6);
  // A missing look is refused with 6 just like one of the wrong size, because flattening has no
  // other source for its colours.
  EXPECT_EQ(AdjustColourRegion(&fixture.layer, &fixture.layer, {0, 0, 3, 1}, flatten, 0, nullptr),
            6);
  EXPECT_EQ(fixture.Colours(), (std::vector<uint32_t>{0xFFFF0000u, 0xFF808080u, 0x80204060u}));

  ASSERT_EQ(AdjustColourRegion(&fixture.layer, &fixture.layer, {0, 0, 3, 1}, flatten, 0, &look), 0);
  // The third cell turns from half-transparent to opaque: alpha too comes from the look and not
  // from the old cell.
  EXPECT_EQ(fixture.Colours(), (std::vector<uint32_t>{0xFF102030u, 0xFF808080u, 0xFFC0C0C0u}));
  EXPECT_EQ(CellAt(*fixture.layer.GetPaintCellMap(), 0, 0)->GetSecondWord(), 0u);
  EXPECT_EQ(CellAt(*fixture.layer.GetPaintCellMap(), 1, 0)->depth, 50) << "invisible: kept";
}

// Values from a script or a file are brought into range before use.
TEST(ColourAdjustmentTest, ValuesOutOfRangeOrNotFiniteAreClamped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN has no nearest bound and becomes 0, while the infinities and the 7 go to the ends of the
  // range from -1 to 1. Any nonzero switch becomes 1, even -2. The layer index passes through
  // untouched.
  SColourAdjustment adjustment{3, 0, nan, inf, -inf, 7.0f, 5, -2};
  ClampColourAdjustment(adjustment);
  EXPECT_EQ(adjustment.contrast, 0.0f);
  EXPECT_EQ(adjustment.brightness, 1.0f);
  EXPECT_EQ(adjustment.saturation, -1.0f);
  EXPECT_EQ(adjustment.hueShift, 1.0f);
  EXPECT_EQ(adjustment.flatten, 1);
  EXPECT_EQ(adjustment.colourize, 1);
  EXPECT_EQ(adjustment.layerIndex, 3);
}

TEST(ColourAdjustmentTest, ATransparentColourBecomesZeroAndContrastNearOneStaysFinite) {
  // The input has colour bits but zero alpha; the result drops those bits as well instead of
  // adjusting them.
  EXPECT_EQ(TransformColour(With(0.5f, 0.3f, 0.2f, 0.1f), 0, 0x00FF8040u), 0u);
  // Red 0x7F lies just under mid-grey and falls towards 0, while green 0x81 and blue 0x90 lie
  // above it and rise towards 255. Full contrast must give this steep step without dividing by
  // zero.
  const uint32_t hard = TransformColour(With(1, 0, 0, 0), 0, 0xFF7F8190u);
  EXPECT_LT((hard >> 16) & 0xFF, 0x10u) << "a hard step at mid-grey";
  EXPECT_GT((hard >> 8) & 0xFF, 0xF0u);
  EXPECT_GT(hard & 0xFF, 0xF0u);
}

namespace {

// Paint over several tile rows with runs of one colour, colours that all
// differ, greys, transparent paint and holes; its look is its colours.
constexpr int kWide = 300, kTall = 290;

// Depends on the position alone. The painted cells, the look and the reference all call it, so
// they agree without sharing a buffer.
uint32_t PaintedColour(int x, int y) {
  if (x < 40) return 0xFF20A040u;
  if ((x + y) % 17 == 0) return 0x00FF8040u;
  // Greys from black to white, which only colourize gives a hue.
  if ((x * 3 + y) % 11 == 0)
    return 0xFF000000u | static_cast<uint32_t>(x * 7 + y) % 256u * 0x010101u;
  // The alpha runs from 0x40 to 0x40 + 0xBF = 0xFF, so these pixels are always visible; zero alpha
  // comes only from the diagonal pattern above.
  return (0x40u + static_cast<uint32_t>(x + y) % 0xC0u) << 24 |
         (static_cast<uint32_t>(y * 977 + x * 131) & 0xFFFFFFu);
}

// Positions where x * 7 + y divides by 23 are left as holes, for example (0, 0) and (3, 2). The
// passes must not put paint there unless they flatten.
void PaintCells(CLayer& layer) {
  layer.Resize(kWide, kTall);
  for (int y = 0; y < kTall; ++y)
    for (int x = 0; x < kWide; ++x)
      if ((x * 7 + y) % 23 != 0)
        PutCell(*layer.GetPaintCellMap(), x, y, {PaintedColour(x, y), 60, 2, 1});
}

// A position without a cell is listed as a default cell, so the comparison treats a missing cell
// and a default one alike.
std::vector<CPaintCell> AllCells(CLayer& layer) {
  std::vector<CPaintCell> cells;
  for (int y = 0; y < kTall; ++y)
    for (int x = 0; x < kWide; ++x) {
      const CPaintCell* cell = CellAt(*layer.GetPaintCellMap(), x, y);
      cells.push_back(cell ? *cell : CPaintCell{});
    }
  return cells;
}

// The sizes are compared first, since memcmp reads the same number of bytes from both vectors.
bool SameCells(const std::vector<CPaintCell>& a, const std::vector<CPaintCell>& b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), a.size() * sizeof(CPaintCell)) == 0;
}

// The adjustment one cell at a time through the single-colour transform:
// what the passes over the map must give, byte for byte.
void AdjustCellByCell(CLayer& destination, CLayer& source, const tCRect& rect,
                      const SColourAdjustment& adjustment, float hue, const CImage* look) {
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      // The look serves only as a switch here; its pixels are recomputed by PaintedColour, which
      // also filled the image.
      if (look) {
        const uint32_t pixel = PaintedColour(x, y);
        // An invisible pixel skips the write, so the destination keeps whatever cell it had.
        if (pixel >> 24)
          PutCell(*destination.GetPaintCellMap(), x, y,
                  {TransformColour(adjustment, hue, pixel), 0, 0, 0});
        continue;
      }
      const CPaintCell* cell = CellAt(*source.GetPaintCellMap(), x, y);
      // Holes write nothing, so in a clone these positions stay as they were.
      if (!cell || cell->IsEmpty()) continue;
      // Copying the whole cell first carries depth, shine and metallic over; only the colour is
      // replaced.
      CPaintCell written = *cell;
      written.colour = TransformColour(adjustment, hue, cell->colour);
      PutCell(*destination.GetPaintCellMap(), x, y, written);
    }
}

}  // namespace

// In place, into a clone and from the look, on one thread and in bands on
// the workers: every cell as the single-colour transform gives it.
TEST(ColourAdjustmentTest, PassesOverTheMapEqualTheTransformCellByCell) {
  CImage look(0);
  ASSERT_EQ(look.Resize(kWide, kTall), 0);
  uint8_t* pixels = nullptr;
  ASSERT_EQ(look.LockAllPixels(&pixels), 0);
  for (int y = 0; y < kTall; ++y)
    for (int x = 0; x < kWide; ++x)
      reinterpret_cast<uint32_t*>(pixels + y * look.GetRowBytes())[x] = PaintedColour(x, y);
  look.UnlockAllPixels();
  SColourAdjustment flattened = With(0.3f, -0.2f, 0.4f, 0.6f);
  flattened.flatten = 1;
  const struct {
    const char* name;
    SColourAdjustment adjustment;
  } cases[] = {
      {"every value at once", With(0.2f, 0.0f, 0.3f, 0.25f)},
      {"bright, less contrast", With(-0.6f, 0.7f, 0, 0)},
      {"dark, more contrast, less saturation", With(0.9f, -0.8f, -0.5f, 0)},
      {"hue alone", With(0, 0, 0, -0.4f)},
      {"colourize", With(0, 0.1f, 0.8f, 0, 1)},
      {"flatten", flattened},
  };
  // The first rectangle covers the whole layer. The second starts and ends at odd positions, 258
  // cells wide and 276 tall, so the passes must also stop correctly in the middle of runs and
  // rows.
  const tCRect rects[] = {{0, 0, kWide, kTall}, {13, 7, 271, 283}};
  // The processor count is shared by the whole process, so its old value is put back after the
  // loops have run through.
  const int savedProcessors = ProcessorCount;
  for (const int processors : {1, 4}) {
    ProcessorCount = processors;
    for (const auto& c : cases)
      for (const tCRect& rect : rects)
        for (const bool inPlace : {true, false}) {
          SCOPED_TRACE(testing::Message() << c.name << ", " << processors << " processors, "
                                          << (inPlace ? "in place" : "into a clone") << ", left "
                                          << rect.left);
          // The expected layers mirror the real pair: painted alike, adjusted cell by cell, and
          // aliased the same way when the case works in place.
          CLayer source, destination, expected, expectedSource;
          PaintCells(source);
          PaintCells(expectedSource);
          destination.Resize(kWide, kTall);
          expected.Resize(kWide, kTall);
          CLayer& target = inPlace ? source : destination;
          CLayer& expectedTarget = inPlace ? expectedSource : expected;
          // The reference gets the look only when flattening, but the tested call below always
          // gets it. Equal results show that a look is ignored unless flatten is set.
          const CImage* flatLook = c.adjustment.flatten ? &look : nullptr;
          AdjustCellByCell(expectedTarget, expectedSource, rect, c.adjustment, 0.3f, flatLook);
          ASSERT_EQ(AdjustColourRegion(&target, &source, rect, c.adjustment, 0.3f, &look), 0);
          EXPECT_TRUE(SameCells(AllCells(target), AllCells(expectedTarget)));
          // For a clone this proves that the source was only read. In place, source and target are
          // one layer and the check repeats the one before.
          EXPECT_TRUE(SameCells(AllCells(source), AllCells(expectedSource)));
        }
  }
  ProcessorCount = savedProcessors;
}
