#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "paint/blend/ChunkLightAvx512.h"
#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/blend/LayerRowLabSteps.h"
#include "paint/blend/LayerRowModeSteps.h"
#include "paint/blend/NormalCombiners.h"
#include "paint/blend/PaintLerp.h"
#include "paint/blend/VectorLanesSse42.h"

namespace {

// The vector kernels the processor can run, each to be held against the
// per-pixel combiners.
std::vector<ELayerRowKernels> VectorKernels() {
  std::vector<ELayerRowKernels> kernels{ELayerRowKernels::kSse42};
  if (BestLayerRowKernels() == ELayerRowKernels::kAvx2) kernels.push_back(ELayerRowKernels::kAvx2);
  return kernels;
}

// Every pairing of a base and a top channel value in red and green, the
// blue mixed apart, over rows opaque, clear and partly covered by turns.
struct SRows {
  std::vector<PixelARGB> base;
  std::vector<uint32_t> top;  // stride words a colour
};

SRows MakeRows(int count, int stride, uint32_t seed) {
  std::mt19937 engine(seed);
  SRows rows;
  rows.base.resize(count);
  rows.top.resize(static_cast<size_t>(count) * stride);
  for (int k = 0; k < count; ++k) {
    const uint32_t low = static_cast<uint32_t>(k) & 0xFFu;
    const uint32_t high = (static_cast<uint32_t>(k) >> 8) & 0xFFu;
    // Mostly opaque bases, as a canvas row; clear and partial runs between.
    const uint32_t pick = engine() % 16u;
    const uint32_t baseAlpha = pick < 11 ? 255u : pick < 13 ? 0u : engine() % 256u;
    const uint32_t topPick = engine() % 8u;
    const uint32_t topAlpha = topPick == 0 ? 0u : topPick == 1 ? 255u : engine() % 256u;
    rows.base[k] = baseAlpha << 24 | low << 16 | high << 8 | (engine() & 0xFFu);
    rows.top[static_cast<size_t>(k) * stride] =
        topAlpha << 24 | high << 16 | low << 8 | (engine() & 0xFFu);
    // Greys now and then, which have no hue or saturation to give or keep.
    if (pick == 15) rows.base[k] = baseAlpha << 24 | low * 0x010101u;
    if (topPick == 7) rows.top[static_cast<size_t>(k) * stride] = topAlpha << 24 | high * 0x010101u;
    if (stride == 2) rows.top[static_cast<size_t>(k) * stride + 1] = engine();
  }
  return rows;
}

std::vector<PixelARGB> Blended(const SRows& rows, int mode, uint32_t op, int stride,
                               ELayerRowKernels kernels) {
  std::vector<PixelARGB> row = rows.base;
  BlendLayerRow(mode, op, 77, rows.top.data(), stride, row.data(), static_cast<int>(row.size()),
                kernels);
  return row;
}

// Every vector kernel's row held against the per-pixel combiners', pixel
// by pixel.
void ExpectVectorRowsAsReference(const SRows& rows, int mode, uint32_t op, int stride) {
  const std::vector<PixelARGB> reference =
      Blended(rows, mode, op, stride, ELayerRowKernels::kReference);
  for (ELayerRowKernels kernels : VectorKernels()) {
    const std::vector<PixelARGB> vector = Blended(rows, mode, op, stride, kernels);
    for (size_t i = 0; i < vector.size(); ++i) {
      ASSERT_EQ(vector[i], reference[i])
          << "mode " << mode << " pixel " << i << " op " << op << " stride " << stride
          << " kernels " << static_cast<int>(kernels) << " base " << std::hex << rows.base[i]
          << " top " << rows.top[i * stride];
    }
  }
}

class LayerRowKernelsTest : public ::testing::Test {
 protected:
  void TearDown() override { CurrentNormalCombiner = NormalOpaque; }
};

// Every mode number (and two past the last), at full, half and the least
// opacity, from a row of pixels and from paint cells, over a length that
// leaves a tail for the per-pixel finish.
TEST_F(LayerRowKernelsTest, VectorKernelsGiveTheCombinersResultsBitForBit) {
  constexpr int kCount = 65536 + 13;
  for (int stride : {1, 2}) {
    const SRows rows = MakeRows(kCount, stride, 11u + static_cast<uint32_t>(stride));
    for (int mode = 0; mode < kBlendModeCount + 2; ++mode) {
      for (uint32_t op : {256u, 128u, 1u}) {
        const std::vector<PixelARGB> reference =
            Blended(rows, mode, op, stride, ELayerRowKernels::kReference);
        for (ELayerRowKernels kernels : VectorKernels()) {
          const std::vector<PixelARGB> vector = Blended(rows, mode, op, stride, kernels);
          int first = 0;
          while (first < kCount && vector[first] == reference[first]) ++first;
          ASSERT_EQ(first, kCount)
              << "mode " << mode << " op " << op << " stride " << stride << " kernels "
              << static_cast<int>(kernels) << " base " << std::hex << rows.base[first] << " top "
              << rows.top[static_cast<size_t>(first) * stride];
        }
      }
    }
  }
}

// Colour and luminosity convert whole colours through floats, where a
// faster step is most likely to move a byte: millions of pairs of any two
// colours, over opaque bases as a canvas has them and over partly covered
// ones, each held against the per-pixel combiner. The partly covered bases
// come in runs, so that the registers over the opaque ones take the steps
// for opaque bases, as a register with a partly covered lane does not.
TEST_F(LayerRowKernelsTest, ColourAndLuminosityRowsGiveTheCombinersResultsOverManyColours) {
  constexpr int kCount = (1 << 21) + 5;
  constexpr int kStride = 2;
  std::mt19937 engine(153);
  SRows rows;
  rows.base.resize(kCount);
  rows.top.resize(static_cast<size_t>(kCount) * kStride);
  for (int k = 0; k < kCount; ++k) {
    const uint32_t baseAlpha = k / 48 % 4 == 3 ? engine() % 256u : 255u;
    rows.base[k] = baseAlpha << 24 | (engine() & 0x00FFFFFFu);
    rows.top[static_cast<size_t>(k) * kStride] = engine();
    rows.top[static_cast<size_t>(k) * kStride + 1] = engine();
  }
  for (int mode : {5, 6}) {
    for (uint32_t op : {256u, 77u}) {
      const std::vector<PixelARGB> reference =
          Blended(rows, mode, op, kStride, ELayerRowKernels::kReference);
      for (ELayerRowKernels kernels : VectorKernels()) {
        const std::vector<PixelARGB> vector = Blended(rows, mode, op, kStride, kernels);
        int first = 0;
        while (first < kCount && vector[first] == reference[first]) ++first;
        ASSERT_EQ(first, kCount) << "mode " << mode << " op " << op << " kernels "
                                 << static_cast<int>(kernels) << " base " << std::hex
                                 << rows.base[first] << " top "
                                 << rows.top[static_cast<size_t>(first) * kStride];
      }
    }
  }
}

// The colours where the L*a*b* steps meet their ends: black and white,
// greys (no a or b to give or keep), the saturated primaries and
// secondaries and colours one step inside them, every base against every
// top, at the top alphas that take the known lanes and the mix, over
// opaque, clear and partly covered bases.
TEST_F(LayerRowKernelsTest, ColourAndLuminosityRowsGiveTheCombinersResultsAtTheEdgeColours) {
  const uint32_t colours[] = {0x000000u, 0xFFFFFFu, 0x010101u, 0x808080u, 0xFEFEFEu, 0xFF0000u,
                              0x00FF00u, 0x0000FFu, 0xFFFF00u, 0x00FFFFu, 0xFF00FFu, 0xFE0101u,
                              0x01FE01u, 0x0101FEu, 0xFF0001u, 0x00FF01u, 0x7F0000u, 0x00007Fu};
  const uint32_t topAlphas[] = {0u, 1u, 128u, 254u, 255u};
  const uint32_t baseAlphas[] = {255u, 0u, 128u};
  for (int stride : {1, 2}) {
    SRows rows;
    for (uint32_t baseAlpha : baseAlphas) {
      for (uint32_t topAlpha : topAlphas) {
        for (uint32_t base : colours) {
          for (uint32_t top : colours) {
            rows.base.push_back(baseAlpha << 24 | base);
            rows.top.push_back(topAlpha << 24 | top);
            if (stride == 2) rows.top.push_back(0x12345678u);
          }
        }
      }
    }
    for (int mode : {5, 6}) {
      for (uint32_t op : {256u, 128u}) ExpectVectorRowsAsReference(rows, mode, op, stride);
    }
  }
}

// The row kernels take a linear value's byte from a table of where the
// formula's byte steps up; it must give the formula's byte for every float
// the conversions can make (well inside -128..128), and for finite floats
// beyond.
TEST_F(LayerRowKernelsTest, LightByteTableGivesTheFormulasByteForEveryFloat) {
  using Lanes = SSse42Lanes;
  using Steps = layer_row_steps::SLabSteps<Lanes, false>;
  const auto check = [](uint32_t firstBits, uint32_t endBits, uint32_t stride) {
    for (uint64_t bits = firstBits; bits < endBits; bits += 4 * uint64_t{stride}) {
      const auto lane = [&](int i) {
        return static_cast<int>(std::min<uint64_t>(bits + i * uint64_t{stride}, endBits - 1));
      };
      const Lanes::Floats values =
          _mm_castsi128_ps(_mm_setr_epi32(lane(0), lane(1), lane(2), lane(3)));
      const Lanes::Register wrong =
          _mm_xor_si128(Steps::ByteOfLightByFormula(values), Steps::ByteOfLightByTable(values));
      if (!_mm_testz_si128(wrong, wrong)) return static_cast<uint32_t>(bits);
    }
    return endBits;
  };
  // Every float from 2^-14 to 128, where the bytes step.
  EXPECT_EQ(check(0x38800000u, 0x43000000u, 1), 0x43000000u);
  // Spread over the rest of the finite floats of both signs.
  EXPECT_EQ(check(0u, 0x38800000u, 4093), 0x38800000u);
  EXPECT_EQ(check(0x43000000u, 0x7F800000u, 4093), 0x7F800000u);
  EXPECT_EQ(check(0x80000000u, 0xFF800000u, 4093), 0xFF800000u);
}

// The AVX2 colour rows take a linear value's byte from a polynomial where
// it lies clear of half way between two bytes: every byte it is sure of
// must be the formula's, for every float where the bytes step and spread
// over the rest of the finite floats of both signs.
TEST_F(LayerRowKernelsTest, Avx2LightBytePolynomialGivesTheFormulasByteWhereSure) {
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2";
  EXPECT_EQ(LightBytePolynomialMatchesFormulaAvx2(0x38800000u, 0x43000000u, 1), 0x43000000u);
  EXPECT_EQ(LightBytePolynomialMatchesFormulaAvx2(0u, 0x38800000u, 4093), 0x38800000u);
  EXPECT_EQ(LightBytePolynomialMatchesFormulaAvx2(0x43000000u, 0x7F800000u, 4093), 0x7F800000u);
  EXPECT_EQ(LightBytePolynomialMatchesFormulaAvx2(0x80000000u, 0xFF800000u, 4093), 0xFF800000u);
}

// Where the processor has AVX-512 VBMI the colour rows read a chunk's light
// by byte permutes; the pass must leave what the pixel loop leaves, in
// both modes, from a row of pixels and from paint cells: every byte value
// in every channel of both sides, every pattern of groups of sixteen clear
// tops (left out of the arrays), groups with a few clear tops among them,
// and chunks of any colours.
TEST_F(LayerRowKernelsTest, Avx512ChunkLightIsThePixelLoopsLight) {
  if (!ChunkLightAvx512Usable()) GTEST_SKIP() << "no AVX-512 VBMI";
  constexpr int kPixels = kChunkLightPixels;
  std::mt19937 engine(512);
  for (int stride : {1, 2}) {
    std::vector<uint32_t> top(static_cast<size_t>(kPixels) * stride);
    std::vector<PixelARGB> row(kPixels);
    const auto expectSame = [&](const char* what, int at) {
      EXPECT_TRUE(ChunkLightAvx512MatchesPixelLoop(top.data(), stride, row.data()))
          << what << " " << at << " stride " << stride;
    };
    // The groups' tops other than the clear ones: of any alpha with a few
    // clear among them (0), or all clear but one of alpha lone.
    for (uint32_t lone : {0u, 1u, 128u, 255u}) {
      for (int clearGroups = 0; clearGroups < 16; ++clearGroups) {
        // Odd multipliers visit every byte value once over the four offsets.
        for (uint32_t offset = 0; offset < 256; offset += kPixels) {
          for (int i = 0; i < kPixels; ++i) {
            const uint32_t v = (static_cast<uint32_t>(i) + offset) & 0xFFu;
            const int group = i / 16;
            const bool clear =
                (clearGroups >> group & 1) != 0 || (lone == 0u ? i % 7 == 3 : i % 16 != group * 5);
            const uint32_t alpha = clear ? 0u : lone != 0u ? lone : engine() % 255u + 1u;
            top[static_cast<size_t>(i) * stride] =
                alpha << 24 | v << 16 | (255u - v) << 8 | (v * 37u & 0xFFu);
            row[i] = (engine() & 0xFF000000u) | (v * 91u & 0xFFu) << 16 | v << 8 | (255u - v);
            if (stride == 2) top[static_cast<size_t>(i) * stride + 1] = engine();
          }
          expectSame("clear groups", clearGroups);
        }
      }
    }
    for (int chunk = 0; chunk < 2000; ++chunk) {
      for (uint32_t& word : top) word = engine();
      for (PixelARGB& p : row) p = engine();
      expectSame("chunk", chunk);
    }
  }
}

// Normal over opaque and clear bases takes its own steps: registers of
// clear tops, of opaque tops, of both, and of either mixed with other
// alphas, each pattern starting at every lane of an eight-pixel register so
// that both register widths meet it whole and split, over opaque bases,
// over clear ones, and over both by turns; a base lane 1 and a top lane 1
// (whose linear value is 0) sit among them, and a partly covered base now
// and then sends a register through the general step.
TEST_F(LayerRowKernelsTest, NormalRunsOfClearAndOpaquePaintGiveTheCombinersResults) {
  const std::vector<std::vector<uint32_t>> alphaPatterns = {
      {0}, {255}, {0, 255}, {0, 0, 0, 77}, {255, 255, 1, 255}, {254, 1, 128}, {0, 255, 200, 3}};
  for (int stride : {1, 2}) {
    std::mt19937 engine(41);
    SRows rows;
    for (const std::vector<uint32_t>& pattern : alphaPatterns) {
      for (int shift = 0; shift < 8; ++shift) {
        for (int i = 0; i < 24; ++i) {
          const uint32_t alpha = pattern[static_cast<size_t>(i + shift) % pattern.size()];
          const uint32_t channel = i % 5 == 0 ? 1u : engine() & 0xFFu;
          const uint32_t pick = engine() % 64u;
          const uint32_t baseAlpha = pick == 0 ? 0x80u : pick < 8 ? 0u : 0xFFu;
          rows.base.push_back(baseAlpha << 24 | channel << 8 | (engine() & 0x00FF00FFu));
          rows.top.push_back(alpha << 24 | (i % 7 == 0 ? 0x010101u : engine() & 0x00FFFFFFu));
          if (stride == 2) rows.top.push_back(engine());
        }
      }
    }
    // A run over a clear row, as a group's first member lays it.
    for (int i = 0; i < 64; ++i) {
      rows.base.push_back(i % 9 == 0 ? 0xFF000001u : 0u);
      rows.top.push_back(static_cast<uint32_t>(i * 37 % 256) << 24 | 0x00336699u);
      if (stride == 2) rows.top.push_back(engine());
    }
    for (uint32_t op : {256u, 255u, 128u}) ExpectVectorRowsAsReference(rows, 0, op, stride);
  }
}

// Strokes as a layer has them: runs of clear, opaque and partly covering
// paint by turns, some as long as several registers and some starting
// inside one, over an opaque canvas with now and then a clear or partly
// covered base, in every mode: whole registers of clear tops or of known
// lanes are passed by or laid without the mix.
TEST_F(LayerRowKernelsTest, StrokeRunsGiveTheCombinersResultsInEveryMode) {
  const int runLengths[] = {48, 16, 5, 33, 64, 7};
  for (int stride : {1, 2}) {
    std::mt19937 engine(97);
    SRows rows;
    for (int turn = 0; turn < 60; ++turn) {
      const int length = runLengths[turn % 6];
      for (int i = 0; i < length; ++i) {
        const uint32_t alpha = turn % 3 == 0 ? 0u : turn % 3 == 1 ? 255u : engine() % 256u;
        const uint32_t pick = engine() % 32u;
        const uint32_t baseAlpha = turn % 10 == 9 ? (pick < 8 ? 0u : engine() % 256u) : 255u;
        rows.base.push_back(baseAlpha << 24 | (engine() & 0x00FFFFFFu));
        rows.top.push_back(alpha << 24 | (engine() & 0x00FFFFFFu));
        if (stride == 2) rows.top.push_back(engine());
      }
    }
    for (int mode = 0; mode < kBlendModeCount; ++mode) {
      for (uint32_t op : {256u, 128u}) ExpectVectorRowsAsReference(rows, mode, op, stride);
    }
  }
}

// The vector steps toward a value round the floor of the signed product;
// a step down must still round its size as the scalar steps do, also where
// the product lies exactly half way (a distance of -256 at alpha 128).
TEST_F(LayerRowKernelsTest, VectorStepsTowardRoundAsTheScalarSteps) {
  using Lanes = SSse42Lanes;
  const auto lanesOf = [](Lanes::Register r) {
    alignas(16) uint32_t lanes[4];
    Lanes::Store(lanes, r);
    return std::vector<uint32_t>(lanes, lanes + 4);
  };
  for (int alpha = 0; alpha < 256; ++alpha) {
    const uint32_t weight = static_cast<uint32_t>(alpha) * 257u;
    for (int distance = -4095; distance <= 4095; distance += 4) {
      uint32_t from[4], to[4];
      for (int i = 0; i < 4; ++i) {
        const int d = std::min(distance + i, 4095);
        from[i] = static_cast<uint32_t>(d < 0 ? -d : 4095 - d);
        to[i] = static_cast<uint32_t>(static_cast<int>(from[i]) + d);
      }
      const std::vector<uint32_t> stepped = lanesOf(layer_row_steps::Lerp16<Lanes>(
          Lanes::Load(from), Lanes::Load(to), Lanes::Set(static_cast<int>(weight))));
      for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(stepped[i], Lerp16(from[i], to[i], weight))
            << "from " << from[i] << " to " << to[i] << " alpha " << alpha;
      }
    }
  }
  for (uint32_t weight : {0u, 1u, 2u, 64u, 127u, 128u, 129u, 200u, 255u, 256u}) {
    for (uint32_t from = 0; from < 256; ++from) {
      for (uint32_t to = 0; to < 256; to += 4) {
        const uint32_t targets[4] = {to, to + 1, to + 2, to + 3};
        const uint32_t froms[4] = {from, from, from, from};
        const std::vector<uint32_t> stepped = lanesOf(layer_row_steps::LerpTruncated<Lanes>(
            Lanes::Load(froms), Lanes::Load(targets), Lanes::Set(static_cast<int>(weight))));
        for (int i = 0; i < 4; ++i) {
          ASSERT_EQ(stepped[i], LerpTruncated(from, targets[i], weight))
              << "from " << from << " to " << targets[i] << " weight " << weight;
        }
      }
    }
  }
}

