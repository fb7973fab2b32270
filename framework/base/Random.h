#pragma once
#include <cstdint>
#include <type_traits>

// The small random source of brush engines, stickers, noise and widgets: a
// multiply-with-carry pair on 16-bit halves. There is no common default seed:
// every owner states its two seeds, and may read or set them directly (the
// first seed is also the hash seed of the noise functions).
struct tCRandom {
  uint32_t s0;
  uint32_t s1;

  constexpr tCRandom(uint32_t seed0, uint32_t seed1) : s0(seed0), s1(seed1) {}

  // Both draws advance both seeds, so integers and floats share one sequence.
  // NextInt: 0 to 65535.
  int NextInt();
  // NextFloat: 0 to 1 inclusive; the largest draws round to 1.0.
  float NextFloat();
  // The next count NextInt draws into draws, and the seeds after each into
  // s0After and s1After: for a caller that looks its draws up ahead.
  void NextInts(int count, int32_t* draws, uint32_t* s0After, uint32_t* s1After);
  // The NextFloat of the draw that left the seeds s0 and s1: for a caller
  // that took its draws ahead with NextInts.
  static float FloatAfter(uint32_t s0, uint32_t s1) {
    const uint32_t x = s0 ^ s1;
    const uint32_t v = ((x << 16) ^ x) & 0x0FFFFFFFu;
    return static_cast<float>(v / 268435456.0);
  }

 private:
  // Advances both seeds and gives the mixed word s0 XOR s1.
  uint32_t NextWord();
};

static_assert(std::is_trivially_copyable_v<tCRandom>);
