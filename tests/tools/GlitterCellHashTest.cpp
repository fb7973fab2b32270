// Seeded glitter strokes whose cells, backup copies, dirty spans, rows and
// columns and undo areas are hashed and held to the values the spray gave
// before it was made faster: a change made for speed must leave every byte
// as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>

#include "framework/imaging/SineTable.h"
#include "paint/CanvasTracing.h"
#include "paint/LayerBase.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/CellHash.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/GlitterGun.h"
#include "tools/base/ToolProperty.h"

namespace {

// The bed, the backup, the mask and the canvas share this side. The strokes' ends come from a
// fixed range that does not follow it, so another side moves the paint against the edges and
// alters the hashes.
constexpr int kSide = 300;

class CHashedGlitter : public CGlitterGun {
 public:
  // Both tables are built here, before SettingsChanged, so a case does not lean on another test
  // having built them.
  CHashedGlitter() {
    BuildStrokeFalloffTable();
    BuildSineTable();
    SettingsChanged();
  }
  // Replaces the whole source, so a stroke's draws follow from these two seeds and not from how
  // many numbers the stroke before it took.
  void Reseed(uint32_t s0, uint32_t s1) { random = tCRandom(s0, s1); }
};

// The paint colour and a metallic level, as the backbone would hold them.
class CMetallicSource : public CToolPaintSource {
 public:
  // The object is the current paint source from here until its destructor, which sets null and not
  // an earlier source, so the lives of two must not overlap.
  explicit CMetallicSource(float metallic) : metallic(metallic) { SetToolPaintSource(this); }
  ~CMetallicSource() { SetToolPaintSource(nullptr); }
  PixelARGB GetCurrentColour() override { return colour; }
  float GetCurrentMetallic() override { return metallic; }
  void SetCurrentColour(PixelARGB value) override { colour = value; }
  // Ignored, so the level given to the constructor holds through the four strokes.
  void SetCurrentMetallic(float) override {}
  PixelARGB colour = 0xFF2050C0u;
  float metallic;
};

// A tracing image whose colour changes from cell to cell, with transparent
// patches where the flakes fall back to the paint colour.
class CPatchedTracing : public CCanvasTracing {
 public:
  void SetCanvas(tCCmdTarget*) override {}
  void SetScaleMode(int) override {}
  int TracesColour() const override { return 1; }
  PixelARGB GetTraceColour(int x, int y) const override {
    // x and y turn unsigned in the products, which wrap modulo 2^32, so negative places are well
    // defined too.
    const uint32_t mixed =
        static_cast<uint32_t>(x * 2654435761u) ^ static_cast<uint32_t>(y * 40503u);
    // Blocks are 23 cells wide and 31 high, and every third diagonal of them is clear: cell (30,
    // 10) has the sum 1 + 0 and is opaque, cell (50, 40) has 2 + 1 = 3 and is clear. Clear cells
    // keep their rgb bits, so a spray that took them without looking at the alpha could show in
    // the hash.
    if (((x / 23) + (y / 31)) % 3 == 0) return mixed & 0x00FFFFFFu;
    return 0xFF000000u | (mixed & 0xFFFFFFu);
  }
};

// Over an optional tracing image, keeping the dirty rows and columns the
// strokes mark.
class CTracedCanvas : public CCellCanvas {
 public:
  // The tracing image is borrowed and must outlive the canvas; null stands for no image.
  CTracedCanvas(int width, int height, const CCanvasTracing* tracing)
      : CCellCanvas(width, height), tracing(tracing) {}
  const CCanvasTracing* GetStrokeTracing() const override { return tracing; }
  void AddDirtyRows(int first, int last) override {
    // The span lives in left and right, with top and bottom held at zero. Rows 5 to 9 followed by
    // rows 2 to 6 leave 2 to 9.
    rows = {std::min(rows.left, first), 0, std::max(rows.right, last), 0};
  }
  void AddDirtyColumns(int first, int last) override {
    columns = {std::min(columns.left, first), 0, std::max(columns.right, last), 0};
  }
  const CCanvasTracing* tracing;
  // Both start inverted, so the first span marked sets both ends. With nothing marked they are
  // hashed as they stand.
  tCRect rows{INT_MAX, 0, INT_MIN, 0}, columns{INT_MAX, 0, INT_MIN, 0};
};

// The table fills this by position, so a field moved or inserted shifts the values of its rows.
// Fields with defaults stay last, since most rows leave them off.
struct SHashCase {
  const char* name;
  uint32_t seed;
  int shape;
  float glitterSize;
  float variation;
  float size;
  float pressure;
  float tilt;  // 1 upright
  int grain;   // grain strength
  bool masked;
  bool keptAlpha;
  uint64_t hash;
  bool traced = false;
  // 16.16; a step of a whole pixel would leave the corners' bilinear
  // grain between pixels untried.
  int grainStep = 65536;
};

// Lays seeded paint, drags four strokes over it and hashes what they leave. One generator feeds
// the under-paint, the stroke ends, the poses, the colours and the glitter's seeds, so a draw
// added or dropped changes what comes after it.
uint64_t PaintAndHash(const SHashCase& c) {
  platform::headless::HeadlessPlatform headless;
  CPatchedTracing tracing;
  CTracedCanvas canvas(kSide, kSide, c.traced ? &tracing : nullptr);
  SPaintBed bed(kSide, kSide, 64);
  SPaintBed backup(kSide, kSide);
  // The standard fixes this generator's output but not that of its distributions, so the raw draws
  // below are brought into range by remainder and division.
  std::mt19937 seed(c.seed);
  LaySeededUnderPaint(bed, seed, kSide);
  bed.Slope(c.grain);
  // In 16.16, 65536 is one pixel a cell, 40000 about 0.61 and 98304 one and a half.
  bed.target.grainStep = c.grainStep;
  // Declared outside the condition because the strokes run later, and must find the mask still
  // alive.
  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  if (c.masked) PutUnderMask(bed, backup, mask);
  CLayerBase layer;
  layer.SetTransparencyLock(c.keptAlpha ? 1 : 0);
  // The target holds the layer's address, so the layer has to stay in scope through the strokes.
  bed.target.layer = &layer;
  // Declared before the glitter, so that it is destroyed after it and the tool has a paint source
  // for its whole life.
  CMetallicSource source(0.8f);
  CHashedGlitter glitter;
  glitter.SetProperty(CToolProperty::kSizeId, c.size);
  glitter.SetProperty(CGlitterGun::kGlitterShapeId, static_cast<float>(c.shape));
  glitter.SetProperty(CGlitterGun::kGlitterSizeId, c.glitterSize);
  glitter.SetProperty(CGlitterGun::kColourVariationId, c.variation);
  for (int stroke = 0; stroke < 4; ++stroke) {
    // Gives -20.0 to 319.9, so a stroke may start or end up to 20 cells off the canvas and be cut
    // by its edge.
    const auto place = [&] { return static_cast<float>(seed() % 3400) / 10.0f - 20.0f; };
    // Braces evaluate from left to right, which fixes the order of these four draws.
    const tCPointF a{place(), place()}, b{place(), place()};
    SPenPose pose;
    // Scales the case's pressure by 0.75 to 1.24: a pressure of 0.8 comes out between 0.6 and
    // 0.992.
    pose.pressure = c.pressure * (0.75f + static_cast<float>(seed() % 50) / 100.0f);
    pose.tilt = c.tilt;
    pose.rotation = static_cast<float>(seed() % 100) / 100.0f;
    // The colour and the seeds are set before SettingsChanged and the drag, so both meet this
    // stroke's values.
    source.colour = 0xFF000000u | (seed() & 0xFFFFFFu);
    glitter.Reseed(seed(), seed());
    glitter.SettingsChanged();
    DragStroke(headless, glitter, canvas, bed.target, a, b, pose);
  }
  CFnv hash;
  AddStrokeResult(hash, bed, c.masked ? &backup : nullptr, canvas);
  for (const tCRect& r : canvas.undoAreas) {
    // The casts to 32 bits come first so that a negative coordinate does not spread its sign over
    // the other half: left -1 and top 5 give 0xFFFFFFFF00000005.
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(r.left)) << 32 |
             static_cast<uint32_t>(r.top));
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(r.right)) << 32 |
             static_cast<uint32_t>(r.bottom));
  }
  for (const tCRect& r : {canvas.rows, canvas.columns}) {
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(r.left)) << 32 |
             static_cast<uint32_t>(r.right));
  }
  // The seeds left over show a change in the number of draws even where the cells agree. They
  // speak for the last stroke, as each stroke reseeds.
  hash.Add(uint64_t{glitter.GetRandom().s0} << 32 | glitter.GetRandom().s1);
  return hash.value;
}

