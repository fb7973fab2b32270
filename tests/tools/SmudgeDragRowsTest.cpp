// The drag pass's runs in lanes against its cell-by-cell walk: the pick-up
// in each of its lane forms and the lay-down of seeded runs of every length
// up to a few lanes, with carry cells that hold nothing, cells alike, runs
// of paint the carry holds already, a run with no tile behind,
// runs of paint throughout and of opaque paint, weights about the least
// that moves a cell, cells outside the disc and a layer that keeps its
// transparency, every pair of alphas at the rim; and the chord's falloffs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintCellLerp.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeChordFalloffs.h"
#include "tools/SmudgeDragRows.h"
#include "tools/base/KeptAlpha.h"

namespace {

uint64_t Bits(const CPaintCell& c) {
  return uint64_t{c.colour} | (uint64_t{c.GetSecondWord()} << 32);
}

// What the runs hold: any paint, carry cells that hold nothing among it
// and bare cells; paint in every cell; opaque paint in every cell; opaque
// paint but where the carry holds nothing, over bare cells, so that the
// cells that change are opaque among others that are not; paint the carry
// holds already, but now and then a cell.
enum class ERuns { kAny, kPaint, kOpaque, kOpaqueBesideEmpty, kCarried };

CPaintCell SeededCell(std::mt19937& seed, ERuns kind) {
  static constexpr uint32_t kAlphas[] = {0, 1, 128, 254, 255};
  const uint32_t pick = seed() % 8;
  uint32_t alpha = pick < 5 ? kAlphas[pick] : seed() & 0xFFu;
  if (kind == ERuns::kPaint) alpha = std::max(alpha, 1u);
  if (kind == ERuns::kOpaque || kind == ERuns::kOpaqueBesideEmpty) alpha = 255;
  return CPaintCell{static_cast<uint32_t>(alpha << 24 | (seed() & 0xFFFFFFu)),
                    static_cast<uint16_t>(seed()), static_cast<uint8_t>(seed()),
                    static_cast<uint8_t>(seed())};
}

// A run and the cells it meets: now and then nothing carried, or the very
// paint of the other side.
struct SRuns {
  std::vector<CPaintCell> moved, other;
};
SRuns SeededRuns(std::mt19937& seed, int count, ERuns kind) {
  SRuns runs;
  for (int i = 0; i < count; ++i) {
    runs.other.push_back(SeededCell(seed, kind));
    const uint32_t pick = seed() % 6;
    const bool empty = pick == 0 && (kind == ERuns::kAny || kind == ERuns::kOpaqueBesideEmpty);
    if (empty && kind == ERuns::kOpaqueBesideEmpty) runs.other.back().colour &= 0xFFFFFFu;
    const bool carried = pick == 1 || (kind == ERuns::kCarried && seed() % 40 != 0);
    runs.moved.push_back(empty     ? smudge::kEmptyCarry
                         : carried ? runs.other.back()
                                   : SeededCell(seed, kind));
  }
  return runs;
}

void Lerp(CPaintCell& cell, const CPaintCell& toward, float amount) {
  paint_cell_lerp::LerpCellsWith(cell, toward, amount, paint_cell_lerp::SharesOf,
                                 paint_cell_lerp::PlainRgb);
}

// The runs' lane forms, each where the processor has what it needs.
struct SRunForm {
  const char* name;
  bool (*runs)();
  void (*pickUp)(CPaintCell* carried, const CPaintCell* behind, int count, float amount);
  smudge::SChangedRun (*layDown)(CPaintCell* cells, const CPaintCell* carried,
                                 const float* falloffs, int count, float strength,
                                 const smudge::SKeptAlpha& kept);
};
void PrintTo(const SRunForm& form, std::ostream* out) { *out << form.name; }
bool HasAvx2AndFma() { return ProcessorHasAvx2() && __builtin_cpu_supports("fma"); }
bool HasAvx512() { return HasAvx2AndFma() && ProcessorHasAvx512(); }

class SmudgeDragRunFormsTest : public ::testing::TestWithParam<SRunForm> {};

TEST_P(SmudgeDragRunFormsTest, PickUpRunsGiveTheCellByCellCarry) {
  const SRunForm& form = GetParam();
  if (!form.runs()) GTEST_SKIP() << "not on this processor";
  std::mt19937 seed(106);
  for (const ERuns kind :
       {ERuns::kAny, ERuns::kPaint, ERuns::kOpaque, ERuns::kOpaqueBesideEmpty, ERuns::kCarried}) {
    for (float amount : {0.8f, 0.0f, 1.0f, 0.37f}) {
      // Every length of a few rounds, and a tile's row.
      for (int count = 1; count <= 129; count = count < 40 ? count + 1 : count + 89) {
        for (bool tiled : {true, false}) {
          SRuns runs = SeededRuns(seed, count, kind);
          if (!tiled) {
            for (CPaintCell& cell : runs.other) cell = CPaintCell{};
          }
          std::vector<CPaintCell> expected = runs.moved;
          for (int i = 0; i < count; ++i) {
            if (smudge::IsEmptyCarry(expected[i])) {
              expected[i] = runs.other[i];
            } else if (!smudge::SameCell(expected[i], runs.other[i])) {
              Lerp(expected[i], runs.other[i], amount);
            }
          }
          form.pickUp(runs.moved.data(), tiled ? runs.other.data() : nullptr, count, amount);
          for (int i = 0; i < count; ++i) {
            ASSERT_EQ(Bits(runs.moved[i]), Bits(expected[i]))
                << "runs " << static_cast<int>(kind) << " amount " << amount << " run " << count
                << " cell " << i << (tiled ? "" : " bare");
          }
        }
      }
    }
  }
}

TEST_P(SmudgeDragRunFormsTest, LayDownRunsGiveTheCellByCellCells) {
  const SRunForm& form = GetParam();
  if (!form.runs()) GTEST_SKIP() << "not on this processor";
  std::mt19937 seed(107);
  for (const bool keeps : {false, true}) {
    smudge::SKeptAlpha kept{{}, nullptr};
    kept.on = keeps;
    kept.paper = 0xF0E8D0u;
    for (const ERuns kind :
         {ERuns::kAny, ERuns::kPaint, ERuns::kOpaque, ERuns::kOpaqueBesideEmpty}) {
      for (float strength : {0.25f, 0.94f, 3.0f}) {
        // Weights of half a 256th and about it, as at a large nib's rim.
        const float rim = 0.5f / 256.0f / strength;
        for (int count = 1; count <= 40; ++count) {
          SRuns runs = SeededRuns(seed, count, kind);
          std::vector<float> falloffs;
          // Now and then a run weighs little throughout.
          const bool atRim = seed() % 3 == 0;
          for (int i = 0; i < count; ++i) {
            const uint32_t pick = seed() % (atRim ? 4 : 7);
            falloffs.push_back(pick == 0   ? rim
                               : pick == 1 ? std::nextafter(rim, 1.0f)
                               : pick == 2 ? rim * static_cast<float>(seed() % 1000) / 1000.0f
                               : pick == 3 ? rim * 1.01f
                               : pick == 4 ? smudge::kOutsideDisc
                               : pick == 5 ? 0.0f
                                           : static_cast<float>(seed() % 10001) / 10000.0f);
          }
          // The carry is the run that stays; the layer's cells move.
          std::vector<CPaintCell> cells = runs.other, expected = runs.other;
          int first = -1, last = -1;
          for (int i = 0; i < count; ++i) {
            if (std::isnan(falloffs[i])) continue;
            const float w = std::min(1.0f, falloffs[i] * strength);
            const CPaintCell& from = runs.moved[i];
            if (!(w > 0.0f) || smudge::IsEmptyCarry(from) || smudge::SameCell(expected[i], from))
              continue;
            const uint32_t a0 = expected[i].colour >> 24;
            Lerp(expected[i], from, w);
            kept.Apply(&expected[i], a0);
            if (first < 0) first = i;
            last = i;
          }
          const smudge::SChangedRun changed =
              form.layDown(cells.data(), runs.moved.data(), falloffs.data(), count, strength, kept);
          EXPECT_EQ(changed.first, first) << count;
          EXPECT_EQ(changed.last, last) << count;
          for (int i = 0; i < count; ++i) {
            ASSERT_EQ(Bits(cells[i]), Bits(expected[i]))
                << "runs " << static_cast<int>(kind) << " strength " << strength << " run " << count
                << " cell " << i << (keeps ? " kept" : "");
          }
        }
      }
    }
  }
}

// At the rim, where the weights lie about half a 256th, every pair of
// alphas: the lanes leave a cell as it is only where the cell-by-cell move
// would.
TEST_P(SmudgeDragRunFormsTest, LayDownRunsAtTheRimGiveTheCellByCellCellsForEveryPairOfAlphas) {
  const SRunForm& form = GetParam();
  if (!form.runs()) GTEST_SKIP() << "not on this processor";
  std::mt19937 seed(108);
  constexpr float kRim = 1.0f / 512.0f;
  for (const float weight :
       {kRim, std::nextafter(kRim, 0.0f), std::nextafter(kRim, 1.0f), kRim / 4.0f}) {
    for (const bool keeps : {false, true}) {
      smudge::SKeptAlpha kept{{}, nullptr};
      kept.on = keeps;
      kept.paper = 0xF0E8D0u;
      for (uint32_t towardAlpha = 0; towardAlpha < 256; ++towardAlpha) {
        // One cell of each alpha, in a run that ends in a part of an eight.
        const int count = 256 - static_cast<int>(towardAlpha % 5);
        std::vector<CPaintCell> cells, carried;
        for (int i = 0; i < count; ++i) {
          CPaintCell cell = SeededCell(seed, ERuns::kAny);
          cell.colour = static_cast<uint32_t>(i) << 24 | (cell.colour & 0xFFFFFFu);
          CPaintCell toward = SeededCell(seed, ERuns::kAny);
          toward.colour = towardAlpha << 24 | (toward.colour & 0xFFFFFFu);
          cells.push_back(cell);
          carried.push_back(toward);
        }
        std::vector<CPaintCell> expected = cells;
        for (int i = 0; i < count; ++i) {
          const uint32_t a0 = expected[i].colour >> 24;
          Lerp(expected[i], carried[i], weight);
          kept.Apply(&expected[i], a0);
        }
        const std::vector<float> falloffs(static_cast<size_t>(count), weight);
        form.layDown(cells.data(), carried.data(), falloffs.data(), count, 1.0f, kept);
        for (int i = 0; i < count; ++i) {
          ASSERT_EQ(Bits(cells[i]), Bits(expected[i]))
              << "weight " << weight << " alphas " << i << " toward " << towardAlpha
              << (keeps ? " kept" : "");
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lanes, SmudgeDragRunFormsTest,
    ::testing::Values(
        SRunForm{"Avx2", HasAvx2AndFma, smudge::DragPickUpRunAvx2, smudge::DragLayDownRunAvx2},
        SRunForm{"Avx512", HasAvx512, smudge::DragPickUpRunAvx512, smudge::DragLayDownRunAvx512}),
    [](const ::testing::TestParamInfo<SRunForm>& info) { return std::string(info.param.name); });

TEST(SmudgeDragRowsTest, ChordFalloffsInLanesAreTheChordsFalloffs) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  BuildStrokeFalloffTable();
  struct SDisc {
    float centre, radius, dy;
  };
  for (const SDisc& disc : {SDisc{40.3f, 20.0f, 0.1f}, SDisc{100.5f, 75.0f, -0.93f},
                            SDisc{7.25f, 2.235f, 0.0f}, SDisc{3.0f, 150.0f, 0.999f}}) {
    const int left = 0, right = 400;
    const smudge::SChord chord = smudge::DiscChord(disc.centre, disc.radius, disc.dy, left, right);
    std::vector<float> plain(right + 7), lanes(right + 7);
    smudge::ChordFalloffs(plain.data(), chord, left, disc.centre, disc.radius, disc.dy);
    smudge::ChordFalloffsInLanes(lanes.data(), chord, left, disc.centre, disc.radius, disc.dy);
    for (int x = chord.first; x < chord.end; ++x) {
      if (std::isnan(plain[x])) {
        EXPECT_TRUE(std::isnan(lanes[x])) << x;
      } else {
        EXPECT_EQ(lanes[x], plain[x]) << "centre " << disc.centre << " column " << x;
      }
    }
  }
}

}  // namespace
