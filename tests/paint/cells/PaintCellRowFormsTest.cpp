// The resampler, the transforms and the cell sampler read and write whole
// rows and run in bands over the job group; each is held here, cell for
// cell, to the plain per-cell form that looks every cell up on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/LayerXFormState.h"
#include "paint/cells/PaintCellBilerpPasses.h"
#include "paint/cells/PaintCellBoxLanes.h"
#include "paint/cells/PaintCellBoxSum.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/ResampleGeometry.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

using namespace resample_geometry;

// Pseudo-random paint (any alpha, transparent cells with colour among
// them, wet and shine), leaving every third tile column missing. With
// `alpha` every cell takes that alpha instead, as most of a picture's
// neighbours share theirs.
void Paint(CPaintCellMap& map, int width, int height, uint32_t seed, uint32_t alpha = 0) {
  std::mt19937 engine(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((x >> 7) % 3 == 1) continue;
      const uint32_t roll = engine();
      const uint32_t random = roll % 4 == 0 ? 0u : roll % 4 == 1 ? 255u : (roll >> 8) & 0xFFu;
      const uint32_t cellAlpha = alpha ? alpha : random;
      PutCell(map, x, y,
              {cellAlpha << 24 | static_cast<uint32_t>(engine() & 0x00FFFFFFu),
               static_cast<uint16_t>(engine()), static_cast<uint8_t>(engine()),
               static_cast<uint8_t>(engine())});
    }
  }
}

// Opaque paint with patches of one translucent alpha and of nothing at
// all, whose edges fall anywhere in a run of four cells: most cells then
// have one alpha around them, and the others lie beside them.
void PaintPatches(CPaintCellMap& map, int width, int height, uint32_t seed) {
  std::mt19937 engine(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int patch = (x / 7 + y / 5) % 5;
      if (patch == 4) continue;
      const uint32_t alpha = patch == 2 ? 0x80u : 0xFFu;
      PutCell(map, x, y,
              {alpha << 24 | static_cast<uint32_t>(engine() & 0x00FFFFFFu),
               static_cast<uint16_t>(engine()), static_cast<uint8_t>(engine() & (patch ? 0xFF : 0)),
               static_cast<uint8_t>(engine())});
    }
  }
}

std::vector<CPaintCell> Cells(CPaintCellMap& map) {
  const tCRect bounds = map.GetBounds();
  std::vector<CPaintCell> cells;
  for (int y = 0; y < bounds.bottom; ++y) {
    for (int x = 0; x < bounds.right; ++x) {
      const CPaintCell* cell = CellAt(map, x, y);
      cells.push_back(cell ? *cell : CPaintCell{});
    }
  }
  return cells;
}

void ExpectSameCells(CPaintCellMap& expected, CPaintCellMap& actual, const char* what) {
  const std::vector<CPaintCell> want = Cells(expected);
  const std::vector<CPaintCell> got = Cells(actual);
  ASSERT_EQ(want.size(), got.size()) << what;
  const int width = expected.GetBounds().right;
  for (size_t i = 0; i < want.size(); ++i) {
    if (std::memcmp(&want[i], &got[i], sizeof(CPaintCell)) == 0) continue;
    ADD_FAILURE() << what << ": first difference at " << i % width << ", " << i / width;
    return;
  }
}

// The job group's worker count for a test's scope: 1 runs on the calling
// thread, more splits into bands.
class CWorkers {
 public:
  explicit CWorkers(int count) : m_saved(ProcessorCount) { ProcessorCount = count; }
  ~CWorkers() { ProcessorCount = m_saved; }

 private:
  int m_saved;
};

const CPaintCell& Peeked(CPaintCellNav& nav, int64_t x, int64_t y) {
  static const CPaintCell empty{};
  const CPaintCell* cell = nav.PeekCell(static_cast<int>(x), static_cast<int>(y));
  return cell ? *cell : empty;
}

// The per-cell resampler.
void ResampleCellByCell(CPaintCellNav& to, CPaintCellNav& source, int linear) {
  const int sw = source.GetWidth(), sh = source.GetHeight();
  const int width = to.GetWidth(), height = to.GetHeight();
  const int64_t sx = Step(sw, width), sy = Step(sh, height);
  for (int i = 0; i < height; ++i) {
    to.Seek(0, i, 0);
    for (int j = 0; j < width; ++j) {
      if (UsesBoxes(sx, sy)) {
        const SSpan rows = BoxSpan(sy, i, sh), columns = BoxSpan(sx, j, sw);
        SPaintCellBoxSum sum;
        for (int64_t y = rows.begin; y < rows.end; ++y)
          for (int64_t x = columns.begin; x < columns.end; ++x) sum.Add(Peeked(source, x, y));
        to.WriteCell(sum.Average(
            static_cast<uint64_t>((rows.end - rows.begin) * (columns.end - columns.begin))));
        continue;
      }
      const auto weight = [linear](uint32_t f) {
        return linear ? LinearWeight(f) : SmoothWeight(f);
      };
      const SAxis row = Position(sy, i, InterpolationOffset(sy));
      const SAxis col = Position(sx, j, InterpolationOffset(sx));
      const bool last = row.before || row.cell >= sh - 1;
      const int64_t x1 = !col.before && col.cell < sw - 1 ? col.cell + 1 : col.cell;
      const CPaintCell tl = Peeked(source, col.cell, row.cell);
      const CPaintCell tr = Peeked(source, x1, row.cell);
      const CPaintCell bl = last ? tl : Peeked(source, col.cell, row.cell + 1);
      const CPaintCell br = last ? tr : Peeked(source, x1, row.cell + 1);
      CPaintCell out{};
      if (tl.HoldsPaint() || tr.HoldsPaint() || bl.HoldsPaint() || br.HoldsPaint())
        out.Bilerp(tl, tr, bl, br, weight(col.fraction), weight(row.fraction));
      to.WriteCell(out);
    }
  }
}

