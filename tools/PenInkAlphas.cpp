/*
 * Packs the two heads' alphas into one word per sample and sums them as it goes, but only once
 * both heads pass the one-colour test; otherwise of and upTo stay unwritten.
 */
#include "tools/PenInkAlphas.h"

#include "tools/base/NibPaintAlike.h"

void SPenInkAlphas::Build(const SPaintSample* older, const SPaintSample* newer) {
  const __m128i rgbWord = _mm_setr_epi32(0xFFFFFF, 0, 0, 0);
  rgb = newer[0].colour & 0xFFFFFFu;
  ready = (older[0].colour & 0xFFFFFFu) == rgb && AlikeIn(SamplesApart(newer), rgbWord) &&
          AlikeIn(SamplesApart(older), rgbWord);
  if (!ready) return;
  uint32_t sum = 0;
  upTo[0] = 0;
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
    of[i] = (older[i].colour >> 24) << 16 | newer[i].colour >> 24;
    sum += of[i];
    upTo[i + 1] = sum;
  }
}
