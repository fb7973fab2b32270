#pragma once
#include <cstdint>

// The first pass of the AVX2 colour and luminosity rows over a chunk of 64
// pixels, by the byte permutes of AVX-512 VBMI: each channel's light is
// read out of the table held in registers, sixty-four bytes at a time,
// rather than loaded pixel by pixel. Compiled with AVX-512 enabled (see
// CMakeLists.txt): only called where ChunkLightAvx512Usable().

inline constexpr int kChunkLightPixels = 64;

// The linear light of every channel byte as four planes of its floats'
// bytes, plane j holding byte j of each float.
struct SLightPlanes {
  alignas(64) uint8_t plane[4][256];
};

// The arrays the pass fills, as the scalar pass fills them: the light of
// the first side's red, green and blue, the second side's Y (YOf's sum of
// weighed light), and where each sixteen pixels lie once those of clear
// tops are left out.
struct SChunkLightArrays {
  float (*light)[kChunkLightPixels];
  float* lightnessY;
  int* at;
};

// Compiled for every processor.
bool ChunkLightAvx512Usable();

// The top colours read every stride words (1 or 2); the first side is the
// top's, or the row's where luminosity. Gives the number of pixels laid
// side by side.
int LookUpChunkLightAvx512(const SLightPlanes& planes, const uint32_t* top, int stride,
                           bool luminosity, const uint32_t* row, const SChunkLightArrays& arrays);
