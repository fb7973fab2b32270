#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// The bilinear samples of a run of a plane's pixels, eight at a time
// in AVX2 (only where the processor has it). Sample i lies at the 16.16
// position (u + i x stepU, v + i x stepV); every position of the run must
// have its four neighbours inside the plane and its lower neighbours above
// the plane's last row, so that a four-byte read never leaves the plane.
// Each sample is what the navigator's sampler gives: BilinearByWeights of
// its neighbours, BilinearPixel for colours. Returns how many samples it made, a multiple of eight;
// the caller makes the rest.
int SampleInteriorRun8Avx2(const uint8_t* pixels, ptrdiff_t rowBytes, int64_t u, int64_t v,
                           int64_t stepU, int64_t stepV, uint8_t* out, int count);
int SampleInteriorRun32Avx2(const PixelARGB* pixels, ptrdiff_t rowBytes, int64_t u, int64_t v,
                            int64_t stepU, int64_t stepV, PixelARGB* out, int count);
