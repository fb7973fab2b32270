// The roller's and the palette knife blade's eight-cell nib reads and
// cells, the tube's eight-cell wrinkles and body and cap cells, and the
// pen's eight-cell terms against the cell-by-cell forms:
// every run of real strokes (long and short ones, taps and turns back) is
// laid both ways and compared byte for byte, and again with its cells moved
// to odd places, widths either side of the nib's samples and pressures, a
// stroke long enough that the tube's noise places leave the lanes' range,
// pressures either side of half within one piece, sizes whose paint is
// thin and stroke counts whose noise places wrap, and once more onto bare
// cells. Every pickup across the nib of those strokes is taken both ways
// too, sample by sample and as the tool takes it, and again over odd cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <span>
#include <type_traits>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/PaintRoller.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/PenNew.h"
#include "tools/TubeDabLanes.h"
#include "tools/TubeNew.h"
#include "tools/base/DabRun.h"
#include "tools/base/ToolProperty.h"

namespace {

template <class Tool>
class CBothForms : public Tool {
  using EDabRunForm = typename Tool::EDabRunForm;
  using Tool::NewHd;
  using Tool::OldHd;
  using Tool::size;
  using Tool::strokeCount;
  using Tool::strokeLength;

 public:
  CBothForms() {
    BuildStrokeFalloffTable();
    this->SettingsChanged();
  }

  void ComputeDabRun(const SDabRun& run) override {
    runsOfKind[this->GetSegmentKind() + 1] += 1;
    Compare(run);
    SDabRun odd = run;
    CPaintCell cells[SDabRun::kCapacity];
    for (int i = 0; i < run.count; ++i) {
      cells[i] = CPaintCell{Pick(kColours), static_cast<uint16_t>(Pick(kDepths)),
                            static_cast<uint8_t>(random() & 255), static_cast<uint8_t>(random())};
      // Bare paper, wet or not, now and then.
      if (random() % 4 == 0) cells[i] = CPaintCell{0, 0, static_cast<uint8_t>(random() & 1), 0};
      odd.cells[i] = &cells[i];
      odd.widths[i] = Pick(kWidths);
      odd.coverage[i] = static_cast<int>(random() % 257);
      odd.grain[i] = static_cast<int>(random() % 600) - 300;
      for (float& place : odd.alongAcross[i]) place = Pick(kPlaces);
    }
    const SStrokeInputState oldHead = OldHd, newHead = NewHd;
    const float length = strokeLength, sized = size;
    const uint32_t count = strokeCount;
    OldHd.point.pressure = Pick(kPressures);
    NewHd.point.pressure = Pick(kPressures);
    // The grain's range from step to step, at times one value throughout.
    for (SStrokeInputState* head : {&OldHd, &NewHd}) {
      head->grainMin = Pick(kGrains);
      head->grainMax = random() % 3 == 0 ? head->grainMin : Pick(kGrains);
    }
    strokeLength = Pick(kLengths);
    strokeCount = Pick(kStrokeCounts);
    size = Pick(kSizes);
    // The roller's thinners either way: with none at no pressure it lays
    // the nib's depth whole, the depths that wet and thin cells among them.
    constexpr bool kRoller = std::is_same_v<Tool, CPaintRoller>;
    const float thinners = kRoller ? this->GetProperty(CPaintRoller::kThinnersId) : 0.0f;
    if constexpr (kRoller) this->SetProperty(CPaintRoller::kThinnersId, Pick(kThinners));
    Compare(odd);
    // Bare cells, side by side, as a first stroke meets them.
    for (int i = 0; i < run.count; ++i) {
      cells[i] = CPaintCell{static_cast<uint32_t>(random() & 0xFFFFFFu), 0,
                            static_cast<uint8_t>(random() & 255), static_cast<uint8_t>(random())};
    }
    Compare(odd);
    if constexpr (kRoller) this->SetProperty(CPaintRoller::kThinnersId, thinners);
    OldHd = oldHead;
    NewHd = newHead;
    strokeLength = length;
    strokeCount = count;
    size = sized;
    this->LayDabRun(run, EDabRunForm::kAvx2);
  }

