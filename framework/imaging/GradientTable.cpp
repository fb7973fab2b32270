// The colour table of a gradient: built from the points when stale, read by
// index or between neighbouring entries.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/Gradient.h"

namespace {

constexpr int kEntries = 4096;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

int Channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }
int Alpha(uint32_t colour) { return Channel(colour, 24); }
int Grey(uint32_t value) { return static_cast<int>(value & 0xFFFF); }

// A colour as value mode keeps it: alpha in the top byte, a 16-bit grey.
uint32_t ToValue(uint32_t colour) {
  // The division comes first and drops the remainder; 257 then spreads 0..255 over exactly
  // 0..65535, as 255 * 257 = 65535.
  const int grey = (Channel(colour, 16) + Channel(colour, 8) + Channel(colour, 0)) / 3 * 257;
  return (colour & 0xFF000000u) | static_cast<uint32_t>(grey);
}

uint32_t Pack(int alpha, int red, int green, int blue) {
  return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
         static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
}

// The step of from toward to by t of 256, rounded when only the alpha moves.
int StepChannel(int from, int to, int t, int rounding) {
  // Working on the distance makes truncation fall short of the target in both directions: by 128,
  // 0 toward 255 gives 127 and 255 toward 0 gives 128. At t = 256 the target is met exactly.
  const int step = (std::abs(to - from) * t + rounding) >> 8;
  return to < from ? from - step : from + step;
}

// Colour mode between two colours by t in 0..256.
uint32_t MixColours(uint32_t p, uint32_t c, int t) {
  if ((p & 0xFFFFFF) == (c & 0xFFFFFF))
    return (p & 0xFFFFFF) | static_cast<uint32_t>(StepChannel(Alpha(p), Alpha(c), t, 127)) << 24;
  return Pack(StepChannel(Alpha(p), Alpha(c), t, 0), StepChannel(Channel(p, 16), Channel(c, 16), t, 0),
              StepChannel(Channel(p, 8), Channel(c, 8), t, 0), StepChannel(Channel(p, 0), Channel(c, 0), t, 0));
}

// Value mode between two values by t of the whole, quotients rounded down.
uint32_t MixValues(uint32_t p, uint32_t c, int64_t t, int shift) {
  // Shifting a negative difference rounds it away from zero, so a falling value drops at once: 10
  // toward 9 by 1 of 256 is already 9, while 9 toward 10 is still 9.
  const int64_t alpha = Alpha(p) + ((int64_t{Alpha(c) - Alpha(p)} * t) >> shift);
  const int64_t grey = Grey(p) + ((int64_t{Grey(c) - Grey(p)} * t) >> shift);
  return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(grey);
}

// Catmull-Rom through p, p, c, n at x in 0..1, clamped to 0..limit.
int Cubic(int p, int c, int n, float x, int limit) {
  const float pf = static_cast<float>(p), cf = static_cast<float>(c), nf = static_cast<float>(n);
  const float value = 0.5f * (2 * pf + (cf - pf) * x + (2 * pf - 5 * pf + 4 * cf - nf) * x * x +
                              (-pf + 3 * pf - 3 * cf + nf) * x * x * x);
  // The curve meets p at x = 0 and c at x = 1 but can overshoot between them: 255, 255, 0 at x =
  // 0.5 comes to about 271, which would spill into the neighbouring channel when packed.
  return std::clamp(RoundHalfEvenToInt(value), 0, limit);
}

// The smoothstep of u in 0..65535, in 0..65535.
uint32_t Smooth16(uint32_t v) { return static_cast<uint32_t>((((uint64_t{v} * v) >> 16) * (0x18000 - v)) & 0x7FFFFFFF); }

}  // namespace

void CGradient::SetPointColour(int index, uint32_t colour) {
  m_dirty = 1;
  if (m_points.GetCount()) m_points[index].colour = colour;
}

int CGradient::AddPoint(uint32_t colour, float position) {
  m_dirty = 1;
  position = ClampPosition(position);
  const int count = m_points.GetCount();
  if (!count) return -1;
  // An end point is replaced whatever its old position was: adding at 0 to a gradient that starts
  // at 0.2 moves that first point to 0.
  if (position == 0.0f) {
    m_points[0] = {colour, position};
    return 0;
  }
  // After the clamp only 1.0 itself truncates to 1.
  if (TruncateToInt(position) == 1) {
    m_points[count - 1] = {colour, position};
    return count - 1;
  }
  for (int i = 0; i < count; ++i) {
    if (m_points[i].position == position) {
      m_points[i] = {colour, position};
      return i;
    }
    // Inserting here keeps the positions ascending, as BuildTable needs: 0.25 added to 0, 0.5, 1
    // gets index 1.
    if (m_points[i].position > position)
      return m_points.InsertAt(i, {colour, position}) == 0 ? i : -1;
  }
  return -1;
}

