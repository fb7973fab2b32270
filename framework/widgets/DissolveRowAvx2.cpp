// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Eight pixels at a time take the common way (samples
// whose four neighbours lie inside the picture with one alpha, mixes of two
// opaque samples or of one sample with a picture's outside); any pixel off
// that way is left to DissolvePixel.
#include <immintrin.h>

#include <algorithm>
#include <utility>

#include "framework/widgets/DissolveFrame.h"

namespace {

using Register = __m256i;

// The steps that sample and mix are forced into the row loop (marked
// always_inline): a call clobbers every vector register, and the loop's
// constants would be spilled and rebuilt for every eight pixels.

constexpr int kPixels = 8;
// The frame's 16.16 products stay inside 32 bits while a pixel lies within
// this many pixels of a picture's origin.
constexpr int kNearestOrigin = 16383;
// The lines the samples of the pixels this many groups ahead read are asked
// for before the pixels are made: two, so that the lines arrive while the
// group between is made.
constexpr int kGroupsAhead = 2;

Register Pixels(int value) { return _mm256_set1_epi32(value); }

bool All(Register lanes) { return _mm256_movemask_epi8(lanes) == -1; }

// Eight map values from x on, as 32-bit lanes.
Register MapValues(const uint16_t* row, int x) {
  return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
}

// The noise gradient at the eight pixels from x on of a map row.
struct SGradients {
  Register x;
  Register y;
};

[[gnu::always_inline]] inline SGradients GradientsAt(const uint16_t* row, ptrdiff_t pitch, int x) {
  return {_mm256_sub_epi32(MapValues(row, x + 1), MapValues(row, x - 1)),
          _mm256_sub_epi32(MapValues(row + pitch, x), MapValues(row - pitch, x))};
}

// Every 16-bit lane of p moved toward q by ((|q - p| x t + 127) >> 8): the
// bytes' bilinear step, widened. t128 holds t x 128: the rounded high half
// of -|q - p| x t x 128 is minus that step, so one multiply rounds it.
Register LerpWords(Register p, Register q, Register t128) {
  const Register down = _mm256_sub_epi16(p, q);
  const Register towardsMinusStep =
      _mm256_mulhrs_epi16(_mm256_min_epi16(down, _mm256_sub_epi16(q, p)), t128);
  return _mm256_add_epi16(p, _mm256_sign_epi16(towardsMinusStep, down));
}

// The 16-bit weights of eight lanes spread over the four words of each
// pixel, as unpacking bytes to words lays the pixels out: the low half holds
// pixels 0, 1, 4, 5 and the high half 2, 3, 6, 7.
Register SpreadWordsLow(Register weights) {
  const Register order = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0,
                                          1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
  return _mm256_shuffle_epi8(weights, order);
}
Register SpreadWordsHigh(Register weights) {
  const Register order = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8,
                                          9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
  return _mm256_shuffle_epi8(weights, order);
}

// Eight bilinear samples of one picture, as words laid out as unpacking
// their pixels would lay them out, and what their neighbours were.
struct SSamples {
  // Lanes outside the picture hold what its first pixels give until they
  // are cleared.
  Register low;
  Register high;
  // The four neighbours inside.
  Register inside;
  // The position beyond the picture (the sample is then 0).
  Register beyond;
  // The and and the or of the four neighbours' alphas.
  Register allAlphas;
  Register anyAlphas;
};

Register AlphaBits() { return Pixels(static_cast<int>(0xFF000000u)); }

// Four opaque neighbours inside.
Register Opaque(const SSamples& samples) {
  return _mm256_and_si256(samples.inside, _mm256_cmpeq_epi32(samples.allAlphas, AlphaBits()));
}

// The samples the registers give exactly: four neighbours inside with one
// non-zero alpha (their alphas' and equals their or), and positions beyond
// the picture.
Register Exact(const SSamples& samples) {
  const Register one =
      _mm256_andnot_si256(_mm256_cmpeq_epi32(samples.allAlphas, _mm256_setzero_si256()),
                          _mm256_cmpeq_epi32(samples.allAlphas, samples.anyAlphas));
  return _mm256_or_si256(_mm256_and_si256(samples.inside, one), samples.beyond);
}

// The samples with the lanes outside the picture cleared to 0.
SSamples Cleared(SSamples samples) {
  samples.low = _mm256_and_si256(samples.low, _mm256_unpacklo_epi8(samples.inside, samples.inside));
  samples.high =
      _mm256_and_si256(samples.high, _mm256_unpackhi_epi8(samples.inside, samples.inside));
  return samples;
}

// The left and the right neighbours of eight samples in one row: as
// pixels, or as words laid out as unpacking lays them out.
struct SNeighbours {
  Register left;
  Register right;
};

// The pairs of neighbours at a, b (low lane) and c, d (high lane) in one
// row, each pair's pixels side by side.
[[gnu::always_inline]] inline __m256 PairsAt(const PixelARGB* row, uint32_t a, uint32_t b,
                                             uint32_t c, uint32_t d) {
  const auto pair = [row](uint32_t i) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i));
  };
  return _mm256_castsi256_ps(
      _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(a), pair(b))),
                              _mm_unpacklo_epi64(pair(c), pair(d)), 1));
}

