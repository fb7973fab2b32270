// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.
#include <immintrin.h>

#include "tools/CrayonPickupLanes.h"
#include "tools/DryStickLanesAvx2.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/SampleWordsAvx2.h"

// The profile is read below as bare floats, each sample's first at every second float, so a pair
// must be exactly two floats.
static_assert(sizeof(SNibProfileSample) == 8);

void CrayonRefreshTipAvx2(const SCrayonPickup& pickup, SPaintSample* head,
                          CPaintCell* const under[SStrokeInputState::kPaintSamples],
                          uint64_t left[2]) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  static_assert(kSamples % 8 == 0);
  // The caller hands these in with every sample's bit set; from here on a bit means only that the
  // lanes refused that sample.
  left[0] = left[1] = 0;
  const Ints zero = _mm256_setzero_si256();
  const Ints paintRgb = All(static_cast<int>(pickup.paint & 0xFFFFFFu));
  const Ints paint = All(static_cast<int>(pickup.paint));
  const float* firsts = &pickup.profile[0].first;
  for (int first = 0; first < kSamples; first += 8) {
    alignas(32) uint32_t cellColours[8];
    int present = 0;
    for (int k = 0; k < 8; ++k) {
      const CPaintCell* cell = under[first + k];
      // A null cell stands in as colour 0 so that the load is defined; its clear bit in present
      // keeps the lane from being stored or left over.
      cellColours[k] = cell ? cell->colour : 0u;
      present |= cell ? 1 << k : 0;
    }
    if (present == 0) continue;
    const SSampleWords samples = SSampleWords::Load(head + first);
    const Ints cellColour = _mm256_load_si256(reinterpret_cast<const Ints*>(cellColours));
    // The mixer leaves the sample's colour as it is under a colour laid by
    // no alpha, and an opaque one under its own RGB.
    const Ints opaque = _mm256_cmpeq_epi32(_mm256_srli_epi32(samples.colour, 24), All(255));
    const Ints rgb = _mm256_and_si256(samples.colour, All(0xFFFFFF));
    auto keeps = [&](Ints alpha, Ints overRgb) {
      return _mm256_or_si256(_mm256_cmpeq_epi32(alpha, zero),
                             _mm256_and_si256(opaque, _mm256_cmpeq_epi32(rgb, overRgb)));
    };
    // A colour scaled by a weight up to 256: its alpha is the top byte of
    // the product, which stays within 32 bits.
    auto scaledAlpha = [](Ints colour, Ints by) {
      return _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(colour, 8), by), 24);
    };
    // At pressure 1 outside a start cap taken is 129, so an opaque cell is laid by alpha 128.
    const Ints crossed = scaledAlpha(cellColour, All(static_cast<int>(pickup.taken)));
    const Floats scaled = _mm256_mul_ps(All(pickup.weightScale), EightHeights(firsts, first));
    // The weight is 4 to 256: even at no pressure opaque paint keeps an alpha of 3, so such a lane
    // stays here only if its opaque sample already has the paint's RGB.
    const Ints weight = _mm256_add_epi32(Clamp(Round(scaled), 3, 255), All(1));
    const Ints bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const Ints over = _mm256_cmpeq_epi32(_mm256_and_si256(All(present), bits), bits);
    // Both tests may use the colour as loaded: if the crossed colour leaves it alone, the paint
    // meets that same colour.
    const Ints unchanged = _mm256_and_si256(
        _mm256_and_si256(over, keeps(crossed, _mm256_and_si256(cellColour, All(0xFFFFFF)))),
        _mm256_and_si256(RoundsAsACell(scaled), keeps(scaledAlpha(paint, weight), paintRgb)));
    const int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(unchanged));
    const uint64_t single = static_cast<uint64_t>(present & ~lanes);
    // Groups start at multiples of 8, so their eight bits never straddle the two words.
    left[first / 64] |= single << (first % 64);
    if (lanes == 0) continue;
    const Ints value7 =
        _mm256_and_si256(Lerp8Lanes(samples.value7, All(static_cast<int>(pickup.metallic)), weight),
                         All(0xFF));
    const Ints value6 = _mm256_and_si256(
        Lerp8Lanes(samples.value6, All(static_cast<int>(pickup.shine)), weight), All(0xFF));
    // All eight samples are written back, so refused lanes must keep their loaded values: the
    // single call would otherwise move shine and metallic a second time.
    SSampleWords{samples.colour, samples.depthLoad, Select(unchanged, value6, samples.value6),
                 Select(unchanged, value7, samples.value7)}
        .Store(head + first);
  }
}
