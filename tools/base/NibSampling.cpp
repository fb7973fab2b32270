#include "tools/base/NibSampling.h"

#include <emmintrin.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "paint/blend/PaintLerp.h"
#include "paint/cells/PaintCell.h"
#include "tools/base/NibAverageAvx2.h"
#include "tools/base/NibPaintAlike.h"
#include "tools/base/NibPaintRead.h"
#include "tools/base/NibProfileRead.h"
#include "tools/base/ToolBase.h"

namespace {

// One head's paint averaged over a span, weighted by the paint's alpha.
struct SHeadAverage {
  double alpha = 0, red = 0, green = 0, blue = 0, depth = 0, value6 = 0, value7 = 0, count = 0;

  [[gnu::always_inline]] void Add(const SPaintSample& sample, float weight) {
    const double aw = static_cast<double>(sample.colour >> 24) * weight;
    if (aw != 0.0) {
      alpha += aw;
      red += aw * ((sample.colour >> 16) & 0xFFu);
      green += aw * ((sample.colour >> 8) & 0xFFu);
      blue += aw * (sample.colour & 0xFFu);
      depth += aw * sample.GetDepth();
      value6 += weight * static_cast<double>(sample.value6);
      value7 += weight * static_cast<double>(sample.value7);
    }
    count += weight;
  }
  bool HasPaint() const { return alpha != 0.0 && count != 0.0; }
  void Normalise() {
    if (!HasPaint()) return;
    red /= alpha;
    green /= alpha;
    blue /= alpha;
    depth /= alpha;
    alpha /= count;
    value6 /= count;
    value7 /= count;
  }
};

// Both heads averaged at once from their sums (CNibPaintSums), the newer
// head in the low lane and the older in the high one. Every product and sum
// is exact, as in the scalar form, so the averages are the same to the bit.
struct SHeadPairAverage {
  __m128d alpha = _mm_setzero_pd(), red = _mm_setzero_pd(), green = _mm_setzero_pd(),
          blue = _mm_setzero_pd(), depth = _mm_setzero_pd(), value6 = _mm_setzero_pd(),
          value7 = _mm_setzero_pd(), count = _mm_setzero_pd();

