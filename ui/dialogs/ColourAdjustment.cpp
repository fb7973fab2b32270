/*
 * Changes brightness, hue, saturation and contrast, in that order, for single colours or for a
 * whole region of paint cells. A region pass builds lookup tables once, then splits the rows into
 * bands, each with its own copy of the transform. Colours wait in a queue of four for the vector
 * version of the hue step, so results reach their cells late and the queue must be flushed before
 * a walk leaves a tile or a row. The scalar and vector paths must give the same bytes, so a change
 * to one belongs in the other too.
 */
#include "ui/dialogs/ColourAdjustment.h"

#include <smmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/TileRowBands.h"

namespace {

constexpr float kMaxBias = 0.8f;
// Stays below 1 because full contrast would make the gain 0, and GainCurve divides by it.
constexpr float kMaxGainContrast = 0.9999f;
// The HSL conversions' fractions of a turn.
constexpr float kOneSixth = 0.16666667f;
constexpr float kOneThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

// NaN has to be caught before the clamp, which would pass it through.
float ClampUnit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f); }

// Round to nearest, ties to even, into a byte.
uint32_t ToByte(float x) {
  return static_cast<uint32_t>(std::clamp(std::nearbyint(x * 255.0f), 0.0f, 255.0f));
}

struct SRgb {
  uint32_t r, g, b;
};

// The brightness curve of one channel.
uint32_t BrightenedChannel(uint32_t v, float br) {
  if (br == 0.0f) return v;
  float bias;
  if (br > 0.0f) {
    // The bias reaches its limit at half brightness: 0.25 gives 0.5 + 0.5 * 0.3 = 0.65, and 0.5
    // gives 0.8. The negative side mirrors this down to 0.2.
    bias = std::min(0.5f + 2.0f * br * (kMaxBias - 0.5f), kMaxBias);
  } else {
    const float least = 1.0f - kMaxBias;
    bias = std::max(0.5f + 2.0f * br * (0.5f - least), least);
  }
  float x = BiasCurve(static_cast<float>(v) / 255.0f, bias);
  // Beyond half, the curve stays as it is and the result fades towards white, until brightness 1
  // turns every level into 1. The next line fades to black in the same way.
  if (br > 0.5f) x = x + (br - 0.5f) * 2.0f * (1.0f - x);
  if (br < -0.5f) x = x * ((br + 0.5f) * 2.0f + 1.0f);
  return ToByte(x);
}

// fmod(x, 1) without its call where the hue step's sums lie: a hue of
// [0, 1) shifted by [-1, 1], where one subtraction is exact.
float WrapHue(float x) {
  // The result can be negative, and the caller then adds 1: hue 0.1 shifted by -0.4 stays -0.3
  // here and ends as 0.7. Hue 0.9 shifted by 0.3 gives 1.2 and wraps to 0.2.
  if (x > -1.0f && x < 1.0f) return x;
  if (x >= 1.0f && x < 2.0f) return x - 1.0f;
  return std::fmod(x, 1.0f);
}

SRgb HueAndSaturation(SRgb c, const SColourAdjustment& a, float colourizeHue) {
  float h = 0, l = 0, s = 0;
  RgbToHsl(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, &h, &l, &s);
  // Pure black and pure white can show no hue, so they come back unchanged even when colourizing.
  const bool lit = l > 0.0f && l < 1.0f;
  bool hasHue = lit && s > 0.0f;
  // A grey takes the given hue while its saturation is still 0; the increase below then makes the
  // hue visible.
  if (!hasHue && a.colourize && a.saturation > 0.0f) {
    h = colourizeHue;
    hasHue = lit;
  }
  h = WrapHue(a.hueShift + h);
  if (h < 0.0f) h += 1.0f;
  // Returning the input itself spares unchanged colours the rounding of a trip through HSL.
  if (!hasHue || (a.saturation == 0.0f && a.hueShift == 0.0f)) return c;
  // The amount is squared, which makes small settings gentle: 0.5 lifts a saturation of 0.4 to 0.4
  // + 0.25 * 0.6 = 0.55. Below zero the effect is linear, and -0.5 takes 0.4 to 0.2.
  if (a.saturation > 0.0f) s = s + a.saturation * a.saturation * (1.0f - s);
  if (a.saturation < 0.0f) s = s * (1.0f + a.saturation);
  if (s == 0.0f) {
    const uint32_t grey = ToByte(l);
    return {grey, grey, grey};
  }
  float r = 0, g = 0, b = 0;
  HslToRgb(h, l, s, &r, &g, &b);
  return {ToByte(r), ToByte(g), ToByte(b)};
}

