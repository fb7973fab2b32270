// The selection's rasterisers: a four-corner shape, a rotated ellipse and
// a closed path with anti-aliased edges, each over every pixel of a
// canvas-sized 16-bit target, and the magic wand's fill by colour match.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/base/FloatRounding.h"
#include "framework/base/LineGeometry.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "tools/base/ColourMatch.h"
#include "tools/base/SelectionCanvas.h"
#include "tools/base/SelectionRecorder.h"
#include "tools/base/SelectionTool.h"

namespace {

constexpr float kNone = kNoCoordinate;

uint32_t CoverageValue(float fraction) {
  return static_cast<uint32_t>(std::clamp(RoundToInt(fraction * 65535.0f), 0, 65535));
}

float Unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

CSelectionRecorder* ActiveRecorder(const CSelectionCanvas* canvas) {
  CSelectionRecorder* recorder = GetSelectionRecorder();
  if (!recorder || !recorder->IsRecordingSelections()) return nullptr;
  return canvas && canvas->IsProxy() ? nullptr : recorder;
}

// One edge's meeting with a row: where it crosses, how steep it is.
struct SEdgeCrossing {
  int edge;
  float x;
  float extent;
};

// The coverage one side of the row gains from the crossings it meets, the
// parity after them telling whether the pixel lies inside.
float SideCoverage(const std::vector<tCPointF>& points, const SEdgeCrossing& crossing, bool entering,
                   float x, float y, float coverage) {
  if (entering) return 1.0f;
  const float d = std::fabs(crossing.x - x);
  if (d >= crossing.extent + 1.0f) return 0.0f;
  const tCPointF a = points[static_cast<size_t>(crossing.edge)];
  const tCPointF b = points[static_cast<size_t>(crossing.edge) + 1];
  if (crossing.extent > 1.0f && (x < std::min(a.x, b.x) - 1.0f || x > std::max(a.x, b.x) + 1.0f))
    return 0.0f;
  return std::min(coverage, Unit(1.0f - DistanceToLine(a, b, {x, y})));
}

}  // namespace

int CSelectionTool::FillQuad(const tCPointF corners[4], const SShapeTarget& target) {
  if (CSelectionRecorder* recorder = ActiveRecorder(selectionCanvas))
    recorder->RecordSelectionQuad(m_combineMode, corners);
  float top = 1e20f, bottom = -1e20f, left = 1e20f, right = -1e20f;
  for (int i = 0; i < 4; ++i) {
    top = std::min(top, corners[i].y);
    bottom = std::max(bottom, corners[i].y);
    left = std::min(left, corners[i].x);
    right = std::max(right, corners[i].x);
  }
  if (bottom < top) return 0;
  tCPointF p[4] = {corners[0], corners[1], corners[2], corners[3]};
  const float turns = selectionCanvas ? selectionCanvas->GetRotation() : 0.0f;
  float phase = 1.0f - std::fmod(turns, 1.0f);
  if (phase < 0.0f) phase += 1.0f;
  if (phase >= 0.99999f || phase < 0.00001f) phase = 0.0f;
  float quarter = std::fmod(phase, 0.5f);
  if (quarter >= 0.49999f || quarter < 0.00001f) quarter = 0.0f;
  if (phase >= 0.5f) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
  }
  const tCPointF e1 = p[1] - p[0];
  const tCPointF e2 = p[2] - p[0];
  const float s2 = e2.y != 0.0f ? std::fabs(e2.x / e2.y) : 0.0f;
  const float s1 = e1.y != 0.0f ? std::fabs(e1.x / e1.y) : 0.0f;
  const bool aligned = quarter == 0.0f || quarter == 0.25f;
  const int firstRow = TruncateToInt(top);
  const int lastRow = TruncateToInt(bottom);
  const int firstColumn = TruncateToInt(left);
  const int endColumn = TruncateToInt(right) + 1;
  const int width = target.pixels->GetWidth();
  const int height = target.pixels->GetHeight();
  std::vector<uint16_t> values(static_cast<size_t>(width));
  int outFlag = 0;
  for (int y = 0; y < height; ++y) {
    const float row = static_cast<float>(y);
    const bool rowInside = y >= firstRow && y <= lastRow;
    if (aligned) {
      float weight = 65535.0f;
      if (y == firstRow) {
        weight = (1.0f - (top - row)) * 65535.0f;
      } else if (y == lastRow) {
        weight = (bottom - row) * 65535.0f;
      }
      for (int x = 0; x < width; ++x) {
        uint32_t value = 0;
        if (rowInside && x >= firstColumn && x < endColumn) {
          const float column = static_cast<float>(x);
          const float fraction = Unit(right - column) * weight * Unit(column - left);
          value = static_cast<uint32_t>(std::clamp(RoundToInt(fraction), 0, 65535));
        }
        values[static_cast<size_t>(x)] = static_cast<uint16_t>(value);
      }
      PutShapeRow(target, y, values.data(), &outFlag);
      continue;
    }
    const float xA = XAtYOnSegment(p[0], p[1], row);
    const float xB = XAtYOnSegment(p[1], p[3], row);
    const float xC = XAtYOnSegment(p[0], p[2], row);
    const float xD = XAtYOnSegment(p[2], p[3], row);
    float leftX, leftSlope, rightX, rightSlope;
    if (quarter < 0.25f) {
      leftX = xC != kNone ? xC : xD;
      leftSlope = xC != kNone ? s2 : s1;
      rightX = xA == kNone ? xB : xA;
      rightSlope = xA == kNone ? s2 : s1;
    } else {
      leftX = xB != kNone ? xB : xD;
      leftSlope = xB != kNone ? s2 : s1;
      rightX = xA == kNone ? xC : xA;
      rightSlope = xA == kNone ? s2 : s1;
    }
    const float kl = 1.0f / (leftSlope + 1.0f);
    const float kr = 1.0f / (rightSlope + 1.0f);
    for (int x = 0; x < width; ++x) {
      const float column = static_cast<float>(x);
      uint32_t value = 0;
      if (rowInside && column >= leftX && column <= rightX)
        value = CoverageValue(Unit((column - leftX) * kl) * Unit((rightX - column) * kr));
      values[static_cast<size_t>(x)] = static_cast<uint16_t>(value);
    }
    PutShapeRow(target, y, values.data(), &outFlag);
  }
  return outFlag;
}

