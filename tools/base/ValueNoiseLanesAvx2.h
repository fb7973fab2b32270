#pragma once
// The lattice value noise (ValueNoise.h) for eight positions at once.
// Include only in files compiled with AVX2 enabled; the steps are local to
// each such file, as LanesAvx2.h's are.
#include <cstdint>

#include "tools/base/LanesAvx2.h"

namespace {

// The lattice noise's integer steps (LatticeNoise.h) lane by lane, wrapping
// in 32 bits as they do.
[[maybe_unused]] Ints Times(Ints a, Ints b) { return _mm256_mullo_epi32(a, b); }
[[maybe_unused]] Ints Plus(Ints a, Ints b) { return _mm256_add_epi32(a, b); }
[[maybe_unused]] Ints ColumnHash(Ints seed, Ints i) {
  const Ints golden = All(static_cast<int>(0x9E3779B9u));
  return Times(Times(Plus(Plus(seed, Times(All(214013), i)), golden), Plus(i, golden)),
               All(static_cast<int>(0xD5B132B9u)));
}
[[maybe_unused]] Ints RowFactor(Ints j) {
  const Ints golden = All(static_cast<int>(0x9E3779B9u));
  return Times(Plus(Times(All(214013), j), golden), Plus(j, golden));
}
[[maybe_unused]] Ints Digest16(Ints h) {
  return _mm256_and_si256(_mm256_xor_si256(h, _mm256_srli_epi32(h, 16)), All(0xFFFF));
}
[[maybe_unused]] Ints Corner(Ints column, Ints row) {
  return Digest16(_mm256_xor_si256(column, Times(row, column)));
}
[[maybe_unused]] Ints Smooth(Ints v) {
  const Ints t = _mm256_and_si256(v, All(0xFFFF));
  return _mm256_srli_epi32(Times(_mm256_srli_epi32(Times(t, t), 16),
                                 _mm256_sub_epi32(All(0x30000), _mm256_slli_epi32(t, 1))),
                           16);
}
[[maybe_unused]] Ints Lerp16Lanes(Ints a, Ints b, Ints w) {
  return _mm256_and_si256(Plus(a, _mm256_srli_epi32(Times(_mm256_sub_epi32(b, a), w), 16)),
                          All(0xFFFF));
}

// ValueNoise2D at (x, y) lane by lane.
[[maybe_unused]] Ints ValueNoise2DLanes(uint32_t seed, Ints x, Ints y) {
  const Ints s = All(static_cast<int>(seed));
  const Ints xi = _mm256_srai_epi32(x, 16);
  const Ints yi = _mm256_srai_epi32(y, 16);
  const Ints left = ColumnHash(s, xi), right = ColumnHash(s, Plus(xi, All(1)));
  const Ints top = RowFactor(yi), bottom = RowFactor(Plus(yi, All(1)));
  const Ints wy = Smooth(y);
  const Ints a = Lerp16Lanes(Corner(left, top), Corner(left, bottom), wy);
  const Ints b = Lerp16Lanes(Corner(right, top), Corner(right, bottom), wy);
  return Lerp16Lanes(a, b, Smooth(x));
}

// ValueNoise1D at v lane by lane.
[[maybe_unused]] Ints ValueNoise1DLanes(uint32_t seed, Ints v) {
  const Ints s = All(static_cast<int>(seed));
  const Ints i = _mm256_srai_epi32(v, 16);
  return Lerp16Lanes(Digest16(ColumnHash(s, i)), Digest16(ColumnHash(s, Plus(i, All(1)))),
                     Smooth(v));
}

}  // namespace