// The hue step of four colours at once, lane by lane the very operations
// of HueAndSaturation and the HSL conversions, so that every byte agrees;
// false, with nothing written, where a shifted hue lies outside the range
// WrapHue takes without fmod.
bool HueAndSaturationFour(const SRgb (&in)[4], const SColourAdjustment& a, float colourizeHue,
                          SRgb (&out)[4]) {
  const auto channel = [&](uint32_t SRgb::*member) {
    return _mm_div_ps(_mm_cvtepi32_ps(_mm_setr_epi32(static_cast<int>(in[0].*member),
                                                     static_cast<int>(in[1].*member),
                                                     static_cast<int>(in[2].*member),
                                                     static_cast<int>(in[3].*member))),
                      _mm_set1_ps(255.0f));
  };
  const __m128 r = channel(&SRgb::r), g = channel(&SRgb::g), b = channel(&SRgb::b);
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
  const __m128 max = _mm_max_ps(_mm_max_ps(r, g), b);
  const __m128 min = _mm_min_ps(_mm_min_ps(r, g), b);
  const __m128 l = _mm_mul_ps(_mm_add_ps(max, min), half);
  const __m128 d = _mm_sub_ps(max, min);
  const __m128 grey = _mm_cmpeq_ps(d, zero);
  // Grey lanes divide by zero here and in the hue below. The blends with the grey mask further
  // down replace those results with 0, so they must stay ahead of any use of h and s.
  __m128 s = _mm_blendv_ps(_mm_div_ps(d, _mm_sub_ps(_mm_sub_ps(_mm_set1_ps(2.0f), max), min)),
                           _mm_div_ps(d, _mm_add_ps(max, min)), _mm_cmplt_ps(l, half));
  // Later blends win, so where channels tie for the maximum, red goes before green and green
  // before blue.
  __m128 h = _mm_add_ps(_mm_div_ps(_mm_sub_ps(r, g), d), _mm_set1_ps(4.0f));
  h = _mm_blendv_ps(h, _mm_add_ps(_mm_div_ps(_mm_sub_ps(b, r), d), _mm_set1_ps(2.0f)),
                    _mm_cmpeq_ps(max, g));
  h = _mm_blendv_ps(h, _mm_div_ps(_mm_sub_ps(g, b), d), _mm_cmpeq_ps(max, r));
  h = _mm_mul_ps(h, _mm_set1_ps(kOneSixth));
  h = _mm_blendv_ps(h, _mm_add_ps(h, one), _mm_cmplt_ps(h, zero));
  h = _mm_blendv_ps(h, zero, grey);
  s = _mm_blendv_ps(s, zero, grey);

  const __m128 lit = _mm_and_ps(_mm_cmpgt_ps(l, zero), _mm_cmplt_ps(l, one));
  __m128 hasHue = _mm_and_ps(lit, _mm_cmpgt_ps(s, zero));
  if (a.colourize && a.saturation > 0.0f) {
    // Lanes that have a hue keep it and the others take the given one; this must read hasHue
    // before the next line widens it to every lit lane.
    h = _mm_blendv_ps(_mm_set1_ps(colourizeHue), h, hasHue);
    hasHue = lit;
  }
  const __m128 shifted = _mm_add_ps(_mm_set1_ps(a.hueShift), h);
  const __m128 below =
      _mm_and_ps(_mm_cmpgt_ps(shifted, _mm_set1_ps(-1.0f)), _mm_cmplt_ps(shifted, one));
  const __m128 above =
      _mm_and_ps(_mm_cmpge_ps(shifted, one), _mm_cmplt_ps(shifted, _mm_set1_ps(2.0f)));
  // One lane out of range turns down all four before anything is written. It happens with a shift
  // of exactly -1 on hue 0, as the lower bound is exclusive; a NaN fails both tests as well.
  if (_mm_movemask_ps(_mm_or_ps(below, above)) != 0xF) return false;
  h = _mm_blendv_ps(shifted, _mm_sub_ps(shifted, one), above);
  h = _mm_blendv_ps(h, _mm_add_ps(h, one), _mm_cmplt_ps(h, zero));
  const bool changes = !(a.saturation == 0.0f && a.hueShift == 0.0f);
  if (a.saturation > 0.0f)
    s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(a.saturation * a.saturation), _mm_sub_ps(one, s)));
  if (a.saturation < 0.0f) s = _mm_mul_ps(s, _mm_set1_ps(1.0f + a.saturation));

  const __m128 q = _mm_blendv_ps(_mm_sub_ps(_mm_add_ps(l, s), _mm_mul_ps(l, s)),
                                 _mm_mul_ps(l, _mm_add_ps(one, s)), _mm_cmple_ps(l, half));
  // p and q are the lowest and highest channel levels for this lightness and saturation; each
  // channel lies between them according to its hue.
  const __m128 p = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), l), q);
  const __m128 six = _mm_set1_ps(6.0f), twoThirds = _mm_set1_ps(kTwoThirds);
  const auto level = [&](__m128 t) {
    // One step either way is enough, since a hue of 0..1 moved by a third stays between -1/3 and
    // 4/3.
    t = _mm_blendv_ps(_mm_blendv_ps(t, _mm_add_ps(t, one), _mm_cmplt_ps(t, zero)),
                      _mm_sub_ps(t, one), _mm_cmpge_ps(t, one));
    const __m128 qp = _mm_sub_ps(q, p);
    const __m128 falling =
        _mm_add_ps(p, _mm_mul_ps(_mm_mul_ps(qp, _mm_sub_ps(twoThirds, t)), six));
    // The segments are laid down from the end of the turn to its start, each blend covering the
    // one before: p from 2/3 on, falling from 1/2, q from 1/6 and rising below that.
    __m128 v = _mm_blendv_ps(p, falling, _mm_cmplt_ps(t, twoThirds));
    v = _mm_blendv_ps(v, q, _mm_cmplt_ps(t, half));
    return _mm_blendv_ps(v, _mm_add_ps(p, _mm_mul_ps(_mm_mul_ps(qp, t), six)),
                         _mm_cmplt_ps(t, _mm_set1_ps(kOneSixth)));
  };
  const __m128 sGrey = _mm_cmpeq_ps(s, zero);
  const auto bytes = [&](__m128 x) {
    alignas(16) int32_t lanes[4];
    // Rounding comes before the conversion, so the truncating conversion only meets whole numbers.
    x = _mm_round_ps(_mm_mul_ps(x, _mm_set1_ps(255.0f)),
                     _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes),
                    _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(x, zero), _mm_set1_ps(255.0f))));
    return std::array<int32_t, 4>{lanes[0], lanes[1], lanes[2], lanes[3]};
  };
  const auto red = bytes(_mm_blendv_ps(level(_mm_add_ps(h, _mm_set1_ps(kOneThird))), l, sGrey));
  const auto green = bytes(_mm_blendv_ps(level(h), l, sGrey));
  const auto blue = bytes(_mm_blendv_ps(level(_mm_sub_ps(h, _mm_set1_ps(kOneThird))), l, sGrey));
  // A set bit keeps the input colour, matching the scalar version's early return. The inverted
  // mask also sets higher bits, but only the lowest four are read.
  const int kept = changes ? ~_mm_movemask_ps(hasHue) : 0xF;
  for (int i = 0; i < 4; ++i)
    out[i] = (kept >> i) & 1 ? in[i]
                             : SRgb{static_cast<uint32_t>(red[i]), static_cast<uint32_t>(green[i]),
                                    static_cast<uint32_t>(blue[i])};
  return true;
}