int CSelectionTool::FillEllipse(tCPointF centre, float longRadius, float shortRadius, float angle,
                                const SShapeTarget& target) {
  if (CSelectionRecorder* recorder = ActiveRecorder(selectionCanvas))
    recorder->RecordSelectionEllipse(m_combineMode, centre, longRadius, shortRadius, angle);
  const float a = longRadius;
  const float b = shortRadius;
  if (!(a > 1.0f)) return 0;
  // A pixel's direction from the centre, turned by the angle, has the sine
  // p / r and the cosine q / r (r its distance); the ellipse's radius that
  // way and the limit of its rim follow from p and q without trigonometry.
  const float cosine = std::cos(angle);
  const float sine = std::sin(angle);
  const float a2 = a * a, b2 = b * b;
  const float outerA2 = (a + 5.0f) * (a + 5.0f), outerB2 = (b + 5.0f) * (b + 5.0f);
  const float rim2 = (a + 1.0f) * (a + 1.0f);
  const auto value = [&](float dx, float dy) -> uint16_t {
    const float d2 = dx * dx + dy * dy;
    if (d2 >= rim2) return 0;
    if (d2 == 0.0f) return 65535;
    const float p = -dx * cosine + dy * sine;
    const float q = dy * cosine + dx * sine;
    const float weight = b2 * p * p + a2 * q * q;
    const float inner2 = a2 * b2 * d2 / weight;
    if (d2 < inner2) return 65535;
    if (d2 >= (b2 * p * p * outerA2 + a2 * q * q * outerB2) / weight) return 0;
    return static_cast<uint16_t>(CoverageValue(1.0f - Unit(std::sqrt(d2) - std::sqrt(inner2))));
  };
  // Along a row, the cells well inside the ellipse are full and those
  // beyond it by more than the rim's pixel empty; only the cells between
  // are weighed. The row's span of the ellipse of half axes p and q, at
  // the same angle, in cells from the centre: false for none.
  const auto span = [&](double p, double q, double dy, double* from, double* to) {
    const double p2 = p * p, q2 = q * q;
    const double xx = q2 * cosine * cosine + p2 * sine * sine;
    const double xy = 2.0 * cosine * sine * (p2 - q2) * dy;
    const double c = (q2 * sine * sine + p2 * cosine * cosine) * dy * dy - p2 * q2;
    const double discriminant = xy * xy - 4.0 * xx * c;
    if (discriminant <= 0.0) return false;
    const double root = std::sqrt(discriminant);
    *from = (-xy - root) / (2.0 * xx);
    *to = (-xy + root) / (2.0 * xx);
    return true;
  };
  // Cells within one of the edge lie inside this wider ellipse.
  constexpr double kRimMargin = 3.0;
  const int width = target.pixels->GetWidth();
  const int height = target.pixels->GetHeight();
  std::vector<uint16_t> row(static_cast<size_t>(width));
  int outFlag = 0;
  for (int y = 0; y < height; ++y) {
    const float dy = static_cast<float>(y) - centre.y;
    std::fill(row.begin(), row.end(), 0);
    double from = 0.0, to = 0.0;
    if (span(a + kRimMargin, b + kRimMargin, dy, &from, &to)) {
      const int first = std::max(0, static_cast<int>(std::floor(centre.x + from)));
      const int last = std::min(width - 1, static_cast<int>(std::ceil(centre.x + to)));
      int fullFirst = last + 1, fullLast = last;
      // A cell's margin keeps rounding at the edge out of the full span.
      if (span(a, b, dy, &from, &to)) {
        fullFirst = std::max(first, static_cast<int>(std::ceil(centre.x + from)) + 1);
        fullLast = std::min(last, static_cast<int>(std::floor(centre.x + to)) - 1);
        if (fullFirst > fullLast) fullFirst = last + 1;
      }
      for (int x = first; x <= last; ++x) {
        if (x == fullFirst) {
          std::fill(row.begin() + fullFirst, row.begin() + fullLast + 1, 65535);
          x = fullLast;
          continue;
        }
        row[static_cast<size_t>(x)] = value(static_cast<float>(x) - centre.x, dy);
      }
    }
    PutShapeRow(target, y, row.data(), &outFlag);
  }
  return outFlag;
}