// The neighbours at eight indices in one row: the pairs of pixels 0, 1,
// 4, 5 and of 2, 3, 6, 7, whose every other word gives the left and the
// right neighbours in pixel order. Widened to words only afterwards: the
// loads' shuffles are fewer, and the alphas are tested on the pixels.
[[gnu::always_inline]] inline SNeighbours NeighboursAt(const PixelARGB* row,
                                                       const uint32_t (&at)[kPixels]) {
  const __m256 first = PairsAt(row, at[0], at[1], at[4], at[5]);
  const __m256 second = PairsAt(row, at[2], at[3], at[6], at[7]);
  return {_mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0))),
          _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)))};
}

// Pixels 0, 1, 4, 5 of both neighbours as words, and 2, 3, 6, 7.
SNeighbours LowWords(const SNeighbours& pixels) {
  const Register zero = _mm256_setzero_si256();
  return {_mm256_unpacklo_epi8(pixels.left, zero), _mm256_unpacklo_epi8(pixels.right, zero)};
}
SNeighbours HighWords(const SNeighbours& pixels) {
  const Register zero = _mm256_setzero_si256();
  return {_mm256_unpackhi_epi8(pixels.left, zero), _mm256_unpackhi_epi8(pixels.right, zero)};
}

// A picture's constants over one run of a row.
struct SPictureRun {
  const PixelARGB* upper;  // row 0 of the picture
  const PixelARGB* lower;  // row 1
  // The lanes' columns less the picture's, and the row less its row, in
  // 16.16: the run's column is added group by group.
  Register columns;
  Register row;
  Register step;
  Register pitch;
  Register lastX;
  Register lastY;
};

SPictureRun RunOf(const SDissolvePicture& picture, int y) {
  const Register lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  return {picture.pixels,
          picture.pixels + picture.pitch,
          _mm256_slli_epi32(_mm256_sub_epi32(lanes, Pixels(picture.x)), 16),
          Pixels((y - picture.y) * 65536),
          Pixels(picture.displacement),
          Pixels(static_cast<int>(picture.pitch)),
          Pixels(picture.width - 1),
          Pixels(picture.height - 1)};
}

// Where the samples of eight pixels lie in a picture and how they weigh
// their neighbours. Found two groups before the pixels are made: the rows
// the displacement picks for eight pixels lie far apart, and the loads that
// wait for them hold up the arithmetic behind them unless their lines are
// asked for early.
struct SPlaces {
  // The four neighbours inside.
  Register inside;
  // The position beyond the picture (the sample is then 0).
  Register beyond;
  // The weights (bits 8 to 15 of the positions) times 128.
  Register fx;
  Register fy;
  // Unsigned, as the inside lanes' indices are, so that they widen to
  // addresses for free. Lanes outside read the picture's first pixels,
  // then count as 0.
  alignas(32) uint32_t at[kPixels];
};

// Asks for the lines of the neighbours at the lanes' indices. Unrolled, the
// lanes' indices go from the register to the prefetches without a pass
// through memory.
template <int... kLanes>
[[gnu::always_inline]] inline void PrefetchLanes(const SPictureRun& picture,
                                                 const uint32_t (&at)[kPixels],
                                                 std::integer_sequence<int, kLanes...>) {
  ((__builtin_prefetch(picture.upper + at[kLanes]), __builtin_prefetch(picture.lower + at[kLanes])),
   ...);
}

