#include "framework/base/Random.h"

uint32_t tCRandom::NextWord() {
  s0 = 36969u * (s0 & 0xFFFFu) + (s0 >> 16) + 214013u;
  s1 = 18000u * (s1 & 0xFFFFu) + (s1 >> 16) + 0x9E3779B9u;
  return s0 ^ s1;
}

int tCRandom::NextInt() { return static_cast<int>(NextWord() & 0xFFFFu); }

float tCRandom::NextFloat() {
  NextWord();
  return FloatAfter(s0, s1);
}

void tCRandom::NextInts(int count, int32_t* draws, uint32_t* s0After, uint32_t* s1After) {
  // The seeds are stepped in a copy: stores through the arrays, which
  // could be the seeds themselves, would otherwise send each step's seeds
  // through memory to the next.
  tCRandom walk = *this;
  for (int i = 0; i < count; ++i) {
    draws[i] = walk.NextInt();
    s0After[i] = walk.s0;
    s1After[i] = walk.s1;
  }
  *this = walk;
}