int CSelectionTool::FillPolygon(const std::vector<tCPointF>& points, const SShapeTarget& target) {
  const int n = static_cast<int>(points.size());
  // Recorded as drawn: the closing point is the reader's to add.
  if (CSelectionRecorder* recorder = ActiveRecorder(selectionCanvas))
    recorder->RecordSelectionPolygon(m_combineMode, points.data(),
                                     n > 1 && points.front() == points.back() ? n - 1 : n);
  if (n < 2) return 0;
  std::vector<SEdgeCrossing> crossings;
  std::vector<SEdgeCrossing> edgeEnds;
  try {
    crossings.reserve(static_cast<size_t>(n));
    edgeEnds.reserve(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const auto point = [&](int i) { return points[static_cast<size_t>(i)]; };
  const int width = target.pixels->GetWidth();
  const int height = target.pixels->GetHeight();
  std::vector<uint16_t> values(static_cast<size_t>(width));
  int outFlag = 0;
  for (int y = 0; y < height; ++y) {
    const float row = static_cast<float>(y);
    crossings.clear();
    edgeEnds.clear();
    for (int i = 0; i + 1 < n; ++i) {
      const tCPointF o = point(i);
      const tCPointF m = point(i + 1);
      const tCPointF v = m - o;
      const float x = XAtYOnSegment(o, m, row);
      if (x == kNone) {
        if (std::fabs(o.y - row) < 1.0f || std::fabs(m.y - row) < 1.0f) {
          if (v.y != 0.0f) {
            edgeEnds.push_back({i, XAtYOnLine(o, m, row), v.x != 0.0f ? std::fabs(v.x / v.y) : 1.0f});
          } else {
            edgeEnds.push_back({i, kNone, std::fabs(o.y - row)});
          }
        }
        continue;
      }
      if (o.y == row) {
        // A vertex on the row: the path passing through it without turning
        // was counted by the edge before.
        int next = i;
        do {
          next = (next + 1) % (n - 1);
        } while (next != i && point(next).y == o.y);
        int previous = i;
        do {
          previous = (previous + n - 2) % (n - 1);
        } while (previous != i && point(previous).y == o.y);
        if (next == i || previous == i) return 0;
        const float dn = point(next).y - o.y;
        const float dp = o.y - point(previous).y;
        if (dp * dn > 0.0f) continue;
      }
      crossings.push_back({i, x, v.y != 0.0f ? std::fabs(v.x / v.y) : 1.0f});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const SEdgeCrossing& l, const SEdgeCrossing& r) { return l.x < r.x; });
    const int count = static_cast<int>(crossings.size());
    for (int x = 0; x < width; ++x) {
      const float column = static_cast<float>(x);
      bool parity = false;
      float leftCoverage = 0.0f;
      int stop = 0;
      for (; stop < count; ++stop) {
        const SEdgeCrossing& crossing = crossings[static_cast<size_t>(stop)];
        if (crossing.x > column) break;
        const bool entering = !parity;
        parity = !parity;
        leftCoverage = SideCoverage(points, crossing, entering, column, row, leftCoverage);
      }
      parity = false;
      float rightCoverage = 0.0f;
      for (int k = count - 1; k >= stop; --k) {
        const SEdgeCrossing& crossing = crossings[static_cast<size_t>(k)];
        const bool entering = !parity;
        parity = !parity;
        rightCoverage = SideCoverage(points, crossing, entering, column, row, rightCoverage);
      }
      float coverage = std::max(leftCoverage, rightCoverage);
      const bool inside = parity;
      for (const SEdgeCrossing& end : edgeEnds) {
        const tCPointF a = point(end.edge);
        const tCPointF b = point(end.edge + 1);
        float k = 1.0f;
        if (end.x != kNone) {
          if (std::fabs(column - end.x) < end.extent) k = DistanceToSegment(a, b, {column, row});
        } else if (column >= std::min(a.x, b.x) - 1.0f && column <= std::max(a.x, b.x) + 1.0f) {
          k = column >= std::min(a.x, b.x) && column <= std::max(a.x, b.x)
                  ? end.extent
                  : DistanceToSegment(a, b, {column, row});
        }
        if (k < 1.0f) coverage = inside ? std::min(coverage, k) : std::max(coverage, 1.0f - k);
      }
      values[static_cast<size_t>(x)] = static_cast<uint16_t>(CoverageValue(coverage));
    }
    PutShapeRow(target, y, values.data(), &outFlag);
  }
  return outFlag;
}

int CSelectionTool::MagicWand(tCPointF point, CImNav16* target) {
  if (!selectionCanvas) return kResultHandled;
  std::unique_ptr<CLayer> merged;
  CLayer* sampled = nullptr;
  const int found = selectionCanvas->GetWandLayer(!currentLayerOnly, &merged, &sampled);
  if (found != kResultSuccess) return found;
  if (!sampled || !sampled->HasPaint()) return kResultHandled;
  if (CSelectionRecorder* recorder = ActiveRecorder(selectionCanvas))
    recorder->RecordSelectionMagicWand(m_combineMode, point);
  const int x = RoundToInt(point.x);
  const int y = RoundToInt(point.y);
  if (x >= 0 && y >= 0 && x < selectionCanvas->GetWidth() && y < selectionCanvas->GetHeight()) {
    CPaintCellMap* cells = sampled->GetPaintCellMap();
    referenceColour = ReferenceColourAt(cells, x, y);
    return FillWandRegion({x, y}, target, cells);
  }
  // A click beside the canvas selects all of it.
  target->Fill(0xFFFF);
  return kResultSuccess;
}

namespace {

// One bit a cell, 64 cells a word, a row of words for each row.
class CellBits {
 public:
  void Resize(int width, int height) {
    m_words = (static_cast<size_t>(width) + 63) / 64;
    m_bits.assign(m_words * static_cast<size_t>(height), 0);
  }
  uint64_t* Row(int y) { return m_bits.data() + static_cast<size_t>(y) * m_words; }

 private:
  size_t m_words = 0;
  std::vector<uint64_t> m_bits;
};

// The bits from first to last of a word (0..63 each, first <= last).
uint64_t BitsBetween(int first, int last) {
  const uint64_t upTo = last == 63 ? ~uint64_t{0} : (uint64_t{1} << (last + 1)) - 1;
  return upTo & (~uint64_t{0} << first);
}

// Every cell's match, worked out a band of tiles at a time when the fill
// first asks for one of its rows, each tile read from start to end, and
// kept in the target's rows, with a bit for each cell that matches at all.
// Which cells the fill has reached is kept apart, a bit each; the matches
// of cells it never reached are cleared at the end. Paint is read without
// creating tiles; a missing tile reads as empty.
class WandMatches {
 public:
  WandMatches(PixelARGB reference, float tolerance, int antiAlias, CPaintCellMap* cells,
              CImNav16* target)
      : m_cells(cells),
        m_target(target),
        m_width(target->GetWidth()),
        m_height(target->GetHeight()) {
    try {
      if (!m_match.Build(reference, tolerance, antiAlias)) return;
      m_matching.Resize(m_width, m_height);
      m_reached.Resize(m_width, m_height);
      m_bandKept.resize(static_cast<size_t>(BandOf(m_height - 1) + 1), 0);
    } catch (const std::bad_alloc&) {
      m_valid = false;
    }
  }
  // False when there was no memory for the matches.
  bool IsValid() const { return m_valid && m_match.IsValid(); }

  // The row's bits of the cells that match, their matches kept in the
  // target's row.
  const uint64_t* MatchingRow(int y) {
    const int band = BandOf(y);
    if (!m_bandKept[static_cast<size_t>(band)]) {
      KeepBand(band);
      m_bandKept[static_cast<size_t>(band)] = 1;
    }
    return m_matching.Row(y);
  }
  // The row's bits of the cells the fill has reached.
  uint64_t* ReachedRow(int y) { return m_reached.Row(y); }
  // The cells the fill never reached go back to 0.
  void ClearUnreached() {
    const size_t words = (static_cast<size_t>(m_width) + 63) / 64;
    for (int y = 0; y < m_height; ++y) {
      if (!m_bandKept[static_cast<size_t>(BandOf(y))]) continue;
      uint16_t* row = m_target->GetRow(y);
      const uint64_t* matching = m_matching.Row(y);
      const uint64_t* reached = m_reached.Row(y);
      for (size_t k = 0; k < words; ++k)
        for (uint64_t left = matching[k] & ~reached[k]; left; left &= left - 1)
          row[k * 64 + static_cast<size_t>(std::countr_zero(left))] = 0;
    }
  }

 private:
  static constexpr int kSize = CPaintCellMap::kTileSize;
  static int BandOf(int y) { return y / kSize; }

  void KeepBand(int band) {
    const int top = band * kSize;
    const int bottom = std::min(m_height, top + kSize);
    const tCRect bounds = m_cells ? m_cells->GetBounds() : tCRect();
    const uint16_t empty = m_match(0);
    for (int y = top; y < bottom; ++y) {
      uint16_t* row = m_target->GetRow(y);
      const int painted = y < bounds.bottom ? std::min(m_width, static_cast<int>(bounds.right)) : 0;
      std::fill(row + painted, row + m_width, empty);
    }
    const int paintedRows = std::min(bottom, static_cast<int>(bounds.bottom));
    const int paintedWidth = std::min(m_width, static_cast<int>(bounds.right));
    for (int x = 0; x < paintedWidth && top < paintedRows; x += kSize) {
      const int end = std::min(paintedWidth, x + kSize);
      CPaintCellMap::CPaintCellTile* tile = m_cells->GetTile(m_cells->GetTileIndex(x, top), 1);
      const CPaintCell* cell = tile ? tile->GetCells() : nullptr;
      for (int y = top; y < paintedRows; ++y) {
        uint16_t* row = m_target->GetRow(y);
        if (cell)
          m_match.MatchCells(cell + (y - top) * kSize, end - x, row + x);
        else
          std::fill(row + x, row + end, empty);
      }
    }
    for (int y = top; y < bottom; ++y) MarkMatching(m_target->GetRow(y), m_matching.Row(y));
  }
  // A bit for each cell of the row whose match is not 0.
  void MarkMatching(const uint16_t* row, uint64_t* matching) const {
    for (int x = 0; x < m_width; x += 64) {
      const int end = std::min(m_width, x + 64);
      uint64_t bits = 0;
      int i = x;
#if defined(__SSE2__)
      // Sixteen cells at a time: their zeros as bytes, then as bits.
      const __m128i zero = _mm_setzero_si128();
      for (; i + 16 <= end; i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + 8));
        const __m128i zeros =
            _mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero));
        const auto nonZero = static_cast<uint64_t>(~_mm_movemask_epi8(zeros) & 0xFFFF);
        bits |= nonZero << (i - x);
      }
#endif
      for (; i < end; ++i) bits |= static_cast<uint64_t>(row[i] != 0) << (i - x);
      matching[x >> 6] = bits;
    }
  }

  CColourMatch m_match;
  bool m_valid = true;
  CPaintCellMap* m_cells;
  CImNav16* m_target;
  int m_width;
  int m_height;
  CellBits m_matching;
  CellBits m_reached;
  std::vector<uint8_t> m_bandKept;
};

