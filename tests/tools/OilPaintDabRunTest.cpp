// The oil brush's run of cells against one ComputeDab call per cell: the
// same cells byte for byte, on processors with and without AVX2 (without
// it both are the single calls).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/LayerBase.h"
#include "tests/tools/OilSettingsTesting.h"
#include "tests/tools/base/FillTesting.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "tools/NibCapShape.h"
#include "tools/OilPaintDabLanes.h"
#include "tools/OilPaintNew.h"
#include "tools/base/DabRun.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

class COilRuns : public COilPaintNew {
 public:
  COilRuns() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
  SStrokeInputState& Head(bool newer) { return newer ? NewHd : OldHd; }
  void SetSegmentKind(int kind) { segmentKind = kind; }
  // As a piece's fill takes them before its rows; the lanes need the
  // depths' at least.
  bool BuildSums() {
    nibPaintSums.Build(OldHd.paint, NewHd.paint);
    return nibPaintSums.DepthsReady();
  }
};

// The brush that paints a run one ComputeDab call at a time.
class COilCellByCell : public COilRuns {
 public:
  void ComputeDabRun(const SDabRun& run) override { CToolBase::ComputeDabRun(run); }
};

using SBrushCase = SOilBrushCase;

uint64_t Bytes(const CPaintCell& c) {
  return uint64_t{c.colour} | (uint64_t{c.GetSecondWord()} << 32);
}

// Cells of every kind the dab treats apart: empty, bare colour, faint,
// opaque, wet, deep, shallow enough to soak.
CPaintCell AnyCell(std::mt19937& random) {
  std::uniform_int_distribution<uint32_t> word;
  const uint32_t rgb = word(random) & 0xFFFFFFu;
  const uint32_t kind = word(random) % 7;
  const uint32_t alpha[] = {0, 0, 1, 255, 128, word(random) & 255u, word(random) & 255u};
  const uint16_t depth[] = {0, 0, 3, 65535, 900, static_cast<uint16_t>(word(random)), 40};
  CPaintCell cell{kind == 0 ? 0u : (alpha[kind] << 24) | rgb, depth[kind],
                  static_cast<uint8_t>(word(random)), static_cast<uint8_t>(word(random))};
  return cell;
}

// Both heads' samples: some empty, some opaque, depths thin and thick, all
// below depthEnd. In runs, the samples repeat their colour, shine and
// metallic over runs of up to 40 (the whole head at times), as a brush's
// paint does, their depths still apart. With one paint, the older head
// holds the newer one's colours, shines and metallics, as a brush that
// picks nothing up carries them from step to step, its depths its own.
void FillHeads(COilRuns& brush, std::mt19937& random, uint32_t depthEnd = 0x10000,
               bool inRuns = false, bool onePaint = false) {
  std::uniform_int_distribution<uint32_t> word;
  for (bool newer : {false, true}) {
    int runLeft = 0;
    SPaintSample* previous = nullptr;
    for (SPaintSample& s : brush.Head(newer).paint) {
      if (inRuns && runLeft-- > 0) {
        s = *previous;
        s.depthLoad = (word(random) & 0xFFFF0000u) | (word(random) % depthEnd);
        previous = &s;
        continue;
      }
      if (inRuns) {
        runLeft = word(random) % 3 == 0 ? SStrokeInputState::kPaintSamples
                                        : static_cast<int>(word(random) % 40);
      }
      previous = &s;
      const uint32_t pick = word(random) % 5;
      const uint32_t alpha = pick == 0 ? 0u : pick == 1 ? 255u : word(random) & 255u;
      s.colour = (alpha << 24) | (word(random) & 0xFFFFFFu);
      const uint32_t depth = pick == 2 ? word(random) % 200 : word(random) % depthEnd;
      s.depthLoad = (word(random) & 0xFFFF0000u) | depth;
      s.value6 = word(random) & 255u;
      s.value7 = word(random) & 255u;
    }
    const int low = static_cast<int>(word(random) % 200);
    brush.Head(newer).grainMin = low;
    brush.Head(newer).grainMax = low + static_cast<int>(word(random) % 120);
  }
  if (!onePaint) return;
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
    const SPaintSample& newer = brush.Head(true).paint[i];
    SPaintSample& older = brush.Head(false).paint[i];
    older.colour = newer.colour;
    older.value6 = newer.value6;
    older.value7 = newer.value7;
  }
}