  // The quantities of sample i at a weight.
  [[gnu::always_inline]] void AddSample(const CNibPaintSums& sums, int i, float weight) {
    const __m128d w = _mm_set1_pd(static_cast<double>(weight));
    const auto& terms = sums.Sample(i).pairs;
    auto weighted = [&](int q) { return _mm_mul_pd(_mm_load_pd(terms[q]), w); };
    Add(weighted);
  }
  // Whole samples from..to - 1.
  [[gnu::always_inline]] void AddRun(const CNibPaintSums& sums, int from, int to) {
    const auto& low = sums.UpTo(from).pairs;
    const auto& high = sums.UpTo(to).pairs;
    auto run = [&](int q) { return _mm_sub_pd(_mm_load_pd(high[q]), _mm_load_pd(low[q])); };
    Add(run);
  }
  template <class Quantity>
  [[gnu::always_inline]] void Add(Quantity quantity) {
    alpha = _mm_add_pd(alpha, quantity(0));
    red = _mm_add_pd(red, quantity(1));
    green = _mm_add_pd(green, quantity(2));
    blue = _mm_add_pd(blue, quantity(3));
    depth = _mm_add_pd(depth, quantity(4));
    value6 = _mm_add_pd(value6, quantity(5));
    value7 = _mm_add_pd(value7, quantity(6));
    count = _mm_add_pd(count, quantity(7));
  }
  // SHeadAverage::Normalise in both lanes.
  struct SLanes {
    __m128d alpha, red, green, blue, depth, value6, value7, count;
  };
  SLanes Normalised() const {
    const __m128d zero = _mm_setzero_pd();
    const __m128d paint = _mm_and_pd(_mm_cmpneq_pd(alpha, zero), _mm_cmpneq_pd(count, zero));
    auto over = [&](__m128d value, __m128d by) {
      return _mm_or_pd(_mm_and_pd(paint, _mm_div_pd(value, by)), _mm_andnot_pd(paint, value));
    };
    return {over(alpha, count), over(red, alpha),    over(green, alpha),  over(blue, alpha),
            over(depth, alpha), over(value6, count), over(value7, count), count};
  }
  // Both heads hold paint: SHeadAverage::HasPaint in both lanes.
  static bool BothHoldPaint(const SLanes& lanes) {
    const __m128d zero = _mm_setzero_pd();
    return _mm_movemask_pd(_mm_and_pd(_mm_cmpneq_pd(lanes.alpha, zero),
                                      _mm_cmpneq_pd(lanes.count, zero))) == 3;
  }
  // The lanes apart.
  static void Split(const SLanes& lanes, SHeadAverage* newer, SHeadAverage* older) {
    alignas(16) double values[8][2];
    const __m128d all[8] = {lanes.alpha, lanes.red,    lanes.green,  lanes.blue,
                            lanes.depth, lanes.value6, lanes.value7, lanes.count};
    for (int q = 0; q < 8; ++q) _mm_store_pd(values[q], all[q]);
    SHeadAverage* heads[2] = {newer, older};
    for (int h = 0; h < 2; ++h) {
      *heads[h] = {values[0][h], values[1][h], values[2][h], values[3][h],
                   values[4][h], values[5][h], values[6][h], values[7][h]};
    }
  }
};

// The blended quantities before they are packed into a cell.
struct SCellValues {
  double alpha = 0, red = 0, green = 0, blue = 0, depth = 0, value6 = 0, value7 = 0;
};

[[gnu::always_inline]] inline SCellValues BlendHeads(const SHeadAverage& newer,
                                                     const SHeadAverage& older,
                                                     float newWeight) {
  const double u = 1.0 - newWeight;
  SCellValues v;
  if (newer.HasPaint() && older.HasPaint()) {
    auto step = [u](double n, double o) { return n + u * (o - n); };
    v = {step(newer.alpha, older.alpha), step(newer.red, older.red),
         step(newer.green, older.green), step(newer.blue, older.blue),
         step(newer.depth, older.depth), step(newer.value6, older.value6),
         step(newer.value7, older.value7)};
  } else if (newer.HasPaint()) {
    v = {newer.alpha * newWeight, newer.red, newer.green, newer.blue, newer.depth * newWeight,
         newer.value6 * newWeight, newer.value7 * newWeight};
  } else if (older.HasPaint()) {
    v = {older.alpha * u, older.red, older.green, older.blue, older.depth * u, older.value6 * u,
         older.value7 * u};
  }
  return v;
}

[[gnu::always_inline]] inline uint32_t RoundChannel(double value) {
  return static_cast<uint32_t>(std::clamp(RoundCellValue(static_cast<float>(value)), 0, 255));
}

[[gnu::always_inline]] inline void PackCell(const SCellValues& v, CPaintCell* cell) {
  const uint32_t alpha = RoundChannel(v.alpha);
  cell->colour = (alpha << 24) | (RoundChannel(v.red) << 16) | (RoundChannel(v.green) << 8) |
                 RoundChannel(v.blue);
  const int depth = std::clamp(RoundCellValue(static_cast<float>(v.depth)), 0, 0xFFFF);
  cell->depth = static_cast<uint16_t>(alpha != 0 ? depth : 0);
  cell->wetShine = static_cast<uint8_t>((cell->wetShine & 1u) | (RoundChannel(v.value6) & 0xFEu));
  cell->metallic = static_cast<uint8_t>(RoundChannel(v.value7));
}

// BlendHeads and PackCell for two heads that both hold paint, two
// quantities to a vector: the same IEEE steps, and the processor's
// conversions round to even as RoundCellValue does. The averages lie
// within a byte, the depth within CNibPaintSums::kDepthLimit, far inside
// the conversions' range.
[[gnu::always_inline]] inline void PackBlendedLanes(const SHeadPairAverage::SLanes& lanes,
                                                    float newWeight, CPaintCell* cell) {
  const __m128d u = _mm_set1_pd(1.0 - newWeight);
  auto blend = [u](__m128d a, __m128d b) {
    const __m128d n = _mm_unpacklo_pd(a, b), o = _mm_unpackhi_pd(a, b);
    return _mm_add_pd(n, _mm_mul_pd(u, _mm_sub_pd(o, n)));
  };
  alignas(16) int32_t colour[4], rest[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(colour),
                  _mm_cvtps_epi32(_mm_movelh_ps(_mm_cvtpd_ps(blend(lanes.alpha, lanes.red)),
                                                _mm_cvtpd_ps(blend(lanes.green, lanes.blue)))));
  _mm_store_si128(reinterpret_cast<__m128i*>(rest),
                  _mm_cvtps_epi32(_mm_movelh_ps(_mm_cvtpd_ps(blend(lanes.depth, lanes.value6)),
                                                _mm_cvtpd_ps(blend(lanes.value7, lanes.value7)))));
  auto channel = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  const uint32_t alpha = channel(colour[0]);
  cell->colour = (alpha << 24) | (channel(colour[1]) << 16) | (channel(colour[2]) << 8) |
                 channel(colour[3]);
  cell->depth = static_cast<uint16_t>(alpha != 0 ? std::clamp(rest[0], 0, 0xFFFF) : 0);
  cell->wetShine = static_cast<uint8_t>((cell->wetShine & 1u) | (channel(rest[1]) & 0xFEu));
  cell->metallic = static_cast<uint8_t>(channel(rest[2]));
}

// The 1-2-1 smoothing of colour: alpha-weighted 16-bit channels.
struct SWideColour {
  uint64_t alpha = 0, red = 0, green = 0, blue = 0;