  // Every pickup across the nib both ways, sample by sample (the
  // reference) and as the tool takes it, compared field by field; then
  // again over odd cells (none, bare, wet, dry, opaque walls) with odd
  // samples and pressures.
  void PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) override {
    ComparePickups(under);
    const SStrokeInputState newHead = NewHd;
    std::vector<CPaintCell> cells(SStrokeInputState::kPaintSamples);
    CPaintCell* odd[SStrokeInputState::kPaintSamples];
    for (int g = 0; g < SStrokeInputState::kPaintSamples; ++g) {
      CPaintCell& cell = cells[static_cast<size_t>(g)];
      cell = CPaintCell{Pick(kPickupColours), static_cast<uint16_t>(Pick(kDepths)),
                        static_cast<uint8_t>(random() & 255), static_cast<uint8_t>(random())};
      odd[g] = random() % 5 == 0 ? nullptr : &cell;
      SPaintSample& sample = NewHd.paint[g];
      sample.colour = Pick(kPickupColours);
      sample.depthLoad = (Pick(kLoads) << 16) | (random() & 0xFFFFu);
      sample.value6 = random() & 0xFEu;
      sample.value7 = Pick(kMetallics);
    }
    // Profiles so thin that a wall takes nothing, the lanes' case for one.
    SNibProfileSample profile[SStrokeInputState::kPaintSamples];
    std::memcpy(profile, this->nibProfile, sizeof profile);
    for (SNibProfileSample& part : this->nibProfile)
      part = {Pick(kProfileParts), Pick(kProfileParts)};
    NewHd.point.pressure = Pick(kPickupPressures);
    ComparePickups(odd);
    std::memcpy(this->nibProfile, profile, sizeof profile);
    NewHd = newHead;
    Tool::PickUpPaintAcross(under);
  }

  int samplesCompared = 0;
  int samplesDiffering = 0;
  // Of the reference's samples: over no cell, over a dry opaque wall, over
  // wet paint, and taking colour from the cell.
  int samplesOverNone = 0;
  int samplesAtWalls = 0;
  int samplesOverWet = 0;
  int samplesTaking = 0;

  // Runs laid by the piece's kind, the body first.
  int runsOfKind[kSegmentDot + 2] = {};
  int cellsCompared = 0;
  int cellsDiffering = 0;
  // Of the cell-by-cell cells: bare paper before, paint scraped thinner
  // (less alpha), and a deposit mixed in.
  int cellsBare = 0;
  int cellsScraped = 0;
  int cellsMixed = 0;

 private:
  static constexpr uint32_t kColours[] = {0x00000000u, 0xFF102030u, 0x80406080u, 0x01FFFFFFu};
  static constexpr uint32_t kDepths[] = {0, 1, 500, 65535};
  static constexpr float kWidths[] = {0.0f,   1.0f,   7.5f,   40.0f,  75.0f,
                                      110.0f, 119.9f, 120.0f, 150.0f, 300.0f};
  // Within 0..1, as the row fill clamps them.
  static constexpr float kPlaces[] = {0.0f, 1.0f, 0.5f, 0.001f, 0.999f, 0.3333f, 0.77f};
  static constexpr float kPressures[] = {0.0f, 0.5f, 0.50001f, 0.8f, 1.0f, 1.224f};
  // The smallest give the tube paint so thin that the grain thins it.
  static constexpr float kSizes[] = {0.0f, 0.0001f, 0.3f, 1.0f};
  // A property is stored as given: NaN thinners leave values the lanes do
  // not round, and their eights to the single calls.
  static constexpr float kThinners[] = {0.0f, 0.5f, 1.0f, std::numeric_limits<float>::quiet_NaN()};
  static constexpr int kGrains[] = {-300, 0, 17, 128, 255, 600};
  // The last ones put the ripple's place past what 32 bits round.
  static constexpr float kLengths[] = {0.0f, 37.25f, 2500.0f, 1.0e6f, 8.0e6f, 3.0e9f};
  // The round ends' noise lies further on with every stroke, and wraps.
  static constexpr uint32_t kStrokeCounts[] = {0, 1, 10737418, 21474837, 0xFFFFFFFFu};

  // The pickup's odd values: an opaque wall, paint just short of one, and
  // metallic values beyond a byte and beyond 31 bits; pressures beyond what
  // the lanes round, and NaN.
  static constexpr uint32_t kPickupColours[] = {0x00000000u, 0xFF102030u, 0xFC405060u,
                                                0xFB405060u, 0x80406080u, 0x01FFFFFFu};
  static constexpr uint32_t kLoads[] = {0, 1, 19, 20, 477, 5000, 65535};
  static constexpr uint32_t kMetallics[] = {0, 128, 255, 256, 0x7FFFFFFFu, 0x80000000u};
  static constexpr float kPickupPressures[] = {
      0.0f,   0.001f, 0.02f,
      0.5f,   1.0f,   1.224f,
      1.0e6f, -0.5f,  std::numeric_limits<float>::quiet_NaN()};
  static constexpr float kProfileParts[] = {0.0f, 0.001f, 0.0157f, 0.5f, 0.95f, 1.0f};

