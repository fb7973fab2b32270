// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.
#include <immintrin.h>

#include "tools/PenPickupLanes.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/SampleWordsAvx2.h"

namespace {

constexpr int kSamples = SStrokeInputState::kPaintSamples;
static_assert(kSamples % 8 == 0);

Ints AlphaOf(Ints colour) { return _mm256_srli_epi32(colour, 24); }
Ints RgbOf(Ints colour) { return _mm256_and_si256(colour, All(0xFFFFFF)); }
Ints WithAlpha(Ints colour, Ints alpha) {
  return _mm256_or_si256(RgbOf(colour), _mm256_slli_epi32(alpha, 24));
}

// The colour with its alpha scaled by a weight up to 256: the top byte of
// the product, which stays within 32 bits.
Ints ScaledAlpha(Ints colour, Ints by) {
  const Ints product = _mm256_mullo_epi32(_mm256_srli_epi32(colour, 8), by);
  return _mm256_or_si256(RgbOf(colour),
                         _mm256_and_si256(product, All(static_cast<int>(0xFF000000u))));
}

// The mixer's mix of over onto under where it takes no blending: over laid
// by no alpha leaves under, over laid whole or onto no alpha replaces it,
// and one RGB joins the alphas. Lanes that need the blending are set in
// *blends.
[[gnu::always_inline]] inline Ints MixedUnblended(Ints under, Ints over, Ints* blends) {
  const Ints zero = _mm256_setzero_si256();
  const Ints underAlpha = AlphaOf(under), overAlpha = AlphaOf(over);
  const Ints keeps = _mm256_cmpeq_epi32(overAlpha, zero);
  const Ints replaces = _mm256_or_si256(_mm256_cmpeq_epi32(overAlpha, All(255)),
                                        _mm256_cmpeq_epi32(underAlpha, zero));
  const Ints oneRgb = _mm256_cmpeq_epi32(RgbOf(under), RgbOf(over));
  // 0xFFFF less the product of what both leave uncovered, in 16 bits; the
  // product of two such stays within 32 unsigned bits.
  auto uncovered = [](Ints alpha) {
    return _mm256_sub_epi32(All(0xFFFF), _mm256_mullo_epi32(alpha, All(257)));
  };
  const Ints open = _mm256_mullo_epi32(uncovered(underAlpha), uncovered(overAlpha));
  const Ints union16 = _mm256_sub_epi32(All(0xFFFF), _mm256_srli_epi32(open, 16));
  const Ints joined = WithAlpha(under, _mm256_srli_epi32(union16, 8));
  const Ints unblended = _mm256_or_si256(keeps, _mm256_or_si256(replaces, oneRgb));
  *blends = _mm256_or_si256(*blends, _mm256_xor_si256(unblended, All(-1)));
  return Select(keeps, under, Select(replaces, over, joined));
}

// The cell under all eight samples from under on, as over bare paper ahead
// of the paint the sweep places one cell for a whole stretch; null where
// they lie over none or over more than one.
const CPaintCell* OneCellUnder(CPaintCell* const* under) {
  static_assert(sizeof(CPaintCell*) == sizeof(long long));
  const Ints first = _mm256_set1_epi64x(reinterpret_cast<long long>(under[0]));
  auto four = [&](int k) {
    return _mm256_cmpeq_epi64(_mm256_loadu_si256(reinterpret_cast<const Ints*>(under + k)), first);
  };
  const bool one = _mm256_movemask_epi8(_mm256_and_si256(four(0), four(4))) == -1;
  return one ? under[0] : nullptr;
}

}  // namespace

void PenPickUpAcrossAvx2(const SPenPickup& pickup, SPaintSample* head,
                         CPaintCell* const under[SStrokeInputState::kPaintSamples],
                         uint64_t left[2]) {
  left[0] = left[1] = 0;
  const Ints bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const Ints inkAlpha = All(static_cast<int>(pickup.ink >> 24));
  auto scaleOf = [&](const CPaintCell* cell) {
    return static_cast<int>(pickup.pickedScale[cell->depth > 0 ? 1 : 0]);
  };
  for (int first = 0; first < kSamples; first += 8) {
    Ints cellColour, scale;
    int present = 0xFF;
    if (const CPaintCell* cell = OneCellUnder(under + first)) {
      cellColour = All(static_cast<int>(cell->colour));
      scale = All(scaleOf(cell));
    } else {
      alignas(32) uint32_t cellColours[8];
      alignas(32) int scales[8];
      present = 0;
      for (int k = 0; k < 8; ++k) {
        const CPaintCell* at = under[first + k];
        cellColours[k] = at ? at->colour : 0u;
        scales[k] = at ? scaleOf(at) : 0;
        present |= at ? 1 << k : 0;
      }
      cellColour = _mm256_load_si256(reinterpret_cast<const Ints*>(cellColours));
      scale = _mm256_load_si256(reinterpret_cast<const Ints*>(scales));
    }
    if (present == 0) continue;
    const SSampleWords samples = SSampleWords::Load(head + first);
    const Ints picked = ScaledAlpha(cellColour, scale);
    const Ints refill = _mm256_loadu_si256(reinterpret_cast<const Ints*>(pickup.refills + first));
    Ints blends = _mm256_setzero_si256();
    Ints colour = MixedUnblended(MixedUnblended(samples.colour, picked, &blends), refill, &blends);
    if (!pickup.opaque) {
      // At most 255 + 10 x 255, well within the division's reach.
      const Ints pulled = _mm256_add_epi32(inkAlpha, _mm256_mullo_epi32(All(10), AlphaOf(colour)));
      colour = WithAlpha(colour, DividedBy<0xBA2E8BA3u, 3>(pulled));
    }
    const Ints over = _mm256_cmpeq_epi32(_mm256_and_si256(All(present), bits), bits);
    const Ints laid = _mm256_andnot_si256(blends, over);
    const int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(laid));
    left[first / 64] |= static_cast<uint64_t>(present & ~lanes) << (first % 64);
    if (lanes == 0) continue;
    SSampleWords{Select(laid, colour, samples.colour), samples.depthLoad, samples.value6,
                 samples.value7}
        .Store(head + first);
  }
}