  static SWideColour From(PixelARGB c) {
    return {(c >> 24) * 257ull, ((c >> 16) & 0xFFu) * 257ull, ((c >> 8) & 0xFFu) * 257ull,
            (c & 0xFFu) * 257ull};
  }
  PixelARGB Narrow() const {
    return static_cast<PixelARGB>(((alpha >> 8) << 24) | ((red >> 8) << 16) | ((green >> 8) << 8) |
                                  (blue >> 8));
  }
};

[[gnu::always_inline]] inline SWideColour Combine(const SWideColour& x, const SWideColour& y) {
  if (x.alpha == 0 && y.alpha == 0) return {};
  if (x.alpha == 0 || y.alpha == 0) {
    SWideColour only = x.alpha != 0 ? x : y;
    only.alpha /= 2;
    return only;
  }
  const uint64_t total = x.alpha + y.alpha;
  // Channels and alphas are below 2^16: the sums stay below 2^34 and their
  // quotients below 2^17, so the product with the total's reciprocal in
  // double precision is within one of the integer quotient, and the
  // remainder puts it right; one division serves the three channels.
  const auto by = static_cast<int64_t>(total);
  const double reciprocal = 1.0 / static_cast<double>(by);
  auto mix = [&](uint64_t cx, uint64_t cy) {
    const auto sum = static_cast<int64_t>(cx * x.alpha + cy * y.alpha);
    auto quotient = static_cast<int64_t>(static_cast<double>(sum) * reciprocal);
    const int64_t rest = sum - quotient * by;
    quotient += static_cast<int64_t>(rest >= by) - static_cast<int64_t>(rest < 0);
    return static_cast<uint64_t>(quotient);
  };
  return {total / 2, mix(x.red, y.red), mix(x.green, y.green), mix(x.blue, y.blue)};
}

// The 1-2-1 smoothing of colour b between its neighbours a and c. Equal
// alphas weigh alike, so the channels are halved twice without a division;
// three equal colours give the colour again (0 when transparent).
PixelARGB SmoothColour(PixelARGB a, PixelARGB b, PixelARGB c) {
  const uint32_t alpha = b >> 24;
  if ((a >> 24) == alpha && (c >> 24) == alpha && alpha != 0) {
    if (a == b && b == c) return b;
    PixelARGB smoothed = b & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t outer = (((a >> shift) & 0xFFu) + ((c >> shift) & 0xFFu)) * 257u >> 1;
      smoothed |= ((outer + ((b >> shift) & 0xFFu) * 257u) >> 9) << shift;
    }
    return smoothed;
  }
  return Combine(Combine(SWideColour::From(a), SWideColour::From(c)), SWideColour::From(b))
      .Narrow();
}

