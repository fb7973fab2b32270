#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tools/base/GrainRowScan.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

struct SScanCase {
  const char* name;
  int count;
  int spread;       // grain values 0..spread
  float scale;      // 100 / radius
  int startLow, startHigh;
};

// The scan takes only the samples far enough beyond the range to move it,
// yet leaves the range where the plain rule leaves it, from an empty range,
// a narrow one and a converged one, on rows of every length around the
// vector widths and runs of 64; also on the part of each row inside the
// dab, and with only the samples below a falloff index counted.
TEST(GrainRowScan, TheScanWidensTheRangeAsThePlainRuleDoes) {
  BuildStrokeFalloffTable();
  const SScanCase cases[] = {
      {"empty range, small dab", 41, 255, 5.0f, 0, 0},
      {"empty range, wide dab", 153, 255, 100.0f / 75.0f, 0, 0},
      {"narrow range", 77, 255, 2.0f, 120, 130},
      // Set from the start, over more than two runs of 64 samples.
      {"narrow range, wide dab", 153, 255, 100.0f / 75.0f, 100, 110},
      {"converged", 64, 255, 2.5f, 0, 255},
      {"strong grain", 90, 65280, 2.2f, 0, 0},
      {"one sample", 1, 255, 50.0f, 0, 0},
      {"three samples", 3, 255, 40.0f, 10, 12},
      {"all zero grain", 37, 0, 5.0f, 0, 0},
      // Zeros leave the range unset, so the sample after them sets it.
      {"grain of zeros and ones", 45, 1, 3.0f, 0, 0},
  };
  std::mt19937 random(11);
  for (const SScanCase& c : cases) {
    std::uniform_int_distribution<int> value(0, c.spread);
    std::uniform_real_distribution<float> offset(-3.0f, 3.0f), rowDistance(0.0f, 100.0f);
    for (int round = 0; round < 200; ++round) {
      std::vector<int> values(static_cast<size_t>(c.count));
      for (int& v : values) v = value(random);
      const float dy = rowDistance(random);
      const int first = 500 + round % 7;
      const SGrainRowScan row{values.data(), c.count, first,
                              static_cast<float>(first) + c.count / 2.0f + offset(random), c.scale,
                              dy * dy};
      SGrainRowScan inside = row;
      auto outside = [&](int column) {
        return GrainFalloffIndex(inside, column) >= kStrokeFalloffEntries;
      };
      while (inside.count > 0 && outside(inside.firstColumn)) {
        ++inside.values;
        ++inside.firstColumn;
        --inside.count;
      }
      while (inside.count > 0 && outside(inside.firstColumn + inside.count - 1)) {
        --inside.count;
      }
      // No sample weighs more than the one nearest the centre could.
      const int nearest = RoundCellValue(inside.dy2);
      inside.weightLimit = nearest < kStrokeFalloffEntries ? StrokeFalloffWeights[nearest] : 0;
      SGrainRowScan nearer = inside;
      nearer.indexEnd = std::uniform_int_distribution<int>(0, kStrokeFalloffEntries)(random);
      for (const SGrainRowScan& scanned : {row, inside, nearer}) {
        SGrainRange reference{c.startLow, c.startHigh};
        ScanGrainRowSampleBySample(scanned, &reference);
        SGrainRange scan{c.startLow, c.startHigh};
        ScanGrainRow(scanned, &scan);
        ASSERT_EQ(scan.low, reference.low) << c.name << " round " << round;
        ASSERT_EQ(scan.high, reference.high) << c.name << " round " << round;
      }
    }
  }
}