// The 32-bit lanes' average against the 64-bit sums' up to the most cells
// the lanes take, over boxes of as many positions as cells and of more
// (a box that reaches past the map's edge), of the largest values a cell
// holds, of random ones, of mostly clear cells and of faint ones.
TEST(PaintCellRowFormsTest, BoxLanesAverageAsTheBoxSum) {
  std::mt19937 engine(21);
  const auto random = [&engine] {
    return CPaintCell{static_cast<uint32_t>(engine()), static_cast<uint16_t>(engine()),
                      static_cast<uint8_t>(engine()), static_cast<uint8_t>(engine())};
  };
  struct Case {
    const char* what;
    std::function<CPaintCell(uint64_t)> cell;
  };
  const Case cases[] = {
      {"fullest",
       [](uint64_t) {
         return CPaintCell{0xFFFFFFFFu, 0xFFFF, 0xFF, 0xFF};
       }},
      {"random", [&](uint64_t) { return random(); }},
      {"mostly clear",
       [&](uint64_t i) {
         CPaintCell cell = random();
         if (i % 97 != 0) cell.colour &= 0x00FFFFFFu;
         return cell;
       }},
      {"faint",
       [&](uint64_t) {
         CPaintCell cell = random();
         cell.colour = (cell.colour & 0x00FFFFFFu) | 0x01000000u;
         return cell;
       }},
  };
  for (const Case& c : cases) {
    SPaintCellBoxSum sum;
    SPaintCellBoxLanes lanes;
    for (uint64_t n = 1; n <= SPaintCellBoxLanes::kMostCells; ++n) {
      const CPaintCell cell = c.cell(n);
      sum.Add(cell);
      lanes.Add(cell);
      const bool powerOfTwo = (n & (n - 1)) == 0;
      if (n > 300 && n % 4099 != 0 && !powerOfTwo && n != SPaintCellBoxLanes::kMostCells) continue;
      // Powers of two are divided by a product, at as many positions as
      // cells and at more.
      const uint64_t wider =
          std::min<uint64_t>(std::bit_ceil(n + 1), SPaintCellBoxLanes::kMostCells);
      for (const uint64_t positions :
           {n, std::min(2 * n + 3, SPaintCellBoxLanes::kMostCells), wider}) {
        const CPaintCell want = sum.Average(positions), got = lanes.Average(positions);
        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0)
            << c.what << ": cells " << n << ", positions " << positions;
      }
    }
  }
}

// The few cells' float quotients against the 64-bit sums', over every
// count of cells up to the most they take and every count of positions
// from there: cells of the largest values (each sum at its highest), of
// one alpha with every other byte random, and of random bytes.
TEST(PaintCellRowFormsTest, FewCellsAverageAsTheBoxSum) {
  std::mt19937 engine(22);
  const auto randomCell = [&engine](uint32_t alphaMask) {
    return CPaintCell{static_cast<uint32_t>(engine()) | alphaMask, static_cast<uint16_t>(engine()),
                      static_cast<uint8_t>(engine()), static_cast<uint8_t>(engine())};
  };
  const struct {
    const char* what;
    std::function<CPaintCell()> cell;
  } fills[] = {
      {"fullest",
       [] {
         return CPaintCell{0xFFFFFFFFu, 0xFFFF, 0xFF, 0xFF};
       }},
      {"opaque", [&] { return randomCell(0xFF000000u); }},
      {"random", [&] { return randomCell(0); }},
  };
  for (const auto& fill : fills) {
    SPaintCellBoxSum sum;
    SPaintCellBoxLanes lanes;
    for (uint64_t cells = 1; cells <= kFewBoxCells; ++cells) {
      const CPaintCell cell = fill.cell();
      sum.Add(cell);
      lanes.Add(cell);
      for (uint64_t positions = cells; positions <= kFewBoxCells; ++positions) {
        const CPaintCell want = sum.Average(positions), got = AverageOfFew(lanes, positions);
        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0)
            << fill.what << ": cells " << cells << ", positions " << positions;
      }
    }
  }
}

TEST(PaintCellRowFormsTest, ResamplingMatchesTheCellByCellForm) {
  constexpr int kWidth = 300, kHeight = 270;
  CPaintCellMap anyAlpha(kWidth, kHeight), oneAlpha(kWidth, kHeight), patches(kWidth, kHeight);
  Paint(anyAlpha, kWidth, kHeight, 11);
  Paint(oneAlpha, kWidth, kHeight, 12, 0xC0);
  PaintPatches(patches, kWidth, kHeight, 13);
  // A source rectangle off the tile grid, so that its rows cross tiles
  // part-way.
  const tCRect inner{37, 5, 291, 262};
  struct Case {
    const char* what;
    int width, height, linear;
  };
  const Case cases[] = {
      {"same size", 254, 257, 1},
      {"enlarged, smooth", 601, 530, 0},
      {"enlarged, linear", 401, 300, 1},
      {"shrunk a little", 200, 190, 1},
      {"boxes", 60, 101, 1},
      {"boxes one way only", 90, 400, 0},
      {"halved, boxes of four cells and some of six", 127, 128, 1},
      {"quartered, boxes of sixteen cells and more", 63, 64, 0},
      {"one cell", 1, 1, 1},
      {"enlarged across tile edges, odd sizes", 389, 131, 1},
      {"enlarged one way, shrunk a little the other", 509, 200, 0},
      {"two cells wide", 2, 300, 0},
      {"three cells tall", 257, 3, 1},
      {"one cell wide", 1, 260, 1},
  };
  for (CPaintCellMap* source : {&anyAlpha, &oneAlpha, &patches}) {
    for (const Case& c : cases) {
      CPaintCellMap expected(c.width, c.height);
      {
        CPaintCellNav to(&expected), from(source, &inner);
        ResampleCellByCell(to, from, c.linear);
      }
      for (const int workers : {1, 8}) {
        const CWorkers scope(workers);
        CPaintCellMap actual(c.width, c.height);
        CPaintCellNav to(&actual), from(source, &inner);
        ASSERT_EQ(to.ResampleFrom(from, c.linear), 0) << c.what;
        const std::string what = std::string(c.what) +
                                 (source == &oneAlpha  ? ", one alpha"
                                  : source == &patches ? ", patches"
                                                       : "") +
                                 ", workers " + std::to_string(workers);
        ExpectSameCells(expected, actual, what.c_str());
        EXPECT_EQ(CountTiles(actual), CountTiles(expected)) << what << ": tiles";
      }
    }
  }
}