  void ComparePickups(CPaintCell* const under[SStrokeInputState::kPaintSamples]) {
    constexpr int kSamples = SStrokeInputState::kPaintSamples;
    const std::vector<CPaintCell> cellsBefore = CellsUnder(under);
    SPaintSample before[kSamples], reference[kSamples];
    std::memcpy(before, NewHd.paint, sizeof before);
    this->CToolBase::PickUpPaintAcross(under);
    std::memcpy(reference, NewHd.paint, sizeof reference);
    std::memcpy(NewHd.paint, before, sizeof before);
    Tool::PickUpPaintAcross(under);
    for (int g = 0; g < kSamples; ++g) {
      const CPaintCell* cell = under[g];
      const SPaintSample &was = before[g], &taken = reference[g], &laned = NewHd.paint[g];
      ++samplesCompared;
      samplesDiffering += taken.colour != laned.colour || taken.depthLoad != laned.depthLoad ||
                          taken.value6 != laned.value6 || taken.value7 != laned.value7;
      samplesOverNone += cell == nullptr;
      samplesAtWalls += cell && !cell->GetWet() && (cell->colour >> 24) >= 252;
      samplesOverWet += cell && cell->GetWet() && cell->depth != 0;
      samplesTaking += cell && (taken.colour & 0xFFFFFFu) != (was.colour & 0xFFFFFFu);
    }
    const std::vector<CPaintCell> cellsAfter = CellsUnder(under);
    EXPECT_EQ(std::memcmp(cellsAfter.data(), cellsBefore.data(), kSamples * sizeof(CPaintCell)), 0)
        << "a pickup changed a cell";
  }

  static std::vector<CPaintCell> CellsUnder(
      CPaintCell* const under[SStrokeInputState::kPaintSamples]) {
    std::vector<CPaintCell> cells;
    for (int g = 0; g < SStrokeInputState::kPaintSamples; ++g) {
      cells.push_back(under[g] ? *under[g] : CPaintCell{0xDEADBEEFu, 0, 0, 0});
    }
    return cells;
  }

  template <class T, size_t N>
  T Pick(const T (&values)[N]) {
    return values[random() % N];
  }

  void Compare(const SDabRun& run) {
    std::vector<CPaintCell> before, reference;
    for (int i = 0; i < run.count; ++i) before.push_back(*run.cells[i]);
    this->LayDabRun(run, EDabRunForm::kCellByCell);
    for (int i = 0; i < run.count; ++i) {
      const CPaintCell &was = before[static_cast<size_t>(i)], &laid = *run.cells[i];
      reference.push_back(laid);
      const uint32_t wasAlpha = was.colour >> 24, laidAlpha = laid.colour >> 24;
      cellsBare += was.colour == 0 && was.depth == 0 && was.GetShine() == 0 && was.metallic == 0;
      cellsScraped += laidAlpha < wasAlpha;
      cellsMixed += wasAlpha != 0 && laidAlpha > wasAlpha && laidAlpha < 255;
    }
    for (int i = 0; i < run.count; ++i) *run.cells[i] = before[static_cast<size_t>(i)];
    this->LayDabRun(run, EDabRunForm::kAvx2);
    for (int i = 0; i < run.count; ++i) {
      ++cellsCompared;
      if (std::memcmp(run.cells[i], &reference[static_cast<size_t>(i)], sizeof(CPaintCell)) != 0) {
        ++cellsDiffering;
      }
      *run.cells[i] = before[static_cast<size_t>(i)];
    }
  }

  std::mt19937 random{11};
};

