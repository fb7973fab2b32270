// Seeded palette knife strokes in its drag, blur and scatter modes whose
// cells are hashed and held to the values the passes gave before they were
// made faster: a change made for speed must leave every byte as it was, on
// one thread and in bands.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/LayerBase.h"
#include "paint/blend/PaintColourMixer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/CellHash.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/base/ToolProperty.h"

namespace {

constexpr int kSide = 300;

class CHashedKnife : public CPaletteKnifeNew {
 public:
  CHashedKnife() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
};

// Wet paint in seeded stripes of a few colours over the left part, a sharp
// opaque block below it, bare paper elsewhere: uniform and varying areas,
// opaque and partly covered cells, edges to smear and blur across.
void LayUnderPaint(SPaintBed& bed, std::mt19937& seed) {
  const uint32_t stripes[] = {0xFFC03020u, 0xB02060E0u, 0xFF20A040u, 0x60F0E010u};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (x < 170 && y < 190) {
        const uint32_t colour = ((x / 13 + y / 29) & 3) == 3
                                    ? (0x40u + (seed() & 0xBFu)) << 24 | (seed() & 0xFFFFFFu)
                                    : stripes[(x / 13 + y / 29) & 3];
        const auto depth = static_cast<uint16_t>((x / 13) * 1500 + (seed() & 0xFFu));
        bed.SetCell(x, y,
                    CPaintCell{colour, depth, static_cast<uint8_t>((x / 40) * 60 | 1u),
                               static_cast<uint8_t>((y / 50) * 30)});
      } else if (y >= 190 && x < 220) {
        bed.SetCell(x, y, CPaintCell{0xFF3070A0u, 900, 0x40, 0});
      }
    }
  }
}

struct SHashCase {
  const char* name;
  int mode;
  float size;
  float pressure;
  // The carry or the blur amount; the fleck size in scatter; the blade's
  // loading in modes 0 and 1.
  float setting;
  bool masked;
  bool keptAlpha;
  bool realBlending;
  // The scatter's fleck jobs lift a fleck whole before laying it, where
  // one thread reads the layer as it goes, so the two hashes differ; jobs
  // of small flecks draw in no fixed order and are not hashed (0). Masked
  // strokes paint on one thread either way.
  uint64_t oneThread;
  uint64_t inBands;
};

uint64_t PaintAndHash(const SHashCase& c, int multithreading) {
  const CJobSettings jobs(multithreading, 8);
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(kSide, kSide);
  canvas.paper = 0xFFF0E8D0u;
  SPaintBed bed(kSide, kSide, 64);
  SPaintBed backup(kSide, kSide);
  std::mt19937 seed(307);
  LayUnderPaint(bed, seed);
  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  if (c.masked) PutUnderMask(bed, backup, mask);
  CLayerBase layer;
  layer.SetTransparencyLock(c.keptAlpha ? 1 : 0);
  bed.target.layer = &layer;
  const int blending = g_paintColourMixer.GetRealBlending();
  g_paintColourMixer.SetRealBlending(c.realBlending ? 1 : 0);
  CHashedKnife knife;
  knife.SetProperty(CPaletteKnifeNew::kModeId, static_cast<float>(c.mode));
  knife.SetProperty(CToolProperty::kSizeId, c.size);
  if (c.mode < CSmudgeNew::kModeDrag) knife.SetProperty(CPaletteKnifeNew::kLoadingId, c.setting);
  if (c.mode == CSmudgeNew::kModeDrag) knife.SetProperty(CPaletteKnifeNew::kCarryId, c.setting);
  if (c.mode == CSmudgeNew::kModeBlur)
    knife.SetProperty(CPaletteKnifeNew::kBlurAmountId, c.setting);
  if (c.mode == CSmudgeNew::kModeScatter) {
    knife.SetProperty(CPaletteKnifeNew::kFleckSizeId, c.setting);
    knife.SetProperty(CPaletteKnifeNew::kFleckCountId, 0.4f);
    knife.SetProperty(CPaletteKnifeNew::kEdgeWidthId, 0.6f);
    knife.SetProperty(CPaletteKnifeNew::kFleckSoftnessId, 0.3f);
    knife.SetProperty(CPaletteKnifeNew::kTravelId, 0.7f);
  }
  CColourSource colour(0xFF2050C0u);
  for (int stroke = 0; stroke < 4; ++stroke) {
    const auto place = [&] { return static_cast<float>(seed() % 3400) / 10.0f - 20.0f; };
    const tCPointF a{place(), place()}, b{place(), place()};
    SPenPose pose;
    pose.pressure = c.pressure * (0.75f + static_cast<float>(seed() % 50) / 100.0f);
    knife.SettingsChanged();
    DragStroke(headless, knife, canvas, bed.target, a, b, pose);
  }
  g_paintColourMixer.SetRealBlending(blending);
  CFnv hash;
  // A masked pass keeps to one thread, so its backup copies are the same
  // with the job group on.
  AddStrokeResult(hash, bed, c.masked ? &backup : nullptr, canvas);
  return hash.value;
}