// The places of the samples of the eight pixels whose column, in 16.16, is
// column, displaced by the gradient; their lines are asked for.
[[gnu::always_inline]] inline void Place(const SPictureRun& picture, Register column, Register gx,
                                         Register gy, SPlaces& places) {
  const Register x = _mm256_add_epi32(_mm256_add_epi32(column, picture.columns),
                                      _mm256_mullo_epi32(gx, picture.step));
  const Register y = _mm256_add_epi32(picture.row, _mm256_mullo_epi32(gy, picture.step));
  const Register ix = _mm256_srai_epi32(x, 16);
  const Register iy = _mm256_srai_epi32(y, 16);
  // 0 <= i <= last - 1 as one unsigned comparison: below 0 is above it.
  const Register one = Pixels(1);
  const auto within = [one](Register i, Register last) {
    return _mm256_cmpeq_epi32(_mm256_min_epu32(i, _mm256_sub_epi32(last, one)), i);
  };
  places.inside = _mm256_and_si256(within(ix, picture.lastX), within(iy, picture.lastY));
  const Register farBefore = Pixels(-65536);
  places.beyond = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpgt_epi32(farBefore, x), _mm256_cmpgt_epi32(farBefore, y)),
      _mm256_or_si256(_mm256_cmpgt_epi32(ix, picture.lastX),
                      _mm256_cmpgt_epi32(iy, picture.lastY)));
  const Register weightBits = Pixels(0x7F80);
  places.fx = _mm256_and_si256(_mm256_srli_epi32(x, 1), weightBits);
  places.fy = _mm256_and_si256(_mm256_srli_epi32(y, 1), weightBits);
  const Register index =
      _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(iy, picture.pitch), ix), places.inside);
  _mm256_store_si256(reinterpret_cast<Register*>(places.at), index);
  PrefetchLanes(picture, places.at, std::make_integer_sequence<int, kPixels>());
}

// The samples at their places. Each lane loads its pair of neighbours from
// two rows itself: the positions scatter too far for one load to serve
// several, and on some processors this beats a gather.
[[gnu::always_inline]] inline SSamples Sample(const SPictureRun& picture, const SPlaces& places) {
  const SNeighbours upper = NeighboursAt(picture.upper, places.at);
  const SNeighbours lower = NeighboursAt(picture.lower, places.at);
  // The top pair and the bottom pair by fx, then the two by fy.
  const auto bilinear = [](const SNeighbours& top, const SNeighbours& bottom, Register wx,
                           Register wy) {
    return LerpWords(LerpWords(top.left, top.right, wx), LerpWords(bottom.left, bottom.right, wx),
                     wy);
  };
  const Register alphaBits = AlphaBits();
  return {bilinear(LowWords(upper), LowWords(lower), SpreadWordsLow(places.fx),
                   SpreadWordsLow(places.fy)),
          bilinear(HighWords(upper), HighWords(lower), SpreadWordsHigh(places.fx),
                   SpreadWordsHigh(places.fy)),
          places.inside,
          places.beyond,
          _mm256_and_si256(_mm256_and_si256(_mm256_and_si256(upper.left, upper.right),
                                            _mm256_and_si256(lower.left, lower.right)),
                           alphaBits),
          _mm256_and_si256(_mm256_or_si256(_mm256_or_si256(upper.left, upper.right),
                                           _mm256_or_si256(lower.left, lower.right)),
                           alphaBits)};
}

Register Packed(const SSamples& samples) { return _mm256_packus_epi16(samples.low, samples.high); }

// Each word of p moved toward q by (|q - p| x c + 0x7FFF) >> 16, c from 1
// (keeps p) to 65535 (gives q): the premultiplied mix of two opaque pixels.
Register Towards(Register p, Register q, Register c) {
  const Register difference = _mm256_sub_epi16(q, p);
  const Register magnitude = _mm256_abs_epi16(difference);
  // The rounding's carry into the high word: bit 16 of low + 0x7FFF.
  const Register low = _mm256_mullo_epi16(magnitude, c);
  const Register carry = _mm256_srli_epi16(_mm256_avg_epu16(low, _mm256_set1_epi16(0x7FFE)), 15);
  const Register step = _mm256_add_epi16(_mm256_mulhi_epu16(magnitude, c), carry);
  return _mm256_add_epi16(p, _mm256_sign_epi16(step, difference));
}

// The alpha of each pixel scaled: the top byte of (pixel >> 8) x scale.
Register ScaleAlpha(Register pixels, Register scale) {
  const Register alpha =
      _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(pixels, 8), scale), 24);
  return _mm256_or_si256(_mm256_slli_epi32(alpha, 24),
                         _mm256_and_si256(pixels, Pixels(0x00FFFFFF)));
}

bool NearOrigin(const SDissolvePicture& picture, int width, int y) {
  const auto near = [](int offset) {
    return offset >= -kNearestOrigin && offset <= kNearestOrigin;
  };
  return near(1 - picture.x) && near(width - 2 - picture.x) && near(y - picture.y);
}