// A hash belongs to its whole row, the seed included; the name serves the failure message alone. A
// row that sets the grain step must spell out the traced flag before it.
const SHashCase kCases[] = {
    {"square-20", 401, 0, 0.25f, 0.0f, 0.25f, 0.8f, 1.0f, 256, false, false, 0x9D6CCEE6F651322Dull},
    {"square-75-tilt-masked", 402, 0, 0.25f, 0.3f, 0.6f, 0.7f, 0.5f, 256, true, false,
     0x8310B85287489E39ull},
    {"square-large-kept", 403, 0, 1.0f, 0.5f, 0.4f, 0.9f, 1.0f, -200, false, true,
     0x06B55E68B6F6B7DFull},
    {"disc-20", 404, 1, 0.25f, 0.2f, 0.25f, 0.8f, 1.0f, 300, false, false, 0x5A53750AD24FC054ull},
    {"disc-large-tilt-masked-kept", 405, 1, 0.8f, 0.0f, 0.6f, 0.6f, 0.3f, -256, true, true,
     0x6CB21BB467E182A8ull},
    {"dome-20", 406, 2, 0.25f, 0.4f, 0.3f, 0.8f, 1.0f, 256, false, false, 0x2EE24D6237F4B6A0ull},
    {"dome-large-tilt-kept", 407, 2, 1.0f, 0.1f, 0.6f, 1.0f, 0.6f, 300, false, true,
     0xD8C734A97BB0F6B8ull},
    {"dome-masked", 408, 2, 0.5f, 0.0f, 0.5f, 0.5f, 1.0f, -100, true, false, 0x8F8717B26117CBECull},
    {"rough-20", 409, 3, 0.25f, 0.3f, 0.25f, 0.8f, 1.0f, 256, false, false, 0x3EC06B14304B73B8ull},
    {"rough-large-tilt-masked", 410, 3, 1.0f, 0.6f, 0.6f, 0.9f, 0.4f, 256, true, false,
     0x639946C66933EF0Dull},
    {"rough-kept", 411, 3, 0.6f, 0.0f, 0.4f, 0.7f, 1.0f, -256, false, true, 0xDEA8655F177B481Eull},
    {"mixed-75", 412, 4, 0.5f, 0.5f, 0.6f, 0.8f, 1.0f, 256, false, false, 0x172F49F673978731ull},
    {"mixed-tilt-masked-kept", 413, 4, 0.3f, 0.2f, 0.5f, 0.8f, 0.7f, 300, true, true,
     0xF55D7C04A331D95Dull},
    {"square-no-grain-tiny", 414, 0, 0.0f, 0.0f, 0.05f, 0.4f, 1.0f, 0, false, false,
     0x5ABC2A5E4BA9D451ull},
    // Radii 10, 20, 75 and 150, over a tracing image and not.
    {"square-r10-traced", 415, 0, 0.25f, 0.0f, 0.146f, 0.8f, 1.0f, 256, false, false,
     0x01D082FF3A2EC5C4ull, true},
    {"square-r20-traced-steady", 416, 0, 0.25f, 0.0f, 0.341f, 0.8f, 1.0f, 256, false, false,
     0x7D751888BE92E11Eull, true},
    {"square-r75", 417, 0, 0.25f, 0.0f, 1.413f, 0.8f, 1.0f, 256, false, false,
     0x5C40783A6B5EFF06ull},
    {"square-r75-tilt-masked-traced", 418, 0, 0.25f, 0.3f, 1.413f, 0.8f, 0.6f, 256, true, false,
     0xB168079ACD5EB68Cull, true},
    {"square-r150", 419, 0, 0.25f, 0.0f, 2.875f, 0.8f, 1.0f, 256, false, false,
     0xC825BEBE100DE98Eull},
    {"square-r150-traced-kept", 420, 0, 0.25f, 0.2f, 2.875f, 0.8f, 1.0f, -256, false, true,
     0x050B7E40501CDB41ull, true},
    {"disc-r10-kept", 421, 1, 0.25f, 0.0f, 0.146f, 0.8f, 1.0f, 256, false, true,
     0xD3C864FBE864D7CCull},
    {"disc-r75-traced", 422, 1, 0.4f, 0.0f, 1.413f, 0.8f, 1.0f, 300, false, false,
     0xE46D189183DB89A2ull, true},
    {"disc-r150-kept", 423, 1, 0.25f, 0.3f, 2.875f, 0.8f, 1.0f, -200, false, true,
     0xB6AAA0E87369D693ull},
    {"dome-r75-traced-kept", 424, 2, 0.25f, 0.0f, 1.413f, 0.8f, 1.0f, 256, false, true,
     0x6DF619CCA18CCB3Cull, true},
    {"dome-r150", 425, 2, 0.3f, 0.2f, 2.875f, 0.8f, 1.0f, 256, false, false, 0xB74050B0BBF25C86ull},
    {"rough-r75", 426, 3, 0.25f, 0.0f, 1.413f, 0.8f, 1.0f, 256, false, false,
     0x4745C44C91C6F648ull},
    {"rough-r150-traced", 427, 3, 0.25f, 0.1f, 2.875f, 0.8f, 1.0f, -256, false, false,
     0x2056DAA0D941CF21ull, true},
    {"mixed-r10-kept", 428, 4, 0.25f, 0.0f, 0.146f, 0.8f, 1.0f, 256, false, true,
     0xC3BB2BB0DF6B24D9ull},
    {"mixed-r150-traced-masked", 429, 4, 0.25f, 0.0f, 2.875f, 0.8f, 0.8f, 256, true, false,
     0xC85054D37EDCF35Cull, true},
    // Grain steps between pixels.
    {"square-r75-fine-grain", 430, 0, 0.25f, 0.0f, 1.413f, 0.8f, 1.0f, 256, false, false,
     0xB3AE9C8589977CCDull, false, 40000},
    {"disc-r20-coarse-grain", 431, 1, 0.25f, 0.2f, 0.341f, 0.8f, 1.0f, -256, false, false,
     0x4219E1A5CCF21827ull, false, 98304},
};

// EXPECT lets the remaining cases run after a mismatch, so the names that fail show which shapes
// or settings a change touched.
TEST(GlitterCellHashTest, SeededStrokesKeepTheirCells) {
  for (const SHashCase& c : kCases) EXPECT_EQ(PaintAndHash(c), c.hash) << c.name;
}

}  // namespace
