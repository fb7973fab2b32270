/*
 * Renders small canvases and checks single pixels, but above all that different routes give the
 * same picture: one call or bands, the reference or the vector row kernels, a whole pass or a
 * redraw of marked spans. Band cutting, lighting and the row rules are checked first, without a
 * canvas. The other tests paint cells into layers, refresh the layer states after changing the
 * stack, render, and read the composite image. A ThreadingScope sets processors and multithreading
 * while it lives. Between passes the images are often filled with a marker value, so that a pass
 * that draws nothing can't pass for a good one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "canvas/RendererBand.h"
#include "framework/base/Result.h"
#include "paint/blend/LayerBlendModes.h"
#include "tests/canvas/RendererTesting.h"
#include "tests/framework/base/AllocationFailure.h"

namespace {

using Bands = std::vector<std::pair<int, int>>;

// Just the first cut.count entries of the band array are read.
Bands Cut(int first, int last, int minimum, int jobs) {
  Bands out;
  const SRowBandCut cut = CTN3Renderer::CutRowBands(first, last, minimum, jobs);
  for (int i = 0; i < cut.count; ++i) out.push_back({cut.bands[i].first, cut.bands[i].last});
  return out;
}

// The pixels of a glow image that are not black.
int GlowingPixels(CImage* glow) {
  CImNav nav(glow);
  int glowing = 0;
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) glowing += (nav.GetRow(y)[x] & 0xFFFFFFu) != 0;
  return glowing;
}

// The even cut with a minimum of 8 rows and eight jobs.
Bands Cut8Evenly(int first, int last) {
  Bands out;
  const SRowBandCut cut = CTN3Renderer::CutRowBandsEvenly(first, last, 8, 8);
  for (int i = 0; i < cut.count; ++i) out.push_back({cut.bands[i].first, cut.bands[i].last});
  return out;
}

TEST(RendererBands, ThePassUsesUpToEightJobsByProcessors) {
  // The counts follow 2 x processors + 1, held at 8: three processors give 7, and four would give
  // 9.
  const struct {
    int processors;
    int jobs;
  } cases[] = {{1, 3}, {2, 5}, {3, 7}, {4, 8}, {16, 8}};
  for (const auto& c : cases) {
    ThreadingScope threads(c.processors, 1);
    EXPECT_EQ(CTN3Renderer::BandJobCount(), c.jobs) << c.processors;
  }
  // Bands need more than one processor, multithreading switched on and at least nine rows. Each
  // scope below overrides the ones before it, and they unwind in reverse order.
  ThreadingScope one(1, 1);
  EXPECT_FALSE(CTN3Renderer::RunsBanded(100, 9)) << "one processor";
  ThreadingScope off(4, 0);
  EXPECT_FALSE(CTN3Renderer::RunsBanded(100, 9)) << "multithreading off";
  ThreadingScope on(4, 1);
  EXPECT_FALSE(CTN3Renderer::RunsBanded(8, 9)) << "eight rows in one call";
  EXPECT_TRUE(CTN3Renderer::RunsBanded(9, 9));
}

TEST(RendererBands, BandsAreCutFromTheTopAndEndBeforeEvenRows) {
  // Two processors: 100 rows in bands of 26, the last one short.
  EXPECT_EQ(Cut(0, 99, 8, 5), (Bands{{0, 25}, {26, 51}, {52, 77}, {78, 99}}));
  // Four: bands of 15 rows would end on odd rows and share a glow row with
  // the next band, so they take 16.
  EXPECT_EQ(Cut(0, 99, 8, 8),
            (Bands{{0, 15}, {16, 31}, {32, 47}, {48, 63}, {64, 79}, {80, 95}, {96, 99}}));
  // A region starting on an odd row: its first band ends before an even row.
  const Bands odd = Cut(7, 40, 8, 8);
  // Stops here if the list is empty, because front() and back() would then be undefined.
  ASSERT_FALSE(odd.empty());
  EXPECT_EQ(odd.front().first, 7);
  // Each later band starts on an even row directly after the one before, so no row is skipped or
  // drawn twice.
  for (size_t i = 1; i < odd.size(); ++i) {
    EXPECT_EQ(odd[i].first % 2, 0) << i;
    EXPECT_EQ(odd[i].first, odd[i - 1].second + 1) << i;
  }
  EXPECT_EQ(odd.back().second, 40);
}

TEST(RendererBands, TheDisplayCutsEqualBandsSoThatNoJobIsIdle) {
  // A whole 1080-row image on eight jobs: eight bands of 136 rows (135
  // would end before an odd row), the last one short.
  const Bands whole = Cut8Evenly(0, 1079);
  ASSERT_EQ(whole.size(), 8u);
  for (size_t i = 0; i + 1 < whole.size(); ++i) {
    EXPECT_EQ(whole[i].second - whole[i].first + 1, 136) << i;
    EXPECT_EQ(whole[i + 1].first, whole[i].second + 1) << i;
    EXPECT_EQ(whole[i + 1].first % 2, 0) << i;
  }
  // Seven bands of 136 rows end at row 951, which leaves 128 rows for the last.
  EXPECT_EQ(whole.back(), (std::pair<int, int>{952, 1079}));
  // A stroke's 160 rows: eight bands of 20; few rows keep the minimum.
  EXPECT_EQ(Cut8Evenly(400, 559).size(), 8u);
  // Twenty rows shared by eight jobs would be under three rows each. The minimum of 8 wins and
  // gives bands of 8, 8 and 4 rows. A range that ends before it starts gives none.
  EXPECT_EQ(CTN3Renderer::CutRowBandsEvenly(0, 19, 8, 8).count, 3);
  EXPECT_EQ(CTN3Renderer::CutRowBandsEvenly(5, 4, 8, 8).count, 0);
}

TEST(RendererSetUp, BuildsTheTwoLights) {
  CTN3Renderer renderer;
  ASSERT_EQ(renderer.SetUp(), 0);
  ASSERT_EQ(renderer.GetLights().GetCount(), 2);
  const SRenderLight& first = renderer.GetLights()[0];
  EXPECT_EQ(first.colour, 0xFFFFFFFFu);
  // The direction is of unit length: its z part is 65 divided by the vector's length, the root of
  // 9225.
  EXPECT_NEAR(first.direction.z, 65.0f / std::sqrt(9225.0f), 1e-6f);
  EXPECT_EQ(first.shininess, 208);
  EXPECT_EQ(first.specularF, 36.0f);
  const SRenderLight& second = renderer.GetLights()[1];
  EXPECT_EQ(second.colour, 0xB0FFFFFFu);
  EXPECT_EQ(second.specular, 88);
  EXPECT_EQ(second.specularF, 22.0f);
  // Without the resource file there is no map; a second set-up is the same.
  EXPECT_EQ(renderer.GetReflectionMap(), nullptr);
  // Setting up again has to replace the lights, not append to them, or the paint would be lit
  // twice.
  ASSERT_EQ(renderer.SetUp(), 0);
  EXPECT_EQ(renderer.GetLights().GetCount(), 2);
}

TEST(RendererLighting, FlatPaintKeepsItsShareOfTheTwoLights) {
  CTN3Renderer renderer;
  ASSERT_EQ(renderer.SetUp(), 0);
  // 44006 + 20071 of 65536.
  for (uint32_t c : {255u, 200u, 128u, 7u}) {
    // Grey in all channels, so one expected value serves for the three. For c = 255, 255 x 64077 /
    // 65536 is 249 after truncation.
    const PixelARGB colour = 0xFF000000u | (c << 16) | (c << 8) | c;
    const PixelARGB lit = renderer.ApplyPaintLighting({0, 0, -1}, colour, nullptr, 0, 1, nullptr);
    const uint32_t expected = (c * 64077u) >> 16;
    EXPECT_EQ(lit, 0xFF000000u | (expected << 16) | (expected << 8) | expected) << c;
  }
  // Colour without alpha stays 0, even with the highest gloss and metal.
  EXPECT_EQ(renderer.ApplyPaintLighting({0, 0, -1}, 0x00FFFFFFu, nullptr, 255, 256, nullptr), 0u);
}

TEST(RendererLighting, FullyGlossyMetalFacingTheLightSparklesIntoTheGlowPixel) {
  CTN3Renderer renderer;
  ASSERT_EQ(renderer.SetUp(), 0);
  const SVec3 h = renderer.GetLights()[0].halfVector;
  // Flat paint has the normal (0, 0, -1). Negating y and z carries the light's half vector into
  // that frame and makes the paint face the glint head on.
  const SVec3 facing{h.x, -h.y, -h.z};
  PixelARGB glow = 0xFF000000u;
  renderer.ApplyPaintLighting(facing, 0xFF806040u, nullptr, 254, 256, &glow);
  EXPECT_NE(glow & 0xFFFFFFu, 0u) << "the glint lands in the glow pixel";
  // Not glossy enough, or not metal: no sparkle.
  PixelARGB dull = 0xFF000000u;
  // Each call misses one condition by a single step: gloss has to reach 254 and metal 256. Both
  // write to the same pixel, so a sparkle from either would show.
  renderer.ApplyPaintLighting(facing, 0xFF806040u, nullptr, 253, 256, &dull);
  renderer.ApplyPaintLighting(facing, 0xFF806040u, nullptr, 254, 255, &dull);
  EXPECT_EQ(dull, 0xFF000000u);
}

TEST(RendererLighting, AMapUnderTwoByTwoReflectsNothing) {
  CTN3Renderer renderer;
  ASSERT_EQ(renderer.SetUp(), 0);
  CImage8 tiny(1, 1);
  CImNav8 map(&tiny);
  // Filled with white, the map would brighten the result if it were sampled at all.
  map.Fill(255);
  const SVec3 n{0.3f, -0.2f, -0.93f};
  EXPECT_EQ(renderer.ApplyPaintLighting(n, 0xFF806040u, &map, 100, 200, nullptr),
            renderer.ApplyPaintLighting(n, 0xFF806040u, nullptr, 100, 200, nullptr));
}

TEST(RendererRowRules, TintWeightsMaskAmountsAndHeights) {
  CPaintCellMap map;
  EXPECT_EQ(render_band::TintWeight(map, 65535), 256u);
  EXPECT_EQ(render_band::TintWeight(map, 0), 0u);
  map.strokeOpacity = 3.0f;
  EXPECT_EQ(render_band::TintWeight(map, 65535), 256u) << "amounts above 1 are held at 256";
  map.strokeOpacity = 1.0f;
  map.envelopeOn = 1;
  // In parts of the range, 16000 is 0.244, just short of the delay of 0.25. 60000 is 0.916, past
  // the decay, where the sustain of 0.5 gives 0.5 x 256 = 128. In the attack, 0.67 x 256 rounds to
  // 171.
  map.envelopeStart = 0.25f;
  map.envelopeAttack = 0.5f;
  map.envelopeHold = 0.0f;
  map.envelopeDecay = 0.5f;
  map.envelopeSustain = 0.5f;
  // Just below half the range lies in the attack: about 0.67.
  EXPECT_EQ(render_band::TintWeight(map, 32767), 171u);
  EXPECT_EQ(render_band::TintWeight(map, 16000), 0u) << "inside the delay";
  EXPECT_EQ(render_band::TintWeight(map, 60000), 128u) << "sustained";

  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(render_band::CombineHeight(2, kMax - 5, 65535 * 255, 255), kMax) << "held, not wrapped";
  // The product 2000000000 x 255 does not fit in 32 bits, so the blend has to be computed wider to
  // return the depth unharmed.
  EXPECT_EQ(render_band::CombineHeight(1, 0, 2000000000, 255), 2000000000);
  // A coverage of 128 out of 255 moves the height about halfway from 100 to 300.
  EXPECT_EQ(render_band::CombineHeight(1, 100, 300, 128), 201);
  EXPECT_EQ(render_band::CombineHeight(0, 100, 30, 255), 100);

  // Both bytes of a mask value count: the high byte of 0x8080 is only 128, yet the amount is 192.
  // The amount is what the mask holds back, so 0 leaves a cell fully selected.
  EXPECT_EQ(render_band::MaskAmount(0x8080), 192u);
  EXPECT_EQ(render_band::MaskAmount(0x0000), 0u);
  EXPECT_EQ(render_band::MaskAmount(0xFF00), 255u);
}

class Renderer : public RendererFixture {};

TEST_F(Renderer, TransparentPaperShowsTheCheckerboardAnchoredAtTheCentre) {
  MakeCanvas(48, 32);
  renderer.lightingEnabled = 0;
  SetPaper(0xFFFFFFFFu, 0, 0.0f);
  ASSERT_EQ(RenderWhole(-1), 0);
  // The centre (24, 16): squares of 8 whose corners meet there.
  EXPECT_EQ(Pixel(24, 16), 0xFFE0E0E0u);
  EXPECT_EQ(Pixel(23, 16), 0xFFF0F0F0u);
  EXPECT_EQ(Pixel(24, 15), 0xFFF0F0F0u);
  EXPECT_EQ(Pixel(23, 15), 0xFFE0E0E0u);
  // (31, 23) is the last pixel of the square that begins at (24, 16); column 32 opens the next
  // one.
  EXPECT_EQ(Pixel(31, 23), 0xFFE0E0E0u);
  EXPECT_EQ(Pixel(32, 23), 0xFFF0F0F0u);
}

TEST_F(Renderer, WhileSuspendedNothingIsDrawn) {
  MakeCanvas(20, 20);
  ASSERT_EQ(RenderWhole(), 0);
  const std::vector<PixelARGB> before = Pixels();
  Paint(Layer(0), {0, 0, 20, 20}, Cell(0xFF102030u));
  // A suspended render still reports success, and the new paint must not reach the image.
  renderer.suspended = 1;
  EXPECT_EQ(RenderWhole(), 0);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(Renderer, WithoutLightingTheGlowImagesAreNotTouched) {
  MakeCanvas(20, 20);
  renderer.lightingEnabled = 0;
  CImNav glow(canvas.GetGlowImageA());
  // A marker value: this paint is glossy and metallic enough to sparkle, so any write to the glow
  // image would replace it.
  glow.Fill(0x12345678u);
  Paint(Layer(0), {0, 0, 20, 20}, Cell(0xFF102030u, 500, 254, 255));
  ASSERT_EQ(RenderWhole(), 0);
  EXPECT_EQ(glow.GetRow(3)[3], 0x12345678u);
  EXPECT_EQ(Pixel(5, 5), 0xFF102030u) << "the flat composite";
}

TEST_F(Renderer, AMultiplyLayerDarkensWhatIsBelowAndAHiddenOneDoesNotShow) {
  MakeCanvas(16, 16);
  renderer.lightingEnabled = 0;
  CLayerManager* layers = canvas.GetLayerManager();
  Paint(Layer(0), {0, 0, 16, 16}, Cell(0xFFC0C0C0u));
  ASSERT_EQ(RenderWhole(), 0);
  // Taken before the second layer exists, so that the last check can show that a hidden layer
  // leaves no trace.
  const PixelARGB base = Pixel(4, 4);
  ASSERT_EQ(layers->CreateLayerOfKind(1, CLayerBase::kKindPaint), 0);
  Paint(Layer(1), {0, 0, 16, 16}, Cell(0xFF808080u));
  Layer(1)->SetBlendMode(7);
  ASSERT_EQ(RenderWhole(), 0);
  EXPECT_LT(Grey(Pixel(4, 4)), Grey(base));
  Layer(1)->SetVisible(0);
  layers->RefreshLayerStates();
  ASSERT_EQ(RenderWhole(), 0);
  EXPECT_EQ(Pixel(4, 4), base);
}

TEST_F(Renderer, APassThroughGroupsRowsAreHadBeforeTheBandJobsStart) {
  // The group rows are shared by the bands: grown by the band jobs
  // themselves, the array and its rows are reallocated under one another.
  // So a row that cannot be had fails the render before any band runs.
  MakeCanvas(256, 256);
  CLayerManager* layers = canvas.GetLayerManager();
  // A group is a pair of entries around its members. The end marker goes in at 0 and pushes the
  // paint layer up to 1, then the header goes on top at 2.
  ASSERT_EQ(layers->CreateLayerOfKind(0, CLayerBase::kKindGroupEnd), 0);
  ASSERT_EQ(layers->CreateLayerOfKind(2, CLayerBase::kKindGroupOpen), 0);
  CLayerBase* group = layers->GetLayer(2);
  ASSERT_EQ(group->GetBlendMode(), kBlendModePassThrough);
  layers->RefreshLayerStates();
  ThreadingScope eight(16, 1);
  // Made before allocations are limited, so that the failure below comes from the render and not
  // from its target.
  CImage image(256, 256, 0);
  tCRect whole(0, 0, 256, 256);
  {
    // Less than a row of the painting's width.
    LargeBlocksFail rowsFail(256 * sizeof(PixelARGB) - 1);
    EXPECT_EQ(renderer.RenderToImage(&image, &canvas, whole, SLayerXFormState::kNoLayer, 0),
              kResultOutOfMemory);
  }
  ASSERT_EQ(renderer.RenderToImage(&image, &canvas, whole, SLayerXFormState::kNoLayer, 0), 0);
  // More than one row buffer shows that the successful render ran in bands, the case this test is
  // about.
  EXPECT_GT(group->GetScratchRowCount(), 1) << "rendered in bands";
}

TEST_F(Renderer, PassThroughGroupsMultiplyTheirOpacitiesIntoTheirMembers) {
  MakeCanvas(16, 8);
  renderer.lightingEnabled = 0;
  CLayerManager* layers = canvas.GetLayerManager();
  // The reference: the paint alone at a quarter of its opacity (a = 64).
  Paint(Layer(0), {0, 0, 16, 8}, Cell(0xFF000000u));
  Layer(0)->SetOpacity(0.25f);
  ASSERT_EQ(RenderWhole(), 0);
  const PixelARGB quarter = Pixel(3, 3);
  // Makes sure that the reference shows paint at all; otherwise blank paper would match blank
  // paper below.
  ASSERT_NE(quarter, 0xFFFFFFFFu);

  // The same paint at 0.5 in a pass-through group of 0.5 ...
  Layer(0)->SetOpacity(0.5f);
  ASSERT_EQ(layers->CreateLayerOfKind(0, CLayerBase::kKindGroupEnd), 0);
  ASSERT_EQ(layers->CreateLayerOfKind(2, CLayerBase::kKindGroupOpen), 0);
  CLayerBase* group = layers->GetLayer(2);
  ASSERT_EQ(group->GetBlendMode(), kBlendModePassThrough);
  ASSERT_EQ(layers->GetLayer(0)->GetGroupHeaderIndex(), 2);
  // The group's 0.5 times the paint's 0.5 makes the reference's 0.25.
  group->SetOpacity(0.5f);
  layers->RefreshLayerStates();
  ASSERT_EQ(RenderWhole(), 0);
  EXPECT_EQ(Pixel(3, 3), quarter);

  // ... and at 1.0 in two nested pass-through groups of 0.5.
  Layer(1)->SetOpacity(1.0f);
  // The second pair encloses the first. From the bottom the stack is now outer end, inner end,
  // paint, inner header (3) and outer header (4). The inner group keeps its 0.5, so the product is
  // 1.0 x 0.5 x 0.5 = 0.25.
  ASSERT_EQ(layers->CreateLayerOfKind(0, CLayerBase::kKindGroupEnd), 0);
  ASSERT_EQ(layers->CreateLayerOfKind(4, CLayerBase::kKindGroupOpen), 0);
  layers->GetLayer(4)->SetOpacity(0.5f);
  layers->RefreshLayerStates();
  ASSERT_EQ(layers->GetLayer(0)->GetGroupHeaderIndex(), 4);
  ASSERT_EQ(layers->GetLayer(1)->GetGroupHeaderIndex(), 3);
  ASSERT_EQ(RenderWhole(), 0);
  EXPECT_EQ(Pixel(3, 3), quarter);
}

TEST_F(Renderer, ANormalGroupComposesItsMembersBeforeLayingThemDown) {
  MakeCanvas(16, 8);
  renderer.lightingEnabled = 0;
  CLayerManager* layers = canvas.GetLayerManager();
  Paint(Layer(0), {0, 0, 8, 8}, Cell(0xFF0000FFu));
  ASSERT_EQ(layers->CreateLayerOfKind(0, CLayerBase::kKindGroupEnd), 0);
  ASSERT_EQ(layers->CreateLayerOfKind(2, CLayerBase::kKindGroupOpen), 0);
  // A new group header is pass-through, so the normal mode has to be set for the members to be
  // composed apart from the paper.
  layers->GetLayer(2)->SetBlendMode(kBlendModeNormal);
  layers->GetLayer(2)->SetOpacity(0.0f);
  layers->RefreshLayerStates();
  ASSERT_EQ(RenderWhole(), 0);
  EXPECT_EQ(Pixel(2, 2), 0xFFFFFFFFu) << "a group of opacity 0 shows nothing";
  layers->GetLayer(2)->SetOpacity(1.0f);
  layers->RefreshLayerStates();
  ASSERT_EQ(RenderWhole(), 0);
  EXPECT_EQ(Pixel(2, 2), 0xFF0000FFu);
  EXPECT_EQ(Pixel(12, 2), 0xFFFFFFFFu) << "the paper beside the paint";
}

TEST_F(Renderer, ASingleLayerIsCopiedAloneAndWithIncludeBelowTheOthersOnlyAddHeight) {
  MakeCanvas(16, 8);
  renderer.lightingEnabled = 0;
  CLayerManager* layers = canvas.GetLayerManager();
  Paint(Layer(0), {0, 0, 16, 8}, Cell(0xFF00FF00u));
  ASSERT_EQ(layers->CreateLayerOfKind(1, CLayerBase::kKindPaint), 0);
  Paint(Layer(1), {0, 0, 4, 8}, Cell(0x80FF0000u));
  Layer(1)->SetVisible(0);
  layers->RefreshLayerStates();
  for (int includeBelow : {0, 1}) {
    // The fifth argument picks layer 1 by itself. Its cell arrives with its own alpha of 0x80,
    // since nothing lies beneath it. At column 8 the layer is empty, and the green of layer 0 must
    // not show there.
    ASSERT_EQ(renderer.RenderRegion(canvas.GetCompositeImage(), &canvas, 1, 0, 1, nullptr,
                                    includeBelow),
              0);
    EXPECT_EQ(Pixel(1, 1), 0x80FF0000u) << "hidden, yet drawn by itself: " << includeBelow;
    EXPECT_EQ(Pixel(8, 1), 0u) << "no paper, no layer below: " << includeBelow;
  }
}

TEST_F(Renderer, ARidgeOfThickPaintIsBrightTowardTheFirstLightAndDarkAway) {
  MakeCanvas(64, 32);
  SetPaper(0xFFFFFFFFu, 255, 0.5f);
  // A grained paper: a stripe pattern of our own.
  CImage8 grain(16, 16);
  {
    CImNav8 nav(&grain);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) nav.GetRow(y)[x] = static_cast<uint8_t>((x * 37 + y * 11) & 0xFF);
  }
  canvas.GetLayerManager()->SetGrainImage(&grain);
  // A ridge along the rows, highest at y = 16; the first light shines from
  // the upper left, the weaker second one from the right.
  for (int y = 0; y < 32; ++y) {
    // The ridge falls to 0 ten rows from its crest, at rows 6 and 26, so row 2 is flat. Rows 9 to
    // 13 lie on the upper slope and rows 19 to 23 on the lower one.
    const int depth = 1200 - 120 * std::abs(y - 16);
    Paint(Layer(0), {0, y, 64, y + 1}, Cell(0xFF808080u, std::max(depth, 0)));
  }
  ASSERT_EQ(RenderWhole(), 0);
  int facing = 0;
  int away = 0;
  int flat = 0;
  for (int x = 16; x < 48; ++x) {
    for (int y = 9; y < 14; ++y) facing += Grey(Pixel(x, y));
    for (int y = 19; y < 24; ++y) away += Grey(Pixel(x, y));
    // Row 2 counts five times to balance the five rows summed on each slope.
    flat += 5 * Grey(Pixel(x, 2));
  }
  EXPECT_GT(facing, flat);
  EXPECT_LT(away, flat);
}

TEST_F(Renderer, AFullyGlossyMetallicDabGlows) {
  MakeCanvas(64, 64);
  for (int y = 12; y < 52; ++y) {
    for (int x = 12; x < 52; ++x) {
      // A dome of radius 20, 8 x 400 = 3200 high in the middle. It slopes in every direction, so
      // some of its cells face the light.
      const int r2 = (x - 32) * (x - 32) + (y - 32) * (y - 32);
      if (r2 >= 400) continue;
      Paint(Layer(0), {x, y, x + 1, y + 1}, Cell(0xFFB08040u, 8 * (400 - r2), 254, 255));
    }
  }
  ASSERT_EQ(RenderWhole(), 0);
  CImNav glow(canvas.GetGlowImageA());
  int bright = 0;
  for (int y = 0; y < glow.GetHeight(); ++y)
    for (int x = 0; x < glow.GetWidth(); ++x) bright += (glow.GetRow(y)[x] & 0xFFFFFFu) != 0;
  EXPECT_GT(bright, 0) << "sparkles reached the glow image";
  // Far from the dab the paper is lit alike on every side.
  EXPECT_EQ(Pixel(2, 2), Pixel(61, 61));
}

TEST_F(Renderer, OneCallAndEightBandsGiveTheSameImage) {
  MakeCanvas(120, 90);
  SetPaper(0xFFF0E8D0u, 200, 0.4f);
  LayPatternedGrain();
  // From the bottom: paint, a normal group at 0.7 holding one dissolving layer, and a multiply
  // layer across the top, so that the bands have to agree on group rows, the dissolve's pattern
  // and heights at once.
  CLayerManager* layers = canvas.GetLayerManager();
  Paint(Layer(0), {10, 5, 90, 80}, Cell(0xFF3060A0u, 900, 120, 0));
  ASSERT_EQ(layers->CreateLayerOfKind(1, CLayerBase::kKindGroupEnd), 0);
  ASSERT_EQ(layers->CreateLayerOfKind(2, CLayerBase::kKindPaint), 0);
  ASSERT_EQ(layers->CreateLayerOfKind(3, CLayerBase::kKindGroupOpen), 0);
  layers->GetLayer(3)->SetBlendMode(kBlendModeNormal);
  layers->GetLayer(3)->SetOpacity(0.7f);
  Paint(Layer(2), {40, 20, 110, 88}, Cell(0xC0A02010u, 3000, 254, 255));
  Layer(2)->SetBlendMode(9);  // dissolve: the seed belongs to the band
  ASSERT_EQ(layers->CreateLayerOfKind(4, CLayerBase::kKindPaint), 0);
  Paint(Layer(4), {0, 40, 120, 60}, Cell(0x80FFFFFFu, 400));
  Layer(4)->SetBlendMode(7);
  layers->RefreshLayerStates();
  // The whole image, then a span in the middle over a stale image.
  const auto render = [&](int multithreading) {
    // Eight processors in both cases; only the switch decides between one call and bands.
    ThreadingScope threads(8, multithreading);
    CImNav(canvas.GetCompositeImage()).Fill(0);
    EXPECT_EQ(RenderWhole(-1), 0);
    std::vector<PixelARGB> out = Pixels();
    CImNav(canvas.GetCompositeImage()).Fill(0x11223344u);
    // Drops the spans left from the whole pass, so that this rectangle alone is redrawn. The
    // marker pixels around it are compared too, which would show a band writing outside its span.
    canvas.ResetDirtySpans();
    canvas.MarkDirtyRect(30, 10, 100, 70);
    EXPECT_EQ(renderer.RenderRegion(canvas.GetCompositeImage(), &canvas, 0, 0, -1, nullptr, 0), 0);
    const std::vector<PixelARGB> span = Pixels();
    out.insert(out.end(), span.begin(), span.end());
    return out;
  };
  const std::vector<PixelARGB> inlinePixels = render(0);
  EXPECT_EQ(render(1), inlinePixels);
}

TEST_F(Renderer, AJobThatClaimsTheOtherJobsRowsDrawsThemAsOneCallDoes) {
  // No job can be posted, so each runs on this thread in turn: the first
  // walks its own rows, then halves of the others' from their middles on,
  // each range after the heights of the two rows above it.
  MakeCanvas(90, 120);
  SetPaper(0xFFF0E8D0u, 200, 0.4f);
  LayPatternedGrain();
  Paint(Layer(0), {10, 5, 80, 115}, Cell(0xFF3060A0u, 900, 120, 0));
  // Two thick rows out of every seven make the height jump at odd and even rows alike. A range
  // that started with the wrong heights above it would be lit differently.
  for (int y = 0; y < 120; y += 7) Paint(Layer(0), {0, y, 90, y + 2}, Cell(0xC0A02010u, 3000));
  const auto render = [&](int multithreading) {
    ThreadingScope threads(8, multithreading);
    CImNav(canvas.GetCompositeImage()).Fill(0);
    return RenderWhole(-1);
  };
  ASSERT_EQ(render(0), 0);
  const std::vector<PixelARGB> inlinePixels = Pixels();
  // This pass has to come before the failing one. The jobs' records are allocated here, so that
  // later only the posting of the jobs fails.
  ASSERT_EQ(render(1), 0) << "the jobs' records exist from now on";
  ASSERT_EQ(Pixels(), inlinePixels);
  // Declared outside the failing scope, so that the checks, and the vector that Pixels builds,
  // have memory again.
  int result = 0;
  {
    AllocationFailure failing;
    result = render(1);
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Pixels(), inlinePixels);
}

TEST_F(Renderer, ALargeGlowIsBlurredInBandsAsInOneCall) {
  // Large enough for the glow blur to run in bands of rows and strips of
  // columns; sparkling dabs on the bands' and strips' borders and in the
  // corners, where the blur's edges are clamped.
  MakeCanvas(540, 530);
  const int centres[][2] = {{6, 6}, {270, 136}, {136, 270}, {300, 300}, {533, 523}, {66, 400}};
  for (const auto& centre : centres) {
    for (int y = centre[1] - 12; y <= centre[1] + 12; ++y) {
      for (int x = centre[0] - 12; x <= centre[0] + 12; ++x) {
        const int r2 = (x - centre[0]) * (x - centre[0]) + (y - centre[1]) * (y - centre[1]);
        // Dabs of radius 12 around the corner centres reach past the canvas, and those cells are
        // skipped.
        if (r2 >= 144 || x < 0 || y < 0 || x >= 540 || y >= 530) continue;
        Paint(Layer(0), {x, y, x + 1, y + 1}, Cell(0xFFB08040u, 40 * (144 - r2), 254, 255));
      }
    }
  }
  const auto render = [&](int multithreading) {
    ThreadingScope threads(8, multithreading);
    EXPECT_EQ(RenderWhole(), 0);
    return Pixels();
  };
  const std::vector<PixelARGB> inlinePixels = render(0);
  // Without any glow the two pictures would agree whatever the blur did.
  ASSERT_GT(GlowingPixels(canvas.GetGlowImageB()), 0) << "the dabs sparkle";
  EXPECT_EQ(render(1), inlinePixels);
}

TEST_F(Renderer, HighlightsLeftInTheGlowImageByAnEarlierPassDoNotGlow) {
  // Plain paint makes no highlight: whatever glowImageA held before, in
  // the bands' rows and in the rows around them, is cleared first.
  MakeCanvas(120, 90);
  Paint(Layer(0), {10, 5, 90, 80}, Cell(0xFF3060A0u, 900, 120, 0));
  for (const int multithreading : {0, 1}) {
    ThreadingScope threads(8, multithreading);
    // Fills the glow image before the whole pass and again before the partial one, since the first
    // pass has already cleared it.
    const auto render = [&](PixelARGB leftOver) {
      CImNav(canvas.GetGlowImageA()).Fill(leftOver);
      EXPECT_EQ(RenderWhole(), 0);
      std::vector<PixelARGB> out = Pixels();
      CImNav(canvas.GetGlowImageA()).Fill(leftOver);
      canvas.ResetDirtySpans();
      // The odd edges are deliberate: two image rows share a glow row, so this span begins and
      // ends in the middle of one.
      canvas.MarkDirtyRect(31, 11, 81, 61);
      EXPECT_EQ(renderer.RenderRegion(canvas.GetCompositeImage(), &canvas, 0, 0, -2, nullptr, 0),
                0);
      const std::vector<PixelARGB> span = Pixels();
      out.insert(out.end(), span.begin(), span.end());
      return out;
    };
    const std::vector<PixelARGB> clean = render(0xFF000000u);
    EXPECT_EQ(render(0xFFFFFFFFu), clean) << "multithreading " << multithreading;
  }
}

TEST_F(Renderer, RowSpansWiderThanTheDirtyColumnsRenderAsAFreshWholePass) {
  // A fill widens each row's span by its neighbours' but reports only its
  // own columns: the pass must still light the spans from this pass's
  // heights, grain and glow, not from what an earlier pass left behind.
  MakeCanvas(120, 90);
  SetPaper(0xFFF0E8D0u, 200, 0.05f);
  LayPatternedGrain();
  Paint(Layer(0), {0, 60, 120, 90}, Cell(0xFF3060A0u, 2500, 120, 0));
  const tCRect changed(30, 20, 70, 50);
  for (const int multithreading : {0, 1}) {
    ThreadingScope threads(8, multithreading);
    // Flattens the upper part again, because the loop's first round left its slope and dab there.
    // The whole pass after it supplies the earlier heights and glow that must not be reused.
    Paint(Layer(0), {0, 0, 120, 60}, Cell(0xFF3060A0u, 0));
    ASSERT_EQ(RenderWhole(-1), 0);
    // Sloping paint, and a sparkling dab outside the reported columns.
    for (int y = changed.top; y < changed.bottom; ++y)
      for (int x = changed.left; x < changed.right; ++x)
        Paint(Layer(0), {x, y, x + 1, y + 1}, Cell(0xFFA06030u, 60 * x + 35 * y, 100, 30));
    for (int y = 27; y < 44; ++y) {
      for (int x = 32; x < 49; ++x) {
        // The dab has a radius of 8 around (40, 35), so it fills columns 33 to 47, left of the
        // columns 50 to 55 reported below.
        const int r2 = (x - 40) * (x - 40) + (y - 35) * (y - 35);
        if (r2 >= 64) continue;
        Paint(Layer(0), {x, y, x + 1, y + 1}, Cell(0xFFB08040u, 10 * (400 - r2), 254, 255));
      }
    }
    canvas.ResetDirtySpans();
    int* spanFirst = canvas.GetRowSpanFirst();
    int* spanLast = canvas.GetRowSpanLast();
    ASSERT_TRUE(spanFirst && spanLast);
    // Spans are inclusive and one cell wider than the change on each side: the rectangle's columns
    // 30 to 69 give 29 to 70, and rows 19 to 50 are covered.
    for (int y = changed.top - 1; y <= changed.bottom; ++y) {
      spanFirst[y] = changed.left - 1;
      spanLast[y] = changed.right;
    }
    // Reports fewer columns than the spans hold. A pass that trusted these for its heights and
    // glow would leave the rest of each span stale.
    canvas.AddDirtyColumns(50, 55);
    canvas.AddDirtyRows(changed.top - 1, changed.bottom);
    ASSERT_EQ(renderer.RenderRegion(canvas.GetCompositeImage(), &canvas, 0, 0, -1, nullptr, 0), 0);
    const std::vector<PixelARGB> pass = Pixels();
    // Clears the image, so the comparison is with a pass that owes nothing to the partial one.
    CImNav(canvas.GetCompositeImage()).Fill(0);
    ASSERT_EQ(RenderWhole(-1), 0);
    EXPECT_EQ(pass, Pixels()) << "multithreading " << multithreading;
    ASSERT_GT(GlowingPixels(canvas.GetGlowImageB()), 0) << "the dab sparkles";
  }
}

TEST_F(Renderer, AGlowImageThatCannotBeLockedFailsThePass) {
  // A sparkling dab, so that the pass reaches the blur and the glow's
  // addition; in one call and in bands.
  struct SCase {
    const char* image;
    int multithreading;
  };
  for (const SCase c : {SCase{"A", 0}, SCase{"A", 1}, SCase{"B", 0}, SCase{"B", 1}}) {
    // Built anew for each case, because the case before freed one of the glow images.
    MakeCanvas(64, 64);
    ThreadingScope threads(8, c.multithreading);
    for (int y = 12; y < 52; ++y) {
      for (int x = 12; x < 52; ++x) {
        const int r2 = (x - 32) * (x - 32) + (y - 32) * (y - 32);
        if (r2 >= 400) continue;
        Paint(Layer(0), {x, y, x + 1, y + 1}, Cell(0xFFB08040u, 8 * (400 - r2), 254, 255));
      }
    }
    // The scene renders while both images exist, so a later failure can be put down to the freed
    // one.
    ASSERT_EQ(RenderWhole(), 0);
    ASSERT_GT(GlowingPixels(canvas.GetGlowImageB()), 0) << "the dab sparkles";
    (c.image[0] == 'A' ? canvas.GetGlowImageA() : canvas.GetGlowImageB())->FreePixels();
    EXPECT_EQ(RenderWhole(), kResultOutOfMemory) << c.image << ", " << c.multithreading;
    // A partial redraw has to report the failure as well as the whole pass.
    canvas.ResetDirtySpans();
    canvas.MarkDirtyRect(20, 20, 40, 40);
    EXPECT_EQ(renderer.RenderRegion(canvas.GetCompositeImage(), &canvas, 0, 0, -2, nullptr, 0),
              kResultOutOfMemory)
        << c.image << ", " << c.multithreading;
  }
}

TEST_F(Renderer, TheVectorStepsDrawWhatThePerPixelFormsDraw) {
  // Wider than two tiles, so that runs end inside a tile; paint of every
  // kind of cell in four layers of different modes, a stroke's tint on one
  // tile of the current layer and a selection over part of the canvas.
  MakeCanvas(300, 40);
  SetPaper(0xFFF0E8D0u, 230, 0.4f);
  LayPatternedGrain();
  auto* map = new CImage8(48, 32);
  {
    CImNav8 nav(map);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) nav.GetRow(y)[x] = static_cast<uint8_t>((x * 29 + y * 53) & 0xFF);
  }
  renderer.SetReflectionMap(map, 1);
  CLayerManager* layers = canvas.GetLayerManager();
  const int modes[] = {kBlendModeNormal, 7, 9, 8};
  // The fixed seed repeats the numbers from run to run. Which number goes to which argument of
  // Cell is up to the compiler; that is harmless, since all the kernels draw the same cells.
  std::mt19937 engine(21);
  // The alphas and metals include 0, 1 and full, and the shines include 254, where sparkles begin,
  // so that shortcuts for empty and opaque cells are met as well as real blends.
  const uint32_t alphas[] = {0, 1, 100, 255};
  const uint8_t shines[] = {0, 80, 254, 255};
  const uint8_t metals[] = {0, 1, 150, 255};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) { ASSERT_EQ(layers->CreateLayerOfKind(i, CLayerBase::kKindPaint), 0); }
    CLayer* layer = Layer(i);
    layer->SetBlendMode(modes[i]);
    CPaintCellNav nav(layer->GetPaintCellMap());
    for (int y = 0; y < 40; ++y) {
      // The last layer leaves a tile column unpainted.
      const int end = i == 3 ? 128 : 300;
      nav.Seek(i == 3 ? 20 : 0, y, 1);
      for (int x = i == 3 ? 20 : 0; x < end; ++x)
        *nav.NextCell(1) = Cell(alphas[engine() % 4] << 24 | (engine() & 0xFFFFFFu),
                                static_cast<int>(engine() % 4000), shines[engine() % 4],
                                metals[engine() % 4]);
    }
    nav.ReleaseTiles();
  }
  Layer(1)->SetOpacity(0.6f);
  layers->RefreshLayerStates();
  layers->SetCurrentIndex(1);
  CPaintCellMap* current = Layer(1)->GetPaintCellMap();
  {
    // Column 130 lies in the second tile column, as tiles are 128 cells wide; the tint therefore
    // starts and stops within a row.
    CTransitTile* transit = current->GetTransitTile(current->GetTileIndex(130, 0), 0);
    ASSERT_NE(transit, nullptr);
    uint8_t* values = nullptr;
    ASSERT_EQ(transit->LockPixels(&values), 0);
    // The pitch is in bytes while the values have 16 bits, so the row is found first and cast
    // afterwards. Writing every third cell mixes changed and unchanged cells within one vector
    // step.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 128; x += 3)
        reinterpret_cast<uint16_t*>(values + y * transit->GetPitchBytes())[x] =
            static_cast<uint16_t>(engine());
  }
  current->strokeOpacity = 0.8f;
  backbone.paintColour = 0xFF20A040u;
  canvas.SetSelectionMode(1);
  {
    CImNav16 mask(canvas.GetSelectionMask());
    // Random amounts on the left, and nothing selected from column 200 on, which again is no tile
    // border.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 300; ++x)
        mask.GetRow(y)[x] = x < 200 ? static_cast<uint16_t>(engine()) : 0xFFFF;
  }
  // The image is cleared for each kernel, so pixels left by the one before can't stand in for
  // missing ones.
  const auto render = [&](ELayerRowKernels kernels) {
    renderer.rowKernels = kernels;
    CImNav(canvas.GetCompositeImage()).Fill(0);
    EXPECT_EQ(RenderWhole(-1), 0);
    return Pixels();
  };
  const std::vector<PixelARGB> reference = render(ELayerRowKernels::kReference);
  EXPECT_EQ(render(ELayerRowKernels::kSse42), reference);
  EXPECT_EQ(render(BestLayerRowKernels()), reference);
}

TEST_F(Renderer, GlossAndMetalComposedAheadWithTheHeightsLightAsEachRowsOwnDo) {
  // Without tint or selection the gloss and metal of a row come with its
  // heights, a row ahead; a selection that leaves every cell as it is
  // makes each row's colour pass compose its own. Layers of every depth
  // mode and opacity, wider than two tiles, a tile column left unpainted.
  MakeCanvas(300, 40);
  SetPaper(0xFFF0E8D0u, 230, 0.4f);
  LayPatternedGrain();
  CCanvasInfo info;
  // Reads the whole record first (0) and writes it back (1), so that the fields other than shine
  // and reflect keep their values.
  canvas.GetLayerManager()->ExchangeCanvasInfo(&info, 0);
  info.shine = 0.3f;
  info.reflect = 0.6f;
  canvas.GetLayerManager()->ExchangeCanvasInfo(&info, 1);
  auto* map = new CImage8(48, 32);
  {
    CImNav8 nav(map);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) nav.GetRow(y)[x] = static_cast<uint8_t>((x * 29 + y * 53) & 0xFF);
  }
  renderer.SetReflectionMap(map, 1);
  CLayerManager* layers = canvas.GetLayerManager();
  std::mt19937 engine(5);
  const uint32_t alphas[] = {0, 1, 128, 255};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) { ASSERT_EQ(layers->CreateLayerOfKind(i, CLayerBase::kKindPaint), 0); }
    CLayer* layer = Layer(i);
    // The remainder gives the four layers the modes 0, 1, 2 and 0.
    layer->SetBumpBlendMode(i % 3);
    CPaintCellNav nav(layer->GetPaintCellMap());
    // Starting at column 130 leaves the last layer's first tile column, 0 to 127, without paint.
    const int from = i == 3 ? 130 : 0;
    for (int y = 0; y < 40; ++y) {
      nav.Seek(from, y, 1);
      for (int x = from; x < 300; ++x)
        *nav.NextCell(1) = Cell(alphas[engine() % 4] << 24 | (engine() & 0xFFFFFFu),
                                static_cast<int>(engine() % 4000), static_cast<int>(engine() & 0xFF),
                                static_cast<int>(engine() & 0xFF));
    }
    nav.ReleaseTiles();
  }
  Layer(2)->SetOpacity(0.45f);
  layers->RefreshLayerStates();
  const auto render = [&](ELayerRowKernels kernels) {
    renderer.rowKernels = kernels;
    CImNav(canvas.GetCompositeImage()).Fill(0);
    EXPECT_EQ(RenderWhole(-1), 0);
    std::vector<PixelARGB> out = Pixels();
    // A stroke's span, its rows narrower than the columns composed ahead.
    canvas.ResetDirtySpans();
    canvas.MarkDirtyRect(100, 3, 220, 30);
    // Two rows reach from column 60 to 249 while the others keep 100 to 219, so the columns of the
    // pass are wider than most of its rows.
    canvas.MarkDirtyRect(60, 12, 250, 14);
    EXPECT_EQ(renderer.RenderRegion(canvas.GetCompositeImage(), &canvas, 0, 0, -1, nullptr, 0), 0);
    const std::vector<PixelARGB> span = Pixels();
    out.insert(out.end(), span.begin(), span.end());
    return out;
  };
  const std::vector<PixelARGB> ahead = render(ELayerRowKernels::kReference);
  EXPECT_EQ(render(ELayerRowKernels::kSse42), ahead);
  EXPECT_EQ(render(BestLayerRowKernels()), ahead);
  // A mask of 0 holds nothing back: the picture must stay the same, and only the way gloss and
  // metal are composed changes. This comes last because the selection stays on.
  canvas.SetSelectionMode(1);
  CImNav16(canvas.GetSelectionMask()).Fill(0);
  EXPECT_EQ(render(ELayerRowKernels::kReference), ahead);
}

TEST_F(Renderer, GroupRowsThatCannotGrowStopThePassBeforeAnythingIsDrawn) {
  MakeCanvas(64, 64);
  ThreadingScope threads(8, 1);
  Paint(Layer(0), {0, 0, 64, 64}, Cell(0xFF804020u, 200));
  // With the bands' records in place, the rows of the group added below are what the failing pass
  // lacks.
  ASSERT_EQ(RenderWhole(-1), 0);  // the bands' own records exist from now on
  CLayerManager* layers = canvas.GetLayerManager();
  ASSERT_EQ(layers->CreateLayerOfKind(0, CLayerBase::kKindGroupEnd), 0);
  ASSERT_EQ(layers->CreateLayerOfKind(2, CLayerBase::kKindGroupOpen), 0);
  layers->GetLayer(2)->SetBlendMode(kBlendModeNormal);
  layers->RefreshLayerStates();
  // The marker shows any pixel drawn before the failure; without it a half-finished pass might
  // look like the earlier picture.
  CImNav(canvas.GetCompositeImage()).Fill(0x11223344u);
  const std::vector<PixelARGB> before = Pixels();
  int result = 0;
  {
    AllocationFailure failing;
    result = RenderWhole(-1);
  }
  EXPECT_EQ(result, kResultOutOfMemory);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(RenderWhole(-1), 0) << "with memory the group renders";
  EXPECT_EQ(Pixel(5, 5) >> 24, 0xFFu);
}

TEST_F(Renderer, NarrowCanvasesRenderWithoutReadingPastTheirEdge) {
  // With a single row or column a cell has no neighbour on one axis, though its slope is taken
  // from neighbours. The thick paint gives that slope something to act on.
  for (const auto& size : {std::pair{1, 12}, std::pair{12, 1}, std::pair{1, 1}}) {
    CCanvas narrow;
    ASSERT_EQ(narrow.Init(), 0);
    CProjectInfo description;
    description.width = size.first;
    description.height = size.second;
    ASSERT_EQ(narrow.SetUpForSize(description), 0);
    auto* layer = dynamic_cast<CLayer*>(narrow.GetLayerManager()->GetLayer(0));
    Paint(layer, {0, 0, size.first, size.second}, Cell(0xFF808080u, 3000, 200, 255));
    EXPECT_EQ(renderer.RenderRegion(narrow.GetCompositeImage(), &narrow, 1, 0, -1, nullptr, 0), 0)
        << size.first << " x " << size.second;
  }
}

TEST_F(Renderer, SamplingTheCompositeLeavesTheImageAndThePendingRedraw) {
  MakeCanvas(40, 30);
  Paint(Layer(0), {0, 0, 40, 30}, Cell(0xFF336699u, 800, 100, 40));
  ASSERT_EQ(RenderWhole(), 0);
  // Neither the paint nor the paper has this colour, so a sample that rendered into the image
  // would show at once.
  CImNav(canvas.GetCompositeImage()).Fill(0x01020304u);
  const std::vector<PixelARGB> before = Pixels();
  canvas.MarkDirtyRect(5, 6, 9, 8);
  // The last point lies outside the canvas and still has to return the paint's colour, so it is
  // brought back to the edge.
  for (const tCPointF point : {tCPointF{0, 0}, tCPointF{20.4f, 12.6f}, tCPointF{39, 29},
                               tCPointF{-5, 100}}) {
    for (int lighting : {0, 1}) {
      for (int current : {0, 1}) {
        const CPaintCell cell =
            renderer.SampleComposite(canvas.GetCompositeImage(), &canvas, point, current, lighting);
        EXPECT_EQ(Pixels(), before) << point.x << ", " << point.y;
        if (!lighting && current) {
          EXPECT_EQ(cell.colour, 0xFF336699u);
          EXPECT_EQ(cell.metallic, 40);
        } else if (!lighting) {
          EXPECT_EQ(cell.colour, 0xFF336699u);
          EXPECT_EQ(cell.metallic, 40);
          // A sample of all the layers carries no height, unlike one of the current layer, whose
          // depth is not checked here.
          EXPECT_EQ(cell.depth, 0);
        } else {
          EXPECT_EQ(cell.colour >> 24, 0xFFu);
        }
      }
    }
  }
  // Half of the samples ran without lighting, so the renderer's own switch must be back at 1.
  EXPECT_EQ(renderer.lightingEnabled, 1);
  // The rectangle excludes its right and bottom edges and the spans include their ends: rows 6 to
  // 7 and columns 5 to 8 must still be waiting to be redrawn.
  EXPECT_EQ(canvas.GetDirtyRowFirst(), 6);
  EXPECT_EQ(canvas.GetDirtyRowLast(), 7);
  EXPECT_EQ(canvas.GetRowSpanFirst(6), 5);
  EXPECT_EQ(canvas.GetRowSpanLast(7), 8);
  EXPECT_EQ(canvas.GetDirtyColFirst(), 5);
}

}  // namespace
