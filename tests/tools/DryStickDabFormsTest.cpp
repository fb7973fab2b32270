// The crayon's and the chalk's eight-cell dabs against their cell-by-cell
// forms, cell for cell and byte for byte, over whole strokes: the eight-cell
// forms read the tip's profile from windows of it, and the crayon's reads
// its paint by its own shortcuts (one paint, a point of it, the shine alone
// of a tip of one colour), which must give what the cell-by-cell read gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <type_traits>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "tests/tools/DryStickTesting.h"
#include "tools/ChalkNew.h"
#include "tools/CrayonNew.h"
#include "tools/base/DabRun.h"

namespace {

// The tool that lays every run of a stroke in both forms, and once more
// a copy of it with odd inputs drawn from a fixed seed: cells with and
// without colour and depth, nibs on both sides of the width where the tip
// turns from averaged to read at a point, places at the tip's edges, both
// tip directions and a flat grain range. It counts the cells on which the
// forms differ, and the runs laid while the tip held one colour and metallic
// value with its shine differing, which only the shine is read of.
template <class Tool>
class CBothForms : public CDryStickForTest<Tool> {
  using EDabRunForm = typename Tool::EDabRunForm;
  using Tool::OldHd, Tool::NewHd, Tool::nibReversed;

 public:
  void ComputeDabRun(const SDabRun& run) override {
    if (OneColourOfManyShines()) ++runsOfOneColour;
    Compare(run);
    SDabRun odd = run;
    CPaintCell cells[SDabRun::kCapacity];
    for (int i = 0; i < run.count; ++i) {
      cells[i] = CPaintCell{Pick(kColours), static_cast<uint16_t>(Pick(kDepths)),
                            static_cast<uint8_t>(random() & 255), static_cast<uint8_t>(random())};
      odd.cells[i] = &cells[i];
      odd.widths[i] = Pick(kWidths);
      odd.coverage[i] = static_cast<int>(random() % 257);
      odd.grain[i] = static_cast<int>(random() % 600) - 300;
      for (float& place : odd.alongAcross[i]) place = Pick(kPlaces);
    }
    const SStrokeInputState oldHead = OldHd, newHead = NewHd;
    const int reversed = nibReversed;
    nibReversed = static_cast<int>(random() & 1);
    if (random() % 4 == 0) OldHd.grainMin = OldHd.grainMax = NewHd.grainMin = NewHd.grainMax;
    Compare(odd);
    OldHd = oldHead;
    NewHd = newHead;
    nibReversed = reversed;
    this->LayDabRun(run, EDabRunForm::kAvx2);
  }

  int cellsCompared = 0;
  int cellsDiffering = 0;
  int runsOfOneColour = 0;

 private:
  static constexpr uint32_t kColours[] = {0x00000000u, 0xFF102030u, 0x80406080u, 0x01FFFFFFu,
                                          0xFE000000u};
  static constexpr uint32_t kDepths[] = {0, 1, 500, 65535};
  static constexpr float kWidths[] = {1.0f, 7.5f, 40.0f, 119.9f, 120.0f, 120.1f, 300.0f};
  static constexpr float kPlaces[] = {0.0f, 1.0f, 0.5f, 0.001f, 0.999f, 0.3333f, 0.77f};

  template <class T, size_t N>
  T Pick(const T (&values)[N]) {
    return values[random() % N];
  }

  bool OneColourOfManyShines() const {
    bool shinesDiffer = false;
    for (const SStrokeInputState* head : {&OldHd, &NewHd}) {
      for (const SPaintSample& sample : head->paint) {
        if (sample.colour != NewHd.paint[0].colour || sample.value7 != NewHd.paint[0].value7) {
          return false;
        }
        shinesDiffer |= sample.value6 != NewHd.paint[0].value6;
      }
    }
    return (NewHd.paint[0].colour >> 24) != 0 && shinesDiffer;
  }

  void Compare(const SDabRun& run) {
    std::vector<CPaintCell> before, reference;
    for (int i = 0; i < run.count; ++i) before.push_back(*run.cells[i]);
    this->LayDabRun(run, EDabRunForm::kCellByCell);
    for (int i = 0; i < run.count; ++i) reference.push_back(*run.cells[i]);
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

template <class Tool>
class DryStickDabFormsTest : public ::testing::Test {};
using DryStickTools = ::testing::Types<CCrayonNew, CChalkNew>;
TYPED_TEST_SUITE(DryStickDabFormsTest, DryStickTools);

TYPED_TEST(DryStickDabFormsTest, TheEightCellFormLaysTheCellsOfTheCellByCellForm) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  constexpr bool kCrayon = std::is_same_v<TypeParam, CCrayonNew>;
  const struct {
    const char* name;
    float size, pressure;
    bool overPaint;
    tCPointF from, to;
    bool tipOfOneColour;  // whether some of the crayon's runs read the shine alone
  } cases[] = {
      {"narrow, bare paper", 0.2f, 0.8f, false, {20, 30}, {180, 170}, true},
      {"middle, bare paper", 0.5f, 0.6f, false, {30, 160}, {170, 40}, true},
      {"wide, bare paper", 1.2f, 1.0f, false, {20, 100}, {180, 110}, true},
      {"narrow, over wet paint", 0.2f, 0.9f, true, {20, 20}, {180, 180}, false},
      {"a click", 0.3f, 0.7f, false, {100, 100}, {100, 100}, false},
  };
  for (const auto& c : cases) {
    platform::headless::HeadlessPlatform headless;
    CColourSource paint{0xC02040C0u};
    CCellCanvas canvas(200, 200);
    SPaintBed on(200, 200);
    on.Checkerboard(200);
    if (c.overPaint) {
      for (int y = 30; y < 160; y += 2) {
        for (int x = 20; x < 180; ++x) on.SetCell(x, y, PaintCellOf(0xC0A03020u + x, 400, 1));
      }
    }
    CBothForms<TypeParam> tool;
    tool.SetSize(c.size);
    // A second stroke starts with the tip the first left.
    DragStroke(headless, tool, canvas, on.target, c.from, c.to, {c.pressure});
    DragStroke(headless, tool, canvas, on.target, c.to, c.from, {c.pressure});
    EXPECT_GT(tool.cellsCompared, 500) << c.name;
    EXPECT_EQ(tool.cellsDiffering, 0) << c.name;
    if (kCrayon && c.tipOfOneColour) {
      EXPECT_GT(tool.runsOfOneColour, 0) << c.name;
    }
  }
}

}  // namespace
