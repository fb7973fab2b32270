// Compiled with AVX2 enabled (see CMakeLists.txt).
#include <immintrin.h>

#include "framework/imaging/BlurU16Planes.h"

namespace {

constexpr int kLanes = 16;

__m256i Load(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
void Store(uint16_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// A line's spacing once halved down to its length, and the first pass's
// weight then: a full one when it was halved.
struct SLineStep {
  int step;
  int weight;
};
SLineStep StepForLength(int length, int step, int weight) {
  while (length < step) {
    step >>= 1;
    weight = 65536;
  }
  return {step, weight};
}

// (quarter x (left + right) + centre x value) >> 16 in 32-bit lanes, as the
// line filters' weighted pass: no sum passes 65535 x 65536. The values are
// widened in place within each half of the register, so packing puts them
// back in order.
struct SWeightedTap {
  __m256i quarter, centre;
  explicit SWeightedTap(int weight)
      : quarter(_mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(weight) >> 2))),
        centre(_mm256_set1_epi32(
            static_cast<int>(65536u - 2u * (static_cast<uint32_t>(weight) >> 2)))) {}
  __m256i Half(__m256i left, __m256i value, __m256i right) const {
    return _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(quarter, _mm256_add_epi32(left, right)),
                         _mm256_mullo_epi32(centre, value)),
        16);
  }
  __m256i operator()(__m256i left, __m256i value, __m256i right) const {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = Half(_mm256_unpacklo_epi16(left, zero), _mm256_unpacklo_epi16(value, zero),
                             _mm256_unpacklo_epi16(right, zero));
    const __m256i high = Half(_mm256_unpackhi_epi16(left, zero), _mm256_unpackhi_epi16(value, zero),
                              _mm256_unpackhi_epi16(right, zero));
    return _mm256_packus_epi32(low, high);
  }
};

// (a + b) >> 1 without a carry out of 16 bits: the rounded average less
// the bit it rounded up.
__m256i FloorAverage(__m256i a, __m256i b) {
  return _mm256_sub_epi16(_mm256_avg_epu16(a, b),
                          _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi16(1)));
}

// (left + 2 value + right + 2) >> 2, or without the 2 when it truncates:
// with m = (left + right) >> 1 these are (m + value + 1) >> 1 and
// (m + value) >> 1, as the dropped low bit of left + right never carries
// into the result.
template <bool Round>
struct SBinomialTap {
  __m256i operator()(__m256i left, __m256i value, __m256i right) const {
    const __m256i sides = FloorAverage(left, right);
    return Round ? _mm256_avg_epu16(sides, value) : FloorAverage(sides, value);
  }
};

// value(x) for x = 0, 16, ... while sixteen values from x lie inside the
// width, then once more for the last sixteen, over some before them: no
// store passes the end (width is at least sixteen).
template <class Value>
void EachSixteen(int width, Value value) {
  int x = 0;
  for (; x + kLanes <= width; x += kLanes) value(x);
  if (x < width) value(width - kLanes);
}

void CopyValues(const uint16_t* from, uint16_t* to, int width) {
  EachSixteen(width, [&](int x) { Store(to + x, Load(from + x)); });
}

// The passes of a line filter in order: the weighted one where it has a
// weight, then the binomial ones at half the spacing each time.
class CPasses {
 public:
  explicit CPasses(SLineStep s) : m_first(s) {
    if (s.weight != 0) m_spacings[m_count++] = s.step;
    for (int spacing = s.step / 2; spacing >= 1; spacing /= 2) m_spacings[m_count++] = spacing;
  }
  int Count() const { return m_count; }
  // Pass i run by pass(spacing, tap).
  template <bool Round, class Pass>
  void Run(int i, Pass pass) const {
    if (i == 0 && m_first.weight != 0)
      pass(m_spacings[i], SWeightedTap(m_first.weight));
    else
      pass(m_spacings[i], SBinomialTap<Round>());
  }

 private:
  SLineStep m_first;
  int m_spacings[33] = {};
  int m_count = 0;
};

// value over count values from first, count a multiple of sixteen.
void FillPad(uint16_t* first, int count, uint16_t value) {
  const __m256i v = _mm256_set1_epi16(static_cast<short>(value));
  for (int done = 0; done < count; done += kLanes) Store(first + done, v);
}