struct SLoad {
  uint32_t load16, value6, value7;
};

SLoad LoadOf(const SPaintSample& s) { return {s.GetLoad16(), s.value6, s.value7}; }

// load16, value6 and value7 of the middle sample by which neighbours hold
// paint.
SLoad SmoothLoad(const SPaintSample& a, const SPaintSample& b, const SPaintSample& c) {
  const SLoad la = LoadOf(a), lb = LoadOf(b), lc = LoadOf(c);
  auto each = [&](auto f) { return SLoad{f(la.load16, lb.load16, lc.load16),
                                         f(la.value6, lb.value6, lc.value6),
                                         f(la.value7, lb.value7, lc.value7)}; };
  const bool pa = a.HasPaint(), pb = b.HasPaint(), pc = c.HasPaint();
  if (pb && pa && pc) return each([](uint32_t x, uint32_t y, uint32_t z) { return (x + 2 * y + z) / 4; });
  if (pb && pa) return each([](uint32_t x, uint32_t y, uint32_t) { return (x + 2 * y) / 3; });
  if (pb && pc) return each([](uint32_t, uint32_t y, uint32_t z) { return (z + 2 * y) / 3; });
  if (pb) return lb;
  if (pa && pc) return each([](uint32_t x, uint32_t, uint32_t z) { return (x + z) / 2; });
  if (pa) return {la.load16 / 2, la.value6, la.value7};
  if (pc) return {lc.load16 / 2, lc.value6, lc.value7};
  return lb;
}

// The samples the span covers, as ForEachEdgeAndRun visits them.
[[gnu::always_inline]] inline SSpanSamples SamplesOf(const SNibSpan& span) {
  SSpanSamples samples{0, 0.0f, 0, 0, 0, 0.0f};
  bool atFirstEdge = true;
  span.ForEachEdgeAndRun(
      [&](int i, float weight) __attribute__((always_inline)) {
        (atFirstEdge ? samples.before : samples.last) = i;
        (atFirstEdge ? samples.beforeWeight : samples.lastWeight) = weight;
        atFirstEdge = false;
      },
      [&](int from, int to) __attribute__((always_inline)) {
        samples.first = from;
        samples.end = to;
      });
  return samples;
}

// Four samples side by side, a word of each to a lane.
struct SSampleLanes {
  static constexpr int kLanes = 4;
  __m128i colour, depthLoad, shine, metallic;

