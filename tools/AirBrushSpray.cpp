// The airbrush's spray: the tables its settings shape, the droplet images,
// and the mist and droplet passes that add coverage to the transit tiles.
#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "framework/base/Easing.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "framework/imaging/SineTable.h"
#include "tools/AirBrushMistRow.h"
#include "tools/AirBrushNew.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/TransitCells.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// The nib's radius in units of the mist table: sqrt(39999).
const float kR = std::sqrt(39999.0f);

int Round(float value) { return RoundCellValue(value); }

constexpr int kTile = CPaintCellMap::kTileSize;

// The transit cells of a band, with a cursor for each tile column its
// rectangle spans.
class CBandTransit final : public CMistCells {
 public:
  CBandTransit(CPaintCellMap& map, const tCRect& rect) : columns(map, rect.left, rect.right) {}
  SMistCell At(int x, int y, int create) override {
    CTransitCursor& cursor = columns.At(x);
    uint16_t* cell = cursor.Cell(x, y, create);
    return {cell, cursor.RowBytes()};
  }

 private:
  CTransitColumns columns;
};

// The first and last column of a row that changed; none while last < first.
struct SChangedSpan {
  int first = INT_MAX;
  int last = -1;
  void Widen(int from, int to) {
    first = std::min(first, from);
    last = std::max(last, to);
  }
};

// The mist of a row into its transit cells, a tile's run of cells at a
// time over the footprint's chord, one cell at a time. A tile is made only
// for a run with something to add.
SChangedSpan SprayMistRow(const SMistShape& shape, SMistChord chord, float dy,
                          CBandTransit& transit, int32_t* amounts, int left, int row) {
  SChangedSpan changed;
  for (int x = chord.first; x < chord.end;) {
    // A run ends at the tile's edge because AddMistRow takes one pointer for cells that lie side
    // by side. If kTile were 64 and left 10, the run from x = 0 would end at 54, on canvas column
    // 64.
    const int end = std::min(chord.end, x + kTile - ((left + x) & (kTile - 1)));
    MistRowAmounts(shape, dy, x, end, amounts);
    const int from = static_cast<int>(
        std::find_if(amounts + x, amounts + end, [](int32_t a) { return a > 0; }) - amounts);
    uint16_t* cells = from < end ? transit.At(left + from, row, 1).cell : nullptr;
    int low = INT_MAX, high = -1;
    if (cells) AddMistRow(cells, amounts + from, end - from, &low, &high);
    if (high >= 0) changed.Widen(left + from + low, left + from + high);
    x = end;
  }
  return changed;
}

// The same under the canvas's mask, a cell at a time: a cell the mask
// holds back in part has its layer tile kept first.
SChangedSpan SprayMaskedMistRow(const SStrokeTarget& target, CBandTransit& transit,
                                const int32_t* amounts, int left, SMistChord chord, int row,
                                std::mutex& lock) {
  SChangedSpan changed;
  for (int x = chord.first; x < chord.end; ++x) {
    const int32_t a = amounts[x];
    if (a == kOutsideMist) continue;
    const int column = left + x;
    // The mask is asked before the amount is tested, so that a cell of amount 0 inside the
    // footprint still has its layer tile kept. A mask amount of 255 holds the cell back whole.
    if (TransitMaskAmount(target, column, row, lock) == 255 || a == 0) continue;
    uint16_t* cell = transit.At(column, row, 1).cell;
    if (cell && AddSprayCoverage(cell, static_cast<uint32_t>(a))) changed.Widen(column, column);
  }
  return changed;
}

float Falloff(float d2) {
  return StrokeFalloffTable[std::clamp(Round(d2 * 9999.0f), 0, kStrokeFalloffEntries - 1)];
}

}  // namespace

