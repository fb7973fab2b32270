// The plain forms of an ink nib's row, an oval nib's cells told off its
// edge, and the raising of transit cells eight at a time: the processor's
// saturating subtraction tells how far each cell is below its value.
#include "tools/InkPenRow.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "framework/imaging/SineTable.h"

namespace {

// The raise of count cells to the values eight has for each eight of them,
// and one by one has for the last few.
// The raise of count cells to the values eight has for each eight of them,
// and one by one has where fewer than eight are given. Raising is taking
// the larger: the last eight may overlap the eight before them.
template <class Eight, class One>
void Raise(uint16_t* cells, int count, Eight eight, One one, int* first, int* last) {
  int low = INT_MAX, high = -1;
  const auto raise = [&](int k) {
    auto* at = reinterpret_cast<__m128i*>(cells + k);
    const __m128i now = _mm_loadu_si128(at);
    const __m128i below = _mm_subs_epu16(eight(k), now);
    const int bits = _mm_movemask_epi8(_mm_cmpeq_epi16(below, _mm_setzero_si128())) ^ 0xFFFF;
    if (bits == 0) return;
    _mm_storeu_si128(at, _mm_add_epi16(now, below));
    low = std::min(low, k + (std::countr_zero(static_cast<unsigned>(bits)) >> 1));
    high = std::max(high, k + ((31 - std::countl_zero(static_cast<unsigned>(bits))) >> 1));
  };
  if (count >= 8) {
    for (int k = 0; k + 8 <= count; k += 8) raise(k);
    if (count % 8 != 0) raise(count - 8);
  } else {
    for (int k = 0; k < count; ++k) {
      const uint16_t value = one(k);
      if (cells[k] >= value) continue;
      cells[k] = value;
      low = std::min(low, k);
      high = k;
    }
  }
  if (high < 0) return;
  *first = std::min(*first, low);
  *last = std::max(*last, high);
}

}  // namespace

void RoundNibRowValues(const SRoundNibRow& nib, int first, int end, uint16_t* values) {
  for (int i = first; i < end; ++i) values[i] = static_cast<uint16_t>(RoundNibValue(nib, i));
}

SOvalNib MakeOvalNib(float h, float R, float core, float theta, float cap, int fullValue,
                     bool softEdge) {
  // The edge through the table's angle is off by far less than this share
  // of its radius; the longer the ellipse against its width, the more its
  // radius turns with the angle.
  const double ratio = std::max(h / R, R / h);
  return {h,
          h * h,
          R,
          R * R,
          core,
          theta,
          cap,
          fullValue,
          softEdge,
          std::sin(static_cast<double>(theta)),
          std::cos(static_cast<double>(theta)),
          static_cast<double>(R) * R,
          static_cast<double>(h) * h,
          1e-4 * ratio * ratio};
}

int OvalNibValueByAngle(const SOvalNib& n, float dx, float dy) {
  constexpr float kTwoPi = 6.2831855f;
  const float d2 = dx * dx + dy * dy;
  if (d2 > n.h2) return 0;
  if (d2 < n.core) return n.fullValue;
  float phi = std::atan2(-dx, dy) + n.theta - kTwoPi;
  if (phi < 0.0f) phi += kTwoPi;
  const SSineCosine sc = TableSineCosine(phi);
  const float A = (n.R * sc.sine) * (n.R * sc.sine);
  const float B = (n.h * sc.cosine) * (n.h * sc.cosine);
  const float e2 = (n.R2 * B + n.h2 * A) / (A + B);
  if (e2 < d2) return 0;
  float g = std::sqrt(e2) - std::sqrt(d2);
  if (!n.softEdge) g = g < 0.5f ? 0.0f : 1.0f;
  return RoundCellValue(std::clamp(g, 0.0f, 1.0f) * n.cap);
}

int OvalNibValue(const SOvalNib& n, float dx, float dy) {
  const float d2 = dx * dx + dy * dy;
  if (d2 > n.h2) return 0;
  if (d2 < n.core) return n.fullValue;
  // The cell along the nib's axes: (d / e)^2, e the edge's radius in the
  // cell's direction.
  const double along = dy * n.cosine + dx * n.sine;
  const double across = dy * n.sine - dx * n.cosine;
  const double share = along * along / n.acrossSquare + across * across / n.alongSquare;
  if (share > 0.0) {
    const double d = std::sqrt(static_cast<double>(d2));
    const double e = d / std::sqrt(share);
    const double slack = 0.05 + e * n.slack;
    if (d - e > slack) return 0;
    // A cell and more inside the edge: the edge coverage is 1, hard or
    // soft.
    if (e - d > 1.0 + slack) return n.fullValue;
  }
  return OvalNibValueByAngle(n, dx, dy);
}

bool OvalNibRowReach(const SOvalNib& n, float dy, double* from, double* to) {
  // Beyond the ellipse grown by this factor every cell lies farther off
  // the edge, along its ray from the pen, than OvalNibValue's slack.
  const double shortest = std::sqrt(std::min(n.acrossSquare, n.alongSquare));
  const double longest = std::sqrt(std::max(n.acrossSquare, n.alongSquare));
  const double grown = 1.0 + (0.05 + longest * n.slack + 0.1) / shortest;
  // (d / e)^2 along the row is a dx^2 + b dx + c.
  const double s = n.sine, c = n.cosine, y = dy;
  const double a = s * s / n.acrossSquare + c * c / n.alongSquare;
  const double b = 2.0 * y * c * s * (1.0 / n.acrossSquare - 1.0 / n.alongSquare);
  const double c0 = y * y * (c * c / n.acrossSquare + s * s / n.alongSquare) - grown * grown;
  const double discriminant = b * b - 4.0 * a * c0;
  if (!(discriminant >= 0.0) || !(a > 0.0)) return false;
  const double root = std::sqrt(discriminant);
  *from = (-b - root) / (2.0 * a);
  *to = (-b + root) / (2.0 * a);
  return true;
}

void FlatNibRowValues(const SFlatNibRow& nib, int first, int end, uint16_t* values) {
  for (int i = first; i < end; ++i) values[i] = static_cast<uint16_t>(FlatNibValue(nib, i));
}

void RaiseCells(uint16_t* cells, const uint16_t* values, int count, int* first, int* last) {
  Raise(
      cells, count,
      [values](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k)); },
      [values](int k) { return values[k]; }, first, last);
}

void RaiseRun(uint16_t* cells, int count, uint16_t value, int* first, int* last) {
  const __m128i raised = _mm_set1_epi16(static_cast<short>(value));
  Raise(
      cells, count, [raised](int) { return raised; }, [value](int) { return value; }, first, last);
}