  static SSampleLanes Load(const SPaintSample* samples) {
    auto at = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + k)); };
    const __m128i w01 = _mm_unpacklo_epi32(at(0), at(1)), w23 = _mm_unpacklo_epi32(at(2), at(3));
    const __m128i v01 = _mm_unpackhi_epi32(at(0), at(1)), v23 = _mm_unpackhi_epi32(at(2), at(3));
    return {_mm_unpacklo_epi64(w01, w23), _mm_unpackhi_epi64(w01, w23),
            _mm_unpacklo_epi64(v01, v23), _mm_unpackhi_epi64(v01, v23)};
  }
  void Store(SPaintSample* samples) const {
    const __m128i w01 = _mm_unpacklo_epi32(colour, depthLoad), w23 = _mm_unpackhi_epi32(colour, depthLoad);
    const __m128i v01 = _mm_unpacklo_epi32(shine, metallic), v23 = _mm_unpackhi_epi32(shine, metallic);
    auto to = [&](int k, __m128i value) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + k), value);
    };
    to(0, _mm_unpacklo_epi64(w01, v01));
    to(1, _mm_unpackhi_epi64(w01, v01));
    to(2, _mm_unpacklo_epi64(w23, v23));
    to(3, _mm_unpackhi_epi64(w23, v23));
  }

  // Every middle sample holds paint of the same alpha as both neighbours:
  // all hold paint, and SmoothColour halves the channels.
  static bool AllEqualAlphas(const SSampleLanes& a, const SSampleLanes& b, const SSampleLanes& c) {
    const __m128i alpha = _mm_srli_epi32(b.colour, 24);
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(_mm_srli_epi32(a.colour, 24), alpha),
                                       _mm_cmpeq_epi32(_mm_srli_epi32(c.colour, 24), alpha));
    const __m128i empty = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
    return _mm_movemask_epi8(_mm_andnot_si128(empty, same)) == 0xFFFF;
  }
  // Every sample and both its neighbours hold paint of one red, green and
  // blue, whatever their alphas: SmoothColour's sums then keep the channels
  // and only weigh the alphas.
  static bool AllOneColour(const SSampleLanes& a, const SSampleLanes& b, const SSampleLanes& c) {
    const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
    const __m128i middle = _mm_and_si128(b.colour, rgb);
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(a.colour, rgb), middle),
                                       _mm_cmpeq_epi32(_mm_and_si128(c.colour, rgb), middle));
    auto empty = [](__m128i colour) {
      return _mm_cmpeq_epi32(_mm_srli_epi32(colour, 24), _mm_setzero_si128());
    };
    const __m128i anyEmpty = _mm_or_si128(_mm_or_si128(empty(a.colour), empty(b.colour)),
                                          empty(c.colour));
    return _mm_movemask_epi8(_mm_andnot_si128(anyEmpty, same)) == 0xFFFF;
  }
  // SmoothColour where AllOneColour holds: the outer pair's 16-bit alphas
  // halved, then with the middle one's.
  static __m128i OneColourSmoothed(const SSampleLanes& a, const SSampleLanes& b,
                                   const SSampleLanes& c) {
    auto wideAlpha = [](__m128i colour) {
      const __m128i alpha = _mm_srli_epi32(colour, 24);
      return _mm_add_epi32(_mm_slli_epi32(alpha, 8), alpha);
    };
    const __m128i outer =
        _mm_srli_epi32(_mm_add_epi32(wideAlpha(a.colour), wideAlpha(c.colour)), 1);
    const __m128i alpha = _mm_srli_epi32(_mm_add_epi32(outer, wideAlpha(b.colour)), 9);
    return _mm_or_si128(_mm_slli_epi32(alpha, 24),
                        _mm_and_si128(b.colour, _mm_set1_epi32(0xFFFFFF)));
  }
  // SmoothColour where AllEqualAlphas holds.
  static __m128i EqualAlphasSmoothed(const SSampleLanes& a, const SSampleLanes& b,
                                     const SSampleLanes& c) {
    const __m128i byte = _mm_set1_epi32(0xFF);
    auto times257 = [](__m128i v) { return _mm_add_epi32(_mm_slli_epi32(v, 8), v); };
    __m128i colour = _mm_andnot_si128(_mm_set1_epi32(0xFFFFFF), b.colour);
    for (int shift = 0; shift < 24; shift += 8) {
      const __m128i shiftBy = _mm_cvtsi32_si128(shift);
      auto channel = [&](__m128i v) { return _mm_and_si128(_mm_srl_epi32(v, shiftBy), byte); };
      const __m128i outer =
          _mm_srli_epi32(times257(_mm_add_epi32(channel(a.colour), channel(c.colour))), 1);
      const __m128i smoothed = _mm_srli_epi32(_mm_add_epi32(outer, times257(channel(b.colour))), 9);
      colour = _mm_or_si128(colour, _mm_sll_epi32(smoothed, shiftBy));
    }
    return colour;
  }
  // SmoothLoad where every sample and both its neighbours hold paint, with
  // the smoothed colour.
  static SSampleLanes Smoothed(const SSampleLanes& a, const SSampleLanes& b, const SSampleLanes& c,
                               __m128i colour) {
    // (x + 2y + z) / 4 in 32-bit words, as SmoothLoad adds them.
    auto spread = [](__m128i x, __m128i y, __m128i z) {
      return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, _mm_slli_epi32(y, 1)), z), 2);
    };
    const __m128i load = spread(_mm_srli_epi32(a.depthLoad, 16), _mm_srli_epi32(b.depthLoad, 16),
                                _mm_srli_epi32(c.depthLoad, 16));
    const __m128i depthLoad = _mm_or_si128(_mm_and_si128(b.depthLoad, _mm_set1_epi32(0xFFFF)),
                                           _mm_slli_epi32(load, 16));
    return {colour, depthLoad, spread(a.shine, b.shine, c.shine),
            spread(a.metallic, b.metallic, c.metallic)};
  }
};

