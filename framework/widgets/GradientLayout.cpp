/*
 * Turns a pixel position into an entry, 0 to 4095, of a gradient's colour table. The constructor
 * does the costly work once per size: steps and a start for a linear gradient, a centre with a
 * scale or an angle offset for the others. IndexAt then combines these with x and y, and ColourAt
 * reads the table there, or asks the gradient for the row's colour at angle 0.
 */
#include "framework/widgets/GradientLayout.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/Gradient.h"

namespace {
constexpr float kTurn = 6.2831855f;
constexpr float kHalfTurn = 3.1415927f;
// Table entries per radian of an angular gradient: 4095 / 2 pi.
constexpr float kEntriesPerRadian = 651.7395f;
constexpr float kLinearScale = 65535.0f * 4095.0f;
}  // namespace

GradientLayout::GradientLayout(int kind, float angle, float centreX, float centreY, int width, int height,
                               int32_t bias)
    : m_kind(kind), m_width(width), m_height(height) {
  if (kind == 0) {
    if (angle == 0.0f) {
      m_rows = true;
      return;
    }
    const float t = angle * kTurn;
    const float s = std::sin(t);
    const float c = std::cos(t);
    const float sum = std::abs(c * static_cast<float>(height)) + std::abs(s * static_cast<float>(width));
    // The sum is the area's extent along the gradient, so the steps spread 4095 entries from
    // corner to corner. A quarter turn at width 100 gives a dx of about -2683658, or -40.95
    // entries per pixel.
    m_dx = RoundHalfEvenToInt(-s / sum * kLinearScale);
    m_dy = RoundHalfEvenToInt(c / sum * kLinearScale);
    // Makes the value at the middle of the area equal the bias. Multiplying before halving keeps
    // the half pixel of an odd size.
    m_start = m_dx * width / -2 - height * m_dy / 2 + bias;
    return;
  }
  m_cx = RoundHalfEvenToInt(static_cast<float>(width) * centreX);
  m_cy = RoundHalfEvenToInt(static_cast<float>(height) * centreY);
  if (kind == 1) {
    const float rx = (centreX > 0.5f ? centreX : 1 - centreX) * static_cast<float>(width);
    const float ry = (centreY > 0.5f ? centreY : 1 - centreY) * static_cast<float>(height);
    // The farthest corner gets entry 4095: 200 x 100 around its middle gives a distance of 111.8
    // and a scale of 36.63.
    m_scale = 4095.0 / std::sqrt(double{rx} * rx + double{ry} * ry);
  } else if (kind == 2) {
    float a0 = (1 - angle - 0.25f) * kTurn;
    if (a0 > kTurn)
      a0 -= kTurn;
    else if (a0 < 0)
      a0 += kTurn;
    // With atan2 added the sum lies between 0 and two turns, so IndexAt needs a single
    // subtraction. At angle 0 a pixel right of the centre gives 1.25 turns, then 0.25, entry 1024.
    m_a0 = a0 + kHalfTurn;
  }
}

int GradientLayout::IndexAt(int x, int y) const {
  int index = 0;
  if (m_kind == 0) {
    index = static_cast<int>((m_start + y * m_dy + x * m_dx) >> 16);
  } else if (m_kind == 1) {
    const int64_t dx = int64_t{x} - m_cx, dy = int64_t{y} - m_cy;
    index = RoundHalfEvenToInt(static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) * m_scale));
  } else {
    float a = std::atan2(static_cast<float>(y - m_cy), static_cast<float>(x - m_cx)) + m_a0;
    if (a > kTurn) a -= kTurn;
    index = RoundHalfEvenToInt(a * kEntriesPerRadian);
  }
  return std::clamp(index, 0, 4095);
}

uint32_t GradientLayout::ColourAt(CGradient& gradient, const uint32_t* table, int x, int y) const {
  if (m_rows) return gradient.LookupRange(y, m_height);
  return table[IndexAt(x, y)];
}