// A shrink by exactly two on both axes, whose boxes of one alpha are
// averaged by shifts, against the cell-by-cell form: boxes of one alpha
// (opaque, translucent, clear with colour and depth left over) and of
// several, from a rectangle off the tile grid and from the whole map.
TEST(PaintCellRowFormsTest, HalvingMatchesTheCellByCellForm) {
  constexpr int kWidth = 300, kHeight = 270;
  struct Source {
    const char* what;
    std::function<void(CPaintCellMap&)> paint;
  };
  const Source sources[] = {
      {"any alpha", [](CPaintCellMap& map) { Paint(map, kWidth, kHeight, 41); }},
      {"opaque", [](CPaintCellMap& map) { Paint(map, kWidth, kHeight, 42, 0xFF); }},
      {"patches", [](CPaintCellMap& map) { PaintPatches(map, kWidth, kHeight, 43); }},
  };
  for (const Source& painted : sources) {
    CPaintCellMap source(kWidth, kHeight);
    painted.paint(source);
    for (const tCRect& from : {tCRect{37, 5, 291, 263}, tCRect{0, 0, kWidth, kHeight}}) {
      const int width = (from.right - from.left) / 2, height = (from.bottom - from.top) / 2;
      CPaintCellMap expected(width, height);
      {
        CPaintCellNav to(&expected), at(&source, &from);
        ResampleCellByCell(to, at, 0);
      }
      for (const int workers : {1, 8}) {
        const CWorkers scope(workers);
        CPaintCellMap actual(width, height);
        CPaintCellNav to(&actual), at(&source, &from);
        ASSERT_EQ(to.ResampleFrom(at, 0), 0);
        const std::string what = std::string(painted.what) + ", " + std::to_string(width) + " x " +
                                 std::to_string(height) + ", workers " + std::to_string(workers);
        ExpectSameCells(expected, actual, what.c_str());
        EXPECT_EQ(CountTiles(actual), CountTiles(expected)) << what << ": tiles";
      }
    }
  }
}

// A halving from a rectangle on even columns and rows reads its boxes in
// the tiles: rectangles whose runs start inside a tile, two cells before
// its edge and on it, over missing tiles and patches of one alpha.
TEST(PaintCellRowFormsTest, HalvingInTilesMatchesTheCellByCellForm) {
  constexpr int kWidth = 400, kHeight = 300;
  CPaintCellMap patches(kWidth, kHeight), translucent(kWidth, kHeight);
  PaintPatches(patches, kWidth, kHeight, 44);
  Paint(translucent, kWidth, kHeight, 45, 0x80);
  for (CPaintCellMap* source : {&patches, &translucent}) {
    for (const tCRect& from : {tCRect{38, 6, 292, 264}, tCRect{126, 2, 400, 300},
                               tCRect{128, 128, 384, 256}, tCRect{0, 0, 2, 2}}) {
      const int width = (from.right - from.left) / 2, height = (from.bottom - from.top) / 2;
      CPaintCellMap expected(width, height), actual(width, height);
      {
        CPaintCellNav to(&expected), at(source, &from);
        ResampleCellByCell(to, at, 0);
      }
      CPaintCellNav to(&actual), at(source, &from);
      ASSERT_EQ(to.ResampleFrom(at, 0), 0);
      const std::string what = std::string(source == &patches ? "patches" : "translucent") +
                               " from " + std::to_string(from.left) + ", " +
                               std::to_string(from.top);
      ExpectSameCells(expected, actual, what.c_str());
      EXPECT_EQ(CountTiles(actual), CountTiles(expected)) << what << ": tiles";
    }
  }
}

TEST(PaintCellRowFormsTest, WritingARunMatchesWritingCellByCell) {
  // Runs of empty cells (some with colour left over) and paint, written
  // over a row that starts part-way into a tile, into a map where one tile
  // exists already and the others do not.
  const CPaintCell paint{0x80102030u, 5, 1, 0};
  const CPaintCell clearWithColour{0x00ABCDEFu, 0, 0, 0};
  struct Case {
    const char* what;
    int paintFrom, paintTo;  // the painted columns of the row, from col 0
  };
  const Case cases[] = {
      {"all empty", 0, 0},
      {"paint late in the first tile", 60, 70},
      {"paint only in the third tile", 300, 301},
      {"paint across a tile edge", 80, 200},
  };
  const tCRect row{40, 130, 400, 131};
  for (const Case& c : cases) {
    std::vector<CPaintCell> values(360);
    for (int i = 0; i < 360; ++i)
      values[static_cast<size_t>(i)] = i >= c.paintFrom && i < c.paintTo ? paint
                                       : i % 3 == 0                      ? clearWithColour
                                                                         : CPaintCell{};
    CPaintCellMap oneByOne(400, 300), inRuns(400, 300);
    for (CPaintCellMap* map : {&oneByOne, &inRuns}) PutCell(*map, 200, 129, paint);
    {
      CPaintCellNav nav(&oneByOne, &row);
      nav.Seek(0, 0, 0);
      for (const CPaintCell& value : values) nav.WriteCell(value);
    }
    {
      CPaintCellNav nav(&inRuns, &row);
      nav.Seek(0, 0, 0);
      nav.WriteCells(values.data(), 100);
      nav.WriteCells(values.data() + 100, 260);
    }
    ExpectSameCells(oneByOne, inRuns, c.what);
    EXPECT_EQ(CountTiles(inRuns), CountTiles(oneByOne)) << c.what;
  }
}

// Runs of empty cells (some keeping a colour) ended by one cell of paint,
// at every offset from a run's start, written over missing tiles as runs
// and cell by cell: paint of a colour alone, of a depth alone under a clear
// colour, of metallic alone, and of wet alone.
TEST(PaintCellRowFormsTest, WritingRunsFindsTheFirstPaintAfterEmptyCells) {
  const CPaintCell clearWithColour{0x00ABCDEFu, 0, 0, 0};
  const CPaintCell paints[] = {
      {0x01000000u, 0, 0, 0}, {0x00FFFFFFu, 1, 0, 0}, {0, 0, 0, 0x80}, {0, 0, 1, 0}};
  const tCRect row{3, 0, 140, 1};
  for (const CPaintCell& paint : paints) {
    for (int at = 0; at < 12; ++at) {
      std::vector<CPaintCell> values(20);
      for (int i = 0; i < at; ++i)
        values[static_cast<size_t>(i)] = i % 3 ? CPaintCell{} : clearWithColour;
      values[static_cast<size_t>(at)] = paint;
      CPaintCellMap oneByOne(140, 4), inRuns(140, 4);
      {
        CPaintCellNav nav(&oneByOne, &row);
        nav.Seek(0, 0, 0);
        for (const CPaintCell& value : values) nav.WriteCell(value);
      }
      {
        CPaintCellNav nav(&inRuns, &row);
        nav.Seek(0, 0, 0);
        nav.WriteCells(values.data(), static_cast<int>(values.size()));
      }
      const std::string what = "paint at " + std::to_string(at);
      ExpectSameCells(oneByOne, inRuns, what.c_str());
      EXPECT_EQ(CountTiles(inRuns), 1) << what;
    }
  }
}