const SHashCase kCases[] = {
    {"drag-small", 2, 0.05f, 0.7f, 0.2f, false, false, false, 0x0EF942C4AC8DE67Cull,
     0x0EF942C4AC8DE67Cull},
    {"drag-20", 2, 0.25f, 0.8f, 0.2f, false, false, false, 0x1A4AC5C5E0D44FE0ull,
     0x1A4AC5C5E0D44FE0ull},
    {"drag-75-masked", 2, 0.5f, 0.6f, 0.7f, true, false, false, 0x441A494803CB89A6ull,
     0x441A494803CB89A6ull},
    {"drag-75-kept", 2, 0.5f, 0.9f, 0.0f, false, true, false, 0x1D22EECFCD77E784ull,
     0x1D22EECFCD77E784ull},
    {"drag-150", 2, 1.0f, 0.8f, 0.2f, false, false, false, 0x58073A249DA6B20Full,
     0x58073A249DA6B20Full},
    {"drag-150-masked-kept", 2, 1.0f, 0.5f, 1.0f, true, true, false, 0x008E166528202B01ull,
     0x008E166528202B01ull},
    {"blur-small", 3, 0.05f, 0.7f, 0.1f, false, false, false, 0xD7FDD6B587CEA738ull,
     0xD7FDD6B587CEA738ull},
    {"blur-20", 3, 0.25f, 0.8f, 0.1f, false, false, false, 0xC5E1239DF0048BFAull,
     0xC5E1239DF0048BFAull},
    {"blur-75-masked", 3, 0.5f, 0.6f, 0.9f, true, false, false, 0x7528222BD2C00903ull,
     0x7528222BD2C00903ull},
    {"blur-75-kept", 3, 0.5f, 1.0f, 0.4f, false, true, false, 0xC6DE106DF7A98AD8ull,
     0xC6DE106DF7A98AD8ull},
    {"blur-150", 3, 1.0f, 0.8f, 0.1f, false, false, false, 0x96AD9FDDCACD2569ull,
     0x96AD9FDDCACD2569ull},
    {"blur-150-masked-kept", 3, 1.0f, 0.4f, 1.0f, true, true, false, 0x417267B854E33344ull,
     0x417267B854E33344ull},
    {"scatter-small", 4, 0.05f, 0.7f, 0.5f, false, false, false, 0x155D27897313F126ull, 0},
    {"scatter-20", 4, 0.25f, 0.8f, 0.5f, false, false, false, 0xD136D37DF81DB3A8ull, 0},
    {"scatter-75-masked", 4, 0.5f, 0.6f, 0.2f, true, false, false, 0x9941D6577EC471F7ull,
     0x9941D6577EC471F7ull},
    {"scatter-75-kept", 4, 0.5f, 1.0f, 0.8f, false, true, false, 0x2AF41A616BB4171Aull, 0},
    {"scatter-150-large", 4, 1.0f, 0.8f, 0.5f, false, false, false, 0x8759B9BDE25751ADull,
     0xCA04666E25CFA583ull},
    {"scatter-150-large-masked-kept", 4, 1.0f, 0.5f, 0.9f, true, true, false, 0x1F85D548002AEE45ull,
     0x1F85D548002AEE45ull},
    {"scatter-150-large-kept", 4, 1.0f, 0.9f, 0.6f, false, true, false, 0xC1560CC89DF66220ull,
     0x3A0C59DB0CE70D37ull},
    {"scatter-r150-large", 4, 2.04f, 0.8f, 0.4f, false, false, false, 0xF04891896C2A1A6Full,
     0x1EEE3B56BF5C3423ull},
    {"drag-75-real", 2, 0.5f, 0.8f, 0.2f, false, false, true, 0x87CE0E87F4FE36ABull,
     0x87CE0E87F4FE36ABull},
    {"blur-75-real", 3, 0.5f, 0.8f, 0.6f, false, false, true, 0x258134D35C7416CCull,
     0x258134D35C7416CCull},
    {"scatter-75-real", 4, 0.5f, 0.8f, 0.5f, false, false, true, 0xDB422CA9A7FD3D31ull, 0},
    // Nibs twice the canvas's half width: every step's box reaches past
    // its edges.
    {"drag-r150", 2, 2.04f, 0.8f, 0.2f, false, false, false, 0x4A24B6E5219FC60Full,
     0x4A24B6E5219FC60Full},
    {"drag-r150-kept", 2, 2.04f, 0.9f, 0.5f, false, true, false, 0x680B5CA605524145ull,
     0x680B5CA605524145ull},
    {"drag-r150-masked", 2, 2.04f, 0.7f, 0.3f, true, false, false, 0x0920523AF1DEF95Cull,
     0x0920523AF1DEF95Cull},
    {"drag-r75-kept", 2, 1.0f, 0.9f, 0.6f, false, true, false, 0xA3775C74818FD138ull,
     0xA3775C74818FD138ull},
    // A nib of 20: a radius of 10.
    {"drag-r10", 2, 0.1156f, 0.8f, 0.2f, false, false, false, 0x9E4FAE1F99CE4933ull,
     0x9E4FAE1F99CE4933ull},
    {"drag-r10-masked-kept", 2, 0.1156f, 0.9f, 0.5f, true, true, false, 0x0E2FFB68E4AA6111ull,
     0x0E2FFB68E4AA6111ull},
    {"blur-r150", 3, 2.04f, 0.8f, 0.1f, false, false, false, 0x4414599A40007E27ull,
     0x4414599A40007E27ull},
    {"blur-r150-kept", 3, 2.04f, 1.0f, 0.4f, false, true, false, 0x22DD542462E5B2F7ull,
     0x22DD542462E5B2F7ull},
    // The blade, empty (it lays only what it picks up) and loaded, across
    // its whole width and from one edge.
    {"blade-small", 0, 0.05f, 0.7f, 0.0f, false, false, false, 0x614FFFA892EEEB18ull,
     0x614FFFA892EEEB18ull},
    {"blade-20", 0, 0.25f, 0.8f, 0.0f, false, false, false, 0xB25364D421EC0753ull,
     0xB25364D421EC0753ull},
    {"blade-20-loaded", 0, 0.25f, 0.9f, 0.8f, false, false, false, 0xD0AF4DEBA22B734Dull,
     0xD0AF4DEBA22B734Dull},
    {"blade-75-masked", 0, 0.5f, 0.6f, 0.3f, true, false, false, 0x8A2FD98616CC5A4Eull,
     0x8A2FD98616CC5A4Eull},
    {"blade-75-kept", 0, 0.5f, 0.9f, 1.0f, false, true, false, 0xAA043AE48CC41706ull,
     0xAA043AE48CC41706ull},
    {"blade-75-real", 0, 0.5f, 0.8f, 0.5f, false, false, true, 0x5C09629E7CCA0D3Dull,
     0x5C09629E7CCA0D3Dull},
    {"blade-150-loaded", 0, 1.0f, 0.8f, 0.6f, false, false, false, 0x520A869DCB4041D8ull,
     0x520A869DCB4041D8ull},
    {"edge-20", 1, 0.25f, 0.8f, 0.0f, false, false, false, 0xD68F29ED9BEC0D65ull,
     0xD68F29ED9BEC0D65ull},
    {"edge-75-loaded", 1, 0.5f, 0.7f, 0.7f, false, false, false, 0xFD7516449BCA1B41ull,
     0xFD7516449BCA1B41ull},
};