// The contrast curve of one channel: a gain curve for more contrast, a
// pull towards the brightness's grey level for less (that level itself
// stays put).
uint32_t ContrastedChannel(uint32_t v, const SColourAdjustment& a) {
  if (a.contrast > 0.0f) {
    // Contrast 0.5 gives a gain of 1 - 0.75 = 0.25, and a larger contrast brings the gain closer
    // to 0, which steepens the middle.
    const float gain = 1.0f - (std::min(a.contrast, kMaxGainContrast) / 2.0f + 0.5f);
    return ToByte(GainCurve(v / 255.0f, gain));
  }
  // Brightness 0 puts the resting level at 128. With contrast -0.5, amount is 128 and e is 129, so
  // 228 moves by (100 * 129) >> 8 = 50 to 178. Contrast -1 gives e = 256, which lands exactly on
  // the level, and contrast 0 gives 0 and leaves v alone.
  const uint32_t level = static_cast<uint32_t>(std::nearbyint((a.brightness + 1.0f) * 127.5f));
  const uint32_t amount = static_cast<uint32_t>(std::nearbyint(-255.0f * a.contrast));
  const uint32_t e = (amount * 8454401u) >> 23;
  // The values are unsigned, so each side subtracts the smaller from the larger; a single formula
  // would wrap around.
  return level < v ? v - (((v - level) * e) >> 8) : v + (((level - v) * e) >> 8);
}