// The sampler's four look-ups, one per cell.
CPaintCell SampleFourLookUps(CPaintCellNav& nav, int u, int v) {
  const int x0 = u >> 16, y0 = v >> 16;
  if (x0 < -1 || y0 < -1 || x0 >= nav.GetWidth() || y0 >= nav.GetHeight()) return {};
  CPaintCell q[4] = {};
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    const int x = x0 + (i & 1), y = y0 + (i >> 1);
    if (x < 0 || y < 0 || x >= nav.GetWidth() || y >= nav.GetHeight()) continue;
    if (const CPaintCell* c = nav.PeekCell(x, y)) {
      q[i] = *c;
      any = any || c->HoldsPaint();
    }
  }
  CPaintCell out{};
  if (any) out.Bilerp(q[0], q[1], q[2], q[3], (u >> 8) & 0xFF, (v >> 8) & 0xFF);
  return out;
}

TEST(PaintCellRowFormsTest, SamplingMatchesFourLookUpsAcrossTileEdges) {
  CPaintCellMap anyAlpha(300, 270), oneAlpha(300, 270);
  Paint(anyAlpha, 300, 270, 5);
  Paint(oneAlpha, 300, 270, 6, 0x80);
  const tCRect inner{1, 3, 300, 270};
  for (CPaintCellMap* source : {&anyAlpha, &oneAlpha}) {
    CPaintCellNav nav(source, &inner);
    std::mt19937 engine(7);
    // Columns and rows about the tile edges and the rectangle's border.
    const int columns[] = {-2, -1, 0, 1, 125, 126, 127, 128, 253, 254, 255, 297, 298, 299};
    const int rows[] = {-2, -1, 0, 123, 124, 125, 126, 251, 252, 253, 265, 266, 267};
    std::vector<int> us, vs;
    for (const int x : columns) {
      for (const int y : rows) {
        us.push_back(x * 65536 + static_cast<int>(engine() & 0xFFFF));
        vs.push_back(y * 65536 + static_cast<int>(engine() & 0xFFFF));
      }
    }
    // Then runs of positions anywhere inside, which the row sampler takes
    // four at a time where all sixteen cells lie in one tile apiece.
    for (int i = 0; i < 203; ++i) {
      us.push_back(static_cast<int>(engine() % (298u << 16)));
      vs.push_back(static_cast<int>(engine() % (266u << 16)));
    }
    std::vector<CPaintCell> row(us.size());
    nav.SampleCells(us.data(), vs.data(), static_cast<int>(us.size()), row.data());
    for (size_t i = 0; i < us.size(); ++i) {
      CPaintCell sampled;
      nav.SampleCell(us[i], vs[i], &sampled);
      const CPaintCell expected = SampleFourLookUps(nav, us[i], vs[i]);
      EXPECT_EQ(std::memcmp(&sampled, &expected, sizeof sampled), 0) << us[i] << ", " << vs[i];
      EXPECT_EQ(std::memcmp(&row[i], &expected, sizeof sampled), 0) << "in a row: " << i;
    }
  }
}

int64_t Rounded(float value) {
  if (!(value > -2147483648.0f)) return std::numeric_limits<int>::min();
  if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
  return static_cast<int64_t>(std::nearbyint(value));
}

CPaintCell Faded(CPaintCell cell, uint32_t amount) {
  cell.LerpToward(CPaintCell{}, amount);
  return cell;
}

// The per-cell translation: the 2 x 2 window at the same start, every cell
// looked up on its own; a cell outside the map or over a missing tile is
// not read. Under a mask the unselected paint in place stays and the
// selected share of the moved paint goes over it.
void TranslateCellByCell(CPaintCellMap& target, CPaintCellMap& source, float dx, float dy,
                         CImage16* mask) {
  const tCRect to = target.GetBounds(), from = source.GetBounds();
  const int64_t startX = Rounded(static_cast<float>(-Rounded(dx * 256.0f)) -
                                 static_cast<float>(to.right) * 0.5f * 256.0f +
                                 static_cast<float>(from.right) * 128.0f);
  const int64_t startY = Rounded(static_cast<float>(-Rounded(dy * 256.0f)) -
                                 static_cast<float>(to.bottom) * 0.5f * 256.0f +
                                 static_cast<float>(from.bottom) * 128.0f);
  CPaintCellNav nav(&target), reader(&source);
  std::optional<CImNav16> selection;
  if (mask) selection.emplace(mask);
  const auto read = [&](int64_t x, int64_t y, CPaintCell* out) {
    if (x < 0 || y < 0 || x >= from.right || y >= from.bottom) return false;
    const CPaintCell* cell = reader.PeekCell(static_cast<int>(x), static_cast<int>(y));
    if (cell) *out = *cell;
    return cell != nullptr;
  };
  for (int j = 0; j < to.bottom; ++j) {
    nav.Seek(0, j, 0);
    for (int i = 0; i < to.right; ++i) {
      const int64_t x = (startX >> 8) + i, y = (startY >> 8) + j;
      CPaintCell q[4] = {};
      bool any = false;
      for (int k = 0; k < 4; ++k) any = read(x + (k & 1), y + (k >> 1), &q[k]) || any;
      CPaintCell moved{};
      const int fx = static_cast<int>(startX & 0xFF), fy = static_cast<int>(startY & 0xFF);
      if (any) moved.Bilerp(q[0], q[1], q[2], q[3], fx, fy);
      if (!mask) {
        nav.WriteCell(moved);
        continue;
      }
      const uint32_t m = selection->GetRow(j)[i] >> 8;
      const CPaintCell* base = reader.PeekCell(i, j);
      CPaintCell out = m && base ? Faded(*base, 255 - m) : CPaintCell{};
      const uint32_t k =
          255u - selection->SampleByteBilinear(static_cast<int>(x * 65536 + (fx << 8)),
                                               static_cast<int>(y * 65536 + (fy << 8)), 1);
      if (k && any) out.Over(Faded(moved, 255 - k));
      nav.WriteCell(out);
    }
  }
}