// Bare paper under the strokes, and the paint that some of them leave
// thinner: the roller's that it scrapes, an empty blade's that it wears.
template <class Tool>
void ExpectBothFormsAlike(const float (&sizes)[4], bool someThinner) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  const struct {
    tCPointF from, to;
    float pressure;
  } strokes[] = {
      {{20, 20}, {180, 170}, 0.9f},
      {{10, 150}, {190, 40}, 0.4f},  // below half: no squeeze
      {{30, 100}, {170, 110}, 1.0f},
      {{40, 40}, {160, 60}, 0.6f},
  };
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(200, 200);
  for (int i = 0; i < 4; ++i) {
    SPaintBed on(200, 200);
    on.Checkerboard(200);
    for (int y = 30; y < 160; y += 2) {
      for (int x = 20; x < 180; ++x) on.SetCell(x, y, CPaintCell{0xC0406080u, 500, 1, 30});
    }
    CBothForms<Tool> tool;
    tool.SetProperty(CToolProperty::kSizeId, sizes[i]);
    SPenPose pose;
    pose.pressure = strokes[i].pressure;
    // First across bare paper below the paint, where a nib that picks
    // nothing up holds one paint throughout.
    DragStroke(headless, tool, canvas, on.target, {20, 175}, {180, 195}, pose);
    DragStroke(headless, tool, canvas, on.target, strokes[i].from, strokes[i].to, pose);
    // A tap too: its dab is read cell by cell in both forms.
    const SStrokePoint tap = PoseAt(100, 100, pose);
    EXPECT_EQ(tool.StrokeStart(&canvas, on.target, tap), 0);
    headless.GetClock().AdvanceMilliseconds(8);
    EXPECT_EQ(tool.StrokeEnd(&canvas, on.target, tap), 0);
    // A short stroke, all caps, and one that turns back on itself, which
    // closes the ribbon before the turn and opens it after.
    DragStroke(headless, tool, canvas, on.target, {60, 60}, {64, 61}, pose);
    DragStroke(headless, tool, canvas, on.target, {50, 120}, {150, 125}, pose);
    ASSERT_EQ(tool.StrokeStart(&canvas, on.target, PoseAt(50, 80, pose)), 0);
    for (const float x : {100.0f, 150.0f, 100.0f, 50.0f}) {
      headless.GetClock().AdvanceMilliseconds(8);
      SStrokePoint p = PoseAt(x, 80, pose);
      ASSERT_EQ(tool.StrokePoint(&canvas, on.target, &p, 1), 0);
    }
    EXPECT_EQ(tool.StrokeEnd(&canvas, on.target, PoseAt(50, 80, pose)), 0);
    for (const int kind : {kSegmentStartCap, kSegmentEndCap, kSegmentDot}) {
      EXPECT_GT(tool.runsOfKind[kind + 1], 0) << sizes[i] << " " << kind;
    }
    // Turns back jump for the tube at every size here, not for the widest
    // roller.
    if constexpr (std::is_same_v<Tool, CTubeNew>) {
      for (const int kind : {kSegmentClosingCap, kSegmentOpeningCap}) {
        EXPECT_GT(tool.runsOfKind[kind + 1], 0) << sizes[i] << " " << kind;
      }
    }
    EXPECT_GT(tool.cellsCompared, 500) << sizes[i];
    EXPECT_EQ(tool.cellsDiffering, 0) << sizes[i];
    EXPECT_GT(tool.cellsBare, 0) << sizes[i];
    if (someThinner) {
      EXPECT_GT(tool.cellsScraped, 0) << sizes[i];
    }
    EXPECT_GT(tool.cellsMixed, 0) << sizes[i];
    if (tool.PicksUpPaint()) {
      EXPECT_EQ(tool.samplesDiffering, 0) << sizes[i];
      for (const int kind :
           {tool.samplesOverNone, tool.samplesAtWalls, tool.samplesOverWet, tool.samplesTaking}) {
        EXPECT_GT(kind, 0) << sizes[i];
      }
    }
  }
}

// Narrow rollers average the nib's samples, wide ones read between two.
TEST(RollerTubeDabFormsTest, TheRollersEightCellReadsAndCellsLayTheCellsOfTheCellByCellForm) {
  ExpectBothFormsAlike<CPaintRoller>({0.05f, 0.2f, 0.5f, 1.5f}, true);
}

// The knife's blade laid across its whole width from a loaded blade, and
// from one edge by an empty blade, which lays only what it picks up.
template <int kMode, int kLoadingPercent>
class CKnifeBlade : public CPaletteKnifeNew {
 public:
  CKnifeBlade() {
    SetProperty(kModeId, static_cast<float>(kMode));
    SetProperty(kLoadingId, static_cast<float>(kLoadingPercent) / 100.0f);
  }
};

TEST(PaletteKnifeDabFormsTest, TheLoadedBladesEightCellReadsAndCellsLayTheCellsOfTheCellByCellForm) {
  ExpectBothFormsAlike<CKnifeBlade<0, 80>>({0.05f, 0.3f, 0.6f, 1.0f}, false);
}