const uint32_t* CGradient::GetTable() {
  if (m_dirty) BuildTable();
  return m_table.data();
}

uint32_t CGradient::Lookup(int x) {
  const uint32_t* table = GetTable();
  // The upper bound gives entry 4095 with fraction 0, so the extra entry 4096 is read as q but
  // adds nothing to the colour.
  x = std::clamp(x, 0, 0xFFF00);
  const uint32_t p = table[x >> 8];
  const uint32_t q = table[(x >> 8) + 1];
  const int f = x & 0xFF;
  if (m_valueMode) return MixValues(p, q, f, 8);
  // The multiplication stretches 0..255 to the 0..256 that MixColours takes: 127 stays 127, 128
  // becomes 129 and 255 becomes 256.
  return MixColours(p, q, static_cast<int>((uint32_t(f) * 0x810101u) >> 23));
}

uint32_t CGradient::LookupRange(int position, int range) {
  const uint32_t* table = GetTable();
  if (range <= 0) return table[0];
  position = std::clamp(position, 0, range - 1);
  if (range > 2047) return Lookup(static_cast<int>(int64_t{position} * 0xFFF00 / range));
  // Dividing by the range, not by range - 1, stops short of the last entry: position 99 of 100
  // reads entry 4055.
  return table[int64_t{position} * kEntries / range];
}

void CGradient::FillSpan(int first, int span, uint32_t previous, uint32_t current, uint32_t next) {
  // The previous colour is already in value form when BuildTable passes it; converting it again
  // would take its 16-bit grey for green and blue.
  if (m_valueMode) {
    current = ToValue(current);
    next = ToValue(next);
  }
  for (int j = 0; j < span; ++j) {
    uint32_t& entry = m_table[first + j];
    if (m_interpolation == 1) {
      const float x = std::min(static_cast<float>(j) / static_cast<float>(span), 1.0f);
      if (m_valueMode) {
        entry = static_cast<uint32_t>(Cubic(Alpha(previous), Alpha(current), Alpha(next), x, 255)) << 24 |
                static_cast<uint32_t>(Cubic(Grey(previous), Grey(current), Grey(next), x, 65535));
      } else {
        int channels[4];
        for (int k = 0; k < 4; ++k)
          channels[k] = Cubic(Channel(previous, 24 - 8 * k), Channel(current, 24 - 8 * k),
                              Channel(next, 24 - 8 * k), x, 255);
        entry = Pack(channels[0], channels[1], channels[2], channels[3]);
      }
    } else if (m_interpolation == 0 || m_interpolation == -1) {
      const bool smooth = m_interpolation == -1;
      if (m_valueMode) {
        const uint32_t u = static_cast<uint32_t>((int64_t{j} * 65536) / span) & 0xFFFF;
        // Smooth16 answers on a 31-bit scale, so the shift by 15 brings it back to 16 bits: u =
        // 0x8000 gives 0x40000000, then 0x8000.
        entry = MixValues(previous, current, smooth ? Smooth16(u) >> 15 : u, 16);
      } else {
        const uint32_t u = static_cast<uint32_t>((j * 256) / span) & 0xFF;
        const uint32_t t = smooth ? static_cast<uint32_t>((uint64_t{Smooth16(u * 257) >> 23} * 0x810101) >> 23)
                                  : (u * 0x810101u) >> 23;
        entry = MixColours(previous, current, static_cast<int>(t));
      }
    }
  }
}

// Walks the points in ascending order and fills the entries between each and the one before. The
// ramp enters from opaque black at entry 0 and leaves the last point toward opaque white, so a
// gradient without points runs from black to white.
void CGradient::BuildTable() {
  m_dirty = 0;
  uint32_t previous = kOpaqueBlack;
  int start = 0;
  const int count = m_points.GetCount();
  for (int i = 0; i < count; ++i) {
    const int end = std::clamp(RoundHalfEvenToInt(static_cast<float>(m_points[i].position * 4095.0)), 0,
                               kEntries - 1);
    const uint32_t colour = m_points[i].colour;
    const uint32_t next = i + 1 < count ? m_points[i + 1].colour : colour;
    // Points that round to the same entry have no span between them, yet the previous colour still
    // advances, which makes a hard edge.
    if (end > start) FillSpan(start, end - start, previous, colour, next);
    previous = m_valueMode ? ToValue(colour) : colour;
    start = end;
  }
  // A last point on the final entry leaves nothing to ramp. FillSpan stops before its end, so that
  // entry gets its colour here.
  if (start > kEntries - 2) {
    m_table[kEntries - 1] = previous;
    return;
  }
  FillSpan(start, kEntries - 1 - start, previous, kOpaqueWhite, kOpaqueWhite);
}