// Droplets depend on hardness, the mist table on spatter and the hardened table on both. A changed
// hardness draws new random droplet shapes, while a call with neither changed leaves everything as
// it is.
void CAirBrushNew::RebuildSprayTables() {
  const bool newHardness = !tablesBuilt || hardness != builtHardness;
  const bool newSpatter = !tablesBuilt || spatter != builtSpatter;
  if (!newHardness && !newSpatter) return;
  if (newHardness) BuildDroplets();
  if (newSpatter) {
    const float S = spatter;
    if (S >= 1.0f) {
      std::fill(mistTable.begin(), mistTable.end(), 0.0f);
    } else {
      float least = INFINITY;
      for (int i = 0; i < kMistEntries; ++i) {
        // The index is a squared distance, so entry i lies sqrt(i) table units from the pen. Entry
        // 10000 is at half the radius, where x = 1.75 and e is about 0.22; the last, at x = 3.5,
        // gives about 0.002.
        const float x = (3.5f / kR) * std::sqrt(static_cast<float>(i));
        const float e = std::exp(-(x * x) / 2.0f);
        mistTable[i] = (1.0f - 0.8f * S) * BiasCurve(e, 0.5f - 0.5f * S);
        least = std::min(least, mistTable[i]);
      }
      // Taking off the least value lets the mist end at 0 rather than in a faint rim, and the
      // division keeps a peak of 1 at 1.
      for (int i = 0; i < kMistEntries; ++i) mistTable[i] = (mistTable[i] - least) / (1.0f - least);
    }
    mistTable[kMistEntries - 1] = 0.0f;
  }
  std::transform(mistTable.begin(), mistTable.begin() + kMistEntries, hardenedMist.begin(),
                 [H = hardness](float entry) { return HardenMist(entry, H); });
  if (newHardness) {
    // Droplets within the core have a keep chance of 1, those beyond it an ever smaller one.
    // Hardness 0.5 gives k = 0.4 and a core of about 80 of the 200 entries; at hardness 1, k is
    // 0.8, so 1 - k stays above 0.
    const float k = 0.8f * hardness;
    const float core = kR * k;
    for (int i = 0; i < kProfileEntries; ++i) {
      const float x = (3.5f / ((1.0f - k) * kR)) * (static_cast<float>(i) - core);
      dropletProfile[i] = static_cast<float>(i) <= core ? 1.0f : std::exp(-(x * x) / 2.0f);
    }
  }
  // The words were worked out from the hardened table just replaced. Clearing wordsTried too lets
  // the same amount be built again.
  wordsReady = 0;
  wordsTried = 0;
  builtHardness = hardness;
  builtSpatter = spatter;
  tablesBuilt = 1;
}

// Each image is a random clump: one blob in the middle and 3 to 6 around it, added up, then scaled
// by the brightest cell before the hardness curve. A failure returns at once and leaves the later
// images as they were.
int CAirBrushNew::BuildDroplets() {
  for (CImage16& image : droplets) {
    int result = image.Resize(kDropletSide, kDropletSide);
    if (result != 0) return result;
    CImNav16 nav(&image);
    if (!nav.IsValid()) return 5;
    for (int y = 0; y < kDropletSide; ++y) std::fill_n(nav.GetRow(y), kDropletSide, uint16_t{0});
    const int n = Round(3.0f * random.NextFloat() + 4.0f);
    for (int j = 0; j < n; ++j) {
      float b, x = 8.5f, y = 8.5f;
      if (j == 0) {
        b = (0.8f + 0.2f * random.NextFloat()) * kDropletSide * 0.35f;
      } else {
        const float phi = (kTwoPi / static_cast<float>(n)) * static_cast<float>(j) +
                          random.NextFloat() / static_cast<float>(n);
        b = 4.0f + 3.0f * random.NextFloat();
        // The offset is at most 9 - b, so the blob's edge stays within 9 of the centre at 8.5 and
        // the image does not cut it off: with b = 4 the blob moves out by 3 to 5.
        x = 8.5f + (0.6f + 0.4f * random.NextFloat()) * (9.0f - b) * std::sin(phi);
        y = 8.5f + (0.6f + 0.4f * random.NextFloat()) * (9.0f - b) * std::cos(phi);
      }
      const int row0 = std::max(0, static_cast<int>(y - b - 1.0f));
      const int row1 = std::min(kDropletSide, static_cast<int>(y + b + 2.0f));
      const int col0 = std::max(0, static_cast<int>(x - b - 1.0f));
      const int col1 = std::min(kDropletSide, static_cast<int>(x + b + 2.0f));
      for (int row = row0; row < row1; ++row) {
        uint16_t* line = nav.GetRow(row);
        for (int col = col0; col < col1; ++col) {
          const float dx = (x - static_cast<float>(col)) / b, dy = (y - static_cast<float>(row)) / b;
          const float d2 = dx * dx + dy * dy;
          if (!(d2 < 1.0f)) continue;
          const uint32_t gain = static_cast<uint32_t>(Round(Falloff(d2) * 20000.0f));
          // Overlapping blobs are summed in 32 bits and capped, since a 16-bit sum could wrap
          // round to a dark value.
          line[col] = static_cast<uint16_t>(std::min<uint32_t>(65535u, line[col] + gain));
        }
      }
    }
    uint16_t most = 0;
    for (int y = 0; y < kDropletSide; ++y) {
      most = std::max(most, *std::max_element(nav.GetRow(y), nav.GetRow(y) + kDropletSide));
    }
    // A blank image would divide by 0 below.
    if (most == 0) continue;
    const float g = 0.5f - 0.25f * hardness;
    for (int y = 0; y < kDropletSide; ++y) {
      for (uint16_t& p : std::span<uint16_t>(nav.GetRow(y), kDropletSide)) {
        if (p != 0) p = static_cast<uint16_t>(Round(GainCurve(static_cast<float>(p) / most, g) * 65535.0f));
      }
    }
  }
  return 0;
}