bool ChangesHueOrBrightness(const SColourAdjustment& a) {
  // Colourize is not tested because it has an effect only together with a saturation above 0.
  return a.brightness != 0.0f || a.saturation != 0.0f || a.hueShift != 0.0f;
}

// One adjustment made ready for a pass over many cells. Brightness and
// contrast act on each channel alone, so their curves are looked up per
// byte; hue and saturation need the whole colour. Runs of one colour, the
// usual case in paint, are transformed once.
class CCellTransform {
 public:
  CCellTransform(const SColourAdjustment& adjustment, float colourizeHue)
      : m_adjustment(adjustment),
        m_colourizeHue(colourizeHue),
        m_changesHue(ChangesHueOrBrightness(adjustment)) {
    for (uint32_t v = 0; v < 256; ++v) {
      m_brightened[v] = static_cast<uint8_t>(BrightenedChannel(v, adjustment.brightness));
      m_contrasted[v] = static_cast<uint8_t>(ContrastedChannel(v, adjustment));
    }
  }

  // The transformed colour into *out, at once or at the next Flush: colours
  // that miss the memo take the hue step four at a time.
  void Write(uint32_t colour, uint32_t* out) {
    // The memo holds the last finished colour, not the last queued one. Repeats of a colour still
    // waiting are queued again, which costs time but gives the same result.
    if (colour == m_lastIn) {
      *out = m_lastOut;
      return;
    }
    if (!m_changesHue) {
      // Without the hue step a colour takes only table lookups, so waiting for three others would
      // gain nothing.
      m_lastIn = colour;
      *out = m_lastOut = Transform(colour);
      return;
    }
    m_queued[m_count] = colour;
    // Only the address is kept, so the cell has to stay in place until Flush, and it holds its
    // former colour until then.
    m_outs[m_count] = out;
    if (++m_count == 4) Flush();
  }
  // Before the cells written to are let go.
  void Flush() {
    if (m_count == 0) return;
    // A partly filled queue, or four colours the vector version turns down, goes through the
    // scalar path one by one.
    if (m_count < 4 || !TransformFour())
      for (int i = 0; i < m_count; ++i) *m_outs[i] = Transform(m_queued[i]);
    m_lastIn = m_queued[m_count - 1];
    // Reads the result back from the cell, one more reason to flush while the cells are still
    // held.
    m_lastOut = *m_outs[m_count - 1];
    m_count = 0;
  }

 private:
  bool TransformFour() {
    SRgb brightened[4], changed[4];
    for (int i = 0; i < 4; ++i) {
      const uint32_t colour = m_queued[i];
      brightened[i] = {m_brightened[(colour >> 16) & 0xFFu], m_brightened[(colour >> 8) & 0xFFu],
                       m_brightened[colour & 0xFFu]};
    }
    if (!HueAndSaturationFour(brightened, m_adjustment, m_colourizeHue, changed)) return false;
    for (int i = 0; i < 4; ++i) {
      const uint32_t alpha = m_queued[i] >> 24;
      *m_outs[i] = alpha == 0 ? 0
                              : alpha << 24 | uint32_t{m_contrasted[changed[i].r]} << 16 |
                                    uint32_t{m_contrasted[changed[i].g]} << 8 |
                                    m_contrasted[changed[i].b];
    }
    return true;
  }

  // The table version of TransformColour; both must apply the same steps in the same order, or a
  // single colour would differ from the painted cells.
  uint32_t Transform(uint32_t colour) const {
    const uint32_t alpha = colour >> 24;
    if (alpha == 0) return 0;
    SRgb c{(colour >> 16) & 0xFFu, (colour >> 8) & 0xFFu, colour & 0xFFu};
    if (m_changesHue) {
      c = {m_brightened[c.r], m_brightened[c.g], m_brightened[c.b]};
      c = HueAndSaturation(c, m_adjustment, m_colourizeHue);
    }
    return alpha << 24 | uint32_t{m_contrasted[c.r]} << 16 | uint32_t{m_contrasted[c.g]} << 8 |
           m_contrasted[c.b];
  }

