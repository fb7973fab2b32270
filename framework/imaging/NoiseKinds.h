#pragma once

// The 38 noise kinds of the texture generator, chosen by number. Each is a
// pure function of a sample position and the noise random source's first
// seed; the low 16 bits of its answer are the value (0 black, 65535 white).
using NoiseKindFunction = int (*)(float x, float y);

inline constexpr int kNoiseKindCount = 38;

struct SNoiseKind {
  const char16_t* name;
  NoiseKindFunction function;
};

// The kind with that number (0 to 37, taken as unsigned); null otherwise.
const SNoiseKind* GetNoiseKind(int kind);
NoiseKindFunction GetNoiseKindFunction(int kind);

// The names a kind is chosen from: "No Noise", the 38 kind names in order,
// then "Noise Count" (indexes 0 to 39); null outside.
inline constexpr int kNoiseKindListCount = kNoiseKindCount + 2;
const char16_t* GetNoiseKindListName(int index);