TEST(OilPaintDabRunTest, ARunGivesTheCellsOfOneCallPerCell) {
  const SBrushCase brushes[] = {
      {0.25f, 0.5f, 1.0f, 0, 0}, {0.9f, 0.3f, 1.0f, 0, 0},  // thin paint soaking bare cells
      {0.5f, 0.5f, 0.6f, 0, 1},   // thinners at the edge of thin, the nib flipped
      {0.51f, 1.0f, 2.0f, 0, 0},  // just above it
      {0.75f, 0.8f, 1.5f, 1, 0},  // dry
      {1.0f, 0.0f, 0.3f, 0, 1},
  };
  // Body pieces read and paint in lanes; the caps read cell by cell and
  // paint in lanes.
  const int kinds[] = {kSegmentBody,       kSegmentStartCap,   kSegmentEndCap,
                       kSegmentClosingCap, kSegmentOpeningCap, kSegmentDot};
  // The caps' noise at the travel's start, midway and about to wrap.
  const uint32_t travels[] = {0u, 0x7FFFFF00u, 0xFFFFFFF0u};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (const SBrushCase& c : brushes) {
    for (int kind : kinds) {
      const uint32_t travel = travels[static_cast<uint32_t>(kind + 1) % 3];
      // Heads whose depths are within the sums' limit average out of the
      // sums, as in a stroke; the others sample by sample.
      const struct {
        bool sums, inRuns, onePaint;
      } heads[] = {{false, false, false}, {true, false, false}, {true, true, false},
                   {true, true, true}};
      for (const auto [sums, inRuns, onePaint] : heads) {
        COilRuns runs;
        COilCellByCell single;
        ConfigureOil(runs, c);
        ConfigureOil(single, c);
        const uint32_t depthEnd = sums ? CNibPaintSums::kDepthLimit + 1 : 0x10000;
        std::mt19937 fill = random;
        FillHeads(runs, fill, depthEnd, inRuns, onePaint);
        fill = random;
        FillHeads(single, fill, depthEnd, inRuns, onePaint);
        random.discard(1000);
        if (sums) {
          ASSERT_TRUE(runs.BuildSums());
          ASSERT_TRUE(single.BuildSums());
        }
        runs.SetSegmentKind(kind);
        single.SetSegmentKind(kind);
        runs.SetNoiseOffset(travel);
        single.SetNoiseOffset(travel);
        for (int round = 0; round < 150; ++round) {
          const int count = 1 + static_cast<int>(random() % SDabRun::kCapacity);
          // Wide nibs read a point, narrow ones average; some runs mix both.
          const int widthForm = static_cast<int>(random() % 3);
          // Cells one after another, as along a tile's row, or apart; the
          // cells just past the run stay as they were.
          const int apart = 1 + round % 2;
          std::vector<CPaintCell> a(count * apart + kOilLanes), b;
          for (CPaintCell& after : a) after = AnyCell(random);
          SDabRun runA, runB;
          for (int i = 0; i < count; ++i) {
            a[i * apart] = AnyCell(random);
            const float ends[] = {0.0f, 1.0f, unit(random), unit(random), unit(random)};
            runA.alongAcross[i][0] = ends[random() % 5];
            runA.alongAcross[i][1] = ends[random() % 5];
            const bool wide = widthForm == 0 || (widthForm == 2 && random() % 2 == 0);
            runA.widths[i] = wide ? 120.0f + 200.0f * unit(random) : 1.0f + 118.0f * unit(random);
            runA.coverage[i] = random() % 3 == 0 ? 256 : static_cast<int>(random() % 257);
            runA.grain[i] = static_cast<int>(random() % 330);
          }
          b = a;
          runB = runA;
          runA.count = runB.count = count;
          for (int i = 0; i < count; ++i) {
            runA.cells[i] = &a[i * apart];
            runB.cells[i] = &b[i * apart];
          }
          runs.ComputeDabRun(runA);
          single.ComputeDabRun(runB);
          for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(Bytes(a[i]), Bytes(b[i])) << "thinners " << c.thinners << " kind " << kind
                                                << " sums " << sums << " runs " << inRuns
                                                << " one paint " << onePaint
                                                << " round " << round
                                                << " cell " << i;
          }
        }
      }
    }
  }
}