// Several bands may run at once on different threads. They write separate rows, only read the
// tables, and have their own tile cursors and buffers; the mask lookup and the canvas's record of
// changed rows go through grainLock.
void CAirBrushNew::SprayMistBand(const SStrokeTarget& target, const tCRect& rect, int firstRow,
                                 int endRow, float half, float s, float c, float altitude,
                                 float amount) {
  if (spatter >= 1.0f || !target.paintCells || !(half > 0.0f)) return;
  static const bool hasAvx2 = ProcessorHasAvx2();
  // Turns cells into table units: with half 20 a cell is about 10 units, so the nib's edge falls
  // at about 200, the end of the table once squared.
  const float k = kR / half;
  const float oy = NewHd.point.y - static_cast<float>(rect.top);
  const SMistShape shape{mistTable.data(), hardenedMist.data(), k,
                         NewHd.point.x - static_cast<float>(rect.left),
                         s, c, altitude, kR, hardness, amount, MistWordsFor(amount)};
  const int width = rect.right - rect.left;
  const CMistChords chords(shape);
  CBandTransit transit(*target.paintCells, rect);
  // Rows beyond the footprint's reach, with a row to spare, have empty
  // chords.
  const double reach = chords.RowReach() / k + 1.0;
  const double first = firstRow, end = endRow;
  // The values are clamped while still doubles, so a far-off one can't overflow the int, and "to"
  // never falls below "from", which would break the vector sizes. For band rows 0 to 29 with oy
  // 100 and reach 20, both are 30 and no row is sprayed.
  const int from = static_cast<int>(std::clamp(std::floor(oy - reach), first, end));
  const int to = static_cast<int>(std::clamp(std::ceil(oy + reach) + 1.0, double(from), end));
  // The rows' changed columns go to the canvas together, under one taking
  // of the lock, once the band is done.
  std::vector<int> firsts(static_cast<size_t>(to - from), INT_MAX), lasts(firsts.size(), -1);
  if (hasAvx2 && !target.mask) {
    SprayMistRowsAvx2(shape, chords, oy, rect.left, rect.top, width, from, to, transit,
                      firsts.data(), lasts.data());
  } else {
    std::vector<int32_t> amounts(static_cast<size_t>(std::max(width, 0)));
    for (int y = from; y < to; ++y) {
      const int row = rect.top + y;
      const float dy = (oy - static_cast<float>(y)) * k;
      SChangedSpan changed;
      if (target.mask) {
        const SMistChord chord = MistRow(shape, chords, dy, width, amounts.data());
        changed = SprayMaskedMistRow(target, transit, amounts.data(), rect.left, chord, row, grainLock);
      } else {
        const SMistChord chord = chords.Of(dy, width);
        if (chord.end > chord.first) {
          changed = SprayMistRow(shape, chord, dy, transit, amounts.data(), rect.left, row);
        }
      }
      firsts[y - from] = changed.first;
      lasts[y - from] = changed.last;
    }
  }
  std::lock_guard<std::mutex> guard(grainLock);
  CDirtyRows dirty;
  dirty.AddRows(canvas, rect.top + from, firsts.data(), lasts.data(), to - from);
  dirty.Finish(canvas);
}

