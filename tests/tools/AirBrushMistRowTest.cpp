#include "tools/AirBrushMistRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/AirBrushNew.h"

namespace {

const float kR = std::sqrt(39999.0f);

// Both tables with the entry of 0 after the last that a shape's tables
// carry.
std::vector<float> MistTable(float spatter) {
  CAirBrushNew airbrush;
  airbrush.SetProperty(CAirBrushNew::kSpatterId, spatter);
  std::vector<float> table(CAirBrushNew::kMistEntries + 1, 0.0f);
  for (int i = 0; i < CAirBrushNew::kMistEntries; ++i) table[i] = airbrush.GetMist(i);
  return table;
}

std::vector<float> Hardened(const std::vector<float>& table, float hardness) {
  std::vector<float> shaped(table.size(), 0.0f);
  for (int i = 0; i < CAirBrushNew::kMistEntries; ++i) shaped[i] = HardenMist(table[i], hardness);
  return shaped;
}

struct SShapeCase {
  const char* name;
  float half;
  float penColumn;
  float angle;
  float altitude;
  float hardness;
  float amount;
  float spatter;
};

// Every row of the footprint and a few beyond it, the pen between cells,
// upright and tilted, soft and hard.
const SShapeCase kShapes[] = {
    {"upright along a horizontal stroke", 75.0f, 75.3f, 9.424778f, 1.0f, 0.0f, 42240.0f, 0.0f},
    {"upright, diagonal", 20.0f, 20.71f, 7.0685835f, 1.0f, 0.0f, 65535.0f, 0.0f},
    {"tilted the most", 30.0f, 41.5f, 2.1f, 0.375f, 0.0f, 30000.0f, 0.0f},
    {"lying nearly flat", 12.0f, 30.25f, 5.3f, 0.05f, 0.0f, 65535.0f, 0.5f},
    {"half hard", 40.0f, 40.5f, 1.0f, 0.8f, 0.3f, 50000.0f, 0.0f},
    {"hard", 25.0f, 25.0f, 0.4f, 0.6f, 1.0f, 65535.0f, 0.0f},
    {"a small nib", 1.5f, 2.2f, 4.0f, 1.0f, 0.0f, 21845.0f, 0.0f},
    {"upright and half hard", 50.0f, 50.4f, 3.3f, 1.0f, 0.45f, 60000.0f, 0.25f},
    {"upright and hard", 16.0f, 16.5f, 0.9f, 1.0f, 1.0f, 65535.0f, 0.0f},
    {"all but upright", 33.0f, 33.6f, 1.7f, 0.999f, 0.0f, 40000.0f, 0.0f},
    {"the widest nib, upright along a diagonal", 150.0f, 150.37f, 8.639380f, 1.0f, 0.0f,
     42240.0f, 0.0f},
    {"the widest nib, tilted and half hard", 150.0f, 151.2f, 2.6f, 0.7f, 0.4f, 50000.0f, 0.2f},
};

void PrintTo(const SShapeCase& c, std::ostream* os) { *os << c.name; }

constexpr int kTile = 128;

// One row of cells at canvas columns from 0 on, in tiles of 128; a tile
// listed as missing is made, zeroed, only when asked to.
class CRowOfTiles final : public CMistCells {
 public:
  CRowOfTiles(std::vector<uint16_t> row, std::vector<bool> missingTiles)
      : cells(std::move(row)), missing(std::move(missingTiles)) {}
  SMistCell At(int x, int, int create) override {
    const int tile = x / kTile;
    if (missing[tile]) {
      if (!create) return {nullptr, 0};
      missing[tile] = false;
      std::fill_n(cells.begin() + tile * kTile, kTile, uint16_t{0});
    }
    // The tiles have no rows below this one.
    return {cells.data() + x, 0};
  }

