#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// Whole rows of the veil and of the picture's samples under it, eight
// pixels at a time where the processor has AVX2, with the same bits as
// the per-pixel steps of TracingVeil.h and BilinearPixel.
namespace tracing_veil {

// Pixel i of line veiled with sample samples[i] at multiplier tints[i];
// strength o from VeilStrength, above 0.
void VeilRow(PixelARGB* line, const PixelARGB* samples, const uint8_t* tints, int count,
             uint32_t o);

// BilinearPixel between two picture rows for count pixels: pixel i reads
// columns left[i] and right[i] at the weight weights[i] toward the right,
// and the rows at fy toward bottom.
void SampleBetweenRows(const PixelARGB* top, const PixelARGB* bottom, const int32_t* left,
                       const int32_t* right, const uint8_t* weights, uint32_t fy,
                       PixelARGB* out, int count);

// A run of a turned view's row across the picture: pixel k lies at the
// 16.16 picture position ((su + k du) >> 16) + ou, ((sv + k dv) >> 16) + ov,
// whose four neighbours all lie inside the picture (rowPixels pixels to a
// row); out[k] is BilinearPixel there.
struct SPictureRun {
  int64_t su = 0;
  int64_t sv = 0;
  int64_t du = 0;
  int64_t dv = 0;
  int64_t ou = 0;
  int64_t ov = 0;
};
void SampleAlong(const PixelARGB* pixels, int rowPixels, const SPictureRun& run, PixelARGB* out,
                 int count);

namespace avx2 {
void VeilRow(PixelARGB* line, const PixelARGB* samples, const uint8_t* tints, int count,
             uint32_t o);
void SampleBetweenRows(const PixelARGB* top, const PixelARGB* bottom, const int32_t* left,
                       const int32_t* right, const uint8_t* weights, uint32_t fy,
                       PixelARGB* out, int count);
void SampleAlong(const PixelARGB* pixels, int rowPixels, const SPictureRun& run, PixelARGB* out,
                 int count);
}  // namespace avx2

}  // namespace tracing_veil
