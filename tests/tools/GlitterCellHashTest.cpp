// Seeded glitter strokes whose cells, backup copies, dirty spans and undo
// areas are hashed and held to the values the spray gave before it was
// made faster: a change made for speed must leave every byte as it was.
#include <gtest/gtest.h>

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

constexpr int kSide = 300;

class CHashedGlitter : public CGlitterGun {
 public:
  CHashedGlitter() {
    BuildStrokeFalloffTable();
    BuildSineTable();
    SettingsChanged();
  }
  void Reseed(uint32_t s0, uint32_t s1) { random = tCRandom(s0, s1); }
};

// The paint colour and a metallic level, as the backbone would hold them.
class CMetallicSource : public CToolPaintSource {
 public:
  explicit CMetallicSource(float metallic) : metallic(metallic) { SetToolPaintSource(this); }
  ~CMetallicSource() { SetToolPaintSource(nullptr); }
  PixelARGB GetCurrentColour() override { return colour; }
  float GetCurrentMetallic() override { return metallic; }
  void SetCurrentColour(PixelARGB value) override { colour = value; }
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
    const uint32_t mixed =
        static_cast<uint32_t>(x * 2654435761u) ^ static_cast<uint32_t>(y * 40503u);
    if (((x / 23) + (y / 31)) % 3 == 0) return mixed & 0x00FFFFFFu;
    return 0xFF000000u | (mixed & 0xFFFFFFu);
  }
};

class CTracedCanvas : public CCellCanvas {
 public:
  CTracedCanvas(int width, int height, const CCanvasTracing* tracing)
      : CCellCanvas(width, height), tracing(tracing) {}
  const CCanvasTracing* GetStrokeTracing() const override { return tracing; }
  const CCanvasTracing* tracing;
};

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
};

uint64_t PaintAndHash(const SHashCase& c) {
  platform::headless::HeadlessPlatform headless;
  CPatchedTracing tracing;
  CTracedCanvas canvas(kSide, kSide, c.traced ? &tracing : nullptr);
  SPaintBed bed(kSide, kSide, 64);
  SPaintBed backup(kSide, kSide);
  std::mt19937 seed(c.seed);
  LaySeededUnderPaint(bed, seed, kSide);
  bed.Slope(c.grain);
  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  if (c.masked) PutUnderMask(bed, backup, mask);
  CLayerBase layer;
  layer.SetTransparencyLock(c.keptAlpha ? 1 : 0);
  bed.target.layer = &layer;
  CMetallicSource source(0.8f);
  CHashedGlitter glitter;
  glitter.SetProperty(CToolProperty::kSizeId, c.size);
  glitter.SetProperty(CGlitterGun::kGlitterShapeId, static_cast<float>(c.shape));
  glitter.SetProperty(CGlitterGun::kGlitterSizeId, c.glitterSize);
  glitter.SetProperty(CGlitterGun::kColourVariationId, c.variation);
  for (int stroke = 0; stroke < 4; ++stroke) {
    const auto place = [&] { return static_cast<float>(seed() % 3400) / 10.0f - 20.0f; };
    const tCPointF a{place(), place()}, b{place(), place()};
    SPenPose pose;
    pose.pressure = c.pressure * (0.75f + static_cast<float>(seed() % 50) / 100.0f);
    pose.tilt = c.tilt;
    pose.rotation = static_cast<float>(seed() % 100) / 100.0f;
    source.colour = 0xFF000000u | (seed() & 0xFFFFFFu);
    glitter.Reseed(seed(), seed());
    glitter.SettingsChanged();
    DragStroke(headless, glitter, canvas, bed.target, a, b, pose);
  }
  CFnv hash;
  AddStrokeResult(hash, bed, c.masked ? &backup : nullptr, canvas);
  for (const tCRect& r : canvas.undoAreas) {
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(r.left)) << 32 |
             static_cast<uint32_t>(r.top));
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(r.right)) << 32 |
             static_cast<uint32_t>(r.bottom));
  }
  hash.Add(uint64_t{glitter.GetRandom().s0} << 32 | glitter.GetRandom().s1);
  return hash.value;
}