// The first cell left of x (x itself not looked at) where the run of open
// cells ends, -1 past the row's start; open cells match and are not yet
// reached.
int RunStartLeftOf(const uint64_t* matching, const uint64_t* reached, int x) {
  int k = x >> 6;
  const int bit = x & 63;
  uint64_t closed = bit == 0 ? 0 : (~matching[k] | reached[k]) & ((uint64_t{1} << bit) - 1);
  while (!closed) {
    if (--k < 0) return -1;
    closed = ~matching[k] | reached[k];
  }
  return k * 64 + 63 - std::countl_zero(closed);
}

// The first closed cell right of x, width when there is none.
int RunEndRightOf(const uint64_t* matching, const uint64_t* reached, int x, int width) {
  const int words = (width + 63) / 64;
  int k = (x + 1) >> 6;
  if (x + 1 >= width) return width;
  uint64_t closed = (~matching[k] | reached[k]) & (~uint64_t{0} << ((x + 1) & 63));
  while (!closed) {
    if (++k >= words) return width;
    closed = ~matching[k] | reached[k];
  }
  return std::min(width, k * 64 + std::countr_zero(closed));
}

void Reach(uint64_t* reached, int first, int last) {
  for (int k = first >> 6; k <= last >> 6; ++k)
    reached[k] |= BitsBetween(k == first >> 6 ? first & 63 : 0, k == last >> 6 ? last & 63 : 63);
}

}  // namespace