  SColourAdjustment m_adjustment;
  float m_colourizeHue;
  bool m_changesHue;
  uint8_t m_brightened[256];
  uint8_t m_contrasted[256];
  // Transparent colours become 0, so 0 starts the memo truthfully.
  uint32_t m_lastIn = 0;
  uint32_t m_lastOut = 0;
  // Entry i belongs with entry i of m_outs, and only the first m_count of each are in use.
  uint32_t m_queued[4] = {};
  uint32_t* m_outs[4] = {};
  int m_count = 0;
};

// Whether the cell after column col of a walk from left lies in the next
// tile, where the cells written so far are let go.
bool EndsTile(int left, int col) {
  // The mask works because the tile size is a power of two. If it were 64, left 60 and column 3
  // would give 64 & 63 = 0, so column 3 is the last of its tile.
  return ((left + col + 1) & (CPaintCellMap::kTileSize - 1)) == 0;
}

tCRect ClippedTo(tCRect rect, tCPoint size) {
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, size.x),
          std::min(rect.bottom, size.y)};
}

// Each band of whole tile rows walks with navigators and a memo of its own.
int AdjustFromSnapshot(CLayer* destination, tCRect rect, const CCellTransform& transform,
                       CImage* snapshot) {
  // The rows below are indexed by layer position without further checks, so the snapshot must
  // match the destination's size exactly.
  if (!snapshot || snapshot->GetWidth() != destination->GetSize().x ||
      snapshot->GetHeight() != destination->GetSize().y)
    return kResultBadParameter;
  uint8_t* pixels = nullptr;
  if (snapshot->LockAllPixels(&pixels) || !pixels) return kResultOutOfMemory;
  const int rowBytes = snapshot->GetRowBytes();
  RunInTileRowBands(rect.top, rect.bottom - rect.top, [&](int first, int last) {
    // Write changes the memo and the queue, so bands sharing one transform would mix up each
    // other's colours and cells.
    CCellTransform transformed = transform;
    CPaintCellNav cells(destination->GetPaintCellMap(), &rect);
    for (int row = first; row < last; ++row) {
      // Rows and columns of the walk count from the rectangle, while the snapshot is addressed
      // from the layer's corner, hence the added top and left.
      const auto* pixel =
          reinterpret_cast<const uint32_t*>(pixels + (rect.top + row) * rowBytes) + rect.left;
      cells.Seek(0, row, 1);
      for (int col = 0; col < cells.GetWidth(); ++col, ++pixel) {
        CPaintCell* cell = cells.NextCell(1);
        // Where the snapshot is transparent, the destination cell keeps what it had. Elsewhere the
        // whole cell is reset first, so only the new colour remains.
        if (cell && (*pixel >> 24) != 0) {
          *cell = {0, 0, 0, 0};
          transformed.Write(*pixel, &cell->colour);
        }
        if (EndsTile(rect.left, col)) transformed.Flush();
      }
      // A rectangle often ends in the middle of a tile, so the end of a row needs a flush of its
      // own before Seek moves on.
      transformed.Flush();
    }
  });
  // The bands read the locked pixels and use the locals by reference, so this relies on all of
  // them having finished when RunInTileRowBands returns.
  snapshot->UnlockAllPixels();
  return kResultSuccess;
}