TEST(PaletteKnifeDabFormsTest, TheEmptyEdgeBladesEightCellReadsAndCellsLayTheCellsOfTheCellByCellForm) {
  ExpectBothFormsAlike<CKnifeBlade<1, 0>>({0.1f, 0.3f, 0.6f, 1.0f}, true);
}

TEST(RollerTubeDabFormsTest, TheTubesEightCellWrinklesAndBodyCellsLayTheCellsOfTheCellByCellForm) {
  ExpectBothFormsAlike<CTubeNew>({0.3f, 1.0f, 3.0f, 0.05f}, false);
}

// Transparent ink, which thins the paint without body it wets, and opaque
// ink; from the thinnest line, which is lighter rather than thinner, to
// nibs that read a point between two samples.
template <int kOpaque, int kWetnessPercent>
class CPenInk : public CPenNew {
 public:
  CPenInk() {
    SetProperty(kOpaqueInkId, static_cast<float>(kOpaque));
    SetProperty(kWetnessId, static_cast<float>(kWetnessPercent) / 100.0f);
  }
};

TEST(PenDabFormsTest, TheTransparentInksEightCellTermsLayTheCellsOfTheCellByCellForm) {
  ExpectBothFormsAlike<CPenInk<0, 50>>({0.01f, 0.4f, 1.5f, 3.0f}, true);
  ExpectBothFormsAlike<CPenInk<0, 100>>({0.2f, 0.8f, 2.0f, 0.05f}, true);
}

TEST(PenDabFormsTest, TheOpaqueInksEightCellTermsLayTheCellsOfTheCellByCellForm) {
  ExpectBothFormsAlike<CPenInk<1, 0>>({0.01f, 0.4f, 1.5f, 3.0f}, false);
  ExpectBothFormsAlike<CPenInk<1, 80>>({0.2f, 0.8f, 2.0f, 0.05f}, false);
}

// A pen whose runs are laid by hand: both heads at one point with the nib
// full of ink, a body piece.
class CPenOfRuns : public CPenNew {
 public:
  using CPenNew::LayDabRun;
  CPenOfRuns() {
    BuildStrokeFalloffTable();
    SettingsChanged();
    GetNibSize(0.8f);
    BuildNibProfile();
    std::copy(std::begin(NewHd.paint), std::end(NewHd.paint), OldHd.paint);
    OldHd.point = NewHd.point = PenAt(50.0f, 50.0f, 0.8f);
    OldHd.grainMin = NewHd.grainMin = 20;
    OldHd.grainMax = NewHd.grainMax = 200;
  }
  // Both heads of many paints, in runs of one, with a stretch of the older
  // head bare, and the sums the averaging reads take built over them.
  void FillHeads(std::mt19937& random) {
    for (SPaintSample* head : {OldHd.paint, NewHd.paint}) {
      SPaintSample paint{};
      for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
        if (random() % 4 == 0) {
          paint = SPaintSample{static_cast<uint32_t>(random()), static_cast<uint32_t>(random() % 8000),
                               static_cast<uint32_t>(random() % 256), static_cast<uint32_t>(random() % 256)};
        }
        head[i] = paint;
      }
    }
    for (int i = 90; i < 104; ++i) OldHd.paint[i].colour &= 0xFFFFFFu;
    nibPaintSums.Build(OldHd.paint, NewHd.paint);
  }
};

// Cell i of a run laid by hand, the same in both forms' copies: bare or
// painted, with or without depth, at a seeded place, grain and coverage;
// its width is the caller's.
void SeedRunCell(std::mt19937& random, int i, CPaintCell* cell, CPaintCell* copy, SDabRun* run) {
  *cell = CPaintCell{random() % 3 == 0 ? 0u : static_cast<uint32_t>(random()),
                     static_cast<uint16_t>(random() % 2 == 0 ? 0 : random() & 0xFFFF),
                     static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
  *copy = *cell;
  run->grain[i] = static_cast<int>(random() % 256);
  run->alongAcross[i][0] = static_cast<float>(random() % 1000) / 999.0f;
  run->alongAcross[i][1] = static_cast<float>(random() % 1000) / 999.0f;
  run->coverage[i] = static_cast<int>(random() % 257);
}

// A place along the piece that is no number, which no row fill gives,
// leaves its eight to the cell-by-cell form: the run's cells are those of
// that form, the eights around it laid by the lanes alike.
TEST(PenDabFormsTest, EightsTheLanesDoNotRoundGoCellByCell) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  CColourSource colour(0xFF204080u);
  CPenOfRuns pen;
  std::mt19937 random(3);
  CPaintCell laid[2][27];
  SDabRun run;
  run.count = 27;
  for (int i = 0; i < run.count; ++i) {
    SeedRunCell(random, i, &laid[0][i], &laid[1][i], &run);
    run.widths[i] = i < 13 ? 40.0f : 200.0f;
  }
  run.alongAcross[11][0] = std::numeric_limits<float>::quiet_NaN();
  run.alongAcross[20][0] = std::numeric_limits<float>::quiet_NaN();
  for (int form = 0; form < 2; ++form) {
    for (int i = 0; i < run.count; ++i) run.cells[i] = &laid[form][i];
    pen.LayDabRun(run, form ? CPenNew::EDabRunForm::kAvx2 : CPenNew::EDabRunForm::kCellByCell);
  }
  EXPECT_EQ(std::memcmp(laid[0], laid[1], sizeof laid[0]), 0);
  int inked = 0;
  for (const CPaintCell& cell : laid[0]) inked += (cell.colour & 0xFFFFFFu) == 0x204080u;
  EXPECT_GT(inked, 0);
}