const SHashCase kCases[] = {
    {"square-20", 401, 0, 0.25f, 0.0f, 0.25f, 0.8f, 1.0f, 256, false, false, 0xEF7C13ADF81354DBull},
    {"square-75-tilt-masked", 402, 0, 0.25f, 0.3f, 0.6f, 0.7f, 0.5f, 256, true, false,
     0x36D683957011F83Full},
    {"square-large-kept", 403, 0, 1.0f, 0.5f, 0.4f, 0.9f, 1.0f, -200, false, true,
     0x104928467F01F757ull},
    {"disc-20", 404, 1, 0.25f, 0.2f, 0.25f, 0.8f, 1.0f, 300, false, false, 0x470ED33239C83852ull},
    {"disc-large-tilt-masked-kept", 405, 1, 0.8f, 0.0f, 0.6f, 0.6f, 0.3f, -256, true, true,
     0x704180DF070E7747ull},
    {"dome-20", 406, 2, 0.25f, 0.4f, 0.3f, 0.8f, 1.0f, 256, false, false, 0x773A9A4F21AE5A70ull},
    {"dome-large-tilt-kept", 407, 2, 1.0f, 0.1f, 0.6f, 1.0f, 0.6f, 300, false, true,
     0x7F00C09DA3B05057ull},
    {"dome-masked", 408, 2, 0.5f, 0.0f, 0.5f, 0.5f, 1.0f, -100, true, false, 0x9A8A12894F1D64A7ull},
    {"rough-20", 409, 3, 0.25f, 0.3f, 0.25f, 0.8f, 1.0f, 256, false, false, 0x4E5B92AA380DBA52ull},
    {"rough-large-tilt-masked", 410, 3, 1.0f, 0.6f, 0.6f, 0.9f, 0.4f, 256, true, false,
     0xBCB90D0E6470784Cull},
    {"rough-kept", 411, 3, 0.6f, 0.0f, 0.4f, 0.7f, 1.0f, -256, false, true, 0xC13CD3DD20F94C34ull},
    {"mixed-75", 412, 4, 0.5f, 0.5f, 0.6f, 0.8f, 1.0f, 256, false, false, 0x63F13430D709536Full},
    {"mixed-tilt-masked-kept", 413, 4, 0.3f, 0.2f, 0.5f, 0.8f, 0.7f, 300, true, true,
     0x166FEC61B18974FEull},
    {"square-no-grain-tiny", 414, 0, 0.0f, 0.0f, 0.05f, 0.4f, 1.0f, 0, false, false,
     0x36D8E99FC94E7A32ull},
    // Radii 10, 20, 75 and 150, over a tracing image and not.
    {"square-r10-traced", 415, 0, 0.25f, 0.0f, 0.146f, 0.8f, 1.0f, 256, false, false,
     0x88B80E56B2072DBEull, true},
    {"square-r20-traced-steady", 416, 0, 0.25f, 0.0f, 0.341f, 0.8f, 1.0f, 256, false, false,
     0x7F1391CCBE092BBFull, true},
    {"square-r75", 417, 0, 0.25f, 0.0f, 1.413f, 0.8f, 1.0f, 256, false, false,
     0x0B36FEC6B0B071DFull},
    {"square-r75-tilt-masked-traced", 418, 0, 0.25f, 0.3f, 1.413f, 0.8f, 0.6f, 256, true, false,
     0xA6E703F0E1A69E81ull, true},
    {"square-r150", 419, 0, 0.25f, 0.0f, 2.875f, 0.8f, 1.0f, 256, false, false,
     0x258CABB6E1A9E486ull},
    {"square-r150-traced-kept", 420, 0, 0.25f, 0.2f, 2.875f, 0.8f, 1.0f, -256, false, true,
     0x42D3D7C02CE634C9ull, true},
    {"disc-r10-kept", 421, 1, 0.25f, 0.0f, 0.146f, 0.8f, 1.0f, 256, false, true,
     0x84FFB01213485CAAull},
    {"disc-r75-traced", 422, 1, 0.4f, 0.0f, 1.413f, 0.8f, 1.0f, 300, false, false,
     0x5D21D8191637758Full, true},
    {"disc-r150-kept", 423, 1, 0.25f, 0.3f, 2.875f, 0.8f, 1.0f, -200, false, true,
     0xEC7900507DDA14DAull},
    {"dome-r75-traced-kept", 424, 2, 0.25f, 0.0f, 1.413f, 0.8f, 1.0f, 256, false, true,
     0x39D4386E0A742194ull, true},
    {"dome-r150", 425, 2, 0.3f, 0.2f, 2.875f, 0.8f, 1.0f, 256, false, false, 0xACFABF279309037Eull},
    {"rough-r75", 426, 3, 0.25f, 0.0f, 1.413f, 0.8f, 1.0f, 256, false, false,
     0x28B6DD98D4D5D358ull},
    {"rough-r150-traced", 427, 3, 0.25f, 0.1f, 2.875f, 0.8f, 1.0f, -256, false, false,
     0xD98723865EFCA829ull, true},
    {"mixed-r10-kept", 428, 4, 0.25f, 0.0f, 0.146f, 0.8f, 1.0f, 256, false, true,
     0x46F69BA1658B7760ull},
    {"mixed-r150-traced-masked", 429, 4, 0.25f, 0.0f, 2.875f, 0.8f, 0.8f, 256, true, false,
     0x500365C06FA9845Cull, true},
};

TEST(GlitterCellHashTest, SeededStrokesKeepTheirCells) {
  for (const SHashCase& c : kCases) EXPECT_EQ(PaintAndHash(c), c.hash) << c.name;
}

}  // namespace
