// The halving's boxes four at a time against the one-box form, on rows of
// boxes of one alpha each (clear ones with colour left over, translucent,
// opaque, the largest values a cell holds, every count of wet cells) with
// boxes of several alphas among them, from any box and to any end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/cells/PaintCellBoxHalves.h"

namespace {

struct SHalvedRow {
  std::vector<CPaintCell> upper, lower;
};

// count boxes of random bytes, box j of the alpha alphaOf(j) (negative: a
// random alpha for each of its cells).
template <class AlphaOf>
SHalvedRow RowOfBoxes(int count, uint32_t seed, AlphaOf alphaOf) {
  std::mt19937 engine(seed);
  SHalvedRow row;
  for (std::vector<CPaintCell>* cells : {&row.upper, &row.lower}) {
    for (int k = 0; k < 2 * count; ++k) {
      const int alpha = alphaOf(k / 2);
      const uint32_t cellAlpha = alpha < 0 ? engine() & 0xFFu : static_cast<uint32_t>(alpha);
      cells->push_back({cellAlpha << 24 | (static_cast<uint32_t>(engine()) & 0x00FFFFFFu),
                        static_cast<uint16_t>(engine()), static_cast<uint8_t>(engine()),
                        static_cast<uint8_t>(engine())});
    }
  }
  return row;
}

// Runs the four-box form from `from` and holds every box it wrote to
// HalvedBox; returns where it stopped.
int ExpectHalvedAsOneByOne(const SHalvedRow& row, int from, const char* what) {
  const int count = static_cast<int>(row.upper.size() / 2);
  std::vector<CPaintCell> out(static_cast<size_t>(count),
                              CPaintCell{0x12345678u, 0x9ABC, 0xDE, 0xF0});
  const int stop =
      HalveBoxesOfOneAlphaAvx2(row.upper.data(), row.lower.data(), from, count, out.data());
  for (int j = from; j < stop; ++j) {
    const CPaintCell want = HalvedBox(row.upper.data() + 2 * j, row.lower.data() + 2 * j);
    if (std::memcmp(&want, &out[static_cast<size_t>(j)], sizeof(CPaintCell)) != 0) {
      ADD_FAILURE() << what << ": box " << j << " of " << count << " from " << from;
      break;
    }
  }
  for (int j = stop; j < count; ++j)
    EXPECT_EQ(out[static_cast<size_t>(j)].colour, 0x12345678u)
        << what << ": box " << j << " written";
  return stop;
}

class PaintCellBoxHalvesTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  }
};

TEST_F(PaintCellBoxHalvesTest, BoxesOfOneAlphaMatchTheOneBoxForm) {
  constexpr int kBoxes = 39;
  const struct {
    const char* what;
    int alpha;
  } alphas[] = {{"clear", 0}, {"faint", 1}, {"translucent", 0x80}, {"opaque", 0xFF}};
  for (const auto& one : alphas) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
      const SHalvedRow row = RowOfBoxes(kBoxes, seed, [&](int) { return one.alpha; });
      for (const int from : {0, 1, 3, 6}) {
        // A whole number of fours from `from`, the rest left to the caller.
        EXPECT_EQ(ExpectHalvedAsOneByOne(row, from, one.what), kBoxes - (kBoxes - from) % 4)
            << one.what;
      }
    }
  }
  // A different alpha in every box, and the largest bytes a cell holds.
  ExpectHalvedAsOneByOne(RowOfBoxes(kBoxes, 4, [](int j) { return (j * 77) & 0xFF; }), 0,
                         "mixed boxes");
  SHalvedRow full = RowOfBoxes(8, 5, [](int) { return 0xFF; });
  for (auto* cells : {&full.upper, &full.lower})
    for (CPaintCell& cell : *cells) cell = {0xFFFFFFFFu, 0xFFFF, 0xFF, 0xFF};
  EXPECT_EQ(ExpectHalvedAsOneByOne(full, 0, "largest"), 8);
}

// Every count of wet cells in a box, at every place in a group of four.
TEST_F(PaintCellBoxHalvesTest, WetCellsCountAsTheOneBoxFormCountsThem) {
  SHalvedRow row = RowOfBoxes(64, 6, [](int j) { return j % 3 ? 0xFF : 0x40; });
  for (int j = 0; j < 64; ++j) {
    const int wet = j % 5;
    CPaintCell* cells[] = {&row.upper[2 * j], &row.upper[2 * j + 1], &row.lower[2 * j],
                           &row.lower[2 * j + 1]};
    for (int k = 0; k < 4; ++k) cells[k]->SetWet(k < wet ? 1 : 0);
  }
  EXPECT_EQ(ExpectHalvedAsOneByOne(row, 0, "wet"), 64);
}

// A box of several alphas stops the four-box form before its group, and
// only there.
TEST_F(PaintCellBoxHalvesTest, ABoxOfSeveralAlphasStopsBeforeItsFour) {
  constexpr int kBoxes = 22;
  for (int mixed = 0; mixed < kBoxes; ++mixed) {
    for (const int from : {0, 2}) {
      SHalvedRow row = RowOfBoxes(kBoxes, 7, [](int) { return 0xC0; });
      // One cell of the box, a different one each time, of another alpha.
      CPaintCell& odd =
          (mixed % 2 ? row.lower : row.upper)[static_cast<size_t>(2 * mixed + mixed / 2 % 2)];
      odd.colour ^= 0x01000000u;
      const int end = kBoxes - (kBoxes - from) % 4;
      int expected = end;
      if (mixed >= from && mixed < end) expected = from + (mixed - from) / 4 * 4;
      EXPECT_EQ(ExpectHalvedAsOneByOne(row, from, "several alphas"), expected)
          << "box " << mixed << " from " << from;
    }
  }
}

}  // namespace