TEST(PaintCellRowFormsTest, TranslationMatchesTheCellByCellForm) {
  CPaintCellMap anyAlpha(300, 270), oneAlpha(300, 270), patches(300, 270);
  Paint(anyAlpha, 300, 270, 3);
  Paint(oneAlpha, 300, 270, 4, 0xFF);
  PaintPatches(patches, 300, 270, 5);
  struct Case {
    const char* what;
    float dx, dy;
    int width, height;
  };
  const Case cases[] = {
      {"a fraction", 3.5f, -1.25f, 300, 270},
      {"whole cells", 7.0f, -3.0f, 300, 270},
      {"onto a larger map", -20.75f, 7.0f, 340, 300},
      {"onto a map of odd sizes", 0.5f, 0.5f, 301, 271},
      {"onto a map three cells wide", 1.0f / 256, 0.0f, 3, 257},
      {"a tile across", 127.9f, 128.1f, 300, 270},
      {"mostly off the map", 280.3f, -250.6f, 300, 270},
  };
  CImage16 mask(300, 270);
  CImNav16 selected(&mask);
  for (int y = 0; y < 270; ++y)
    for (int x = 0; x < 300; ++x)
      selected.GetRow(y)[x] = static_cast<uint16_t>((x * 5 + y * 11) * 131);
  for (const Case& c : cases) {
    // A mask is of the size of both maps.
    std::vector<CImage16*> selections{nullptr};
    if (c.width == 300 && c.height == 270) selections.push_back(&mask);
    for (CPaintCellMap* source : {&anyAlpha, &oneAlpha, &patches}) {
      for (CImage16* selection : selections) {
        CPaintCellMap expected(c.width, c.height);
        TranslateCellByCell(expected, *source, c.dx, c.dy, selection);
        SLayerXFormState moved;
        moved.offsetX = c.dx;
        moved.offsetY = c.dy;
        for (const int workers : {1, 8}) {
          const CWorkers scope(workers);
          CPaintCellMap actual(c.width, c.height);
          CPaintCellNav to(&actual), from(source);
          ASSERT_EQ(to.TransformFrom(from, moved, selection), 0) << c.what;
          ExpectSameCells(expected, actual, c.what);
        }
      }
    }
  }
}

// Every kind of transform, with a selection and without, cell for cell the
// same in bands as on one thread.
int Saturated(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The per-cell transform without a selection over whole maps, for turns
// and scales whose steps stay below two cells on both axes or reach two on
// both: each cell's position from the start and the steps, then a bilinear
// sample from four look-ups, or the average of the box of cells at it,
// each cell looked up on its own.
void TransformCellByCell(CPaintCellMap& target, CPaintCellMap& source, const SLayerXFormState& t) {
  const tCRect to = target.GetBounds(), from = source.GetBounds();
  const float isx = 1.0f / t.scaleX, isy = 1.0f / t.scaleY;
  const float theta = t.angle * 6.2831855f;
  const float s = std::sin(theta), c = std::cos(theta);
  const float cxD = static_cast<float>(to.right) * 0.5f, cyD = static_cast<float>(to.bottom) * 0.5f;
  const float cxS = static_cast<float>(from.right) * 0.5f;
  const float cyS = static_cast<float>(from.bottom) * 0.5f;
  const float ox = t.flipX ? -t.offsetX : t.offsetX, oy = t.flipY ? -t.offsetY : t.offsetY;
  const float a = (cxD * c - cyD * s) * isx, b = (cyD * c + cxD * s) * isy;
  const bool oneFlip = (t.flipX != 0) != (t.flipY != 0);
  const float c2 = oneFlip ? std::cos(-theta) : c, s2 = oneFlip ? std::sin(-theta) : s;
  const float px = (t.flipX ? cxS + a : cxS - a) - (c2 * ox - s2 * oy) * isx;
  const float py = (t.flipY ? cyS + b : cyS - b) - (c2 * oy + s2 * ox) * isy;
  const float kx = t.flipX ? -65536.0f : 65536.0f, ky = t.flipY ? -65536.0f : 65536.0f;
  const int64_t stepU = Rounded(isx * 65536.0f), stepV = Rounded(isy * 65536.0f);
  const int64_t dudx = Rounded(isx * c * kx), dvdx = Rounded(isy * s * ky);
  const int64_t dudy = Rounded(-s * isx * kx), dvdy = Rounded(isy * c * ky);
  const int64_t u0 = Rounded(px * 65536.0f), v0 = Rounded(py * 65536.0f);
  const bool boxes = stepU >= 0x20000;
  ASSERT_EQ(boxes, stepV >= 0x20000) << "boxes along one axis are not held here";
  CPaintCellNav nav(&target), reader(&source);
  for (int j = 0; j < to.bottom; ++j) {
    nav.Seek(0, j, 0);
    for (int i = 0; i < to.right; ++i) {
      const int64_t u = u0 + dudy * j + dudx * i, v = v0 + dvdy * j + dvdx * i;
      if (!boxes) {
        nav.WriteCell(SampleFourLookUps(reader, Saturated(u), Saturated(v)));
        continue;
      }
      const int64_t x0 = u >> 16, x1 = (u + stepU) >> 16, y0 = v >> 16, y1 = (v + stepV) >> 16;
      SPaintCellBoxSum sum;
      for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y1, from.bottom); ++y)
        for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x1, from.right); ++x)
          sum.Add(Peeked(reader, x, y));
      nav.WriteCell(sum.Average(static_cast<uint64_t>((x1 - x0) * (y1 - y0))));
    }
  }
}

