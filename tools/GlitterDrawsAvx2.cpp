// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. A seed's step, a (s & 0xFFFF) + (s >> 16) + k, is
// a s + k modulo p = 65536 a - 1, where 65536 a is 1: eight steps are one
// multiply and add modulo p, which each lane takes for its draw eight
// places on. A seed after a step lies in [k, 65535 a + 65535 + k], a span
// a little longer than p, so a residue gives the seed back, but for the few
// residues two seeds of the span share: a group meeting one is stepped by
// the plain form.
#include <algorithm>

#include "framework/base/Random.h"
#include "tools/GlitterDraws.h"
#include "tools/base/LanesAvx2.h"

namespace {

constexpr int kLanes = 8;

constexpr uint64_t MulMod(uint64_t x, uint64_t y, uint64_t p) { return x * y % p; }

// One seed's eight steps at a time, for its multiplier a and addend k.
class CSeedLeap {
 public:
  constexpr CSeedLeap(uint32_t a, uint32_t k)
      : p(uint64_t{a} * 65536 - 1), lowest(k), highest(uint64_t{a} * 65535 + 65535 + k) {
    uint64_t power = 1, sum = 0;
    for (int i = 0; i < kLanes; ++i) {
      sum = (sum + power) % p;
      power = MulMod(power, a, p);
    }
    factor = (power << 32) % p;
    addend = MulMod(k % p, sum, p);
    // -1 / p modulo 2^32, by Newton's steps.
    uint32_t inverse = static_cast<uint32_t>(p);
    for (int i = 0; i < 5; ++i) inverse *= 2u - static_cast<uint32_t>(p) * inverse;
    negInverse = 0u - inverse;
    below = lowest / p * p;
    split = lowest - below;
    sharedTop = highest - below - p;
  }

  // The residues of eight seeds of the span.
  Ints Residues(Ints seeds) const {
    const Ints r = _mm256_sub_epi32(seeds, All32(below));
    return Select(AtLeast(r, All32(p)), _mm256_sub_epi32(r, All32(p)), r);
  }
  // Eight steps on: factor / 2^32 is a^8 modulo p, Montgomery's product
  // taking the 2^32 off again.
  Ints Leap(Ints r) const {
    const Ints even = Montgomery(r), odd = Montgomery(_mm256_srli_epi64(r, 32));
    const Ints product = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
    const Ints rest = All32(p - addend);
    return Select(AtLeast(product, rest), _mm256_sub_epi32(product, rest),
                  _mm256_add_epi32(product, All32(addend)));
  }
  // Lanes whose residue two seeds of the span share.
  Ints Shared(Ints r) const {
    return _mm256_and_si256(AtLeast(r, All32(split)), AtLeast(All32(sharedTop), r));
  }
  Ints Seeds(Ints r) const {
    return _mm256_add_epi32(r, Select(AtLeast(r, All32(split)), All32(below), All32(below + p)));
  }

 private:
  static Ints All32(uint64_t value) {
    return _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(value)));
  }
  // Unsigned x >= y in each lane.
  static Ints AtLeast(Ints x, Ints y) { return _mm256_cmpeq_epi32(_mm256_max_epu32(x, y), x); }
  // r factor / 2^32 modulo p for the residue in each 64-bit lane's low
  // half: the sum below stays under 2^64 and its top half under 2 p.
  Ints Montgomery(Ints r) const {
    const Ints t = _mm256_mul_epu32(r, _mm256_set1_epi64x(static_cast<long long>(factor)));
    const Ints m = _mm256_mul_epu32(t, _mm256_set1_epi64x(negInverse));
    const Ints P = _mm256_set1_epi64x(static_cast<long long>(p));
    const Ints u = _mm256_srli_epi64(_mm256_add_epi64(t, _mm256_mul_epu32(m, P)), 32);
    return Select(_mm256_cmpgt_epi64(P, u), u, _mm256_sub_epi64(u, P));
  }

  uint64_t p, lowest, highest;
  uint64_t factor = 0, addend = 0;
  uint32_t negInverse = 0;
  // The multiple of p at the span's start; the residue of its lowest seed
  // and the highest one that a seed one p further shares.
  uint64_t below = 0, split = 0, sharedTop = 0;
};

constexpr CSeedLeap kFirst(36969, 214013), kSecond(18000, 0x9E3779B9u);

Ints Load(const uint32_t* at) { return _mm256_loadu_si256(reinterpret_cast<const Ints*>(at)); }
void Store(void* at, Ints v) { _mm256_storeu_si256(reinterpret_cast<Ints*>(at), v); }

}  // namespace

void TakeDrawsAvx2(tCRandom& random, int count, int32_t* draws, uint32_t* s0After,
                   uint32_t* s1After) {
  if (count < 2 * kLanes) {
    random.NextInts(count, draws, s0After, s1After);
    return;
  }
  // The first group by the plain steps, which put the seeds in their span.
  random.NextInts(kLanes, draws, s0After, s1After);
  Ints r0 = kFirst.Residues(Load(s0After)), r1 = kSecond.Residues(Load(s1After));
  int i = kLanes;
  for (; i + kLanes <= count; i += kLanes) {
    r0 = kFirst.Leap(r0);
    r1 = kSecond.Leap(r1);
    const Ints shared = _mm256_or_si256(kFirst.Shared(r0), kSecond.Shared(r1));
    if (!_mm256_testz_si256(shared, shared)) {
      tCRandom(s0After[i - 1], s1After[i - 1])
          .NextInts(kLanes, draws + i, s0After + i, s1After + i);
      r0 = kFirst.Residues(Load(s0After + i));
      r1 = kSecond.Residues(Load(s1After + i));
      continue;
    }
    const Ints seeds0 = kFirst.Seeds(r0), seeds1 = kSecond.Seeds(r1);
    Store(s0After + i, seeds0);
    Store(s1After + i, seeds1);
    Store(draws + i, _mm256_and_si256(_mm256_xor_si256(seeds0, seeds1), All(0xFFFF)));
  }
  random = tCRandom(s0After[i - 1], s1After[i - 1]);
  random.NextInts(count - i, draws + i, s0After + i, s1After + i);
}
