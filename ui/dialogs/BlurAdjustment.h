#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class CImage;
class CLayer;

// The blur as it travels: the payload of the apply message and of its
// undo record. Little-endian, 12 bytes.
struct SBlurAdjustment {
  int32_t layerIndex = -1;
  int32_t kind = 2;
  float radius = 4.0f;
};
static_assert(sizeof(SBlurAdjustment) == 12);

inline constexpr float kMaxBlurRadius = 100.0f;

// Into 0..100; not-a-number becomes 0.
float ClampBlurRadius(float radius);
// 6 unless the record is exactly its size; the radius is clamped.
int ReadBlurAdjustment(const void* bytes, int32_t size, SBlurAdjustment& adjustment);

// Blurs the layer's rendered look (the snapshot, the layer's size, else 6)
// inside rect and writes it into destination as flat paint: blurred colour
// and alpha with depth and the last two bytes 0. A transparency-locked
// source keeps each cell's own alpha where the look is not opaque. The
// preview blurs once at the radius, the final apply twice at radius/sqrt 2
// from radius 4 up.
int BlurLayerRegion(CLayer* destination, CLayer* source, tCRect rect, float radius, int preview,
                    CImage* snapshot);