// Read from a grain row and scaled on the way, a row widens the range as
// the same row of scaled values does: both signs of strength, with and
// without the shift; grain rows narrower than a load, a load wide, just
// under, at and over 64, and wider; rows starting anywhere in the grain
// row, crossing its end once or many times, and longer than a run of 64.
TEST(GrainRowScan, GrainPixelsScaledOnTheWayGiveTheRangeOfTheirValues) {
  BuildStrokeFalloffTable();
  const SGrainScaling scalings[] = {{0, 256, 8}, {255, -256, 8}, {0, 77, 0}, {255, -300, 0}};
  std::mt19937 random(3);
  std::uniform_real_distribution<float> offset(-3.0f, 3.0f), rowDistance(0.0f, 100.0f);
  for (const SGrainScaling& scaling : scalings) {
    for (const int width : {5, 16, 17, 63, 64, 65, 100, 200}) {
      std::vector<uint8_t> pixels(static_cast<size_t>(width));
      for (int round = 0; round < 100; ++round) {
        for (uint8_t& p : pixels) {
          // Mostly middling grain with rare extremes, so the range moves late.
          const uint32_t v = random();
          p = static_cast<uint8_t>(v % 13 == 0 ? (v & 256 ? 255 : 0) : 90 + (v & 63));
        }
        const int count = 1 + static_cast<int>(random() % 150);
        const int from = static_cast<int>(random() % static_cast<unsigned>(width));
        std::vector<int> values;
        for (int i = 0; i < count; ++i) {
          values.push_back((pixels[static_cast<size_t>((from + i) % width)] - scaling.bias) *
                               scaling.strength >>
                           scaling.shift);
        }
        const float dy = rowDistance(random);
        SGrainRowScan row{values.data(), count, 300, 300.0f + count / 2.0f + offset(random),
                          100.0f / (count / 2.0f + 1.0f), dy * dy};
        for (const SGrainRange start : {SGrainRange{0, 0}, SGrainRange{100, 140}}) {
          SGrainRange reference = start;
          ScanGrainRowSampleBySample(row, &reference);
          SGrainRowScan read = row;
          read.values = nullptr;
          read.pixels = pixels.data();
          read.width = width;
          read.from = from;
          read.scaling = scaling;
          for (const bool plain : {true, false}) {
            SGrainRange range = start;
            if (plain) {
              ScanGrainRowSampleBySample(read, &range);
            } else {
              ScanGrainRow(read, &range);
            }
            ASSERT_EQ(range.low, reference.low) << scaling.strength << " width " << width
                                                << " round " << round << " plain " << plain;
            ASSERT_EQ(range.high, reference.high) << scaling.strength << " width " << width
                                                  << " round " << round << " plain " << plain;
          }
        }
      }
    }
  }
}

// A sample of a weight lies below the index end exactly when the weight
// steps an end by something.
TEST(GrainRowScan, TheRangeCanMoveOnlyWhileAStepRoundsToSomething) {
  BuildStrokeFalloffTable();
  const SGrainRange range{10, 200};
  auto moves = [&](int lowest, int highest, int weight) {
    const auto* at =
        std::find(StrokeFalloffWeights, StrokeFalloffWeights + kStrokeFalloffEntries, weight);
    EXPECT_NE(at, StrokeFalloffWeights + kStrokeFalloffEntries) << weight;
    return at - StrokeFalloffWeights < GrainIndexEndToMove(range, lowest, highest);
  };
  // 55 short of the top: a weight of 2 steps by (110 + 127) >> 8 = 0.
  EXPECT_FALSE(moves(10, 255, 2));
  EXPECT_TRUE(moves(10, 255, 3));
  EXPECT_TRUE(moves(0, 200, 13));
  EXPECT_FALSE(moves(10, 200, 256));
  // Both ends at the extremes: no index at all.
  EXPECT_EQ(GrainIndexEndToMove(range, 10, 200), 0);
}

// How far samples between lowest and highest of weight at most the given
// one could still take the set range's ends, however many (the reasoning
// is GrainHeldFrom's): within reach = ceil(129 / weight) of an extreme.
SGrainRange EndBound(const SGrainRange& range, int lowest, int highest, int weight) {
  if (weight <= 0) return range;
  const int reach = LeastFactorToStep(weight);
  return {std::min(range.low, lowest + reach - 1), std::max(range.high, highest - reach + 1)};
}