// The eight pixels: those the registers got exactly, the others one by one.
void Store(const SDissolveFrame& frame, PixelARGB* row, int x, int y, Register pixels,
           Register exact) {
  _mm256_storeu_si256(reinterpret_cast<Register*>(row + x), pixels);
  const unsigned missed = ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(exact))) &
                          ((1u << kPixels) - 1);
  for (unsigned lanes = missed; lanes; lanes &= lanes - 1)
    row[x + __builtin_ctz(lanes)] = DissolvePixel(frame, x + __builtin_ctz(lanes), y);
}

// The places of both pictures' samples for eight pixels.
struct SGroupPlaces {
  SPlaces from;
  SPlaces to;
};

[[gnu::always_inline]] inline void BothPixels(const SDissolveFrame& frame, const SPictureRun& from,
                                              const SPictureRun& to, PixelARGB* row, int x, int y,
                                              Register noise, const SGroupPlaces& places) {
  const Register full = Pixels(255);
  const Register zero = _mm256_setzero_si256();
  Register w = full;
  if (!frame.fromAlone) {
    w = _mm256_max_epi32(
        zero, _mm256_sub_epi32(full, _mm256_srai_epi32(
                                         _mm256_mullo_epi32(noise, Pixels(frame.noiseScale)), 14)));
    if (frame.fadeWeight)
      w = _mm256_srli_epi32(_mm256_mullo_epi32(Pixels(static_cast<int>(frame.fade)), w), 8);
  }
  const Register fromOnly = _mm256_cmpeq_epi32(w, full);
  const Register toOnly = _mm256_cmpeq_epi32(w, zero);
  // A picture the mix gives no weight anywhere is not sampled.
  const SSamples none{zero, zero, zero, zero, zero, zero};
  const SSamples fromRead = All(toOnly) ? none : Sample(from, places.from);
  const SSamples toRead = All(fromOnly) ? none : Sample(to, places.to);
  // The weight of the to picture, 65536 / 255 per step: 1 keeps the from
  // pixel, 65535 (which moves a byte as far as 65536) takes the to pixel.
  const Register c = _mm256_min_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(full, w), Pixels(257)), Pixels(1)),
      Pixels(65535));
  const auto mix = [c](const SSamples& p, const SSamples& q) {
    return _mm256_packus_epi16(Towards(p.low, q.low, SpreadWordsLow(c)),
                               Towards(p.high, q.high, SpreadWordsHigh(c)));
  };
  // Four opaque neighbours inside both pictures for all eight, as over most
  // of a frame: their mixes are exact as they are.
  if (All(_mm256_and_si256(Opaque(fromRead), Opaque(toRead)))) {
    _mm256_storeu_si256(reinterpret_cast<Register*>(row + x), mix(fromRead, toRead));
    return;
  }
  const SSamples fromSamples = Cleared(fromRead);
  const SSamples toSamples = Cleared(toRead);
  const Register fromExact = Exact(fromSamples);
  const Register toExact = Exact(toSamples);
  Register exact = _mm256_or_si256(
      _mm256_or_si256(_mm256_and_si256(fromOnly, fromExact), _mm256_and_si256(toOnly, toExact)),
      _mm256_and_si256(Opaque(fromSamples), Opaque(toSamples)));
  Register mixed = mix(fromSamples, toSamples);
  // Where one picture is sampled beyond its edge (0) the mix keeps the
  // other one's colour and scales its alpha: the pictures' edges, which
  // the displacement carries samples past.
  const Register mixing = _mm256_andnot_si256(_mm256_or_si256(fromOnly, toOnly), Pixels(-1));
  const Register keepFrom = _mm256_and_si256(mixing, _mm256_and_si256(toSamples.beyond, fromExact));
  const Register takeTo = _mm256_andnot_si256(
      keepFrom, _mm256_and_si256(mixing, _mm256_and_si256(fromSamples.beyond, toExact)));
  if (!_mm256_testz_si256(_mm256_or_si256(keepFrom, takeTo), _mm256_or_si256(keepFrom, takeTo))) {
    const Register colour = Pixels(0x00FFFFFF);
    const auto scaled = [&](Register pixels, Register weight) {
      const Register alpha =
          _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(pixels, 24), weight), 16);
      return _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_and_si256(pixels, colour));
    };
    mixed = _mm256_blendv_epi8(
        mixed, scaled(Packed(fromSamples), _mm256_sub_epi32(Pixels(65536), c)), keepFrom);
    mixed = _mm256_blendv_epi8(mixed, scaled(Packed(toSamples), c), takeTo);
    exact = _mm256_or_si256(exact, _mm256_or_si256(keepFrom, takeTo));
  }
  Store(frame, row, x, y, mixed, exact);
}

