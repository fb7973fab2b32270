// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. The results of OverOpaque of ScaledAlpha and of
// PlotPixelInline, in eight 32-bit lanes or their 16-bit halves.
#include <immintrin.h>

#include <type_traits>

#include "framework/text/widgets/TableLineCompose.h"

namespace {

// The pixels from 0 to count, eight at a time by compose(at); each pixel
// depends on its content alone, so the last eight may overlap those done.
template <class Compose>
inline __attribute__((always_inline)) int ComposeLine(int count, Compose&& compose) {
  int x = 0;
  for (; x + 8 <= count; x += 8) compose(x);
  if (x < count && count >= 8) {
    compose(count - 8);
    x = count;
  }
  return x;
}

}  // namespace

int ComposeLineOverOpaqueAvx2(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                              int opacity) {
  const __m256i pairMask = _mm256_set1_epi32(0x00FF00FF);
  const __m256i greenMask = _mm256_set1_epi32(0x0000FF00);
  // The background's red and blue, and its green and alpha, each in a
  // 16-bit half; and the same times 256 with the rounding.
  const uint32_t redBlue = background & 0x00FF00FFu;
  const uint32_t greenAlpha = (background >> 8) & 0x00FF00FFu;
  const __m256i backRedBlue = _mm256_set1_epi32(static_cast<int>(redBlue));
  const __m256i backGreen = _mm256_set1_epi32(static_cast<int>(greenAlpha));
  const __m256i baseRedBlue = _mm256_set1_epi32(static_cast<int>((redBlue << 8) + 0x007F007Fu));
  const __m256i baseGreen = _mm256_set1_epi32(static_cast<int>((greenAlpha << 8) + 0x007F007Fu));
  const __m256i scale = _mm256_set1_epi32(opacity + 1);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i ground = _mm256_or_si256(opaque, _mm256_set1_epi32(static_cast<int>(background)));
  const auto compose = [&](int at) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
    // Content without alpha leaves the background, as the sums below do.
    if (_mm256_testz_si256(s, opaque)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), ground);
      return;
    }
    // The alpha scaled by the opacity (at 255 the alpha itself), then
    // 0..255 taken to 0..256: alpha x 4227199 >> 22 is alpha + alpha >> 7
    // for every alpha.
    const __m256i alpha =
        opacity == 255 ? _mm256_srli_epi32(s, 24)
                       : _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(s, 8), scale), 24);
    const __m256i a = _mm256_add_epi32(alpha, _mm256_srli_epi32(alpha, 7));
    const __m256i a2 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    // Each half's b x (256 - a) + s x a + 127 of OverOpaque, written as
    // (s - b) x a + b x 256 + 127: the sum lies in 0..65407, so taken
    // modulo 65536, as the 16-bit products and sums are, it is exact, and
    // the halves never carry into each other.
    const __m256i redBlueOut = _mm256_srli_epi16(
        _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_and_si256(s, pairMask), backRedBlue), a2),
            baseRedBlue),
        8);
    const __m256i green = _mm256_and_si256(
        _mm256_add_epi16(
            _mm256_mullo_epi16(
                _mm256_sub_epi16(_mm256_and_si256(_mm256_srli_epi32(s, 8), pairMask), backGreen),
                a2),
            baseGreen),
        greenMask);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at),
                        _mm256_or_si256(opaque, _mm256_or_si256(redBlueOut, green)));
  };
  return ComposeLine(count, compose);
}