// The AVX2 steps compute toLinear and fromLinear; every entry of both must
// come out as the table holds it.
TEST_F(LayerRowKernelsTest, Avx2FormulaGivesEveryGammaEntry) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2";
  EXPECT_TRUE(GammaFormulaMatchesTableAvx2());
  EXPECT_EQ(BestLayerRowKernels(), ELayerRowKernels::kAvx2);
}

// The AVX2 Normal mix steps in 16-bit lanes; every step size at every
// weight must round as Lerp16 does.
TEST_F(LayerRowKernelsTest, Avx2HalfWordStepsRoundAsLerp16) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2";
  EXPECT_TRUE(HalfWordStepMatchesLerp16Avx2());
}

// The AVX2 L*a*b* steps divide by the reciprocal and a fused correction;
// every quotient they take must be the division's, for every float from
// 2^-63 to 4. The steps divide values well inside -2..2, and none nearer 0
// than 2^-40 but 0 itself (whose quotient is 0 either way): sums of the
// light of bytes, and differences of values that the steps round to
// multiples of 2^-26 (the quotients of tinier ones round apart).
TEST_F(LayerRowKernelsTest, Avx2QuotientsAreTheDivisionsForEveryFloat) {
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2";
  for (float divisor : layer_row_steps::kLabDivisors) {
    EXPECT_TRUE(QuotientMatchesDivisionAvx2(divisor, 0x20000000u, 0x40800000u)) << divisor;
  }
}