// Turned and scaled transforms whose rows reach past the source on either
// side, or wholly, against the per-cell form: the cells beyond the
// source's reach are left empty without being sampled.
TEST(PaintCellRowFormsTest, TransformsMatchTheCellByCellFormBeyondTheSource) {
  CPaintCellMap source(300, 270);
  Paint(source, 300, 270, 19);
  // Flips: 1 mirrors x, 2 mirrors y.
  struct Case {
    const char* what;
    float angle;
    tCPointF scale, offset;
    int flips;
  };
  const Case cases[] = {
      {"turned, moved right", 0.1f, {1, 1}, {200, -30}, 0},
      {"quarter turn, moved", 0.25f, {1, 1}, {-90, 40}, 0},
      {"half turn, moved", 0.5f, {1, 1}, {-150, 90}, 0},
      {"three quarters, flipped", 0.75f, {1, 1}, {20, 10}, 2},
      {"enlarged a lot", 0.05f, {7, 6}, {0, 0}, 0},
      {"moved past the int range", 0.1f, {1, 1}, {-45000, 0}, 0},
      {"moved far away", 0.1f, {1, 1}, {1e6f, 5}, 0},
      {"shrunk, turned, moved", 0.1f, {0.3f, 0.3f}, {120, 60}, 0},
      {"shrunk, turned back, flipped", -0.2f, {0.45f, 0.35f}, {-40, 25}, 1},
      {"unturned, shrunk, moved", 0, {0.4f, 0.25f}, {130, -70}, 0},
      {"shrunk to a speck", 0.3f, {0.001f, 0.001f}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SLayerXFormState transform;
    transform.angle = c.angle;
    transform.scaleX = c.scale.x;
    transform.scaleY = c.scale.y;
    transform.offsetX = c.offset.x;
    transform.offsetY = c.offset.y;
    transform.flipX = c.flips & 1;
    transform.flipY = c.flips >> 1;
    CPaintCellMap expected(260, 310);
    TransformCellByCell(expected, source, transform);
    for (const int workers : {1, 8}) {
      const CWorkers scope(workers);
      CPaintCellMap actual(260, 310);
      CPaintCellNav to(&actual), from(&source);
      ASSERT_EQ(to.TransformFrom(from, transform, nullptr), 0) << c.what;
      const std::string what = std::string(c.what) + ", workers " + std::to_string(workers);
      ExpectSameCells(expected, actual, what.c_str());
      EXPECT_EQ(CountTiles(actual), CountTiles(expected)) << what << ": tiles";
    }
  }
}

TEST(PaintCellRowFormsTest, TransformsInBandsMatchOneThread) {
  constexpr int kWidth = 300, kHeight = 270;
  CPaintCellMap source(kWidth, kHeight);
  Paint(source, kWidth, kHeight, 9);
  CImage16 mask(kWidth, kHeight);
  CImNav16 selected(&mask);
  for (int y = 0; y < kHeight; ++y) {
    uint16_t* row = selected.GetRow(y);
    for (int x = 0; x < kWidth; ++x) row[x] = static_cast<uint16_t>((x * 7 + y * 13) * 97);
  }
  const auto transformOf = [](float angle, float scaleX, float scaleY, int flipX) {
    SLayerXFormState t;
    t.offsetX = 3.5f;
    t.offsetY = -1.25f;
    t.angle = angle;
    t.scaleX = scaleX;
    t.scaleY = scaleY;
    t.flipX = flipX;
    return t;
  };
  struct Case {
    const char* what;
    SLayerXFormState transform;
  };
  const Case cases[] = {
      {"translation", transformOf(0, 1, 1, 0)},
      {"rotation", transformOf(0.1f, 1, 1, 0)},
      {"rotation, flipped, enlarged", transformOf(0.3f, 1.7f, 1.2f, 1)},
      {"boxes along one axis", transformOf(0.05f, 0.4f, 1, 0)},
      {"boxes of cells", transformOf(0.1f, 0.4f, 0.3f, 0)},
  };
  for (const Case& c : cases) {
    for (CImage16* selection : {static_cast<CImage16*>(nullptr), &mask}) {
      CPaintCellMap one(kWidth, kHeight), banded(kWidth, kHeight);
      for (CPaintCellMap* target : {&one, &banded}) {
        const CWorkers scope(target == &one ? 1 : 8);
        CPaintCellNav to(target), from(&source);
        ASSERT_EQ(to.TransformFrom(from, c.transform, selection), 0) << c.what;
      }
      ExpectSameCells(one, banded, c.what);
    }
  }
}

}  // namespace

