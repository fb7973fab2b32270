#pragma once
#include <cstdint>

class CImNav8;

// The bilinear sample, at 16.16 fixed-point (x, y), of 255 minus the mask:
// 0 outside the mask, and the mask's outermost ring counts as 0, so that an
// inverted stencil fades out at its own edge instead of covering beyond it.
uint8_t SampleMaskInverted(const CImNav8& mask, int x, int y);
