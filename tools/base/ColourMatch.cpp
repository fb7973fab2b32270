#include "tools/base/ColourMatch.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/base/FloatRounding.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "tools/base/UnitClamp.h"

namespace {

// A product or root worked out in floating point, held in single
// precision and rounded to the nearest integer, ties to even.
uint64_t RoundedSingle(double value) {
  return static_cast<uint64_t>(RoundHalfEvenToInt(static_cast<float>(value)));
}

// The largest squared distance within the tolerance (in 0..1).
uint64_t MostDistance(float tolerance) {
  return RoundedSingle(static_cast<double>(tolerance) * tolerance * 3.0 * 65535.0);
}

// The tolerance (in 0..1) on the scale of 65535.
uint64_t ToleranceSteps(float tolerance) { return RoundedSingle(tolerance * 65535.0); }

// The match against an opaque or partly opaque reference by the squared
// distance of the colours, before the cell's alpha is taken in; 0 beyond
// the tolerance.
uint16_t DistanceMatch(uint64_t dist2, float tolerance, int antiAlias) {
  if (dist2 > MostDistance(tolerance)) return 0;
  if (!antiAlias) return 65535;
  const uint64_t e = ToleranceSteps(tolerance);
  if (e == 0) return dist2 == 0 ? 65535 : 0;
  const uint64_t d = RoundedSingle(std::sqrt(static_cast<double>(dist2) * 21845.0));
  // The distance's share of the tolerance, at most all of it: a colour at
  // the edge of the tolerance matches least, never wraps to most.
  return static_cast<uint16_t>(65535 - std::min<uint64_t>(d * 65535 / e, 65535));
}

// The match against a transparent reference by the cell's alpha.
uint16_t AlphaMatch(uint32_t alpha, float tolerance, int antiAlias) {
  if (alpha == 0) return 65535;
  const uint64_t d = 257u * alpha;
  const uint64_t g = ToleranceSteps(tolerance);
  if (g <= d) return 0;
  if (!antiAlias) return 65535;
  return static_cast<uint16_t>(65535 - d * 65535 / g);
}

// With anti-aliasing a cell less opaque than the reference matches less.
uint16_t ScaledByAlpha(uint32_t match, uint32_t alpha, uint32_t referenceAlpha, int antiAlias) {
  if (!antiAlias || alpha >= referenceAlpha) return static_cast<uint16_t>(match);
  return static_cast<uint16_t>(match * alpha / referenceAlpha);
}

}  // namespace

PixelARGB ReferenceColourAt(CPaintCellMap* map, int x, int y) {
  if (!map || x < 0 || y < 0 || x >= map->GetBounds().right || y >= map->GetBounds().bottom)
    return 0;
  CPaintCellMap::CPaintCellTile* tile = map->GetTile(map->GetTileIndex(x, y), 1);
  const CPaintCell* cells = tile ? tile->GetCells() : nullptr;
  if (!cells) return 0;
  constexpr int kMask = CPaintCellMap::kTileSize - 1;
  return cells[(y & kMask) * CPaintCellMap::kTileSize + (x & kMask)].colour;
}

uint16_t CColourMatch::Weigh(PixelARGB reference, PixelARGB colour, float tolerance,
                             int antiAlias) {
  tolerance = ClampUnit(tolerance);
  const uint32_t referenceAlpha = reference >> 24;
  const uint32_t alpha = colour >> 24;
  if (referenceAlpha == 0) return AlphaMatch(alpha, tolerance, antiAlias);
  if (alpha == 0) return 0;
  return ScaledByAlpha(DistanceMatch(SquaredDistance(colour, reference), tolerance, antiAlias),
                       alpha, referenceAlpha, antiAlias);
}

bool CColourMatch::Build(PixelARGB reference, float tolerance, int antiAlias) {
  // A setting written unclamped (or no number) weighs as the nearer end.
  tolerance = ClampUnit(tolerance);
  m_reference = reference;
  m_referenceAlpha = reference >> 24;
  m_antiAlias = antiAlias;
  try {
    if (m_referenceAlpha == 0) {
      m_byValue.resize(256);
      for (uint32_t alpha = 0; alpha < 256; ++alpha)
        m_byValue[alpha] = AlphaMatch(alpha, tolerance, antiAlias);
    } else {
      // Distances beyond the tolerance match nothing and need no entry.
      const uint64_t most = std::min<uint64_t>(MostDistance(tolerance), 3 * 255 * 255);
      m_byValue.resize(static_cast<size_t>(most) + 1);
      for (size_t d = 0; d < m_byValue.size(); ++d)
        m_byValue[d] = DistanceMatch(d, tolerance, antiAlias);
    }
    m_byValue.push_back(0);
  } catch (const std::bad_alloc&) {
    m_byValue.clear();
    return false;
  }
  return true;
}