// Runs laid at once give each run what BlendLayerRow gives it alone, the
// dissolve seeds going by the row's column: runs of odd lengths, runs that
// start inside a register, a gap between runs, runs of whole registers,
// and tops that lie elsewhere than their columns.
TEST_F(LayerRowKernelsTest, RunsLaidAtOnceGiveWhatEachRunGivesAlone) {
  constexpr int kStride = 2;
  const SRows rows = MakeRows(700, kStride, 29);
  const auto topAt = [&](int i) { return rows.top.data() + static_cast<ptrdiff_t>(i) * kStride; };
  const std::vector<SLayerRowRun> runs = {
      {topAt(400), 3, 125}, {topAt(0), 128, 128}, {topAt(200), 263, 7}, {topAt(520), 270, 160}};
  std::vector<ELayerRowKernels> kernels = VectorKernels();
  kernels.push_back(ELayerRowKernels::kReference);
  for (int mode : {0, 3, 7, 9, 27}) {
    for (uint32_t op : {256u, 128u}) {
      for (ELayerRowKernels k : kernels) {
        std::vector<PixelARGB> alone(rows.base.begin(), rows.base.begin() + 440);
        std::vector<PixelARGB> atOnce = alone;
        for (const SLayerRowRun& run : runs) {
          BlendLayerRow(mode, op, 900u + static_cast<uint32_t>(run.start), run.top, kStride,
                        alone.data() + run.start, run.count, k);
        }
        BlendLayerRuns(mode, op, 900u, runs.data(), static_cast<int>(runs.size()), kStride,
                       atOnce.data(), k);
        ASSERT_EQ(atOnce, alone) << "mode " << mode << " op " << op << " kernels "
                                 << static_cast<int>(k);
      }
    }
  }
}

