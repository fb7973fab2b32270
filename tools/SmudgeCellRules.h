#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintCellLerp.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/TransitCells.h"

class CStrokeCanvas;

// The rules every smudge pass follows for the cells it reads and changes:
// the nib's falloff, what the canvas's mask protects, the carry cell that
// holds nothing yet, and the kept transparency of the layer.
namespace smudge {

// A carry cell equal to this in both words carries nothing yet; no paint
// the passes make has this depth together with these last bytes.
inline constexpr CPaintCell kEmptyCarry{0x003476EFu, 0xFFFFu, 79u, 33u};

inline bool IsEmptyCarry(const CPaintCell& cell) {
  return cell.colour == kEmptyCarry.colour && cell.GetSecondWord() == kEmptyCarry.GetSecondWord();
}

inline bool SameCell(const CPaintCell& a, const CPaintCell& b) {
  return a.colour == b.colour && a.GetSecondWord() == b.GetSecondWord();
}

// The nib's weight at the squared normalised distance d2 (below 1).
inline float NibFalloff(float d2) {
  const int index =
      std::clamp(RoundCellValue(d2 * (kStrokeFalloffEntries - 1)), 0, kStrokeFalloffEntries - 1);
  return StrokeFalloffTable[index];
}

// The mask keeps the cell out of a pick-up: either of its bytes full.
bool ProtectsPickUp(const SStrokeTarget& target, int x, int y);

// ProtectsPickUp along one row, the mask's row looked up once.
class CPickUpMaskRow {
 public:
  CPickUpMaskRow(const SStrokeTarget& target, int y);
  bool Protects(int x) const {
    if (!m_row || x >= m_width) return false;
    const uint16_t m = m_row[x];
    return m >= 0xFF00u || (m & 0xFFu) == 0xFFu;
  }

 private:
  const uint16_t* m_row = nullptr;
  int m_width = 0;
};

// The cell may change: false where the mask protects it wholly. A partly
// protected cell's tile goes into the backup map first, once, under lock.
bool MaskAllows(const SStrokeTarget& target, int x, int y, std::mutex& lock);
inline bool MayChange(const SStrokeTarget& target, int x, int y, std::mutex& lock) {
  return !target.mask || MaskAllows(target, x, y, lock);
}

// The cell (x, y) of the map and the cells after it in its tile's row, as
// CCellCursor finds them: null where the tile is missing and create is 0,
// or where it cannot be made.
inline CPaintCell* TileRowAt(CPaintCellMap& map, int x, int y, int create) {
  CPaintCellMap::CPaintCellTile* tile = map.GetTile(map.GetTileIndex(x, y), create ? 0 : 1);
  CPaintCell* cells = tile ? tile->GetCells() : nullptr;
  if (!cells) return nullptr;
  return cells + (((y & (CPaintCellMap::kTileSize - 1)) << CPaintCellMap::kTileShift) |
                  (x & (CPaintCellMap::kTileSize - 1)));
}

// The columns from x to the end of x's tile, within end.
inline int TileSpanEnd(int x, int end) {
  return std::min(end, (x | (CPaintCellMap::kTileSize - 1)) + 1);
}

// The mixer's LerpCells and LerpCellsByDepth, made inline under plain
// blending; the shares of the last alphas and amount are kept.
class CCellLerp {
 public:
  CCellLerp() : m_real(g_paintColourMixer.GetRealBlending() != 0) {}
  bool IsReal() const { return m_real; }
  void operator()(CPaintCell& cell, const CPaintCell& toward, float amount) {
    if (m_real) {
      g_paintColourMixer.LerpCells(cell, toward, amount);
    } else {
      paint_cell_lerp::LerpCellsWith(cell, toward, amount, m_shares, paint_cell_lerp::PlainRgb);
    }
  }
  // LerpCellsByDepth likewise.
  void ByDepth(CPaintCell& cell, const CPaintCell& toward, float amount) const {
    if (m_real) {
      g_paintColourMixer.LerpCellsByDepth(cell, toward, amount);
    } else {
      paint_cell_lerp::LerpCellsByDepthWith(cell, toward, amount,
                                            paint_cell_lerp::PlainMixPaintColour);
    }
  }