// However many samples between the extremes of weight at most w follow,
// neither end of a set range passes the bound, and the extreme sample at
// weight w, taken over and over from where the first gap too small to
// step by begins, takes each end right up to it.
TEST(GrainRowScan, NoSamplesOfABoundedWeightTakeAnEndPastItsBound) {
  std::mt19937 random(3);
  for (const int highest : {255, 65280}) {
    for (int w = 1; w <= 256; ++w) {
      int reach = 1;
      while (((reach * w + 127) >> 8) == 0) ++reach;
      auto greedy = [&](SGrainRange range) {
        for (SGrainRange last{}; last.low != range.low || last.high != range.high;) {
          last = range;
          WidenGrainRange(&range, highest, w);
          WidenGrainRange(&range, 0, w);
        }
        return range;
      };
      const SGrainRange edge{reach, highest - reach};
      const SGrainRange tight = EndBound(edge, 0, highest, w);
      ASSERT_EQ(tight.high, greedy(edge).high) << highest << " " << w;
      ASSERT_EQ(tight.low, greedy(edge).low) << highest << " " << w;
      for (int round = 0; round < 20; ++round) {
        const int a = 1 + static_cast<int>(random() % highest);
        const int b = 1 + static_cast<int>(random() % highest);
        SGrainRange range{std::min(a, b), std::max(a, b)};
        const SGrainRange bound = EndBound(range, 0, highest, w);
        ASSERT_GE(bound.high, greedy(range).high) << highest << " " << w;
        ASSERT_LE(bound.low, greedy(range).low) << highest << " " << w;
        for (int i = 0; i < 2000; ++i) {
          WidenGrainRange(&range, static_cast<int>(random() % (highest + 1)),
                          static_cast<int>(random() % (w + 1)));
        }
        ASSERT_GE(bound.high, range.high) << highest << " " << w;
        ASSERT_LE(bound.low, range.low) << highest << " " << w;
      }
    }
  }
}

// From the held indexes on, and only there, the bound of the weights
// lies within the merged range: merged ranges at, near and far from the
// extremes, on both scales of grain, every index of the falloff and the
// one past it.
TEST(GrainRowScan, TheEndsAreHeldFromTheIndexWhereTheBoundStaysWithinTheMergedRange) {
  BuildStrokeFalloffTable();
  for (const int highest : {255, 65280}) {
    const SGrainRange mergedRanges[] = {
        {0, highest}, {1, highest - 1}, {3, highest - 2}, {40, 200}, {100, 101}, {0, 250}};
    for (const SGrainRange& merged : mergedRanges) {
      const SGrainHeldFrom held = GrainHeldFrom(merged, 0, highest);
      for (int i = 0; i <= kStrokeFalloffEntries; ++i) {
        const int w = i < kStrokeFalloffEntries ? StrokeFalloffWeights[i] : 0;
        const SGrainRange bound = EndBound(merged, 0, highest, w);
        ASSERT_EQ(bound.high <= merged.high, i >= held.high)
            << highest << " " << merged.low << ".." << merged.high << " index " << i;
        ASSERT_EQ(bound.low >= merged.low, i >= held.low)
            << highest << " " << merged.low << ".." << merged.high << " index " << i;
      }
    }
  }
}

}  // namespace

// Each end steps as the plain rule says: toward a sample beyond it by
// (gap x weight + 127) >> 8, and not at all for one on its inner side.
TEST(GrainRowScan, EachEndStepsByTheRoundedShareOfItsGap) {
  for (const int end : {0, 1, 127, 255, 1000, 65280}) {
    for (int gap = -300; gap <= 300; ++gap) {
      const int g = end + gap;
      for (int w = 0; w <= 256; ++w) {
        const int raised = g > end ? end + ((gap * w + 127) >> 8) : end;
        const int lowered = g < end ? end - ((-gap * w + 127) >> 8) : end;
        ASSERT_EQ(RaiseGrainHigh(end, g, w), raised) << end << " " << g << " " << w;
        ASSERT_EQ(LowerGrainLow(end, g, w), lowered) << end << " " << g << " " << w;
      }
    }
  }
}