// Runs whose cells lie close together across the nib, so that the samples
// they average lie in a few: within the profile's flat middle, where they
// all read one value, across a ramp's end into it, and at the nib's sides,
// for thin and thick paint and either way round.
TEST(OilPaintDabRunTest, RunsCloseAcrossTheNibGiveTheCellsOfOneCallPerCell) {
  const SBrushCase brushes[] = {
      {0.25f, 0.5f, 1.0f, 0, 0},  // a flat middle of ones from sample 12 to 107
      {0.9f, 0.3f, 0.3f, 0, 1},   // a flat middle of another value from 27, flipped
  };
  // Where the runs lie across the nib (0..1) and how far apart their cells.
  const struct {
    float across, spread;
  } places[] = {{0.5f, 0.02f},  {0.5f, 0.2f},   {0.1f, 0.03f}, {0.23f, 0.03f},
                {0.77f, 0.03f}, {0.01f, 0.01f}, {0.99f, 0.01f}};
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (const SBrushCase& c : brushes) {
    for (const bool onePaint : {false, true}) {
      COilRuns runs;
      COilCellByCell single;
      ConfigureOil(runs, c);
      ConfigureOil(single, c);
      std::mt19937 fill = random;
      FillHeads(runs, fill, CNibPaintSums::kDepthLimit + 1, true, onePaint);
      fill = random;
      FillHeads(single, fill, CNibPaintSums::kDepthLimit + 1, true, onePaint);
      random.discard(1000);
      ASSERT_TRUE(runs.BuildSums());
      ASSERT_TRUE(single.BuildSums());
      runs.SetSegmentKind(kSegmentBody);
      single.SetSegmentKind(kSegmentBody);
      for (const auto& place : places) {
        for (int round = 0; round < 40; ++round) {
          const int count = 1 + static_cast<int>(random() % SDabRun::kCapacity);
          std::vector<CPaintCell> a(count + kOilLanes), b;
          for (CPaintCell& cell : a) cell = AnyCell(random);
          b = a;
          SDabRun runA;
          runA.count = count;
          for (int i = 0; i < count; ++i) {
            runA.alongAcross[i][0] = 0.5f + 0.5f * unit(random);
            runA.alongAcross[i][1] =
                std::clamp(place.across + place.spread * unit(random), 0.0f, 1.0f);
            // Two to six samples a pixel.
            runA.widths[i] = 20.0f + 40.0f * (0.5f + 0.5f * unit(random));
            runA.coverage[i] = random() % 3 == 0 ? 256 : static_cast<int>(random() % 257);
            runA.grain[i] = static_cast<int>(random() % 330);
          }
          SDabRun runB = runA;
          for (int i = 0; i < count; ++i) {
            runA.cells[i] = &a[i];
            runB.cells[i] = &b[i];
          }
          runs.ComputeDabRun(runA);
          single.ComputeDabRun(runB);
          for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(Bytes(a[i]), Bytes(b[i]))
                << "thinners " << c.thinners << " one paint " << onePaint << " across "
                << place.across << " round " << round << " cell " << i;
          }
        }
      }
    }
  }
}

// Heads as a loaded brush carries them along a stroke: one colour, shine
// and metallic, the sides running dry (fainter paint, little depth and then
// none) and the depths apart in the middle; kinds of them below.
enum class EDryingHeads {
  kOnePaint,     // both heads one paint throughout but for the depth
  kPaintEach,    // each head one paint throughout, the heads apart in one of
                 // colour, shine and metallic
  kOneColour,    // one colour, shine and metallic, the alphas apart
  kColourEach,   // each head alike but for alpha and depth, the heads apart
  kBareSample,   // one colour with a sample of no paint in a side
  kFaint,        // one paint throughout, as faint as paint gets, a little
                 // depth everywhere
};

// The heads' grain ranges: each its own, upside down as before any grain is
// found, the same for both, as over an even paper, or the same low end.
enum class EGrainRanges { kApart, kUpsideDown, kAlike, kLowAlike };