// The smoothing of a head that holds one colour, shine and metallic
// throughout with paint in every sample: SmoothColour then only weighs the
// alphas, the outer pair's halved and then with the middle one's (where
// the alphas are all alike too, the colour stays), the shine and metallic
// stay, and the loads spread 1-2-1, each end its own neighbour, the depths
// kept. Four samples at a time, their colour and their depth and load words
// gathered side by side first; false, and the head as it was, where a
// sample holds no paint. With kShinesApart, for a head of one colour word
// throughout (the alphas alike) whatever its shines and metallics, those
// spread 1-2-1 as well, as SmoothLoad spreads them.
template <bool kAlphasApart, bool kShinesApart = false>
bool SmoothOneColour(SPaintSample* paint) {
  static_assert(!(kAlphasApart && kShinesApart));
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  static_assert(kSamples % 4 == 0 && sizeof(SPaintSample) == 16 &&
                offsetof(SPaintSample, depthLoad) == 4);
  // The words of samples -1 .. kSamples, the ends repeated.
  alignas(16) uint32_t colours[kSamples + 8], loads[kSamples + 8];
  alignas(16) uint32_t shines[kShinesApart ? kSamples + 8 : 1];
  alignas(16) uint32_t metallics[kShinesApart ? kSamples + 8 : 1];
  uint32_t* colour = colours + 4;
  uint32_t* load = loads + 4;
  uint32_t* shine = shines + (kShinesApart ? 4 : 0);
  uint32_t* metallic = metallics + (kShinesApart ? 4 : 0);
  auto sample = [paint](int i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(paint + i));
  };
  // Alike alphas are all the first's.
  if (!kAlphasApart && (paint[0].colour >> 24) == 0) return false;
  const __m128i zero = _mm_setzero_si128();
  __m128i clear = zero;
  for (int i = 0; i < kSamples; i += 4) {
    // (colour, depth and load) of samples i, i + 1, then i + 2, i + 3.
    const __m128i low = _mm_unpacklo_epi32(sample(i), sample(i + 1));
    const __m128i high = _mm_unpacklo_epi32(sample(i + 2), sample(i + 3));
    if (kAlphasApart) {
      const __m128i colour4 = _mm_unpacklo_epi64(low, high);
      clear = _mm_or_si128(clear, _mm_cmpeq_epi32(_mm_srli_epi32(colour4, 24), zero));
      _mm_store_si128(reinterpret_cast<__m128i*>(colour + i), colour4);
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(load + i), _mm_unpackhi_epi64(low, high));
    if (kShinesApart) {
      // (shine, metallic) of samples i, i + 1, then i + 2, i + 3.
      const __m128i lowValues = _mm_unpackhi_epi32(sample(i), sample(i + 1));
      const __m128i highValues = _mm_unpackhi_epi32(sample(i + 2), sample(i + 3));
      _mm_store_si128(reinterpret_cast<__m128i*>(shine + i),
                      _mm_unpacklo_epi64(lowValues, highValues));
      _mm_store_si128(reinterpret_cast<__m128i*>(metallic + i),
                      _mm_unpackhi_epi64(lowValues, highValues));
    }
  }
  if (_mm_movemask_epi8(clear) != 0) return false;
  if (kAlphasApart) {
    colour[-1] = colour[0];
    colour[kSamples] = colour[kSamples - 1];
  }
  auto repeatEnds = [](uint32_t* words) {
    words[-1] = words[0];
    words[kSamples] = words[kSamples - 1];
  };
  repeatEnds(load);
  if (kShinesApart) {
    repeatEnds(shine);
    repeatEnds(metallic);
  }
  const __m128i depths = _mm_set1_epi32(0xFFFF);
  auto at = [](const uint32_t* words) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
  };
  for (int i = 0; i < kSamples; i += 4) {
    auto loadOf = [](__m128i w) { return _mm_srli_epi32(w, 16); };
    const __m128i loadMiddle = at(load + i);
    const __m128i sum =
        _mm_add_epi32(_mm_add_epi32(loadOf(at(load + i - 1)), loadOf(at(load + i + 1))),
                      _mm_slli_epi32(loadOf(loadMiddle), 1));
    // The sum of four loads of 16 bits fits the lanes; / 4 of it is >> 2.
    const __m128i spread = _mm_or_si128(_mm_and_si128(loadMiddle, depths),
                                        _mm_slli_epi32(_mm_srli_epi32(sum, 2), 16));
    if (!kAlphasApart) {
      alignas(16) uint32_t out[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(out), spread);
      for (int k = 0; k < 4; ++k) paint[i + k].depthLoad = out[k];
      if (kShinesApart) {
        // (x + 2y + z) / 4 in 32-bit words, as SmoothLoad adds them.
        auto spreadOf = [&](const uint32_t* words) {
          const __m128i sum3 = _mm_add_epi32(_mm_add_epi32(at(words + i - 1), at(words + i + 1)),
                                             _mm_slli_epi32(at(words + i), 1));
          alignas(16) uint32_t spreadWords[4];
          _mm_store_si128(reinterpret_cast<__m128i*>(spreadWords), _mm_srli_epi32(sum3, 2));
          return std::to_array(spreadWords);
        };
        const auto shines4 = spreadOf(shine), metallics4 = spreadOf(metallic);
        for (int k = 0; k < 4; ++k) {
          paint[i + k].value6 = shines4[static_cast<size_t>(k)];
          paint[i + k].value7 = metallics4[static_cast<size_t>(k)];
        }
      }
      continue;
    }
    // Alphas in 16 bits, as SmoothColour widens them.
    auto wideAlpha = [](__m128i c) {
      const __m128i alpha = _mm_srli_epi32(c, 24);
      return _mm_add_epi32(_mm_slli_epi32(alpha, 8), alpha);
    };
    const __m128i middle = at(colour + i);
    const __m128i outer = _mm_srli_epi32(
        _mm_add_epi32(wideAlpha(at(colour + i - 1)), wideAlpha(at(colour + i + 1))), 1);
    const __m128i alpha = _mm_srli_epi32(_mm_add_epi32(outer, wideAlpha(middle)), 9);
    const __m128i smoothed = _mm_or_si128(_mm_slli_epi32(alpha, 24),
                                          _mm_and_si128(middle, _mm_set1_epi32(0xFFFFFF)));
    // Each sample's first two words, the others left as they are.
    const __m128i first = _mm_unpacklo_epi32(smoothed, spread);
    const __m128i second = _mm_unpackhi_epi32(smoothed, spread);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(paint + i), first);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(paint + i + 1), _mm_unpackhi_epi64(first, first));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(paint + i + 2), second);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(paint + i + 3), _mm_unpackhi_epi64(second, second));
  }
  return true;
}

}  // namespace

