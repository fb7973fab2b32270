// The selection's rasterisers: a four-corner shape, a rotated ellipse and
// a closed path with anti-aliased edges, each over every pixel of a
// canvas-sized 16-bit target, and the magic wand's fill by colour match.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "framework/base/FloatRounding.h"
#include "framework/base/LineGeometry.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "tools/base/SelectionCanvas.h"
#include "tools/base/SelectionRecorder.h"
#include "tools/base/SelectionTool.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kNone = kNoCoordinate;

uint32_t CoverageValue(float fraction) {
  return static_cast<uint32_t>(std::clamp(RoundToInt(fraction * 65535.0f), 0, 65535));
}

float Unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Sine and cosine in 8001 steps over a turn, interpolated between steps.
class SinCosTable {
 public:
  static constexpr int kSteps = 7999;
  SinCosTable() {
    for (int i = 0; i <= kSteps + 1; ++i) {
      const double angle = static_cast<double>(i) * 2.0 * 3.14159265358979 / kSteps;
      m_sin[static_cast<size_t>(i)] = static_cast<float>(std::sin(angle));
      m_cos[static_cast<size_t>(i)] = static_cast<float>(std::cos(angle));
    }
  }
  // theta within [0, 2 pi).
  void Look(float theta, float* sine, float* cosine) const {
    const float k = theta * static_cast<float>(kSteps) / kTwoPi;
    const int i = std::clamp(static_cast<int>(k), 0, kSteps);
    const float f = k - static_cast<float>(i);
    const auto at = static_cast<size_t>(i);
    *sine = m_sin[at] + (m_sin[at + 1] - m_sin[at]) * f;
    *cosine = m_cos[at] + (m_cos[at + 1] - m_cos[at]) * f;
  }

 private:
  std::array<float, kSteps + 2> m_sin{};
  std::array<float, kSteps + 2> m_cos{};
};

const SinCosTable& Trigonometry() {
  static const SinCosTable table;
  return table;
}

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
        PutShapeValue(target, x, y, value, &outFlag);
      }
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
      PutShapeValue(target, x, y, value, &outFlag);
    }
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
  const float outer2 = (a + 1.0f) * (a + 1.0f);
  const SinCosTable& table = Trigonometry();
  const int width = target.pixels->GetWidth();
  const int height = target.pixels->GetHeight();
  int outFlag = 0;
  for (int y = 0; y < height; ++y) {
    const float dy = static_cast<float>(y) - centre.y;
    for (int x = 0; x < width; ++x) {
      const float dx = static_cast<float>(x) - centre.x;
      const float d2 = dx * dx + dy * dy;
      uint32_t value = 0;
      if (d2 < outer2) {
        float theta = std::atan2(-dx, dy) + angle;
        if (theta >= kTwoPi) theta -= kTwoPi;
        if (theta <= -kTwoPi) theta += kTwoPi;
        if (theta < 0.0f) theta += kTwoPi;
        float s = 0.0f, c = 0.0f;
        table.Look(theta, &s, &c);
        const float sb = b * s;
        const float ua = a * c;
        const float weight = sb * sb + ua * ua;
        const float inner2 = (sb * sb * a * a + ua * ua * b * b) / weight;
        const float rim2 =
            (sb * sb * (a + 5.0f) * (a + 5.0f) + ua * ua * (b + 5.0f) * (b + 5.0f)) / weight;
        if (d2 < inner2) {
          value = 65535;
        } else if (d2 < rim2) {
          const float t = Unit(std::sqrt(d2) - std::sqrt(inner2));
          value = CoverageValue(1.0f - t);
        }
      }
      PutShapeValue(target, x, y, value, &outFlag);
    }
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
      PutShapeValue(target, x, y, CoverageValue(coverage), &outFlag);
    }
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
    referenceColour = 0;
    if (cells && x < cells->GetBounds().right && y < cells->GetBounds().bottom) {
      CPaintCellMap::CPaintCellTile* tile = cells->GetTile(cells->GetTileIndex(x, y), 1);
      if (tile && tile->GetCells()) {
        constexpr int kMask = CPaintCellMap::kTileSize - 1;
        referenceColour = tile->GetCells()[(y & kMask) * CPaintCellMap::kTileSize + (x & kMask)].colour;
      }
    }
    FillWandRegion({x, y}, target, cells);
    return kResultSuccess;
  }
  // A click beside the canvas selects all of it.
  target->Fill(0xFFFF);
  return kResultSuccess;
}