TEST(PaletteKnifeCellHashTest, SeededStrokesKeepTheirCells) {
  for (const SHashCase& c : kCases) {
    EXPECT_EQ(PaintAndHash(c, 0), c.oneThread) << c.name << " on one thread";
    if (c.inBands != 0) {
      EXPECT_EQ(PaintAndHash(c, 1), c.inBands) << c.name << " in bands";
    }
  }
}

// Drags whose nib changes while the pen is down: smaller, so that the carry
// tile is kept and only part of it is used, back to the first size within
// the same tile, and larger, so that it grows; on one thread and in bands.
uint64_t DragWithNibChanges(int multithreading) {
  const CJobSettings jobs(multithreading, 8);
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(kSide, kSide);
  SPaintBed bed(kSide, kSide, 64);
  std::mt19937 seed(311);
  LayUnderPaint(bed, seed);
  CLayerBase layer;
  bed.target.layer = &layer;
  CHashedKnife knife;
  knife.SetProperty(CPaletteKnifeNew::kModeId, static_cast<float>(CSmudgeNew::kModeDrag));
  knife.SetProperty(CPaletteKnifeNew::kCarryId, 0.6f);
  knife.SetProperty(CToolProperty::kSizeId, 0.5f);
  knife.SettingsChanged();
  CColourSource colour(0xFF2050C0u);
  const float sizes[] = {0.5f, 0.2f, 0.5f, 0.35f, 0.8f, 0.1f};
  const tCPointF a{20.0f, 30.0f}, b{270.0f, 240.0f};
  constexpr int kSteps = 120;
  EXPECT_EQ(knife.StrokeStart(&canvas, bed.target, PoseAt(a.x, a.y, {})), 0);
  for (int i = 1; i <= kSteps; ++i) {
    if (i % 20 == 0) knife.SetProperty(CToolProperty::kSizeId, sizes[i / 20 % 6]);
    const float t = static_cast<float>(i) / kSteps;
    headless.GetClock().AdvanceMilliseconds(8);
    SStrokePoint p = PoseAt(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, {});
    EXPECT_EQ(knife.StrokePoint(&canvas, bed.target, &p, 1), 0);
  }
  EXPECT_EQ(knife.StrokeEnd(&canvas, bed.target, PoseAt(b.x, b.y, {})), 0);
  CFnv hash;
  for (uint64_t word : bed.Snapshot()) hash.Add(word);
  return hash.value;
}