float CToolBase::SampleProfile(const float values[SStrokeInputState::kPaintSamples],
                               float position, float width) {
  const SNibSpan span(position, width, kProfilePointLimit);
  if (span.point) return span.Interpolate([values](int i) { return values[i]; });
  float sum = 0.0f;
  span.ForEachWeighted([&](int i, float weight) { sum += values[i] * weight; });
  return sum / span.perPixel;
}

void CToolBase::SampleNibProfile(float* first, float* second, float position, float width) {
  ReadNibProfile(first, second, position, width);
}

void CToolBase::SampleNibPaint(CPaintCell* cell, float* height, float newWeight, float position,
                               float width) {
  ReadNibPaint(cell, height, newWeight, position, width);
}

void CToolBase::AverageNibPaint(CPaintCell* cell, float* height, float newWeight,
                                const SNibSpan& span) {
  float profile = 0.0f;
  if (!nibPaintSums.Ready()) {
    SHeadAverage newer, older;
    span.ForEachWeighted([&](int i, float weight) __attribute__((always_inline)) {
      profile += nibProfile[i].first * weight;
      newer.Add(NewHd.paint[i], weight);
      older.Add(OldHd.paint[i], weight);
    });
    newer.Normalise();
    older.Normalise();
    *height = profile / span.perPixel;
    PackCell(BlendHeads(newer, older, newWeight), cell);
    return;
  }
  // The visits of ForEachWeighted, in its order.
  const SSpanSamples samples = SamplesOf(span);
  profile += nibProfile[samples.before].first * samples.beforeWeight;
  for (int i = samples.first; i < samples.end; ++i) profile += nibProfile[i].first * 1.0f;
  profile += nibProfile[samples.last].first * samples.lastWeight;
  *height = profile / span.perPixel;
  if (nibPaintSums.Form() == CNibPaintSums::EForm::kAvx2 &&
      BlendBothHeadsAvx2(nibPaintSums, samples, newWeight, cell)) {
    return;
  }
  SHeadPairAverage pair;
  span.ForEachEdgeAndRun(
      [&](int i, float weight) __attribute__((always_inline)) {
        pair.AddSample(nibPaintSums, i, weight);
      },
      [&](int from, int to) __attribute__((always_inline)) {
        pair.AddRun(nibPaintSums, from, to);
      });
  const SHeadPairAverage::SLanes lanes = pair.Normalised();
  if (SHeadPairAverage::BothHoldPaint(lanes)) {
    PackBlendedLanes(lanes, newWeight, cell);
    return;
  }
  SHeadAverage newer, older;
  SHeadPairAverage::Split(lanes, &newer, &older);
  PackCell(BlendHeads(newer, older, newWeight), cell);
}