void FillDryingHeads(COilRuns& brush, std::mt19937& random, EDryingHeads kind,
                     EGrainRanges ranges) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  std::uniform_int_distribution<uint32_t> word;
  const int dryWidth = 5 + static_cast<int>(word(random) % 35);
  const uint32_t rgb = word(random) & 0xFFFFFFu, shine = word(random) & 255u,
                 metallic = word(random) & 255u;
  const int bare = static_cast<int>(word(random) % static_cast<uint32_t>(dryWidth));
  const uint32_t apartIn = word(random) % 3;
  const bool faint = kind == EDryingHeads::kFaint;
  const bool oneAlpha = kind == EDryingHeads::kOnePaint || kind == EDryingHeads::kPaintEach;
  for (bool newer : {false, true}) {
    const bool apart =
        newer && (kind == EDryingHeads::kColourEach || kind == EDryingHeads::kPaintEach);
    const bool allApart = kind == EDryingHeads::kColourEach;
    for (int i = 0; i < kSamples; ++i) {
      SPaintSample& s = brush.Head(newer).paint[i];
      const int side = std::min(i, kSamples - 1 - i);
      uint32_t alpha = side < dryWidth ? 1u + static_cast<uint32_t>(side * 254 / dryWidth) : 255u;
      if (oneAlpha) alpha = 200;
      if (faint) alpha = 1;
      if (kind == EDryingHeads::kBareSample && side == bare) alpha = 0;
      // Thick and thin depths in the middle, a few (wetting a cell or not)
      // toward the sides and none at them.
      const uint32_t deepest = word(random) % 4 == 0 ? 33 : CNibPaintSums::kDepthLimit + 1;
      const uint32_t depth = faint                ? 10 + word(random) % 11
                             : side < dryWidth / 2 ? 0u
                             : side < dryWidth     ? word(random) % 21
                                                   : word(random) % deepest;
      s.colour = (alpha << 24) | (apart && (allApart || apartIn == 0) ? rgb ^ 0x102030u : rgb);
      s.depthLoad = (word(random) & 0xFFFF0000u) | depth;
      s.value6 = apart && (allApart || apartIn == 1) ? shine ^ 2u : shine;
      s.value7 = apart && (allApart || apartIn == 2) ? metallic ^ 1u : metallic;
    }
    const int low = static_cast<int>(word(random) % 200);
    const int high = low + static_cast<int>(word(random) % 120);
    const bool upsideDown = ranges == EGrainRanges::kUpsideDown;
    brush.Head(newer).grainMin = upsideDown ? high : low;
    brush.Head(newer).grainMax = upsideDown ? low : high;
  }
  SStrokeInputState& older = brush.Head(false);
  const SStrokeInputState& newer = brush.Head(true);
  if (ranges == EGrainRanges::kAlike || ranges == EGrainRanges::kLowAlike) {
    older.grainMin = newer.grainMin;
  }
  if (ranges == EGrainRanges::kAlike) older.grainMax = newer.grainMax;
  if (ranges == EGrainRanges::kLowAlike) older.grainMax = std::max(older.grainMax, newer.grainMin);
}