// Runs of seeded cells laid by hand both ways, 40 of 61 cells: each
// cell's width is taken from widths by its eight and the round, its place
// across now and then at either edge of the nib, and its place along now
// and then from alongs (none when empty). Counts the cells that differ,
// those that hold paint and those of the ink's RGB.
struct SLaidBothWays {
  int differing = 0, held = 0, ink = 0;
};
SLaidBothWays LayBothWays(CPenOfRuns& pen, std::mt19937& random, std::span<const float> widths,
                          std::span<const float> alongs) {
  constexpr int kCount = 61;
  SLaidBothWays counts;
  for (size_t round = 0; round < 40; ++round) {
    CPaintCell laid[2][kCount];
    SDabRun run;
    run.count = kCount;
    for (int i = 0; i < run.count; ++i) {
      SeedRunCell(random, i, &laid[0][i], &laid[1][i], &run);
      if (i % 7 == 0) run.alongAcross[i][1] = static_cast<float>(i % 2);
      if (!alongs.empty() && i % 11 == 3) {
        run.alongAcross[i][0] = alongs[(round + static_cast<size_t>(i)) % alongs.size()];
      }
      run.widths[i] = widths[(round + static_cast<size_t>(i / 8)) % widths.size()];
    }
    for (int form = 0; form < 2; ++form) {
      for (int i = 0; i < run.count; ++i) run.cells[i] = &laid[form][i];
      pen.LayDabRun(run, form ? CPenNew::EDabRunForm::kAvx2 : CPenNew::EDabRunForm::kCellByCell);
    }
    for (int i = 0; i < kCount; ++i) {
      counts.differing += std::memcmp(&laid[0][i], &laid[1][i], sizeof(CPaintCell)) != 0;
      counts.held += laid[0][i].colour >> 24 != 0;
      counts.ink += (laid[0][i].colour & 0xFFFFFFu) == 0x204080u;
    }
  }
  return counts;
}

// Narrow nibs average the samples of each cell's span: over heads of
// unlike paints, spans with and without whole samples, at the nib's edges,
// and where one head holds no paint, the lanes' reads lay the cells of the
// cell-by-cell form.
TEST(PenDabFormsTest, NarrowNibsAveragingUnlikeSamplesLayTheCellsOfTheCellByCellForm) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  CColourSource colour(0xFF204080u);
  CPenOfRuns pen;
  std::mt19937 random(5);
  pen.FillHeads(random);
  constexpr float kWidths[] = {2.5f, 3.0f, 7.5f, 13.0f, 40.0f, 119.0f};
  const SLaidBothWays laid = LayBothWays(pen, random, kWidths, {});
  EXPECT_EQ(laid.differing, 0);
  EXPECT_GT(laid.held, 1000);
}

// How many of the places (eight at a time) the lanes give other floats
// for than the library does.
template <class Lanes, class Library>
int DifferingFromLibrary(const std::vector<float>& places, Lanes lanes, Library library) {
  int differing = 0;
  for (size_t i = 0; i < places.size(); i += kTubeLanes) {
    float laid[kTubeLanes];
    lanes(&places[i], laid);
    for (int k = 0; k < kTubeLanes; ++k) {
      const float expected = library(places[i + static_cast<size_t>(k)]);
      if (std::memcmp(&expected, &laid[k], sizeof expected) != 0) ++differing;
    }
  }
  return differing;
}

