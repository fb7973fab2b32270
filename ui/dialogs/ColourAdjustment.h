#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class CImage;
class CLayer;

// The colour adjustment as it travels: the payload of the apply message and
// of its undo record, and what a replayed script event fills. Little-endian,
// 32 bytes.
struct SColourAdjustment {
  int32_t layerIndex = -1;
  int32_t kind = 0;
  float contrast = 0.0f;
  float brightness = 0.0f;
  float saturation = 0.0f;
  float hueShift = 0.0f;
  int32_t flatten = 0;
  int32_t colourize = 0;
};
static_assert(sizeof(SColourAdjustment) == 32);

// Values from a script or an undo file may be anything: each ends in -1..1
// (not-a-number becomes the neutral 0) and the flags in 0/1.
void ClampColourAdjustment(SColourAdjustment& adjustment);

float BiasCurve(float x, float bias);
float GainCurve(float x, float gain);
float LerpFloat(float a, float b, float t);

// The adjusted ARGB colour; alpha is kept, a transparent colour becomes 0.
// colourizeHue (0..1) is the hue grey paint takes when colourize is on.
uint32_t TransformColour(const SColourAdjustment& adjustment, float colourizeHue, uint32_t colour);

// Writes the adjusted cells of source inside rect into destination (the same
// layer for the final apply). With flatten the colours come from the
// layer's rendered look, which must be the layer's size (else 6), and are
// written as flat paint. Cells outside rect are untouched.
int AdjustColourRegion(CLayer* destination, CLayer* source, tCRect rect,
                       const SColourAdjustment& adjustment, float colourizeHue,
                       CImage* snapshot);

// Reads a colour adjustment record of an apply message or an undo body:
// 6 unless it is exactly the record's size; the values are clamped.
int ReadColourAdjustment(const void* bytes, int32_t size, SColourAdjustment& adjustment);