// Runs of every length over such heads, mostly on empty cells, read close
// across the nib at its dry sides and in its middle: eights of cells left as
// they were, nibs without depth and alphas apart take the run form's own
// ways, which must give the single calls' cells. The cells lie one after
// another, apart, or in short rows one after another as a piece's runs go
// on from row to row; the cells just past each run stay as they were.
TEST(OilPaintDabRunTest, HeadsRunningDryGiveTheCellsOfOneCallPerCell) {
  const SBrushCase brushes[] = {
      {0.25f, 0.5f, 1.0f, 0, 0}, {0.75f, 0.5f, 1.0f, 0, 1},  // thinners below and above 0.5
      {0.5f, 1.0f, 1.0f, 0, 0},  {0.4f, 0.0f, 1.0f, 0, 0},   // loading 1 and 0
      {0.3f, 0.8f, 1.5f, 1, 0},  // dry
  };
  const EDryingHeads kinds[] = {EDryingHeads::kOnePaint, EDryingHeads::kPaintEach,
                                EDryingHeads::kOneColour, EDryingHeads::kColourEach,
                                EDryingHeads::kBareSample, EDryingHeads::kFaint};
  // Across the nib: its sides, their ramps and its middle.
  const float across[] = {0.02f, 0.1f, 0.5f, 0.9f, 0.98f};
  std::mt19937 random(23);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (const SBrushCase& c : brushes) {
    for (const bool flat : {false, true}) {
      for (const EDryingHeads kind : kinds) {
        COilRuns runs;
        COilCellByCell single;
        for (COilRuns* brush : {static_cast<COilRuns*>(&runs), static_cast<COilRuns*>(&single)}) {
          ConfigureOil(*brush, c);
          brush->SetProperty(COilPaintNew::kFlatId, flat ? 1.0f : 0.0f);
          brush->SetSegmentKind(kSegmentBody);
        }
        const EGrainRanges ranges = static_cast<EGrainRanges>((random() >> 8) % 4);
        std::mt19937 fill = random;
        FillDryingHeads(runs, fill, kind, ranges);
        fill = random;
        FillDryingHeads(single, fill, kind, ranges);
        random.discard(1000);
        ASSERT_TRUE(runs.BuildSums());
        ASSERT_TRUE(single.BuildSums());
        for (int count = 1; count <= SDabRun::kCapacity; ++count) {
          const int layout = count % 3;
          const float place = across[count % 5];
          // Mostly empty cells, some wet or deep among them, any, or paint
          // without depth that is not wet, which faint paint soaks.
          const int cellKind = count % 5;
          std::vector<CPaintCell> a(4 * count + kOilLanes), b;
          for (CPaintCell& cell : a) cell = AnyCell(random);
          SDabRun runA;
          runA.count = count;
          int places[SDabRun::kCapacity];
          int at = 0, rowLeft = 0;
          // Two to six samples a pixel, or a nib wider than its samples are
          // many (read at points), the same over the run or not.
          const bool evenWidth = count % 2 == 0;
          const bool wide = count % 7 == 3;
          auto anyWidth = [&] {
            return wide ? 120.0f + 100.0f * (1.0f + unit(random))
                        : 20.0f + 40.0f * (0.5f + 0.5f * unit(random));
          };
          const float width = anyWidth();
          for (int i = 0; i < count; ++i) {
            if (layout == 1 && i > 0) ++at;
            if (layout == 2 && rowLeft-- == 0) {
              at += 1 + static_cast<int>(random() % 3);
              rowLeft = static_cast<int>(random() % 10);
            }
            places[i] = at;
            const bool any = cellKind == 3 || (cellKind == 2 && i % 9 == 4);
            const uint32_t bareColour = (1 + random() % 255) << 24 | (random() & 0xFFFFFFu);
            const CPaintCell bare{bareColour, 0, static_cast<uint8_t>(random() & 0xFEu),
                                  static_cast<uint8_t>(random())};
            a[at++] = any ? AnyCell(random) : cellKind == 4 ? bare : CPaintCell{};
            runA.alongAcross[i][0] = 0.5f + 0.5f * unit(random);
            runA.alongAcross[i][1] = std::clamp(place + 0.03f * unit(random), 0.0f, 1.0f);
            runA.widths[i] = evenWidth ? width : anyWidth();
            runA.coverage[i] = random() % 5 == 0 ? static_cast<int>(random() % 257) : 256;
            runA.grain[i] = static_cast<int>(random() % 330);
          }
          b = a;
          SDabRun runB = runA;
          for (int i = 0; i < count; ++i) {
            runA.cells[i] = &a[places[i]];
            runB.cells[i] = &b[places[i]];
          }
          runs.ComputeDabRun(runA);
          single.ComputeDabRun(runB);
          for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(Bytes(a[i]), Bytes(b[i]))
                << "thinners " << c.thinners << " loading " << c.loading << " dry " << c.dry
                << " flat " << flat << " heads " << static_cast<int>(kind) << " grain "
                << static_cast<int>(ranges) << " count " << count << " cell " << i;
          }
        }
      }
    }
  }
}

