#pragma once
#include <cstdint>

// A surface normal for shading: three components scaled so that a unit
// vector has length 16383.
struct SSurfaceNormal {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  bool operator==(const SSurfaceNormal&) const = default;
};

// The normal of a height field with slopes gx x s and gy x s: the vector
// (gx s, gy s, 5000) scaled to length 16383; a flat field gives (0, 0, 16384).
void SurfaceNormalFromGradient(SSurfaceNormal* normal, int gx, int gy, float s);

// The normal whose z is a 16-bit height h (32767 is level, 65535 straight
// up) and whose x, y direction is (dx, dy) x s; without a direction (also
// when s is 0) it is (0, 0, (h - 32767) >> 1).
void SurfaceNormalFromHeight(SSurfaceNormal* normal, int dx, int dy, int h, float s);