void ComposeAlphaLinesOverOpaqueAvx2(uint32_t* fill, int fillCount, const STableAlphaLine* lines,
                                     int n, uint32_t colour, uint32_t background, int opacity) {
  const uint32_t rgb = colour & 0x00FFFFFFu;
  const auto broadcast = [](uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); };
  // The sums of ComposeLineOverOpaqueAvx2, whose s - b is the same for
  // every pixel here: the colour's channels less the background's in their
  // halves, modulo 65536 as there. Green's other half sums to the opaque
  // alpha, which its mask keeps.
  const __m256i redBlueStep =
      _mm256_sub_epi16(broadcast(rgb & 0x00FF00FFu), broadcast(background & 0x00FF00FFu));
  const __m256i greenStep =
      _mm256_sub_epi16(broadcast((rgb >> 8) & 0xFFu), broadcast((background >> 8) & 0xFFu));
  const __m256i baseRedBlue = broadcast(((background & 0x00FF00FFu) << 8) + 0x007F007Fu);
  const __m256i baseGreen = broadcast(0xFF000000u | ((((background >> 8) & 0xFFu) << 8) + 0x7Fu));
  const __m256i greenMask = broadcast(0xFF00FF00u);
  // The pixels' own bits below their alphas, for the opacity's product.
  const __m256i low = broadcast(rgb >> 8);
  const __m256i scale = broadcast(static_cast<uint32_t>(opacity + 1));
  // Eight pixels at a time, at full opacity (a test the loops need not
  // make) or under some.
  const auto composeAll = [&](auto full) {
    const auto compose = [&](uint32_t* out, const uint8_t* alphas, int at) {
      // No test for eight alphas of 0, which give the background as they
      // are: a kept line's ink has few, and a branch would often be missed.
      const __m256i given =
          _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alphas + at)));
      __m256i alpha = given;
      if constexpr (!decltype(full)::value)
        alpha = _mm256_srli_epi32(
            _mm256_mullo_epi32(_mm256_or_si256(_mm256_slli_epi32(given, 16), low), scale), 24);
      const __m256i a = _mm256_add_epi32(alpha, _mm256_srli_epi32(alpha, 7));
      const __m256i a2 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
      const __m256i redBlue =
          _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(redBlueStep, a2), baseRedBlue), 8);
      const __m256i green = _mm256_and_si256(
          _mm256_add_epi16(_mm256_mullo_epi16(greenStep, a2), baseGreen), greenMask);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), _mm256_or_si256(redBlue, green));
    };
    // The ground goes from here to the next line composed, thirty-two and
    // then eight at a time, the last eight overlapping those filled.
    uint32_t* filled = fill;
    const __m256i ground = broadcast(background);
    const auto fillTo = [&](uint32_t* end) {
      if (!fill) return;
      const int gap = static_cast<int>(end - filled);
      const auto put = [&](int at) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(filled + at), ground);
      };
      int x = 0;
      for (; x + 32 <= gap; x += 32) {
        put(x);
        put(x + 8);
        put(x + 16);
        put(x + 24);
      }
      for (; x + 8 <= gap; x += 8) put(x);
      if (x < gap && gap >= 8)
        put(gap - 8);
      else
        for (; x < gap; ++x) filled[x] = background;
    };
    for (int i = 0; i < n; ++i) {
      const STableAlphaLine line = lines[i];
      if (line.count < 8) continue;
      fillTo(line.out);
      ComposeLine(line.count, [&](int at) { compose(line.out, line.alphas, at); });
      filled = line.out + line.count;
    }
    fillTo(fill + fillCount);
  };
  if (opacity == 255)
    composeAll(std::true_type{});
  else
    composeAll(std::false_type{});
}

namespace {

// ScaledAlpha of eight colours.
inline __attribute__((always_inline)) __m256i ScaledAlpha8(__m256i colour, __m256i scale) {
  const __m256i alpha = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(colour, 8), scale), 24);
  return _mm256_or_si256(_mm256_and_si256(colour, _mm256_set1_epi32(0x00FFFFFF)),
                         _mm256_slli_epi32(alpha, 24));
}

// Each 16-bit half of d moved towards s's by the weight in t's half (0 to
// 256), the step rounded on s's side, as LerpChannelTowards: a distance of
// at most 255 times 256 and the rounding fit in the half.
inline __attribute__((always_inline)) __m256i Towards16(__m256i d, __m256i s, __m256i t) {
  const auto step = [&](__m256i distance) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(distance, t), _mm256_set1_epi16(127)), 8);
  };
  return _mm256_add_epi16(_mm256_sub_epi16(d, step(_mm256_subs_epu16(d, s))),
                          step(_mm256_subs_epu16(s, d)));
}

// PlotPixelInline of eight colours onto eight pixels, given each colour's
// weight (its alpha taken to 0..256, in both halves) and, in full, the
// alpha bits of the colours that are opaque: the pixel takes their alpha
// and keeps its own otherwise. A weight of 0 leaves the pixel, one of 256
// gives the colour's channels.
inline __attribute__((always_inline)) __m256i PlotWeighted8(__m256i pixel, __m256i colour,
                                                            __m256i t, __m256i full) {
  const __m256i pairMask = _mm256_set1_epi32(0x00FF00FF);
  const __m256i redBlue =
      Towards16(_mm256_and_si256(pixel, pairMask), _mm256_and_si256(colour, pairMask), t);
  const __m256i green = Towards16(_mm256_and_si256(_mm256_srli_epi32(pixel, 8), pairMask),
                                  _mm256_and_si256(_mm256_srli_epi32(colour, 8), pairMask), t);
  const __m256i alpha = _mm256_or_si256(
      _mm256_and_si256(pixel, _mm256_set1_epi32(static_cast<int>(0xFF000000u))), full);
  return _mm256_or_si256(
      _mm256_or_si256(redBlue, _mm256_and_si256(_mm256_slli_epi32(green, 8),
                                                _mm256_set1_epi32(0x0000FF00))),
      alpha);
}