// Drags across strokes the knife laid with a full blade in its first mode:
// opaque and nearly opaque paint of many shades, as a painting holds it.
struct SKnifePaintDrag {
  const char* name;
  float size;
  bool keptAlpha;
  uint64_t hash;
};

uint64_t DragOverKnifePaint(const SKnifePaintDrag& c, int multithreading) {
  const CJobSettings jobs(multithreading, 8);
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(kSide, kSide);
  canvas.paper = 0xFFF0E8D0u;
  SPaintBed bed(kSide, kSide, 64);
  CLayerBase layer;
  bed.target.layer = &layer;
  CHashedKnife knife;
  knife.SetProperty(CPaletteKnifeNew::kModeId, 0.0f);
  knife.SetProperty(CPaletteKnifeNew::kLoadingId, 1.0f);
  knife.SetProperty(CToolProperty::kSizeId, c.size);
  knife.SettingsChanged();
  const uint32_t colours[] = {0xFFC03020u, 0xFF2050C0u, 0xFF20A040u};
  for (int k = 0; k < 3; ++k) {
    CColourSource colour(colours[k]);
    const float at = 60.0f + 90.0f * static_cast<float>(k);
    DragStroke(headless, knife, canvas, bed.target, {at - 60.0f, at + 60.0f},
               {at + 60.0f, at - 60.0f});
  }
  layer.SetTransparencyLock(c.keptAlpha ? 1 : 0);
  knife.SetProperty(CPaletteKnifeNew::kModeId, static_cast<float>(CSmudgeNew::kModeDrag));
  knife.SettingsChanged();
  DragStroke(headless, knife, canvas, bed.target, {10.0f, 20.0f}, {290.0f, 270.0f});
  CFnv hash;
  for (uint64_t word : bed.Snapshot()) hash.Add(word);
  return hash.value;
}

TEST(PaletteKnifeCellHashTest, DragsOverTheKnifesOwnPaintKeepTheirCells) {
  const SKnifePaintDrag kDrags[] = {
      {"r10", 0.1156f, false, 0x31ACED9FDF47BF00ull},
      {"r20", 0.25f, false, 0x848B39296A5180E2ull},
      {"r75", 1.0f, false, 0x6F578A7C8AF9AAD1ull},
      {"r75-kept", 1.0f, true, 0x41187F4185860A52ull},
      {"r150", 2.04f, false, 0xCA3FDCE983934954ull},
  };
  for (const SKnifePaintDrag& c : kDrags) {
    EXPECT_EQ(DragOverKnifePaint(c, 0), c.hash) << c.name << " on one thread";
    EXPECT_EQ(DragOverKnifePaint(c, 1), c.hash) << c.name << " in bands";
  }
}

TEST(PaletteKnifeCellHashTest, DragsWhoseNibChangesMidStrokeKeepTheirCells) {
  EXPECT_EQ(DragWithNibChanges(0), 0x9DB0150104DC4231ull);
  EXPECT_EQ(DragWithNibChanges(1), 0x9DB0150104DC4231ull);
}

}  // namespace