 private:
  bool m_real;
  paint_cell_lerp::CSharesMemo m_shares;
};

// The columns [first, end) of a row that may hold cells of a disc about
// column centre with the radius, dy being the row's distance from the
// centre in radii: the chord and a cell more each side, within [left,
// right). The walk still tests each cell; a row that misses the disc
// (dy squared 1 or more, as no cell of it passes the test) is empty.
struct SChord {
  int first, end;
};
inline SChord DiscChord(float centre, float radius, float dy, int left, int right) {
  const float dy2 = dy * dy;
  if (!(dy2 < 1.0f)) return {left, left};
  const float half = radius * std::sqrt(1.0f - dy2);
  const int first = std::max(left, static_cast<int>(std::floor(centre - half)) - 1);
  const int end = std::min(right, static_cast<int>(std::ceil(centre + half)) + 2);
  return {first, std::max(first, end)};
}

// Marks a cell outside the nib's disc among ChordFalloffs' weights.
inline constexpr float kOutsideDisc = std::numeric_limits<float>::quiet_NaN();

// NibFalloff at every column of the chord, into weights[x - left], or
// kOutsideDisc where the cell's squared distance (dx from (x - centre) /
// radius, and dy) is not below 1. The row's look-ups are made first, so
// that the work on its cells never waits on the table.
inline void ChordFalloffs(float* weights, const SChord& chord, int left, float centre, float radius,
                          float dy) {
  for (int x = chord.first; x < chord.end; ++x) {
    const float dx = (static_cast<float>(x) - centre) / radius;
    const float d2 = dx * dx + dy * dy;
    weights[x - left] = d2 < 1.0f ? NibFalloff(d2) : kOutsideDisc;
  }
}

// The columns a band of rows changes, handed to the canvas's dirty spans
// under the tool lock at the end of each row that changed, and its rows at
// the band's end.
class CBandDirt {
 public:
  CBandDirt(CStrokeCanvas* canvas, std::mutex& lock) : m_canvas(canvas), m_lock(lock) {}
  ~CBandDirt() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_dirty.Finish(m_canvas);
  }
  CBandDirt(const CBandDirt&) = delete;
  CBandDirt& operator=(const CBandDirt&) = delete;

  void Widen(int x) {
    m_dirty.Widen(x);
    m_changed = true;
  }
  void EndRow(int y) {
    if (!m_changed) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_dirty.EndRow(m_canvas, y);
    m_changed = false;
  }

 private:
  CStrokeCanvas* m_canvas;
  std::mutex& m_lock;
  CDirtyRows m_dirty;
  bool m_changed = false;
};

// Puts the cell's alpha back to a0 on a layer that keeps its
// transparency, showing the paper where coverage was lost.
struct SKeptAlpha {
  SKeptAlpha(const SStrokeTarget& target, const CStrokeCanvas* canvas);
  void Apply(CPaintCell* cell, uint32_t a0) const;
  bool on;
  uint32_t paper;
};

// Cells to move toward others by LerpCells, gathered along a row and moved
// four at a time in lanes under plain blending, then given the kept
// transparency with the alpha each had. Immediate where a mask may copy a
// tile for its backup at any cell: the copy must hold every change before
// it.
class CLerpBatch {
 public:
  // kept may be null: no transparency to keep.
  CLerpBatch(const SKeptAlpha* kept, bool immediate) : m_kept(kept), m_immediate(immediate) {}
  ~CLerpBatch() { Flush(); }
  CLerpBatch(const CLerpBatch&) = delete;
  CLerpBatch& operator=(const CLerpBatch&) = delete;

  void Add(CPaintCell* cell, const CPaintCell& toward, float amount) {
    m_cells[m_count] = cell;
    m_toward[m_count] = toward;
    m_amounts[m_count] = amount;
    m_alphas[m_count] = cell->colour >> 24;
    if (++m_count == kSize || m_immediate) Flush();
  }
  void Flush();

 private:
  static constexpr int kSize = 64;
  const SKeptAlpha* m_kept;
  bool m_immediate;
  CCellLerp m_lerp;
  int m_count = 0;
  CPaintCell* m_cells[kSize];
  CPaintCell m_toward[kSize];
  float m_amounts[kSize];
  uint32_t m_alphas[kSize];
};

// The columns of a run that changed, first and last; first -1 when none.
struct SChangedRun {
  int first = -1;
  int last = -1;
};

// Runs of cells go through AVX2 lanes, whose moves take FMA steps, where
// the processor has both, no mask asks for a look at each cell and plain
// blending mixes them.
inline bool RunsInLanes(const SStrokeTarget& target) {
  static const bool hasLanes = ProcessorHasAvx2() && __builtin_cpu_supports("fma");
  return hasLanes && !target.mask && g_paintColourMixer.GetRealBlending() == 0;
}

// A setting as a pass uses it: a value that is not finite counts as 0, and
// the rest is kept to 0..1, as a settings record would have read it.
inline float PassSetting(float value) {
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

}  // namespace smudge
