#pragma once
#include <cstdint>

class CImage8;

// The program's own paper grain: a grey relief of a few octaves of smooth
// noise that repeats seamlessly at its edges (the renderer tiles it), the
// same for the same seed, stretched to use every level from 0 to 255.
// Null when memory runs out. The caller owns the image.
CImage8* MakePaperGrain(int size, uint32_t seed);