uint16_t CSelectionTool::WandMatch(PixelARGB reference, PixelARGB colour) const {
  const uint32_t ra = reference >> 24;
  const uint32_t ca = colour >> 24;
  const float t = tolerance;
  if (ra == 0) {
    if (ca == 0) return 65535;
    const uint64_t d = 257u * ca;
    const auto g = static_cast<uint64_t>(RoundToInt(t * 65535.0f));
    if (g <= d) return 0;
    if (!antiAlias) return 65535;
    return static_cast<uint16_t>(65535 - d * 65535 / g);
  }
  if (ca == 0) return 0;
  const auto channel = [](PixelARGB c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  const int dr = channel(colour, 16) - channel(reference, 16);
  const int dg = channel(colour, 8) - channel(reference, 8);
  const int db = channel(colour, 0) - channel(reference, 0);
  const auto dist2 = static_cast<uint64_t>(dr * dr + dg * dg + db * db);
  const auto most = static_cast<uint64_t>(std::llround(static_cast<double>(t) * t * 3.0 * 65535.0));
  if (dist2 > most) return 0;
  if (!antiAlias) return 65535;
  const auto e = static_cast<uint64_t>(RoundToInt(t * 65535.0f));
  uint64_t v = 0;
  if (e == 0) {
    v = dist2 == 0 ? 65535 : 0;
  } else {
    const auto d = static_cast<uint64_t>(std::llround(std::sqrt(static_cast<double>(dist2) * 21845.0)));
    // The distance's share of the tolerance, at most all of it: a colour at
    // the edge of the tolerance matches least, never wraps to most.
    v = 65535 - std::min<uint64_t>(d * 65535 / e, 65535);
  }
  if (ca < ra) v = v * ca / ra;
  return static_cast<uint16_t>(v);
}

namespace {

// The paint cells of one map read without creating tiles; a missing tile
// reads as empty.
class WandCells {
 public:
  explicit WandCells(CPaintCellMap* cells) : m_cells(cells) {}
  PixelARGB At(int x, int y) {
    if (!m_cells || x >= m_cells->GetBounds().right || y >= m_cells->GetBounds().bottom) return 0;
    const int index = m_cells->GetTileIndex(x, y);
    if (index != m_index) {
      m_index = index;
      CPaintCellMap::CPaintCellTile* tile = m_cells->GetTile(index, 1);
      m_tileCells = tile ? tile->GetCells() : nullptr;
    }
    if (!m_tileCells) return 0;
    constexpr int kMask = CPaintCellMap::kTileSize - 1;
    return m_tileCells[(y & kMask) * CPaintCellMap::kTileSize + (x & kMask)].colour;
  }

 private:
  CPaintCellMap* m_cells;
  int m_index = -1;
  CPaintCell* m_tileCells = nullptr;
};

}  // namespace

void CSelectionTool::FillWandRegion(tCPoint seed, CImNav16* target, CPaintCellMap* cells) {
  WandCells read(cells);
  const int width = target->GetWidth();
  const int height = target->GetHeight();
  const auto match = [&](int x, int y) { return WandMatch(referenceColour, read.At(x, y)); };
  std::vector<tCPoint> seeds;
  const auto push = [&](int x, int y) {
    try {
      seeds.push_back({x, y});
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  };
  if (!push(seed.x, seed.y)) return;
  while (!seeds.empty()) {
    const tCPoint at = seeds.back();
    seeds.pop_back();
    uint16_t* row = target->GetRow(at.y);
    row[at.x] = match(at.x, at.y);
    int leftEnd = at.x;
    for (int x = at.x - 1; x >= 0; --x) {
      leftEnd = x;
      if (row[x] != 0) break;
      const uint16_t v = match(x, at.y);
      if (v == 0) break;
      row[x] = v;
    }
    int rightEnd = at.x;
    if (at.x < width - 1) {
      int x = at.x + 1;
      for (; x < width && row[x] == 0; ++x) {
        const uint16_t v = match(x, at.y);
        if (v == 0) break;
        row[x] = v;
      }
      rightEnd = std::min(x, width - 1);
    }
    // The rows beside, one pixel beyond both ends, so that regions also
    // join through corners.
    for (const int ny : {at.y + 1, at.y - 1}) {
      if (ny < 0 || ny >= height) continue;
      const uint16_t* beside = target->GetRow(ny);
      bool inRun = false;
      for (int x = leftEnd; x <= rightEnd; ++x) {
        if (beside[x] != 0) continue;
        if (match(x, ny) == 0) {
          inRun = false;
        } else if (!inRun) {
          inRun = true;
          if (!push(x, ny)) return;
        }
      }
    }
  }
}