// The wrinkles' sines in lanes are the library's floats, in both forms:
// places of every size either side of 0, the floats nearest to multiples
// of pi / 2, where the sine is least settled, places past the settled
// form's reach, and those without a sine; by the library's steps also
// runs of a million floats each across where the reduction begins (0.75)
// and where the far one does (120), and far beyond, as long strokes reach.
TEST(RollerTubeDabFormsTest, TheTubesEightSinesAreTheLibrarysFloats) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::vector<float> places = {0.0f,
                               -0.0f,
                               1.0e-40f,
                               1048575.9f,
                               1048576.0f,
                               -3.0e9f,
                               std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(1.0f, 2.0f);
  for (int i = 0; i < 200000; ++i) {
    const float place = std::ldexp(unit(random), static_cast<int>(random() % 44) - 22);
    places.push_back(random() & 1 ? place : -place);
  }
  for (int k = 1; k < 1000000; k += 1 + static_cast<int>(random() % 97)) {
    const float near = static_cast<float>(k * 1.5707963267948966);
    places.insert(places.end(), {near, std::nextafter(near, 0.0f), -near});
  }
  while (places.size() % kTubeLanes != 0) places.push_back(1.0f);
  auto differingIn = [](ETubeLibraryForm form, const std::vector<float>& at) {
    return DifferingFromLibrary(
        at, [form](const float* x, float* sines) { TubeAbsSinesAvx2(x, sines, form); },
        [](float x) { return std::fabs(std::sin(x)); });
  };
  EXPECT_EQ(differingIn(ETubeLibraryForm::kSettled, places), 0);
  if (!TubeLibraryStepsHold()) GTEST_SKIP() << "the library takes other steps here";
  EXPECT_EQ(differingIn(ETubeLibraryForm::kLibrarySteps, places), 0);
  for (const float from : {0.7f, 119.0f, 1000.0f}) {
    std::vector<float> run;
    float place = from;
    for (int i = 0; i < 1 << 20; ++i, place = std::nextafter(place, 2.0f * from)) {
      run.insert(run.end(), {place, -place});
    }
    EXPECT_EQ(differingIn(ETubeLibraryForm::kLibrarySteps, run), 0) << from;
  }
}

// The fading caps' exponentials in lanes are the library's floats, in both
// forms: places of every size their bells reach, the ends of the lanes'
// reach and beyond, and those without an exponential; by the library's
// steps also runs of a million floats each up from the reach's end, around
// -1 and down from 0.
TEST(RollerTubeDabFormsTest, TheTubesEightExponentialsAreTheLibrarysFloats) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::vector<float> places = {0.0f,
                               -0.0f,
                               -1.0e-40f,
                               -24.5f,
                               -80.0f,
                               std::nextafter(-80.0f, -100.0f),
                               -104.0f,
                               -200.0f,
                               1.0f,
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(1.0f, 2.0f);
  for (int i = 0; i < 200000; ++i) {
    places.push_back(-std::ldexp(unit(random), static_cast<int>(random() % 30) - 23));
  }
  std::uniform_real_distribution<float> reach(-80.0f, 0.0f);
  for (int i = 0; i < 200000; ++i) places.push_back(reach(random));
  while (places.size() % kTubeLanes != 0) places.push_back(-1.0f);
  auto differingIn = [](ETubeLibraryForm form, const std::vector<float>& at) {
    return DifferingFromLibrary(
        at, [form](const float* x, float* exps) { TubeExpsAvx2(x, exps, form); },
        [](float x) { return std::exp(x); });
  };
  EXPECT_EQ(differingIn(ETubeLibraryForm::kSettled, places), 0);
  if (!TubeLibraryStepsHold()) GTEST_SKIP() << "the library takes other steps here";
  EXPECT_EQ(differingIn(ETubeLibraryForm::kLibrarySteps, places), 0);
  for (const float from : {-80.0f, -1.03f, -1.0e-6f}) {
    std::vector<float> run;
    float place = from;
    for (int i = 0; i < 1 << 20; ++i, place = std::nextafter(place, 0.0f)) run.push_back(place);
    EXPECT_EQ(differingIn(ETubeLibraryForm::kLibrarySteps, run), 0) << from;
  }
}

}  // namespace

