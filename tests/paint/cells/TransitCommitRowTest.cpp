#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/blend/NormalCombiners.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/TransitCommitLookups.h"
#include "paint/cells/TransitCommitRow.h"

namespace {

// The vector kernels the processor can run, each to be held against the
// cell-by-cell step.
std::vector<ELayerRowKernels> VectorKernels() {
  std::vector<ELayerRowKernels> kernels{ELayerRowKernels::kSse42};
  if (BestLayerRowKernels() == ELayerRowKernels::kAvx2) kernels.push_back(ELayerRowKernels::kAvx2);
  return kernels;
}

const char* NameOf(ELayerRowKernels kernels) {
  return kernels == ELayerRowKernels::kAvx2 ? "AVX2" : "SSE4.2";
}

SCommitWeightCurve PlainCurve(float opacity) {
  return CommitWeightCurveOf({opacity, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
}

// Cells at the edges of every field: empty, clear with depth, alpha 1 and
// 254, opaque, the deepest, the wettest and shiniest, full metal, and
// random ones; each kind of cell meets every kind of coverage across a row.
std::vector<CPaintCell> VariedCells(int count, uint32_t seed) {
  std::mt19937 random(seed);
  const CPaintCell kinds[] = {
      {0x00000000u, 0, 0, 0},      {0x00FFFFFFu, 300, 0x01, 0},    {0x01000000u, 65535, 0xFF, 255},
      {0xFE0000FFu, 1, 0xFE, 1},   {0xFF000000u, 1000, 0x65, 10},  {0xFFFFFFFFu, 65535, 0xFF, 255},
      {0xFF808080u, 0, 0x00, 128}, {0x80FF00FFu, 40000, 0x81, 77},
  };
  std::vector<CPaintCell> cells(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint32_t pick = random() % 12u;
    if (pick < 8) {
      cells[i] = kinds[pick];
    } else {
      const uint32_t second = random();
      const uint32_t alphaKind = random() % 3u;
      const uint32_t alpha = alphaKind == 0 ? 255u : alphaKind == 1 ? 0u : random() & 0xFFu;
      cells[i] = {alpha << 24 | static_cast<uint32_t>(random() & 0x00FFFFFFu),
                  static_cast<uint16_t>(second), static_cast<uint8_t>(second >> 16),
                  static_cast<uint8_t>(second >> 24)};
    }
  }
  return cells;
}

// Uncovered, the faintest weights (128 weighs 1 at opacity 1), half,
// nearly and fully covered, and random coverage.
std::vector<uint16_t> VariedCoverage(int count, uint32_t seed) {
  std::mt19937 random(seed);
  const uint16_t kinds[] = {0, 1, 127, 128, 129, 32768, 65280, 65534, 65535};
  std::vector<uint16_t> coverage(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint32_t pick = random() % 14u;
    coverage[i] = pick < 9 ? kinds[pick] : static_cast<uint16_t>(random());
  }
  return coverage;
}

// The cells that the reference step and kernels give for the same row,
// laid from start on (so that a row may begin and end mid-register).
void ExpectKernelsLayTheReferenceCells(const STransitStroke& stroke,
                                       const std::vector<CPaintCell>& cells,
                                       const std::vector<uint16_t>& coverage, int start,
                                       const char* what) {
  const int count = static_cast<int>(cells.size()) - start;
  std::vector<CPaintCell> expected = cells;
  // With the mixes where the commit makes them.
  const bool withMixes = CombinesNormally(stroke);
  CTransitCommitLookups referenceLookups(stroke.weights, stroke.colour, withMixes);
  CommitTransitRow(stroke, referenceLookups, coverage.data() + start, expected.data() + start,
                   count, ELayerRowKernels::kReference);
  for (const ELayerRowKernels kernels : VectorKernels()) {
    std::vector<CPaintCell> laid = cells;
    CTransitCommitLookups lookups(stroke.weights, stroke.colour, withMixes);
    CommitTransitRow(stroke, lookups, coverage.data() + start, laid.data() + start, count, kernels);
    int differing = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      const bool same = laid[i].colour == expected[i].colour &&
                        laid[i].GetSecondWord() == expected[i].GetSecondWord();
      if (!same && ++differing <= 3) {
        ADD_FAILURE() << NameOf(kernels) << ", " << what << ": cell " << i << " " << std::hex
                      << cells[i].colour << "/" << cells[i].GetSecondWord() << " under coverage "
                      << std::dec << coverage[i] << " gives " << std::hex << laid[i].colour << "/"
                      << laid[i].GetSecondWord() << ", not " << expected[i].colour << "/"
                      << expected[i].GetSecondWord();
      }
    }
    EXPECT_EQ(differing, 0) << NameOf(kernels) << ", " << what;
  }
}

TEST(TransitCommitRowTest, KernelsLayTheCellsOfTheCellByCellStep) {
  const struct {
    uint32_t colour;
    float opacity;
  } strokes[] = {
      {0xC0406080u, 1.0f}, {0xFF20A0E0u, 0.8f}, {0x01FFFFFFu, 1.0f},
      {0x00123456u, 1.0f}, {0xFE000000u, 2.0f}, {0x80FFFFFFu, 0.001f},
  };
  // The glaze's cells over paint go through it one by one, among those
  // laid inline; a mode the steps do not lay is left to the cell step.
  const struct {
    tColourCombiner combiner;
    const char* name;
  } combiners[] = {{NormalOver, "over"},
                   {NormalOpaque, "opaque"},
                   {BlendGlaze, "glaze"},
                   {BlendMultiply, "multiply"}};
  uint32_t seed = 40;
  for (const auto& s : strokes) {
    for (const auto& c : combiners) {
      for (const int keepAlpha : {0, 1}) {
        const STransitStroke stroke{s.colour,  151,        77,
                                    keepAlpha, c.combiner, PlainCurve(s.opacity)};
        ++seed;
        const std::vector<CPaintCell> cells = VariedCells(1000, seed);
        const std::vector<uint16_t> coverage = VariedCoverage(1000, seed);
        const std::string what = "stroke " + std::to_string(s.colour) + " at " +
                                 std::to_string(s.opacity) + ", " + c.name +
                                 (keepAlpha ? ", alpha kept" : "");
        ExpectKernelsLayTheReferenceCells(stroke, cells, coverage, 0, what.c_str());
      }
    }
  }
}

// The cell-by-cell step passes over runs of cells without coverage: a row
// laid at once takes what it takes laid one cell at a time, for runs of
// every length from every start, under the normal combiners and others.
TEST(TransitCommitRowTest, TheCellByCellStepLaysARowAsItsCellsOneByOne) {
  const tColourCombiner combiners[] = {NormalOver, BlendGlaze, BlendMultiply};
  uint32_t seed = 90;
  for (const tColourCombiner combiner : combiners) {
    for (const int run : {1, 7, 8, 9, 15, 16, 17, 40}) {
      const STransitStroke stroke{0xC0406080u, 151, 77, 0, combiner, PlainCurve(0.9f)};
      const std::vector<CPaintCell> cells = VariedCells(300, ++seed);
      std::vector<uint16_t> coverage = VariedCoverage(300, seed);
      // Bare runs of the length from varied starts, between covered cells.
      for (int start = 0; start + run <= 300; start += run + 1 + static_cast<int>(seed % 5)) {
        std::fill_n(coverage.begin() + start, run, uint16_t{0});
      }
      std::vector<CPaintCell> atOnce = cells, oneByOne = cells;
      CTransitCommitLookups lookups(stroke.weights, stroke.colour, false);
      CommitTransitRow(stroke, lookups, coverage.data(), atOnce.data(), 300,
                       ELayerRowKernels::kReference);
      CTransitCommitLookups cellLookups(stroke.weights, stroke.colour, false);
      for (int x = 0; x < 300; ++x) {
        CommitTransitRow(stroke, cellLookups, &coverage[x], &oneByOne[x], 1,
                         ELayerRowKernels::kReference);
      }
      for (int x = 0; x < 300; ++x) {
        ASSERT_EQ(atOnce[x].colour, oneByOne[x].colour) << "run " << run << " cell " << x;
        ASSERT_EQ(atOnce[x].GetSecondWord(), oneByOne[x].GetSecondWord())
            << "run " << run << " cell " << x;
      }
    }
  }
}

// A row that starts and ends inside a register: the cells before the start
// stay, the last ones are finished cell by cell.
TEST(TransitCommitRowTest, RowsOfAnyLengthAndStart) {
  const STransitStroke stroke{0xC0406080u, 150, 20, 0, NormalOver, PlainCurve(1.0f)};
  const std::vector<CPaintCell> cells = VariedCells(40, 7);
  const std::vector<uint16_t> coverage = VariedCoverage(40, 7);
  for (int start = 0; start < 9; ++start) {
    for (const int length : {1, 3, 4, 7, 8, 9, 13, 31}) {
      const std::vector<CPaintCell> row(cells.begin(), cells.begin() + start + length);
      const std::vector<uint16_t> rowCoverage(coverage.begin(), coverage.begin() + start + length);
      ExpectKernelsLayTheReferenceCells(
          stroke, row, rowCoverage, start,
          ("from " + std::to_string(start) + ", " + std::to_string(length) + " cells").c_str());
    }
  }
}

// Every coverage value under the envelope's pieces and their corners, and
// under opacities whose weights leave the 0..256 range or the int range.
TEST(TransitCommitRowTest, EveryCoverageWeighsAsTheScalarWeight) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float huge = 1e30f;
  const struct {
    SCommitWeightSettings settings;
    const char* what;
  } curves[] = {
      {{1.0f, 0, 0, 0, 0, 0, 0}, "plain"},
      {{0.37f, 0, 0, 0, 0, 0, 0}, "plain, part opacity"},
      {{huge, 0, 0, 0, 0, 0, 0}, "plain, huge opacity"},
      {{-1.0f, 0, 0, 0, 0, 0, 0}, "plain, negative opacity"},
      {{nan, 0, 0, 0, 0, 0, 0}, "plain, opacity NaN"},
      {{1.0f, 1, 0.1f, 0.3f, 0.2f, 0.5f, 0.6f}, "envelope"},
      {{0.9f, 1, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f}, "envelope starting half way"},
      {{1.0f, 1, 0.0f, 0.0f, 0.0f, 1.0f, 0.25f}, "envelope without attack or hold"},
      {{1.5f, 1, -0.2f, 1.0f, 0.0f, 0.0f, 0.0f}, "envelope starting below 0"},
      {{1.0f, 1, 0.25f, 0.5f, 0.5f, 0.5f, nan}, "envelope, sustain NaN"},
      // Starts that a coverage value meets exactly lay nothing there.
      {{1.0f, 1, 32768.0f / 65535.0f, 0.5f, 0.1f, 0.3f, 0.5f}, "envelope starting at 32768"},
      {{1.0f, 1, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f}, "envelope starting at full coverage"},
  };
  constexpr int kValues = 65536;
  std::vector<uint16_t> coverage(kValues);
  for (int v = 0; v < kValues; ++v) coverage[v] = static_cast<uint16_t>(v);
  // Opaque paint and a stroke whose every field moves with the weight.
  const std::vector<CPaintCell> cells(kValues, CPaintCell{0xFF102030u, 5000, 0x31, 200});
  for (const auto& c : curves) {
    for (const tColourCombiner combiner : {NormalOver, NormalOpaque}) {
      const STransitStroke stroke{0xFFE0C0A0u, 40, 9, 0, combiner, CommitWeightCurveOf(c.settings)};
      ExpectKernelsLayTheReferenceCells(stroke, cells, coverage, 0, c.what);
    }
  }
}

// Lookups shared by the rows of a commit widen their tables as the rows
// ask; rows that find them made and rows that widen them lay alike.
TEST(TransitCommitRowTest, RowsSharingLookupsLayAlike) {
  const STransitStroke stroke{0xFF20A0E0u, 100, 50, 0, NormalOpaque, PlainCurve(1.0f)};
  for (const ELayerRowKernels kernels : VectorKernels()) {
    CTransitCommitLookups reference(stroke.weights, stroke.colour, true);
    CTransitCommitLookups shared(stroke.weights, stroke.colour, true);
    // Rows of rising, then falling, then scattered coverage.
    for (int row = 0; row < 6; ++row) {
      std::vector<uint16_t> coverage(128);
      for (int x = 0; x < 128; ++x) {
        const int rising = row * 10000 + x * 40;
        coverage[x] = static_cast<uint16_t>(row < 2   ? rising
                                            : row < 4 ? 65535 - rising
                                                      : (x * 7919 + row * 131) & 0xFFFF);
      }
      std::vector<CPaintCell> cells = VariedCells(128, 90 + row);
      std::vector<CPaintCell> expected = cells;
      CommitTransitRow(stroke, reference, coverage.data(), expected.data(), 128,
                       ELayerRowKernels::kReference);
      CommitTransitRow(stroke, shared, coverage.data(), cells.data(), 128, kernels);
      for (int x = 0; x < 128; ++x) {
        ASSERT_EQ(cells[x].colour, expected[x].colour)
            << NameOf(kernels) << " row " << row << " cell " << x;
        ASSERT_EQ(cells[x].GetSecondWord(), expected[x].GetSecondWord())
            << NameOf(kernels) << " row " << row << " cell " << x;
      }
    }
  }
}

}  // namespace