  std::vector<uint16_t> cells;
  std::vector<bool> missing;
};

// Cells empty, part covered and full, the row starting at canvas columns
// that put the tiles' edges at other cells, some tiles there and some not
// yet, against the reference amounts added one cell at a time: a missing
// tile is made only where the row has something for it, and the cells
// beside the row stay as they were.
void ExpectTheSprayedRowAddsAsTheReference(const SMistShape& shape, const CMistChords& chords,
                                           int y, int width, const std::vector<int32_t>& reference) {
  for (int left : {0, 5, 120, 133}) {
    const int tiles = (left + width + kTile - 1) / kTile;
    for (bool everyOtherMissing : {false, true}) {
      std::vector<uint16_t> row(tiles * kTile);
      for (int c = 0; c < tiles * kTile; ++c) {
        row[c] = static_cast<uint16_t>((c * 7919) % 3 == 0 ? 65535 : c * 997);
      }
      std::vector<bool> missing(tiles);
      for (int t = 0; t < tiles; ++t) missing[t] = everyOtherMissing && t % 2 == 0;
      CRowOfTiles expected(row, missing);
      int firstExpected = INT_MAX, lastExpected = -1;
      for (int t = 0; t < tiles; ++t) {
        const int from = std::max(t * kTile - left, 0), end = std::min((t + 1) * kTile - left, width);
        if (end <= from) continue;
        const bool any = std::any_of(reference.begin() + from, reference.begin() + end,
                                     [](int32_t a) { return a > 0; });
        if (expected.missing[t] && !any) continue;
        int low = INT_MAX, high = -1;
        AddMistRow(expected.At(left + from, 0, 1).cell, reference.data() + from, end - from, &low, &high);
        if (high >= 0) {
          firstExpected = std::min(firstExpected, left + from + low);
          lastExpected = left + from + high;
        }
      }
      CRowOfTiles sprayed(row, missing);
      int first = INT_MAX, last = -1;
      SprayMistRowsAvx2(shape, chords, shape.penColumn, left, 0, width, y, y + 1, sprayed, &first, &last);
      const auto where = [&] {
        return "row " + std::to_string(y) + " from column " + std::to_string(left) +
               (everyOtherMissing ? " with tiles missing" : "");
      };
      EXPECT_EQ(sprayed.missing, expected.missing) << where();
      for (int t = 0; t < tiles; ++t) {
        if (expected.missing[t]) continue;
        EXPECT_TRUE(std::equal(sprayed.cells.begin() + t * kTile, sprayed.cells.begin() + (t + 1) * kTile,
                               expected.cells.begin() + t * kTile))
            << where() << ", tile " << t;
      }
      EXPECT_EQ(first, firstExpected) << where();
      EXPECT_EQ(last, lastExpected) << where();
    }
  }
}

class MistRowForms : public ::testing::TestWithParam<SShapeCase> {};

TEST_P(MistRowForms, TheFastFormsGiveTheReferencesAmounts) {
  const SShapeCase& c = GetParam();
  const std::vector<float> table = MistTable(c.spatter);
  const std::vector<float> hardened = Hardened(table, c.hardness);
  const SMistShape shape{table.data(),     hardened.data(), kR / c.half, c.penColumn,
                         std::sin(c.angle), std::cos(c.angle), c.altitude, kR,
                         c.hardness,        c.amount};
  const int width = static_cast<int>(std::ceil(2.0f * c.half / std::sqrt(c.altitude))) + 7;
  const CMistChords chords(shape);
  // An upright pen's cells also as a steady stroke reads them, from words.
  std::vector<uint16_t> words(kMistWordRoom);
  SMistShape shapeWithWords = shape;
  if (ProcessorHasAvx2() && c.altitude == 1.0f) {
    ASSERT_TRUE(MistWordsAvx2(hardened.data(), c.amount, words.data()));
    shapeWithWords.words = words.data();
  }
  std::vector<SMistChord> rowChords(2 * width + 1);
  if (ProcessorHasAvx2()) {
    chords.OfRowsAvx2(c.penColumn, shape.scale, -width, width + 1, width, rowChords.data());
  }
  int inside = 0;
  for (int y = -width; y <= width; ++y) {
    const float dy = (c.penColumn - static_cast<float>(y)) * shape.scale;
    std::vector<int32_t> reference(width, INT_MIN), fast(width, INT_MIN), eight(width, INT_MIN);
    MistRowAmounts(shape, dy, 0, width, reference.data());
    const SMistChord chord = MistRow(shape, chords, dy, width, fast.data());
    const bool beyondReach = std::fabs(dy) > chords.RowReach();
    for (int x = 0; x < width; ++x) {
      inside += reference[x] != kOutsideMist;
      if (beyondReach) {
        EXPECT_EQ(reference[x], kOutsideMist) << "beyond the rows' reach at " << x << "," << y;
      }
      if (x < chord.first || x >= chord.end) {
        EXPECT_EQ(reference[x], kOutsideMist) << "beyond the chord at " << x << "," << y;
      } else {
        EXPECT_EQ(fast[x], reference[x]) << x << "," << y;
      }
    }
    if (ProcessorHasAvx2()) {
      MistRowAmountsAvx2(shape, dy, 0, width, eight.data());
      EXPECT_EQ(eight, reference) << "row " << y;
      const SMistChord one = chords.Of(dy, width), four = rowChords[y + width];
      EXPECT_TRUE(one.first == four.first && one.end == four.end) << "the chord of row " << y;
      ExpectTheSprayedRowAddsAsTheReference(shape, chords, y, width, reference);
      if (shapeWithWords.words) {
        ExpectTheSprayedRowAddsAsTheReference(shapeWithWords, chords, y, width, reference);
      }
    }
  }
  EXPECT_GT(inside, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MistRowForms, ::testing::ValuesIn(kShapes),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// Tiles of 128 rows of cells, each row padded beyond its 128 cells, on a
// grid from canvas cell 0,0; a tile listed as missing is made, zeroed,
// only when asked to.
class CTileGrid final : public CMistCells {
 public:
  static constexpr int kPitch = kTile + 3;
  CTileGrid(int across, int down, std::vector<bool> missingTiles)
      : columns(across), missing(std::move(missingTiles)) {
    for (int t = 0; t < across * down; ++t) {
      std::vector<uint16_t> cells(kTile * kPitch);
      for (int c = 0; c < kTile * kPitch; ++c) {
        cells[c] = static_cast<uint16_t>((c * 7919 + t) % 3 == 0 ? 65535 : (c + t) * 997);
      }
      tiles.push_back(std::move(cells));
    }
  }
  SMistCell At(int x, int y, int create) override {
    const int tile = (y / kTile) * columns + x / kTile;
    if (missing[tile]) {
      if (!create) return {nullptr, 0};
      missing[tile] = false;
      std::fill(tiles[tile].begin(), tiles[tile].end(), uint16_t{0});
    }
    return {tiles[tile].data() + (y % kTile) * kPitch + x % kTile, kPitch * sizeof(uint16_t)};
  }

  int columns;
  std::vector<bool> missing;
  std::vector<std::vector<uint16_t>> tiles;
};

// A band whose rows cross from one row of tiles into the next and whose
// columns span several tiles, some missing: sprayed at once it gives the
// cells and changed columns that its rows sprayed one call at a time give,
// the tiles' row pitch followed from one row to the next.
TEST(MistBand, RowsSprayedTogetherAddAsRowsSprayedAlone) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  const std::vector<float> table = MistTable(0.0f);
  const std::vector<float> hardened = Hardened(table, 0.3f);
  const float half = 75.0f;
  const int left = 100, top = 60, width = 150, rows = 160;
  const SMistShape shape{table.data(), hardened.data(), kR / half, 80.4f, std::sin(2.2f),
                         std::cos(2.2f), 0.7f, kR, 0.3f, 50000.0f};
  const CMistChords chords(shape);
  const float penRow = 79.6f;
  for (bool someMissing : {false, true}) {
    std::vector<bool> missing(4);
    for (int t = 0; t < 4; ++t) missing[t] = someMissing && t != 1;
    CTileGrid together(2, 2, missing), alone(2, 2, missing);
    std::vector<int> first(rows, INT_MAX), last(rows, -1), firstAlone(rows, INT_MAX), lastAlone(rows, -1);
    SprayMistRowsAvx2(shape, chords, penRow, left, top, width, 0, rows, together, first.data(),
                      last.data());
    for (int y = 0; y < rows; ++y) {
      SprayMistRowsAvx2(shape, chords, penRow, left, top, width, y, y + 1, alone,
                        firstAlone.data() + y, lastAlone.data() + y);
    }
    const char* where = someMissing ? "with tiles missing" : "with every tile there";
    EXPECT_EQ(together.missing, alone.missing) << where;
    EXPECT_EQ(together.tiles, alone.tiles) << where;
    EXPECT_EQ(first, firstAlone) << where;
    EXPECT_EQ(last, lastAlone) << where;
    EXPECT_NE(std::count(last.begin(), last.end(), -1), rows) << where;
  }
}

// Words hold the amounts up to 65535: an amount that takes a cell to the
// whole 65536 cannot be read from them.
TEST(MistWords, AreRefusedWhereAnEntryTakesTheWhole65536) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::vector<float> table(kMistWordCount, 0.0f);
  table[0] = 1.0f;
  table[17] = 0.5f;
  std::vector<uint16_t> words(kMistWordCount, 7);
  ASSERT_TRUE(MistWordsAvx2(table.data(), 65535.0f, words.data()));
  EXPECT_EQ(words[0], 65535);
  EXPECT_EQ(words[17], 32768);  // 32767.5 to the even one
  EXPECT_EQ(words[kMistWordCount - 1], 0);
  EXPECT_FALSE(MistWordsAvx2(table.data(), 65536.0f, words.data()));
}

// Empty, full and part-covered cells, amounts of nothing, outside, a little
// and the most, in runs that end inside a group of eight.
TEST(MistRowCoverage, TheEightCellFormAddsAsTheReference) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  const uint16_t values[] = {0, 1, 100, 32768, 65000, 65534, 65535};
  const int32_t amounts[] = {kOutsideMist, 0, 1, 2, 300, 32768, 65535, 65536};
  for (int count : {0, 1, 7, 8, 9, 23, 64}) {
    std::vector<uint16_t> cells(count), expected(count);
    std::vector<int32_t> add(count);
    for (int i = 0; i < count; ++i) {
      cells[i] = expected[i] = values[(i * 5 + count) % 7];
      add[i] = amounts[(i * 3 + count / 2) % 8];
    }
    int firstExpected = INT_MAX, lastExpected = -1, first = INT_MAX, last = -1;
    AddMistRow(expected.data(), add.data(), count, &firstExpected, &lastExpected);
    AddMistRowAvx2(cells.data(), add.data(), count, &first, &last);
    EXPECT_EQ(cells, expected) << count;
    EXPECT_EQ(first, firstExpected) << count;
    EXPECT_EQ(last, lastExpected) << count;
  }
}

}  // namespace