TEST_F(LayerRowKernelsTest, RowEndsWithNormalOverAsTheCurrentCombiner) {
  CurrentNormalCombiner = NormalCopy;
  PixelARGB pixel = 0xFF102030u;
  const uint32_t top = 0x80C0C0C0u;
  BlendLayerRow(7, 256, 0, &top, 1, &pixel, 1);
  EXPECT_EQ(CurrentNormalCombiner, &NormalOver);
}

// Short runs lie wholly in the per-pixel finish, and a clear top leaves
// the row whatever lies below.
TEST_F(LayerRowKernelsTest, ShortRunsAndClearTopsLeaveWhatTheyMust) {
  for (ELayerRowKernels kernels : VectorKernels()) {
    std::vector<PixelARGB> row(11, 0x40112233u);
    const std::vector<uint32_t> clear(11, 0x00FFFFFFu);
    BlendLayerRow(0, 256, 0, clear.data(), 1, row.data(), 11, kernels);
    EXPECT_EQ(row, std::vector<PixelARGB>(11, 0x40112233u));
    const std::vector<uint32_t> red(3, 0xFFFF0000u);
    BlendLayerRow(0, 256, 0, red.data(), 1, row.data(), 3, kernels);
    EXPECT_EQ(row[2], 0xFFFF0000u);
    EXPECT_EQ(row[3], 0x40112233u);
  }
}

}  // namespace