[[gnu::always_inline]] inline void OnePixels(const SDissolveFrame& frame,
                                             const SPictureRun& picture, PixelARGB* row, int x,
                                             int y, Register noise, const SPlaces& places) {
  const SSamples read = Sample(picture, places);
  // Four opaque neighbours inside for all eight: the samples are exact as
  // they are.
  const bool opaque = All(Opaque(read));
  const SSamples samples = opaque ? read : Cleared(read);
  Register pixels = Packed(samples);
  const Register full = Pixels(255);
  if (frame.noiseAlpha) {
    const Register w = _mm256_max_epi32(
        _mm256_setzero_si256(),
        _mm256_sub_epi32(
            full, _mm256_srai_epi32(_mm256_mullo_epi32(noise, Pixels(frame.noiseScale)), 14)));
    pixels = ScaleAlpha(pixels, _mm256_add_epi32(w, Pixels(1)));
  }
  if (frame.fadeAlpha) pixels = ScaleAlpha(pixels, Pixels(static_cast<int>(frame.fade) + 1));
  if (opaque)
    _mm256_storeu_si256(reinterpret_cast<Register*>(row + x), pixels);
  else
    Store(frame, row, x, y, pixels, Exact(samples));
}

// Whether row y's pixels can be made in the registers: the frame's
// products stay inside 32 bits there, and every picture has the two rows and
// columns a sample reads.
bool InRegisters(const SDissolveFrame& frame, int y) {
  const auto fits = [&](const SDissolvePicture& picture) {
    return picture.height >= 2 && picture.width >= 2 && NearOrigin(picture, frame.width, y);
  };
  return frame.bounded && fits(frame.from) && (!frame.both || fits(frame.to));
}

// Each group's places are found kGroupsAhead groups before it is made, in a
// ring of a power of two above kGroupsAhead.
constexpr int kSlots = 4;
static_assert(kSlots > kGroupsAhead && (kSlots & (kSlots - 1)) == 0);

// A run of a row: its pictures' constants and its groups' places.
struct SRowRun {
  int y;
  PixelARGB* out;
  const uint16_t* map;
  SPictureRun from;
  SPictureRun to;
  SGroupPlaces ring[kSlots];
};

void StartRow(const SDissolveFrame& frame, int y, SRowRun& row) {
  row.y = y;
  row.out = frame.out + y * frame.outPitch;
  row.map = frame.map + y * frame.mapPitch;
  row.from = RunOf(frame.from, y);
  row.to = frame.both ? RunOf(frame.to, y) : row.from;
}

[[gnu::always_inline]] inline void PlaceGroup(const SDissolveFrame& frame, SRowRun& row, int group,
                                              int x) {
  const SGradients g = GradientsAt(row.map, frame.mapPitch, x);
  const Register column = Pixels(x * 65536);
  SGroupPlaces& places = row.ring[group & (kSlots - 1)];
  Place(row.from, column, g.x, g.y, places.from);
  if (frame.both) Place(row.to, column, g.x, g.y, places.to);
}

[[gnu::always_inline]] inline void MakeGroup(const SDissolveFrame& frame, const SRowRun& row,
                                             int group, int x) {
  const SGroupPlaces& places = row.ring[group & (kSlots - 1)];
  const Register noise = MapValues(row.map, x);
  if (frame.both)
    BothPixels(frame, row.from, row.to, row.out, x, row.y, noise, places);
  else
    OnePixels(frame, row.from, row.out, x, row.y, noise, places.from);
}

}  // namespace

void DissolveRunAvx2(const SDissolveFrame& frame, int y, int first, int end) {
  if (end - first < kPixels || !InRegisters(frame, y)) {
    PixelARGB* row = frame.out + y * frame.outPitch;
    for (int x = first; x < end; ++x) row[x] = DissolvePixel(frame, x, y);
    return;
  }
  SRowRun run;
  StartRow(frame, y, run);
  // The last few pixels go with the eight that end the run: some pixels are
  // made twice, to the same values.
  const int groups = (end - first + kPixels - 1) / kPixels;
  const auto groupAt = [&](int group) { return std::min(first + group * kPixels, end - kPixels); };
  for (int group = 0; group < std::min(kGroupsAhead, groups); ++group)
    PlaceGroup(frame, run, group, groupAt(group));
  for (int group = 0; group < groups; ++group) {
    if (group + kGroupsAhead < groups)
      PlaceGroup(frame, run, group + kGroupsAhead, groupAt(group + kGroupsAhead));
    MakeGroup(frame, run, group, groupAt(group));
  }
}