int RoundUpToLanes(int n) { return (n + kLanes - 1) / kLanes * kLanes; }

// The two planes every pass goes between: rows pad + width + pad values
// long, pad as long as the rows' first spacing rounded up to whole
// registers, so that a row pass reads its rows' ends repeated beyond them;
// the column passes use the values between the pads.
struct SPlanes {
  SPlanes(int width, int height, int step, int weight)
      : rowStep(StepForLength(width, step, weight)),
        columnStep(StepForLength(height, step, weight)),
        pad(RoundUpToLanes(rowStep.step)),
        pitch(width + 2 * pad) {}
  size_t Room(int height) const { return 2 * static_cast<size_t>(pitch) * height + 2 * pitch; }

  SLineStep rowStep, columnStep;
  int pad;
  ptrdiff_t pitch;
};

}  // namespace

size_t BlurU16PlanesRoom(int width, int height, int step) {
  return SPlanes(width, height, step, 0).Room(height);
}

// Each pass runs over the whole plane before the next reads it: the next
// pass's loads cross the last one's stores, which a processor forwards
// slowly while they are still on their way to memory.
void BlurU16PlanesAvx2(uint16_t* top, ptrdiff_t stride, int width, int height, int step, int weight,
                       uint16_t* room) {
  const SPlanes p(width, height, step, weight);
  const ptrdiff_t pitch = p.pitch;
  uint16_t* const planes[2] = {room + p.pad, room + pitch * height + p.pad};
  // The column filter's first and last rows as they were before its first
  // pass stand for the rows beyond the ends in every pass.
  uint16_t* const before = room + 2 * pitch * height;
  uint16_t* const after = before + pitch;

  // Rows: the pads of both planes keep their values, as a row pass writes
  // only between them.
  for (int y = 0; y < height; ++y) {
    const uint16_t* values = top + y * stride;
    for (uint16_t* plane : planes) {
      uint16_t* row = plane + y * pitch;
      FillPad(row - p.pad, p.pad, values[0]);
      FillPad(row + width, p.pad, values[width - 1]);
    }
    CopyValues(values, planes[0] + y * pitch, width);
  }
  const CPasses rowPasses(p.rowStep);
  for (int i = 0; i < rowPasses.Count(); ++i) {
    const uint16_t* from = planes[i % 2];
    uint16_t* to = planes[(i + 1) % 2];
    rowPasses.Run<true>(i, [&](int spacing, auto tap) {
      for (int y = 0; y < height; ++y) {
        const uint16_t* in = from + y * pitch;
        uint16_t* out = to + y * pitch;
        EachSixteen(width, [&](int x) {
          Store(out + x, tap(Load(in + x - spacing), Load(in + x), Load(in + x + spacing)));
        });
      }
    });
  }

  // Columns: between the planes, the last pass into the navigator.
  const int rowsDone = rowPasses.Count() % 2;
  const CPasses columnPasses(p.columnStep);
  const int columnCount = columnPasses.Count();
  if (columnCount == 0) {
    for (int y = 0; y < height; ++y)
      CopyValues(planes[rowsDone] + y * pitch, top + y * stride, width);
    return;
  }
  CopyValues(planes[rowsDone], before, width);
  CopyValues(planes[rowsDone] + (height - 1) * pitch, after, width);
  for (int i = 0; i < columnCount; ++i) {
    const uint16_t* from = planes[(rowsDone + i) % 2];
    const bool last = i == columnCount - 1;
    uint16_t* to = last ? top : planes[(rowsDone + i + 1) % 2];
    const ptrdiff_t toPitch = last ? stride : pitch;
    columnPasses.Run<false>(i, [&](int spacing, auto tap) {
      for (int y = 0; y < height; ++y) {
        const uint16_t* above = y >= spacing ? from + (y - spacing) * pitch : before;
        const uint16_t* here = from + y * pitch;
        const uint16_t* below = y + spacing < height ? from + (y + spacing) * pitch : after;
        uint16_t* out = to + y * toPitch;
        EachSixteen(width, [&](int x) {
          Store(out + x, tap(Load(above + x), Load(here + x), Load(below + x)));
        });
      }
    });
  }
}