void CToolBase::SmoothNibPaint() {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  static_assert(kSamples % SSampleLanes::kLanes == 0);
  // Samples that all hold paint of one colour, shine and metallic, as a
  // loaded brush's do until some run dry, keep them but for the alphas.
  const __m128i apart = SamplesApart(NewHd.paint);
  if (AlikeIn(apart, PaintWords()) && SmoothOneColour<false>(NewHd.paint)) return;
  if (AlikeIn(apart, ColourWords()) && SmoothOneColour<true>(NewHd.paint)) return;
  // Samples that all hold paint of one colour word, as a tip of one
  // colour whose shines differ does: 1-2-1 gives each its colour again.
  if (AlikeIn(apart, _mm_setr_epi32(-1, 0, 0, 0)) && SmoothOneColour<false, true>(NewHd.paint)) {
    return;
  }
  // The samples before smoothing, the end ones repeated on either side.
  SPaintSample before[kSamples + 2];
  std::copy(std::begin(NewHd.paint), std::end(NewHd.paint), before + 1);
  before[0] = before[1];
  before[kSamples + 1] = before[kSamples];
  for (int i = 0; i < kSamples; i += SSampleLanes::kLanes) {
    const SSampleLanes a = SSampleLanes::Load(before + i);
    const SSampleLanes b = SSampleLanes::Load(before + i + 1);
    const SSampleLanes c = SSampleLanes::Load(before + i + 2);
    if (SSampleLanes::AllEqualAlphas(a, b, c)) {
      SSampleLanes::Smoothed(a, b, c, SSampleLanes::EqualAlphasSmoothed(a, b, c))
          .Store(NewHd.paint + i);
      continue;
    }
    if (SSampleLanes::AllOneColour(a, b, c)) {
      SSampleLanes::Smoothed(a, b, c, SSampleLanes::OneColourSmoothed(a, b, c))
          .Store(NewHd.paint + i);
      continue;
    }
    for (int k = i; k < i + SSampleLanes::kLanes; ++k) {
      const SPaintSample& left = before[k];
      const SPaintSample& middle = before[k + 1];
      const SPaintSample& right = before[k + 2];
      SPaintSample& out = NewHd.paint[k];
      out.colour = SmoothColour(left.colour, middle.colour, right.colour);
      const SLoad load = SmoothLoad(left, middle, right);
      out.SetLoad16(load.load16);
      out.value6 = load.value6;
      out.value7 = load.value7;
    }
  }
}
