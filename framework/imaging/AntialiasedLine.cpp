#include "framework/imaging/AntialiasedLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"

namespace {

// Truncation toward zero with the float's range clamped to an int's.
int TruncateToInt(float value) {
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(value);
}

// Plots into the navigator with the major and minor axes as the walk sees
// them; positions outside are dropped.
class LinePlotter {
 public:
  LinePlotter(CImNav& nav, PixelARGB colour, bool swapAxes)
      : m_nav(nav), m_colour(colour), m_swapAxes(swapAxes) {}

  // The number of major-axis positions inside the navigator.
  int64_t MajorExtent() const { return m_swapAxes ? m_nav.GetHeight() : m_nav.GetWidth(); }

  void Plot(int64_t major, int64_t minor, uint32_t weight) const {
    const int64_t x = m_swapAxes ? minor : major;
    const int64_t y = m_swapAxes ? major : minor;
    if (x < 0 || y < 0 || x >= m_nav.GetWidth() || y >= m_nav.GetHeight()) return;
    PixelARGB& p = m_nav.GetRow(static_cast<int>(y))[x];
    if (weight == 0) return;
    if (weight >= 255) {
      p = m_colour;
      return;
    }
    if (((p ^ m_colour) & 0x00FFFFFFu) == 0) return;
    const uint32_t w = StretchWeight(weight);
    PixelARGB mixed = p & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      mixed |= LerpByWeight((p >> shift) & 0xFFu, (m_colour >> shift) & 0xFFu, w) << shift;
    }
    p = mixed;
  }

  // The position and its neighbour one step further along the minor axis
  // share the coverage by the fraction f (0..255) of the minor position.
  void PlotPair(int64_t major, int64_t minorIndex, uint32_t f, uint32_t cover) const {
    Plot(major, minorIndex, ((255 - f) * cover) >> 8);
    if (f != 0) Plot(major, minorIndex + 1, (f * cover) >> 8);
  }

  // The same at full coverage, where the weights are 255 - f and f.
  void PlotFullPair(int64_t major, int64_t minorIndex, uint32_t f) const {
    Plot(major, minorIndex, 255 - f);
    if (f != 0) Plot(major, minorIndex + 1, f);
  }

 private:
  CImNav& m_nav;
  PixelARGB m_colour;
  bool m_swapAxes;
};

// The walk along the major axis a (from a0 to a1, a1 >= a0 after the swap)
// with the minor axis b. shortScale is 256 for x-major lines, 255 for
// y-major ones.
void WalkLine(float a0, float b0, float a1, float b1, const LinePlotter& plotter,
              float shortScale) {
  float da = a1 - a0;
  if (da == 0.0f) return;
  if (da < 0.0f) {
    std::swap(a0, a1);
    std::swap(b0, b1);
    da = -da;
  }
  const float db = b1 - b0;
  int64_t slope = RoundHalfEvenToInt(db * 65536.0f / da);
  if (slope < 0) slope += 1;

  int64_t bf = RoundHalfEvenToInt(b0 * 65536.0f);
  const int32_t as = RoundHalfEvenToInt(a0 * 256.0f);
  const int64_t ai = as >> 8;
  const int64_t lastFull = TruncateToInt(a1);
  const auto fraction = [](int64_t fixed) { return static_cast<uint32_t>((fixed >> 8) & 255); };

  if (da < 1.0f && ai == lastFull) {
    const uint32_t c = static_cast<uint32_t>(RoundHalfEvenToInt(da * shortScale));
    plotter.PlotPair(ai, bf >> 16, fraction(bf), c);
    return;
  }

  const uint32_t cover = 255 - static_cast<uint32_t>(as & 255);
  plotter.PlotPair(ai, bf >> 16, fraction(bf), cover);
  bf += (static_cast<int64_t>(cover) * slope) >> 8;

  // Positions before the navigator draw nothing; the walk jumps over them
  // and stops at its far side, so a long line costs no more than the
  // navigator is wide. The slope and the jump are below 2^31 each, so the
  // 64-bit position cannot overflow.
  int64_t a = ai + 1;
  if (a < 0) {
    const int64_t first = lastFull + 1 < 0 ? lastFull + 1 : 0;
    if (first > a) {
      bf += (first - a) * slope;
      a = first;
    }
  }
  const int64_t stop = std::min(lastFull, plotter.MajorExtent() - 1);
  for (; a <= stop; ++a) {
    plotter.PlotFullPair(a, bf >> 16, fraction(bf));
    bf += slope;
  }

  const int64_t end = (lastFull > ai ? lastFull : ai) + 1;
  uint32_t c = static_cast<uint32_t>(RoundHalfEvenToInt(a1 * 256.0f) & 255);
  if (c == 0) {
    if (a1 != static_cast<float>(end)) return;
    c = 255;
  }
  const int32_t be = RoundHalfEvenToInt(b1 * 256.0f);
  plotter.PlotPair(end, be >> 8, static_cast<uint32_t>(be & 255), c);
}

}  // namespace

void DrawAntialiasedLine(float x0, float y0, float x1, float y1, PixelARGB colour, CImNav* nav) {
  if (!nav || !nav->IsValid()) return;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    return;
  }
  if (std::fabs(y1 - y0) <= std::fabs(x1 - x0)) {
    WalkLine(x0, y0, x1, y1, LinePlotter(*nav, colour, false), 256.0f);
  } else {
    WalkLine(y0, x0, y1, x1, LinePlotter(*nav, colour, true), 255.0f);
  }
}

namespace {

enum Outcode : int { kBelow = 1, kAbove = 2, kLeft = 4, kRight = 8 };

int OutcodeOf(float x, float y, float maxX, float maxY) {
  int code = y < 0.0f ? kAbove : y > maxY ? kBelow : 0;
  code |= x < 0.0f ? kLeft : x > maxX ? kRight : 0;
  return code;
}

// Rounding can make a moved point miss the border by a hair and ask to be
// moved again; exact arithmetic needs at most two moves per end point.
constexpr int kMostClipMoves = 8;

}  // namespace

void DrawClippedAntialiasedLine(float x0, float y0, float x1, float y1, PixelARGB colour,
                                CImNav* nav) {
  if (!nav || !nav->IsValid()) return;
  const float maxX = static_cast<float>(nav->GetWidth() - 1);
  const float maxY = static_cast<float>(nav->GetHeight() - 1);
  int code0 = OutcodeOf(x0, y0, maxX, maxY), code1 = OutcodeOf(x1, y1, maxX, maxY);
  for (int moves = 0; (code0 | code1) != 0 && moves < kMostClipMoves; ++moves) {
    if (code0 & code1) return;
    const bool first = code0 != 0;
    const int code = first ? code0 : code1;
    float x, y;
    if (code & kBelow) {
      y = maxY;
      x = x0 + (x1 - x0) * (maxY - y0) / (y1 - y0);
    } else if (code & kAbove) {
      y = 0.0f;
      x = x0 - (x1 - x0) * y0 / (y1 - y0);
    } else if (code & kRight) {
      x = maxX;
      y = y0 + (y1 - y0) * (maxX - x0) / (x1 - x0);
    } else {
      x = 0.0f;
      y = y0 - (y1 - y0) * x0 / (x1 - x0);
    }
    if (first) {
      x0 = x, y0 = y;
      code0 = OutcodeOf(x0, y0, maxX, maxY);
    } else {
      x1 = x, y1 = y;
      code1 = OutcodeOf(x1, y1, maxX, maxY);
    }
  }
  DrawAntialiasedLine(x0, y0, x1, y1, colour, nav);
}