namespace {

// A source row for the split steps: runs of one alpha with a translucent
// or clear cell among them, cells of any alpha, empty cells and clear ones
// that keep a colour or a depth, with second words at their extremes; one
// spare cell past the end, as the rows the resampler reads have.
std::vector<CPaintCell> SplitStepRow(std::mt19937& engine, int count) {
  std::vector<CPaintCell> row(static_cast<size_t>(count) + 1);
  // The spare holds paint, which no position may blend.
  row.back() = {0xFF123456u, 77, 3, 9};
  const uint16_t depths[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF};
  for (int i = 0; i < count; ++i) {
    CPaintCell& cell = row[static_cast<size_t>(i)];
    const uint32_t kind = engine() % 8;
    const uint32_t alpha = kind < 4 ? 0xFFu : kind == 4 ? engine() & 0xFFu : kind == 5 ? 0x80u : 0u;
    cell.colour = alpha << 24 | (engine() & 0x00FFFFFFu);
    cell.depth = kind == 7 ? 0 : i % 3 ? depths[engine() % 5] : static_cast<uint16_t>(engine());
    cell.wetShine = kind == 7 ? 0 : static_cast<uint8_t>(engine());
    cell.metallic = kind == 7 ? 0 : static_cast<uint8_t>(i % 4 ? engine() : 0xFF);
    if (kind == 7 && i % 2) cell.colour = 0;
  }
  return row;
}

// The split steps' forms that the processor runs: four lanes everywhere,
// eight where it has AVX2.
std::vector<EPaintCellBilerpLanes> PaintCellBilerpForms() {
  if (BestPaintCellBilerpLanes() == EPaintCellBilerpLanes::kEight)
    return {EPaintCellBilerpLanes::kFour, EPaintCellBilerpLanes::kEight};
  return {EPaintCellBilerpLanes::kFour};
}

// The split steps against CPaintCell::Bilerp of the four cells around each
// position, for columns in step with the row, enlarging with the first and
// last cells repeated, and at weights at their ends and middle (and one
// that shows the neighbour where a cell repeats); a position with no paint
// around it is empty. A row of 72 padded positions runs in eight lanes
// throughout, one of 108 ends on four.
TEST(PaintCellRowFormsTest, SplitStepsMatchTheOneCellBilerp) {
  constexpr int kSource = 70;
  std::mt19937 engine(29);
  const std::vector<CPaintCell> upper = SplitStepRow(engine, kSource);
  const std::vector<CPaintCell> lower = SplitStepRow(engine, kSource);
  const int weights[] = {0, 1, 127, 128, 254, 255};
  struct Case {
    const char* what;
    int count;
    int (*left)(int);
  };
  const Case cases[] = {
      {"in step", kSource - 1, [](int j) { return j; }},
      {"enlarged, ends repeated", 107,
       [](int j) { return std::clamp(j * 2 / 3 - 2, 0, kSource - 1); }},
      {"one position", 1, [](int) { return kSource - 1; }},
  };
  for (const Case& c : cases) {
    SPaintCellColumns columns;
    for (int j = 0; j < c.count; ++j) {
      const int left = c.left(j);
      columns.left.push_back(left);
      columns.right.push_back(j < 2 || left == kSource - 1 ? left : left + 1);
      const bool repeats = columns.right.back() == left;
      columns.weight.push_back(repeats      ? 200
                               : j % 7 == 6 ? static_cast<int>(engine() & 0xFF)
                                            : weights[j % 6]);
    }
    columns.Pad();
    for (const EPaintCellBilerpLanes lanes : PaintCellBilerpForms()) {
      SPaintCellSteppedRow steppedUpper, steppedLower;
      StepAlongRow(upper.data(), columns, steppedUpper, lanes);
      StepAlongRow(lower.data(), columns, steppedLower, lanes);
      for (const int wy : weights) {
        std::vector<CPaintCell> actual(static_cast<size_t>(columns.PaddedCount()));
        StepBetweenRows(
            steppedUpper, steppedLower, wy, columns.PaddedCount(), actual.data(),
            [&](int j) {
              const size_t l = static_cast<size_t>(columns.left[static_cast<size_t>(j)]);
              const size_t r = static_cast<size_t>(columns.right[static_cast<size_t>(j)]);
              return BilinearPixel(upper[l].colour, upper[r].colour, lower[l].colour,
                                   lower[r].colour, columns.weight[static_cast<size_t>(j)], wy);
            },
            lanes);
        for (int j = 0; j < c.count; ++j) {
          const size_t l = static_cast<size_t>(columns.left[static_cast<size_t>(j)]);
          const size_t r = static_cast<size_t>(columns.right[static_cast<size_t>(j)]);
          const bool around = upper[l].HoldsPaint() || upper[r].HoldsPaint() ||
                              lower[l].HoldsPaint() || lower[r].HoldsPaint();
          CPaintCell expected{};
          if (around)
            expected.Bilerp(upper[l], upper[r], lower[l], lower[r],
                            columns.weight[static_cast<size_t>(j)], wy);
          ASSERT_EQ(std::memcmp(&expected, &actual[static_cast<size_t>(j)], sizeof expected), 0)
              << c.what << ": position " << j << ", weights "
              << columns.weight[static_cast<size_t>(j)] << ", " << wy << ", "
              << (lanes == EPaintCellBilerpLanes::kEight ? "eight" : "four") << " lanes";
        }
      }
    }
  }
}

// The split steps with a weight toward the lower row for each position,
// as the cell sampler blends positions of a turned row, against
// CPaintCell::Bilerp of the four cells around each: 108 positions run in
// eight lanes and end on four.
TEST(PaintCellRowFormsTest, SplitStepsAtAWeightAPositionMatchTheOneCellBilerp) {
  constexpr int kCount = 108;
  const int ends[] = {0, 1, 127, 128, 254, 255};
  std::mt19937 engine(31);
  const std::vector<CPaintCell> upper = SplitStepRow(engine, kCount);
  const std::vector<CPaintCell> lower = SplitStepRow(engine, kCount);
  SPaintCellColumns columns;
  std::vector<int32_t> wy;
  for (int j = 0; j < kCount; ++j) {
    columns.left.push_back(j);
    columns.right.push_back(j + 1 < kCount ? j + 1 : j);
    columns.weight.push_back(j % 3 ? static_cast<int>(engine() & 0xFF) : ends[j % 6]);
    wy.push_back(j % 5 ? static_cast<int32_t>(engine() & 0xFF) : ends[(j / 5) % 6]);
  }
  for (const EPaintCellBilerpLanes lanes : PaintCellBilerpForms()) {
    SPaintCellSteppedRow steppedUpper, steppedLower;
    StepAlongRow(upper.data(), columns, steppedUpper, lanes);
    StepAlongRow(lower.data(), columns, steppedLower, lanes);
    std::vector<CPaintCell> actual(kCount);
    const auto at = [](const std::vector<int32_t>& v, int j) { return v[static_cast<size_t>(j)]; };
    StepBetweenRows(
        steppedUpper.colours.data(), steppedUpper.words.data(), steppedUpper.marks.data(),
        steppedLower.colours.data(), steppedLower.words.data(), steppedLower.marks.data(),
        static_cast<const int32_t*>(wy.data()), kCount, actual.data(),
        [&](int j) {
          const auto l = static_cast<size_t>(at(columns.left, j));
          const auto r = static_cast<size_t>(at(columns.right, j));
          return BilinearPixel(upper[l].colour, upper[r].colour, lower[l].colour, lower[r].colour,
                               at(columns.weight, j), at(wy, j));
        },
        lanes);
    for (int j = 0; j < kCount; ++j) {
      const auto l = static_cast<size_t>(at(columns.left, j));
      const auto r = static_cast<size_t>(at(columns.right, j));
      CPaintCell expected{};
      if (upper[l].HoldsPaint() || upper[r].HoldsPaint() || lower[l].HoldsPaint() ||
          lower[r].HoldsPaint())
        expected.Bilerp(upper[l], upper[r], lower[l], lower[r], at(columns.weight, j), at(wy, j));
      ASSERT_EQ(std::memcmp(&expected, &actual[static_cast<size_t>(j)], sizeof expected), 0)
          << "position " << j << ", weights " << at(columns.weight, j) << ", " << at(wy, j) << ", "
          << (lanes == EPaintCellBilerpLanes::kEight ? "eight" : "four") << " lanes";
    }
  }
}

}  // namespace

namespace {

// FNV-1a over every cell of the map, row by row, a missing tile's as empty
// cells, with the count of tiles in the top byte.
uint64_t CellsHash(CPaintCellMap& map) {
  uint64_t hash = 1469598103934665603ull;
  for (const CPaintCell& cell : Cells(map)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&cell);
    for (size_t k = 0; k < sizeof cell; ++k) hash = (hash ^ bytes[k]) * 1099511628211ull;
  }
  return hash ^ (static_cast<uint64_t>(CountTiles(map)) << 56);
}