// Whole strokes over painted, wet, deep and empty cells across tile edges,
// with a mask and with the alpha lock: the runs on one thread, the single
// calls and the runs in eight bands leave the same cells, in the layer and
// in the scratch map.
TEST(OilPaintDabRunTest, StrokesPaintTheSameCellsEitherWay) {
  platform::headless::HeadlessPlatform headless;
  struct {
    SBrushCase brush;
    bool masked, alphaLocked;
    tCPointF from, to;
  } cases[] = {
      {{0.25f, 0.5f, 1.0f, 0, 0}, false, false, {20, 100}, {280, 200}},
      {{0.9f, 0.3f, 0.4f, 0, 0}, false, false, {40, 250}, {260, 60}},
      {{0.1f, 1.0f, 2.0f, 1, 0}, false, false, {150, 20}, {160, 280}},   // dry, a wide nib
      {{0.6f, 0.7f, 0.5f, 0, 0}, false, false, {150, 150}, {150, 150}},  // a click's dab
      {{0.25f, 0.5f, 1.0f, 0, 0}, true, false, {20, 100}, {280, 200}},
      {{0.8f, 0.5f, 1.0f, 0, 0}, false, true, {20, 140}, {280, 120}},
  };
  CImage16 maskImage(300, 300);
  CImNav16 mask(&maskImage);
  mask.Fill(0);
  for (int y = 0; y < 300; ++y) {
    for (int x = 120; x < 140; ++x) mask.GetRow(y)[x] = (x & 4) ? 0x00FF : 0x0080;
  }
  CLayerBase layer;
  layer.SetTransparencyLock(1);
  for (const auto& c : cases) {
    std::vector<uint64_t> cells[3], scratchCells[3];
    for (int form = 0; form < 3; ++form) {
      const CJobSettings jobs(form == 2, 4);
      SPaintBed on(300, 300);
      on.Checkerboard(300);
      CPaintCellMap scratch(300, 300);
      if (c.masked) {
        on.target.mask = &mask;
        on.target.scratchCells = &scratch;
      }
      if (c.alphaLocked) on.target.layer = &layer;
      std::mt19937 random(11);
      for (int y = 100; y < 200; ++y) {
        for (int x = 90; x < 210; ++x) on.SetCell(x, y, AnyCell(random));
      }
      COilRuns runs;
      COilCellByCell single;
      COilRuns& brush = form == 1 ? single : runs;
      ConfigureOil(brush, c.brush);
      CCellCanvas canvas(300, 300);
      const float length = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
      const int steps = std::max(1, static_cast<int>(length / 2.5f));
      ASSERT_EQ(brush.StrokeStart(&canvas, on.target, PenAt(c.from.x, c.from.y, 0.3f)), 0);
      for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        headless.GetClock().AdvanceMilliseconds(8);
        SStrokePoint p = PenAt(c.from.x + (c.to.x - c.from.x) * t,
                               c.from.y + (c.to.y - c.from.y) * t, 0.3f + 0.6f * t);
        ASSERT_EQ(brush.StrokePoint(&canvas, on.target, &p, 1), 0);
      }
      ASSERT_EQ(brush.StrokeEnd(&canvas, on.target, PenAt(c.to.x, c.to.y, 0.9f)), 0);
      cells[form] = on.Snapshot();
      for (int i = 0; i < scratch.GetTileCount(); ++i) {
        CPaintCellMap::CPaintCellTile* tile = scratch.GetTile(i, 1);
        if (!tile || !tile->GetCells()) continue;
        for (int k = 0; k < CPaintCellMap::CPaintCellTile::kCellCount; ++k) {
          scratchCells[form].push_back(Bytes(tile->GetCells()[k]));
        }
      }
    }
    for (int form : {1, 2}) {
      EXPECT_EQ(cells[form], cells[0])
          << form << ": " << c.brush.thinners << " " << c.masked << " " << c.alphaLocked;
      EXPECT_EQ(scratchCells[form], scratchCells[0]) << form;
    }
  }
}

// The same float bit for bit, except that any NaN matches any NaN: the sign
// of a NaN out of arithmetic is the compiler's to choose (it folds the
// bell's negation into a constant in some inlined copies and not in others,
// as the thread-sanitizer build does), and no cell can tell, since a NaN
// level compares false either way.
bool SameFloat(float a, float b) {
  return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0;
}

// The caps' fades in lanes are the single call's floats, exponentials and
// all: every 61st float from 0 to 1 (where a cap's cells lie) both ways,
// places just past the ends, and those the lanes leave to the library.
TEST(OilPaintDabRunTest, TheCapsEightFadesAreTheSingleCallsFloats) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::vector<float> places = {0.0f, -0.0f, 1.0f, std::nextafter(1.0f, 2.0f), -1.0e-40f, -0.5f,
                               1.5f, 4.0f, -4.0f, 1.0e6f, std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  for (uint32_t bits = 0; bits <= std::bit_cast<uint32_t>(1.0f); bits += 61) {
    places.push_back(std::bit_cast<float>(bits));
  }
  while (places.size() % kOilLanes != 0) places.push_back(0.5f);
  int differing = 0;
  for (int opening : {0, 1}) {
    const int kind = opening ? kSegmentStartCap : kSegmentEndCap;
    for (size_t i = 0; i < places.size(); i += kOilLanes) {
      float fades[kOilLanes];
      CapFadesAvx2(opening, &places[i], fades);
      for (int k = 0; k < kOilLanes; ++k) {
        const float expected = CapFade(kind, places[i + static_cast<size_t>(k)]);
        if (!SameFloat(expected, fades[k])) ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
