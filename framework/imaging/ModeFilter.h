#pragma once
#include <cstdint>

class CImageBase;
class CImNav;

// Replaces each pixel of a 32-bit image by the most frequent colour, by
// 8-bit luminance, among the pixels of non-zero alpha in a square window of
// the given side around it: the pixel that last raised the best count of
// its luminance bin is written; a window without such pixels gives 0. The
// window of pixel (x, y) starts side / 2 before it in both directions.

// 6 when an image is missing or has no plain pixel buffer, both are the
// same image or their sizes differ; 5 when either cannot be locked as
// 32-bit; otherwise ModeFilter's answer.
int ModeFilterImages(CImageBase* destination, CImageBase* source, int32_t side);

// 6 when a navigator has no pixels, the sizes differ or the side is not
// within 2 to 50; 0 otherwise.
int ModeFilter(CImNav* destination, const CImNav* source, int32_t side);

// The luminance bin of a colour: (G * 9886846 + R * 5036060 + B * 1920103)
// >> 24; the weights sum to 0x01010101, so white falls in bin 255.
int ModeFilterBin(uint32_t colour);