// Turned and shrunk transforms, with a selection and without, give the
// cells they gave when these hashes were taken; boxes of cells that lie
// wholly outside the source are skipped as empty, and boxes that reach
// past its edges still fade.
TEST(PaintCellRowFormsTest, TurnedAndShrunkTransformsKeepTheirCells) {
  constexpr int kWidth = 300, kHeight = 270;
  CPaintCellMap source(kWidth, kHeight);
  Paint(source, kWidth, kHeight, 11);
  CImage16 mask(kWidth, kHeight);
  CImNav16 selected(&mask);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      selected.GetRow(y)[x] = static_cast<uint16_t>((x * 5 + y * 11) * 131);
  struct Case {
    const char* what;
    float angle, scaleX, scaleY, offsetX, offsetY;
    int flipY;
    uint64_t plain, masked;
  };
  const Case cases[] = {
      {"rotation", 0.1f, 1, 1, 3.5f, -1.25f, 0, 0xb5ef4a51716d6145ull, 0xeb54e2752b1fba05ull},
      {"quarter turn", 0.25f, 1, 1, 0, 0, 0, 0x77893a842292e3d7ull, 0xe4f295afeae3ca54ull},
      {"small angle", -0.003f, 1, 1, 0.3f, 0, 0, 0x166214e7b65dedb3ull, 0x29f84129c762164full},
      {"boxes along one axis", 0.05f, 0.4f, 1, 3.5f, -1.25f, 0, 0xd2a09d32994deb95ull,
       0x6a834cd205f1d61dull},
      {"boxes of cells", 0.1f, 0.4f, 0.3f, 3.5f, -1.25f, 0, 0x94f88d0503fd0796ull,
       0x99947ae7062471bdull},
      {"boxes of cells, flipped", 0.1f, 0.4f, 0.4f, 3.5f, -1.25f, 1, 0xe317d4676373ea4dull,
       0x51b6a8c0e96de9fbull},
      {"boxes of cells, unturned", 0, 0.25f, 0.25f, 0, 0, 0, 0xdc93b57ffaf43039ull,
       0x67f386dfb9e83d8cull},
  };
  for (const Case& c : cases) {
    SLayerXFormState transform;
    transform.angle = c.angle;
    transform.scaleX = c.scaleX;
    transform.scaleY = c.scaleY;
    transform.offsetX = c.offsetX;
    transform.offsetY = c.offsetY;
    transform.flipY = c.flipY;
    for (CImage16* selection : {static_cast<CImage16*>(nullptr), &mask}) {
      const CWorkers scope(1);
      CPaintCellMap target(kWidth, kHeight);
      CPaintCellNav to(&target), from(&source);
      ASSERT_EQ(to.TransformFrom(from, transform, selection), 0) << c.what;
      EXPECT_EQ(CellsHash(target), selection ? c.masked : c.plain)
          << c.what << (selection ? ", selected" : "");
    }
  }
}

// Transforms through rectangles off the tile grid, in bands and on one
// thread, with a selection and without, give the cells they gave when these
// hashes were taken: rows start part-way into a tile and end before its
// edge, and every kind of sampling reads its positions from the source
// rectangle's own origin.
TEST(PaintCellRowFormsTest, TransformsThroughOffsetRectanglesKeepTheirCells) {
  constexpr int kWidth = 300, kHeight = 270;
  CPaintCellMap source(kWidth, kHeight);
  Paint(source, kWidth, kHeight, 17);
  CImage16 mask(kWidth, kHeight);
  CImNav16 selected(&mask);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      selected.GetRow(y)[x] = static_cast<uint16_t>((x * 3 + y * 17) * 113);
  const tCRect into{37, 5, 291, 262};
  const tCRect from{11, 3, 300, 255};
  struct Case {
    const char* what;
    float angle, scaleX, scaleY;
    int flipX;
    uint64_t plain, masked;
  };
  const Case cases[] = {
      {"rotation", 0.1f, 1, 1, 0, 0x16f6fd0ebad26a7cull, 0x5086ba7b2ff7f248ull},
      {"quarter turn", 0.25f, 1, 1, 0, 0x11a48bc0d2e31a7dull, 0x76ca0627fee38e36ull},
      {"half turn", 0.5f, 1, 1, 0, 0x60d044c94098c41eull, 0xbda6022b98a388feull},
      {"three quarters", 0.75f, 1, 1, 0, 0x872138a6899bfb5ull, 0x4bfc7aae9f2f616ull},
      {"small angle", 0.002f, 1, 1, 0, 0xe009826333112d25ull, 0xff4f1bcd361cc9d4ull},
      {"rotation, flipped, enlarged", 0.3f, 1.7f, 1.2f, 1, 0x46199bcf997c74d8ull,
       0x12d84cc8c17f7165ull},
      {"boxes along one axis", 0.05f, 1, 0.4f, 0, 0x8482e160a2a683edull, 0x3615ca8fb9134927ull},
      {"boxes of cells", 0.1f, 0.4f, 0.3f, 0, 0xf5668bd8e2afb4c6ull, 0xfd57c105dffb50bull},
      {"boxes of cells, unturned", 0, 0.25f, 0.5f, 0, 0xa135168189157026ull, 0x331afa0f594e084ull},
  };
  for (const Case& c : cases) {
    SLayerXFormState transform;
    transform.angle = c.angle;
    transform.scaleX = c.scaleX;
    transform.scaleY = c.scaleY;
    transform.offsetX = -2.75f;
    transform.offsetY = 4.5f;
    transform.flipX = c.flipX;
    for (CImage16* selection : {static_cast<CImage16*>(nullptr), &mask}) {
      for (const int workers : {1, 8}) {
        const CWorkers scope(workers);
        CPaintCellMap target(kWidth, kHeight);
        CPaintCellNav to(&target, &into), at(&source, &from);
        ASSERT_EQ(to.TransformFrom(at, transform, selection), 0) << c.what;
        EXPECT_EQ(CellsHash(target), selection ? c.masked : c.plain)
            << c.what << (selection ? ", selected" : "") << ", workers " << workers;
      }
    }
  }
}

}  // namespace