void CAirBrushNew::PrepareMistWords(const SStrokeTarget& target, const tCRect& rect,
                                    float altitude, float amount) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  if (amount != steadyAmount) {
    steadyAmount = amount;
    steadyCells = 0;
  }
  steadyCells += static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
  // Words are built for an upright pen alone and once per amount: wordsTried also holds off
  // another try when the last one failed. If the count were 40000, four steady sprays of 100 by
  // 100 cells would reach it.
  if (!hasAvx2 || target.mask || altitude != 1.0f || steadyCells < kMistWordCount ||
      (wordsTried && wordsAmount == amount)) {
    return;
  }
  mistWords.resize(kMistWordRoom);
  wordsReady = MistWordsAvx2(hardenedMist.data(), amount, mistWords.data()) ? 1 : 0;
  wordsAmount = amount;
  wordsTried = 1;
}

const uint16_t* CAirBrushNew::MistWordsFor(float amount) const {
  // The amount is the only key tested here, as a rebuild of the tables clears wordsReady. Until
  // they are replaced, the words outlast a change of amount and serve again if the old one
  // returns.
  return wordsReady && wordsAmount == amount ? mistWords.data() : nullptr;
}

// The ratio of the two areas: half 15 has radius 1 and 225 attempts, half 60 radius 2 and 900.
// From 30 up the radius grows with the nib, so the count stays at 900.
int CAirBrushNew::DropletAttempts(float half) {
  const float rho = DropletRadius(half);
  return Round((3.14159265f * half * half) / (3.14159265f * rho * rho));
}

