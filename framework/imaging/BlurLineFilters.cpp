/*
 * Blurs lines of 16-bit values in place, whether they are stored alone or as halves of 32-bit
 * elements. A radius becomes a level and the level a first spacing and weight, which the caller
 * passes to one of the exported filters. Each of those picks an accessor, a number of adjacent
 * lines and a rounding mode at compile time, and goes through FilterLines to a LineFilter. That
 * object saves the line ends when it is built and then runs the weighted pass and the binomial
 * passes over the same memory.
 */
#include "framework/imaging/BlurLineFilters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Which 16-bit values of an element a filter reads and writes.
struct LowHalf {
  using Element = uint32_t;
  static constexpr int kParts = 1;
  static uint32_t Get(uint32_t e, int) { return e & 0xFFFFu; }
  // v is merged without a mask, so it must fit in 16 bits. Both taps ensure this: their weights
  // sum to one, and even (4 * 65535 + 2) >> 2 is 65535.
  static void Set(uint32_t& e, int, uint32_t v) { e = (e & 0xFFFF0000u) | v; }
};

struct HighHalf {
  using Element = uint32_t;
  static constexpr int kParts = 1;
  static uint32_t Get(uint32_t e, int) { return e >> 16; }
  static void Set(uint32_t& e, int, uint32_t v) { e = (e & 0xFFFFu) | (v << 16); }
};

// Each half is taken out and filtered as a number of its own, so no carry passes from the low half
// into the high one.
struct BothHalves {
  using Element = uint32_t;
  static constexpr int kParts = 2;
  static uint32_t Get(uint32_t e, int part) { return (e >> (16 * part)) & 0xFFFFu; }
  static void Set(uint32_t& e, int part, uint32_t v) {
    const int shift = 16 * part;
    e = (e & ~(0xFFFFu << shift)) | (v << shift);
  }
};

struct Whole16 {
  using Element = uint16_t;
  static constexpr int kParts = 1;
  static uint32_t Get(uint16_t e, int) { return e; }
  static void Set(uint16_t& e, int, uint32_t v) { e = static_cast<uint16_t>(v); }
};

// Lanes adjacent lines (1, or 4 adjacent columns), each with Access::kParts
// values per element, filtered side by side.
template <class Access, int Lanes, bool RoundBinomial>
class LineFilter {
 public:
  using Element = typename Access::Element;
  static constexpr int kParts = Access::kParts;

  // Needs count of at least 1, since it reads the first and last elements. They are copied here
  // because the passes overwrite them, while every pass must see the ends as they were at the
  // start.
  LineFilter(Element* first, ptrdiff_t stride, int count)
      : m_first(first), m_stride(stride), m_count(count) {
    const Element* last = first + static_cast<ptrdiff_t>(count - 1) * stride;
    for (int lane = 0; lane < Lanes; ++lane) {
      for (int part = 0; part < kParts; ++part) {
        m_before[lane][part] = Access::Get(first[lane], part);
        m_after[lane][part] = Access::Get(last[lane], part);
      }
    }
  }

  void Run(int step, int weight) {
    // A step longer than the line is halved until it fits, and the first pass then gets full
    // weight. For 5 values, step 16 with any weight becomes step 4 with weight 65536.
    while (m_count < step) {
      step >>= 1;
      weight = 65536;
    }
    // With weight 0 the centre would be 65536 and the pass would return its input, so it is
    // skipped.
    if (weight != 0) {
      // The weights sum to 65536, so no sum exceeds 65535 * 65536.
      const uint32_t quarter = static_cast<uint32_t>(weight) >> 2;
      const uint32_t centre = 65536u - 2u * quarter;
      Pass(step, [quarter, centre](uint32_t left, uint32_t value, uint32_t right) {
        return (quarter * (left + right) + centre * value) >> 16;
      });
    }
    // Step 8 is followed by spacings 4, 2 and 1; step 1 has no binomial pass.
    for (int spacing = step / 2; spacing >= 1; spacing /= 2) {
      Pass(spacing, [](uint32_t left, uint32_t value, uint32_t right) {
        return (left + 2u * value + right + (RoundBinomial ? 2u : 0u)) >> 2;
      });
    }
  }

 private:
  // Walks each chain i, i + spacing, ... in order and carries the left
  // neighbour's value from before the pass, so the pass is a true
  // convolution although it writes in place.
  template <class Tap>
  void Pass(int spacing, Tap tap) {
    const int chains = std::min(spacing, m_count);
    for (int chain = 0; chain < chains; ++chain) {
      uint32_t previous[Lanes][kParts];
      std::copy(&m_before[0][0], &m_before[0][0] + Lanes * kParts, &previous[0][0]);
      for (int i = chain; i < m_count; i += spacing) {
        Element* here = m_first + static_cast<ptrdiff_t>(i) * m_stride;
        const bool hasNext = i + spacing < m_count;
        const Element* next = here + static_cast<ptrdiff_t>(spacing) * m_stride;
        for (int lane = 0; lane < Lanes; ++lane) {
          for (int part = 0; part < kParts; ++part) {
            const uint32_t value = Access::Get(here[lane], part);
            // The right neighbour comes later in the same chain, so it still holds its value from
            // before this pass.
            const uint32_t right = hasNext ? Access::Get(next[lane], part) : m_after[lane][part];
            Access::Set(here[lane], part, tap(previous[lane][part], value, right));
            previous[lane][part] = value;
          }
        }
      }
    }
  }

