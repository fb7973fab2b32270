#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "tools/base/StrokeInputState.h"

// Both heads' alphas, taken once per piece where every sample of both
// holds one RGB, as the pen's nib keeps it over bare paper: an averaging
// read then finds that RGB exactly, and only the alphas to average. The
// newer head's alpha is in the low 16 bits of each word and the older's in
// the high 16; a head's alphas add up to at most 120 x 255, so the running
// sums stay apart too.
struct SPenInkAlphas {
  // Ready when both heads hold one RGB throughout. Compiled for AVX2: call
  // only where the processor has it.
  void Build(const SPaintSample* older, const SPaintSample* newer);

  // Sample i's alphas, and those of samples 0..i-1 summed.
  uint32_t of[SStrokeInputState::kPaintSamples];
  uint32_t upTo[SStrokeInputState::kPaintSamples + 1];
  PixelARGB rgb = 0;
  bool ready = false;
};