void AdjustCells(CLayer* destination, CLayer* source, tCRect rect,
                 const CCellTransform& transform) {
  RunInTileRowBands(rect.top, rect.bottom - rect.top, [&](int first, int last) {
    CCellTransform transformed = transform;
    CPaintCellNav from(source->GetPaintCellMap(), &rect);
    // In place, one navigator both reads and writes, and missing or empty cells are passed over,
    // so no cells are made.
    if (destination == source) {
      for (int row = first; row < last; ++row) {
        from.Seek(0, row, 0);
        for (int col = 0; col < from.GetWidth(); ++col) {
          CPaintCell* cell = from.NextCell(0);
          if (cell && !cell->IsEmpty()) transformed.Write(cell->colour, &cell->colour);
          if (EndsTile(rect.left, col)) transformed.Flush();
        }
        transformed.Flush();
      }
      return;
    }
    CPaintCellNav to(destination->GetPaintCellMap(), &rect);
    for (int row = first; row < last; ++row) {
      from.Seek(0, row, 0);
      // The destination's cells are requested with 1 because they may not exist yet; the source is
      // only read.
      to.Seek(0, row, 1);
      for (int col = 0; col < from.GetWidth(); ++col) {
        const CPaintCell* cell = from.NextCell(0);
        CPaintCell* written = to.NextCell(1);
        if (cell && !cell->IsEmpty() && written) {
          *written = *cell;
          // The cell's other values were copied just before, and the colour is replaced when the
          // queue is flushed.
          transformed.Write(cell->colour, &written->colour);
        }
        if (EndsTile(rect.left, col)) transformed.Flush();
      }
      transformed.Flush();
    }
  });
}

}  // namespace

void ClampColourAdjustment(SColourAdjustment& a) {
  a.contrast = ClampUnit(a.contrast);
  a.brightness = ClampUnit(a.brightness);
  a.saturation = ClampUnit(a.saturation);
  a.hueShift = ClampUnit(a.hueShift);
  // Any non-zero flag becomes 1, so records that mean the same also compare the same.
  a.flatten = a.flatten ? 1 : 0;
  a.colourize = a.colourize ? 1 : 0;
}

// Leaves 0 and 1 in place and sends 0.5 to the bias itself: for 0.8, 0.5 / (-0.75 * 0.5 + 1) =
// 0.8. The bias must be above 0.
float BiasCurve(float x, float bias) { return x / ((1.0f / bias - 2.0f) * (1.0f - x) + 1.0f); }

float GainCurve(float x, float gain) {
  // Two mirrored halves that meet at 0.5. With a gain of 0.25, 0.25 falls to 0.25 / 2 = 0.125 and
  // 0.75 rises to (-1 - 0.75) / -2 = 0.875.
  const float d = (1.0f / gain - 2.0f) * (1.0f - 2.0f * x);
  return x < 0.5f ? x / (d + 1.0f) : (d - x) / (d - 1.0f);
}

float LerpFloat(float a, float b, float t) { return a + (b - a) * t; }

// Works out the curves directly, since filling two tables of 256 entries would not pay for one
// colour. Alpha passes through, and a fully transparent colour becomes 0.
uint32_t TransformColour(const SColourAdjustment& adjustment, float colourizeHue,
                         uint32_t colour) {
  const uint32_t alpha = colour >> 24;
  if (alpha == 0) return 0;
  SRgb c{(colour >> 16) & 0xFFu, (colour >> 8) & 0xFFu, colour & 0xFFu};
  if (ChangesHueOrBrightness(adjustment)) {
    const float br = adjustment.brightness;
    c = {BrightenedChannel(c.r, br), BrightenedChannel(c.g, br), BrightenedChannel(c.b, br)};
    c = HueAndSaturation(c, adjustment, colourizeHue);
  }
  c = {ContrastedChannel(c.r, adjustment), ContrastedChannel(c.g, adjustment),
       ContrastedChannel(c.b, adjustment)};
  return alpha << 24 | c.r << 16 | c.g << 8 | c.b;
}

int AdjustColourRegion(CLayer* destination, CLayer* source, tCRect rect,
                       const SColourAdjustment& adjustment, float colourizeHue,
                       CImage* snapshot) {
  if (!destination || !source) return kResultSuccess;
  rect = ClippedTo(rect, source->GetSize());
  if (rect.right <= rect.left || rect.bottom <= rect.top) return kResultSuccess;
  // The tables are filled once here and copied into each band.
  const CCellTransform transform(adjustment, colourizeHue);
  if (adjustment.flatten) return AdjustFromSnapshot(destination, rect, transform, snapshot);
  AdjustCells(destination, source, rect, transform);
  return kResultSuccess;
}

int ReadColourAdjustment(const void* bytes, int32_t size, SColourAdjustment& adjustment) {
  if (!bytes || size != static_cast<int32_t>(sizeof(SColourAdjustment))) return kResultBadParameter;
  std::memcpy(&adjustment, bytes, sizeof adjustment);
  // Clamping right after the copy keeps NaN and out-of-range values from a message away from the
  // curves, which divide by values derived from them.
  ClampColourAdjustment(adjustment);
  return kResultSuccess;
}