  Element* m_first;
  ptrdiff_t m_stride;
  int m_count;
  uint32_t m_before[Lanes][kParts];
  uint32_t m_after[Lanes][kParts];
};

template <class Access, int Lanes, bool RoundBinomial>
void FilterLines(typename Access::Element* first, int step, int weight, int count,
                 ptrdiff_t stride) {
  // Turns away empty input before the constructor touches the line's ends.
  if (!first || count <= 0 || step <= 0) return;
  LineFilter<Access, Lanes, RoundBinomial>(first, stride, count).Run(step, weight);
}

// Spacings beyond any line length the memory can hold change nothing: the
// step limit halves them down to the line anyway.
constexpr int kLargestStepExponent = 30;

}  // namespace

bool BlurRadiusIsNone(float radius) { return !(radius >= 0.000001f); }

float BlurLevelForRadius(float radius) {
  // The two branches meet at radius 1. Radii from 0 to 1 map to 0.5 to 1, which keeps the level
  // from falling without limit as the radius nears 0: radius 0.5 becomes 0.75, level about 0.585.
  const double r = radius < 1.0f ? radius * 0.5 + 0.5 : radius;
  return static_cast<float>(std::log(r) / 0.6931472 + 1.0);
}

BlurPassStep BlurPassStepForLevel(float level) {
  // Written as a negated comparison so that NaN also lands here. Together with infinity and huge
  // levels it gets the largest step, because converting it to int, or shifting 1 by 31 or more,
  // would not give a usable step.
  if (!(level < static_cast<float>(kLargestStepExponent + 1))) {
    return {1 << kLargestStepExponent, 65536};
  }
  // Level 2.5 gives step 4 and weight 32768. A negative level gives exponent 0 and a fraction
  // clamped to 0, so step 1 with weight 0, which leaves the line unchanged.
  const int exponent = std::max(0, static_cast<int>(level));
  const float fraction = level - static_cast<float>(exponent);
  return {1 << exponent, std::clamp(static_cast<int>(fraction * 65536.0f), 0, 65535)};
}

// The row filters take one line at stride 1 with rounding on.
void BlurRowLowHalf(uint32_t* first, int step, int weight, int count) {
  FilterLines<LowHalf, 1, true>(first, step, weight, count, 1);
}
void BlurRowHighHalf(uint32_t* first, int step, int weight, int count) {
  FilterLines<HighHalf, 1, true>(first, step, weight, count, 1);
}
void BlurRowHalves(uint32_t* first, int step, int weight, int count) {
  FilterLines<BothHalves, 1, true>(first, step, weight, count, 1);
}
void BlurRowU16(uint16_t* first, int step, int weight, int count) {
  FilterLines<Whole16, 1, true>(first, step, weight, count, 1);
}

// All four columns are read and written in each row, so first must have three more elements to its
// right. The stride counts elements, not bytes.
void BlurColumns4LowHalf(uint32_t* first, int step, int weight, int count, int stride) {
  FilterLines<LowHalf, 4, false>(first, step, weight, count, stride);
}
void BlurColumns4HighHalf(uint32_t* first, int step, int weight, int count, int stride) {
  FilterLines<HighHalf, 4, false>(first, step, weight, count, stride);
}
void BlurColumns4Halves(uint32_t* first, int step, int weight, int count, int stride) {
  FilterLines<BothHalves, 4, false>(first, step, weight, count, stride);
}
void BlurColumns4U16(uint16_t* first, int step, int weight, int count, int stride) {
  FilterLines<Whole16, 4, false>(first, step, weight, count, stride);
}

// Here the elements first[0] to first[15] of every row are filtered; a narrower remainder needs
// the four-column or single-column filters, which give the same values.
void BlurColumnsWideLowHalf(uint32_t* first, int step, int weight, int count, int stride) {
  FilterLines<LowHalf, kWideColumns32, false>(first, step, weight, count, stride);
}
void BlurColumnsWideHighHalf(uint32_t* first, int step, int weight, int count, int stride) {
  FilterLines<HighHalf, kWideColumns32, false>(first, step, weight, count, stride);
}
void BlurColumnsWideHalves(uint32_t* first, int step, int weight, int count, int stride) {
  FilterLines<BothHalves, kWideColumns32, false>(first, step, weight, count, stride);
}
// Covers 32 columns, as two of these elements take the room of one 32-bit element.
void BlurColumnsWideU16(uint16_t* first, int step, int weight, int count, int stride) {
  FilterLines<Whole16, kWideColumnsU16, false>(first, step, weight, count, stride);
}

// Truncates like the wider column filters, so a block of columns can be split among them in any
// way without a visible seam.
void BlurColumnLowHalf(uint32_t* first, int step, int weight, int count, int stride) {
  FilterLines<LowHalf, 1, false>(first, step, weight, count, stride);
}
void BlurColumnHighHalf(uint32_t* first, int step, int weight, int count, int stride) {
  FilterLines<HighHalf, 1, false>(first, step, weight, count, stride);
}
void BlurColumnHalves(uint32_t* first, int step, int weight, int count, int stride) {
  FilterLines<BothHalves, 1, false>(first, step, weight, count, stride);
}
void BlurColumnU16(uint16_t* first, int step, int weight, int count, int stride) {
  FilterLines<Whole16, 1, false>(first, step, weight, count, stride);
}