// Both heads in the ink's RGB at many alphas, a stretch of each bare, as
// the nib carries the ink over bare paper: the lanes' reads out of the
// heads' alphas lay the cells of the cell-by-cell form, which adds the
// samples up, for either ink, nibs narrow and wide, spans at the nib's
// edges and places along that are not finite.
template <int kOpaque>
class CPenOfOneColour : public CPenOfRuns {
 public:
  CPenOfOneColour() { SetProperty(kOpaqueInkId, static_cast<float>(kOpaque)); }
  void FillHeads(std::mt19937& random) {
    for (SPaintSample* head : {OldHd.paint, NewHd.paint}) {
      for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
        const uint32_t alpha = random() % 4 == 0 ? 0u : static_cast<uint32_t>(random() % 256);
        head[i] = SPaintSample{alpha << 24 | 0x204080u, 0, 0, 0};
      }
    }
    for (int i = 20; i < 31; ++i) NewHd.paint[i].colour &= 0xFFFFFFu;
    for (int i = 90; i < 104; ++i) OldHd.paint[i].colour &= 0xFFFFFFu;
    inkAlphas.Build(OldHd.paint, NewHd.paint);
  }
  bool AlphasReady() const { return inkAlphas.ready; }
};

template <int kOpaque>
void ExpectOneColourFormsAlike() {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  CColourSource colour(0xFF204080u);
  CPenOfOneColour<kOpaque> pen;
  std::mt19937 random(7);
  pen.FillHeads(random);
  ASSERT_TRUE(pen.AlphasReady());
  constexpr float kWidths[] = {2.5f, 3.0f, 7.5f, 13.0f, 40.0f, 119.0f, 200.0f};
  constexpr float kAlongs[] = {std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(), 0.0f, 1.0f};
  const SLaidBothWays laid = LayBothWays(pen, random, kWidths, kAlongs);
  EXPECT_EQ(laid.differing, 0);
  EXPECT_GT(laid.ink, 100);
}

TEST(PenDabFormsTest, NarrowNibsAveragingOneColourLayTheCellsOfTheCellByCellForm) {
  ExpectOneColourFormsAlike<0>();
  ExpectOneColourFormsAlike<1>();
}

// The pickup across the nib over one cell for whole eights of samples, as
// the sweep places a stretch of even paint, and over cells of their own,
// none, bare paper, paint of the ink's RGB (with and without depth, which
// gives more of itself) and of another: the lanes' pickup gives the
// samples of the sample-by-sample form, for either ink.
class CPenPickups : public CPenNew {
 public:
  using CPenNew::PickUpAcross;
  CPenPickups() {
    SettingsChanged();
    BuildNibProfile();
  }
  SPaintSample* Samples() { return NewHd.paint; }
};

TEST(PenPickupFormsTest, OneCellUnderEightSamplesGivesTheSamplesOfTheSampleBySampleForm) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  CColourSource colour(0xC0204080u);
  const CPaintCell kCells[] = {
      {0, 0, 0, 0},           {0x40204080u, 0, 1, 0}, {0xFF204080u, 900, 1, 0},
      {0x01204080u, 3, 0, 0}, {0x00FFFFFFu, 0, 0, 0}, {0x80C04020u, 0, 1, 0}};
  std::mt19937 random(13);
  int differing = 0, taken = 0;
  for (const bool opaque : {false, true}) {
    CPenPickups pen;
    pen.SetProperty(CPenNew::kOpaqueInkId, opaque ? 1.0f : 0.0f);
    pen.SetProperty(CPenNew::kWetnessId, 0.9f);
    pen.BuildNibProfile();
    for (int round = 0; round < 50; ++round) {
      CPaintCell cells[kSamples];
      CPaintCell* under[kSamples];
      for (int first = 0; first < kSamples; first += 8) {
        // Whole eights over one cell most often.
        const bool one = random() % 4 != 0;
        for (int k = first; k < first + 8; ++k) {
          cells[k] = kCells[random() % std::size(kCells)];
          under[k] = random() % 6 == 0 ? nullptr : &cells[one ? first : k];
        }
      }
      SPaintSample before[kSamples], reference[kSamples];
      std::copy_n(pen.Samples(), kSamples, before);
      pen.PickUpAcross(under, CPenNew::EPickupForm::kSampleBySample);
      std::copy_n(pen.Samples(), kSamples, reference);
      std::copy_n(before, kSamples, pen.Samples());
      pen.PickUpAcross(under, CPenNew::EPickupForm::kAvx2);
      for (int i = 0; i < kSamples; ++i) {
        differing += std::memcmp(&reference[i], &pen.Samples()[i], sizeof(SPaintSample)) != 0;
        taken += reference[i].colour != before[i].colour;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(taken, 1000);
}