// A weight of PlotPixelInline for each of eight alphas of 0..255 in the low
// bytes: alpha + alpha >> 7, which is alpha x 4227199 >> 22, in both halves.
inline __attribute__((always_inline)) __m256i Weights8(__m256i alpha) {
  const __m256i t = _mm256_add_epi32(alpha, _mm256_srli_epi32(alpha, 7));
  return _mm256_or_si256(t, _mm256_slli_epi32(t, 16));
}

}  // namespace

namespace {

// PlotLineOverGroundAvx2's eight pixels at a time: the ground, then the
// content with its alpha scaled by the opacity, plotted over each pixel.
class CPlotOverGround8 {
 public:
  CPlotOverGround8(uint32_t background, int opacity)
      : m_groundAlpha(background >> 24),
        m_ground(_mm256_set1_epi32(static_cast<int>(background))),
        m_groundWeights(Weights8(_mm256_set1_epi32(static_cast<int>(m_groundAlpha)))),
        m_alphaMask(_mm256_set1_epi32(static_cast<int>(0xFF000000u))),
        m_groundFull(m_groundAlpha == 255 ? m_alphaMask : _mm256_setzero_si256()),
        m_scale(_mm256_set1_epi32(opacity + 1)),
        m_fullOpacity(opacity == 255) {}

  inline __attribute__((always_inline)) __m256i operator()(__m256i pixel, __m256i content) const {
    // A ground without alpha plots nothing.
    if (m_groundAlpha) pixel = PlotWeighted8(pixel, m_ground, m_groundWeights, m_groundFull);
    // Content without alpha plots nothing.
    if (_mm256_testz_si256(content, m_alphaMask)) return pixel;
    const __m256i colour = m_fullOpacity ? content : ScaledAlpha8(content, m_scale);
    const __m256i alpha = _mm256_srli_epi32(colour, 24);
    return PlotWeighted8(
        pixel, colour, Weights8(alpha),
        _mm256_and_si256(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255)), m_alphaMask));
  }

 private:
  uint32_t m_groundAlpha;
  __m256i m_ground;
  __m256i m_groundWeights;
  __m256i m_alphaMask;
  __m256i m_groundFull;
  __m256i m_scale;
  bool m_fullOpacity;
};

// The pixels of a line plotted in place from 0 to count, eight at a time
// by plot(pixels, at), every one of them when there are eight or more: the
// last eight overlap those plotted, which keep their values, as plotting
// twice would not.
template <class Plot>
inline __attribute__((always_inline)) int PlotLineInPlace(uint32_t* out, int count, Plot&& plot) {
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), plot(pixels, x));
  }
  if (x == count || count < 8) return x;
  const int at = count - 8;
  const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + at));
  const __m256i plotted =
      _mm256_cmpgt_epi32(_mm256_set1_epi32(x - at), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at),
                      _mm256_blendv_epi8(plot(pixels, at), pixels, plotted));
  return count;
}

}  // namespace

int PlotLineOverGroundAvx2(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                           int opacity) {
  const CPlotOverGround8 plot(background, opacity);
  return PlotLineInPlace(
      out, count, [&](__m256i pixels, int at) __attribute__((always_inline)) {
        return plot(pixels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at)));
      });
}

int PlotAlphasOverGroundAvx2(uint32_t* out, const uint8_t* alphas, int count, uint32_t colour,
                             uint32_t background, int opacity) {
  const CPlotOverGround8 plot(background, opacity);
  const __m256i rgb = _mm256_set1_epi32(static_cast<int>(colour & 0x00FFFFFFu));
  return PlotLineInPlace(
      out, count, [&](__m256i pixels, int at) __attribute__((always_inline)) {
        const __m256i given =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alphas + at)));
        return plot(pixels, _mm256_or_si256(rgb, _mm256_slli_epi32(given, 24)));
      });
}

int PlotGroundLineAvx2(uint32_t* out, int count, uint32_t background) {
  if (count < 8) return 0;
  const __m256i ground = _mm256_set1_epi32(static_cast<int>(background));
  // Only called for a ground of some alpha short of 255.
  const __m256i weights = Weights8(_mm256_set1_epi32(static_cast<int>(background >> 24)));
  // A window's line is mostly long runs of one pixel, each pixel's result
  // its own alone: eight pixels equal to the last one plotted take its
  // result without the sums.
  const __m256i lastLane = _mm256_set1_epi32(7);
  __m256i seen = _mm256_set1_epi32(static_cast<int>(out[0]));
  __m256i seenPlotted = PlotWeighted8(seen, ground, weights, _mm256_setzero_si256());
  return PlotLineInPlace(
      out, count, [&](__m256i pixels, int) __attribute__((always_inline)) {
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(pixels, seen)) == -1) return seenPlotted;
        const __m256i plotted = PlotWeighted8(pixels, ground, weights, _mm256_setzero_si256());
        seen = _mm256_permutevar8x32_epi32(pixels, lastLane);
        seenPlotted = _mm256_permutevar8x32_epi32(plotted, lastLane);
        return plotted;
      });
}