uint16_t CSelectionTool::WandMatch(PixelARGB reference, PixelARGB colour) const {
  return CColourMatch::Weigh(reference, colour, tolerance, antiAlias);
}

// A fill by spans: each seed's run of matching cells is taken whole, and
// each stretch of matching cells not yet reached in the rows beside it,
// from a cell before the run to a cell after it so that regions also join
// through corners, becomes a seed. The region is the matching cells joined
// to the seed through any of their eight neighbours, whatever the order.
int CSelectionTool::FillWandRegion(tCPoint seed, CImNav16* target, CPaintCellMap* cells) {
  const int width = target->GetWidth();
  const int height = target->GetHeight();
  WandMatches matches(referenceColour, tolerance, antiAlias, cells, target);
  if (!matches.IsValid()) return kResultOutOfMemory;
  std::vector<tCPoint> seeds;
  const auto push = [&](int x, int y) {
    try {
      seeds.push_back({x, y});
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  };
  // The target holds matches from here on; only reached cells keep theirs.
  struct SClearAtEnd {
    WandMatches& matches;
    ~SClearAtEnd() { matches.ClearUnreached(); }
  } clear{matches};
  if (!push(seed.x, seed.y)) return kResultSuccess;
  bool first = true;
  while (!seeds.empty()) {
    const tCPoint at = seeds.back();
    seeds.pop_back();
    const int y = at.y;
    const uint64_t* matching = matches.MatchingRow(y);
    uint64_t* reached = matches.ReachedRow(y);
    if (!first && (reached[at.x >> 6] >> (at.x & 63) & 1u)) continue;
    // The clicked cell is the region's even when it matches nothing.
    first = false;
    const int left = RunStartLeftOf(matching, reached, at.x) + 1;
    const int right = RunEndRightOf(matching, reached, at.x, width) - 1;
    Reach(reached, left, right);
    const int scanFirst = std::max(0, left - 1);
    const int scanLast = std::min(width - 1, right + 1);
    for (const int ny : {y + 1, y - 1}) {
      if (ny < 0 || ny >= height) continue;
      const uint64_t* besideMatching = matches.MatchingRow(ny);
      const uint64_t* besideReached = matches.ReachedRow(ny);
      uint64_t carry = 0;
      for (int k = scanFirst >> 6; k <= scanLast >> 6; ++k) {
        const uint64_t span = BitsBetween(k == scanFirst >> 6 ? scanFirst & 63 : 0,
                                          k == scanLast >> 6 ? scanLast & 63 : 63);
        const uint64_t open = besideMatching[k] & ~besideReached[k] & span;
        for (uint64_t starts = open & ~(open << 1 | carry); starts; starts &= starts - 1)
          if (!push(k * 64 + std::countr_zero(starts), ny)) return kResultSuccess;
        carry = open >> 63;
      }
    }
  }
  return kResultSuccess;
}