// Runs on one thread, as the attempts draw from one random sequence. The order of the draws is
// part of the result: moving one changes the droplets after it.
void CAirBrushNew::SprayDroplets(const SStrokeTarget& target, const tCRect&, float h, float s,
                                 float c, float altitude, float amount) {
  if (!target.paintCells || !(h > 0.0f)) return;
  const float rho = DropletRadius(h);
  const float q = amount / 65535.0f;
  const float k = 199.0f / h;
  const int attempts = DropletAttempts(h);
  const int width = canvas ? canvas->GetWidth() : 0;
  const int height = canvas ? canvas->GetHeight() : 0;
  const float a2 = altitude * altitude;
  const tCPointF at{NewHd.point.x, NewHd.point.y};
  CTransitCursor transit(*target.paintCells);
  // A droplet column's offset from the centre over the radius, squared,
  // and turned by the droplet's rotation into the image's 16.16 units.
  struct SDropletColumn {
    float squared;
    float cosine;
    float sine;
  };
  std::vector<SDropletColumn> columns;
  // Each image is locked the first time a droplet takes it and stays
  // locked for the pass: nothing changes it meanwhile.
  std::optional<CImNav16> images[kDroplets];
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const int which = std::clamp(Round(random.NextFloat() * 7.0f), 0, kDroplets - 1);
    if (!images[which]) images[which].emplace(&droplets[which]);
    CImNav16& image = *images[which];
    if (!image.IsValid() || image.GetWidth() <= 0) return;
    // The root spreads the droplets evenly by area, where a plain random radius would crowd them
    // at the middle; h - rho keeps the droplet inside the nib's disc.
    const float delta = std::sqrt(random.NextFloat()) * (h - rho);
    const SSineCosine theta = TableSineCosine(kTwoPi * random.NextFloat());
    const float ex = delta * theta.sine, ey = delta * theta.cosine;
    const float px = at.x + ex, py = at.y + ey;
    // This undoes the rotation ContinueStroke gives the corners: V runs across the tilt, and U
    // grows toward the stretched side. In d2 the altitude shortens U, so at altitude 0.25 a U of
    // 398 counts as 199.
    const float U = -(ex * s + ey * c) * k;
    const float V = (ex * c - ey * s) * k;
    const float d2 = V * V + altitude * U * U;
    const float w = U / 398.0f;
    // An upright pen gets w2 = 0.5 everywhere and so no skew. At altitude 0.5, a2 is 0.25 and w2
    // goes from 0.125 at the pen to 0.5 at U = 199; far enough into the short side it falls below
    // 0, and bias is held at 1.
    const float w2 = (0.5f - w) * a2 + w;
    const float bias = 1.0f - std::max(0.0f, w2);
    const float shaped = bias > 0.0f ? BiasCurve(d2 / 39601.0f, bias) : 0.0f;
    const int n = std::clamp(Round(std::sqrt(std::max(0.0f, 39601.0f * shaped))), 0,
                             kProfileEntries - 1);
    if (random.NextFloat() > dropletProfile[n]) continue;
    const int L = Round(-rho - 1.0f);
    const int W = Round(rho + 1.0f) - L;
    const int left = std::max(Round(px) - (W >> 1), 0);
    const int top = std::max(Round(py) - (W >> 1), 0);
    const int right = std::min(Round(px) - (W >> 1) + W, width);
    const int bottom = std::min(Round(py) - (W >> 1) + W, height);
    if (right <= left || bottom <= top) continue;
    const SSineCosine psi = TableSineCosine(kTwoPi * random.NextFloat());
    // Half the image in 16.16 units: 8.5 * 65536 = 557056 for 18 columns. As cells outside the
    // unit circle are skipped, a turned sample stays within the image whatever the angle.
    const float C0 = (static_cast<float>(image.GetWidth() - 1) / 2.0f) * 65536.0f;
    // Each column's share of the turned sample position, the same on every
    // row of the droplet's box.
    columns.resize(static_cast<size_t>(right - left));
    for (int col = left; col < right; ++col) {
      const float xx = (static_cast<float>(col) - px) / rho;
      columns[col - left] = {xx * xx, xx * psi.cosine * C0, xx * psi.sine * C0};
    }
    CDirtyRows dirty;
    for (int row = top; row < bottom; ++row) {
      const float yy = (static_cast<float>(row) - py) / rho;
      const float yy2 = yy * yy, yc = yy * psi.cosine * C0, ys = yy * psi.sine * C0;
      // The row's cells in the tile last found, looked up again only where
      // the row enters the next tile.
      uint16_t* tileRow = nullptr;
      int tileColumn = -1;
      for (int col = left; col < right; ++col) {
        const SDropletColumn& column = columns[col - left];
        if (!(column.squared + yy2 < 1.0f)) continue;
        const int sx = Round(C0 + column.cosine - ys);
        const int sy = Round(C0 + yc + column.sine);
        uint32_t value = image.SampleBilinear(sx, sy);
        if (value == 0) continue;
        if (target.mask && TransitMaskAmount(target, col, row, grainLock) == 255) continue;
        // Full hardness leaves no soft edge: 40000 becomes 65536, which q then turns into the
        // whole amount, and 30000 becomes 0.
        if (hardness == 1.0f) value = value < 32768u ? 0u : 65536u;
        const int a = std::clamp(Round(static_cast<float>(value) * q), 0, 65536);
        if (a == 0) continue;
        if (!tileRow || col / kTile != tileColumn) {
          uint16_t* cell = transit.Cell(col, row, 1);
          // Moved back to the tile's first column, so that later columns are indexed by their
          // place in the tile. A failed lookup stays null and is tried again at the next column.
          tileRow = cell ? cell - (col & (kTile - 1)) : nullptr;
          tileColumn = col / kTile;
        }
        if (tileRow && AddSprayCoverage(tileRow + (col & (kTile - 1)), static_cast<uint32_t>(a))) {
          dirty.Widen(col);
        }
      }
      dirty.EndRow(canvas, row);
    }
    dirty.Finish(canvas);
  }
}
