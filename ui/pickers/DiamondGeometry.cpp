/*
 * Converts between offsets from the diamond's centre and lightness and saturation, and turns an
 * offset on the ring into a hue. AxesAt does the shared division for DiamondValuesAt and
 * DiamondPickAt, and DiamondOffsetOf undoes them for points inside the outline.
 */
#include "ui/pickers/DiamondGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831853f;
// Columns at the side corners have no height to spread saturation over.
constexpr float kNoRoom = 0.00001f;

struct SDiamondAxes {
  float u;
  float room;
  float v;  // unclamped
};

// Height is measured against the column's own half-height: with S = 100, the offset (50, -25)
// gives u 0.5, room 50 and v -0.5, so lightness 0.75 and saturation 0.75.
SDiamondAxes AxesAt(float dx, float dy, float halfDiagonal) {
  SDiamondAxes axes;
  axes.u = std::clamp(dx / halfDiagonal, -1.0f, 1.0f);
  axes.room = (1.0f - std::fabs(axes.u)) * halfDiagonal;
  if (axes.room < kNoRoom)
    axes.v = dy < 0.0f ? -1.0f : 1.0f;
  else
    axes.v = dy / axes.room;
  return axes;
}

float SaturationOf(float v) { return 1.0f - (std::clamp(v, -1.0f, 1.0f) / 2.0f + 0.5f); }

bool HasRoom(float halfDiagonal) { return std::isfinite(halfDiagonal) && halfDiagonal > 0.0f; }

}  // namespace

float DiamondHalfDiagonal(int width, int height, float fraction) {
  return std::min(static_cast<float>(width) * fraction / 2.0f,
                  static_cast<float>(height) * fraction / 2.0f) -
         2.0f;
}

SLightnessSaturation DiamondValuesAt(float dx, float dy, float halfDiagonal) {
  if (!HasRoom(halfDiagonal)) return {0.5f, 0.5f};
  const SDiamondAxes axes = AxesAt(dx, dy, halfDiagonal);
  return {axes.u / 2.0f + 0.5f, SaturationOf(axes.v)};
}

SLightnessSaturation DiamondPickAt(float dx, float dy, float halfDiagonal) {
  if (!HasRoom(halfDiagonal)) return {0.5f, 0.5f};
  const SDiamondAxes axes = AxesAt(dx, dy, halfDiagonal);
  SLightnessSaturation picked{axes.u / 2.0f + 0.5f, SaturationOf(axes.v)};
  if (std::fabs(axes.v) < 1.0f) return picked;
  // Outside the upper or lower edges: the lightness of the projection onto
  // the nearer edge, from the top or bottom corner A to the side corner B.
  const float ay = dy > 0.0f ? halfDiagonal : -halfDiagonal;
  const float bx = dx > 0.0f ? halfDiagonal : -halfDiagonal;
  const float ex = bx;
  const float ey = -ay;
  const float length = ex * ex + ey * ey;
  float t = 0.0f;
  // With S = 100, the offset (50, -100) gives t = 0.25 and so lightness 0.625, where its column
  // alone would give 0.75. On the edge itself both agree, so a drag across it does not jump.
  if (length != 0.0f) t = std::clamp((ex * dx + ey * (dy - ay)) / length, 0.0f, 1.0f);
  picked.lightness = (bx > 0.0f ? t : -t) / 2.0f + 0.5f;
  return picked;
}

SDiamondOffset DiamondOffsetOf(float lightness, float saturation, float halfDiagonal) {
  const float x = 2.0f * (lightness - 0.5f) * halfDiagonal;
  const float room = halfDiagonal - std::fabs(x);
  return {x, 2.0f * (0.5f - saturation) * room};
}

// The swapped atan2 arguments put the seam straight up: just left of it the result is near 0, just
// right of it near 1, and both are red.
float RingHueAt(float dx, float dy) { return std::atan2(dx, dy) / kTwoPi + 0.5f; }
