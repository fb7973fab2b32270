#pragma once
#include <cstdint>

// The random draws of the dissolve blend mode: a pair of multiply-with-carry
// seeds on 16-bit halves, mixed by XOR.
struct DissolveSeeds {
  uint32_t s1 = 0;
  uint32_t s2 = 0;

  // Advances both seeds by one step and gives the draw, 0 to 255.
  constexpr uint32_t Step() {
    s1 = (s1 & 0xFFFFu) * 36969u + (s1 >> 16) + 214013u;
    s2 = (s2 & 0xFFFFu) * 18000u + (s2 >> 16) + 0x9E3779B9u;
    return (s1 ^ s2) & 0xFFu;
  }
};

// The process-wide generator: it starts from zero seeds at program start,
// is never reseeded, and every call, from whichever caller, takes the next
// draw of its one sequence. Bands of one image may dissolve on several
// threads at once: each step is one atomic exchange, so no step is lost or
// taken twice, and a single thread sees exactly the plain sequence.
uint32_t NextDissolveDraw();

// The seeds as they stand, for checking where the sequence is.
DissolveSeeds CurrentDissolveSeeds();
