#pragma once
#include <algorithm>
#include <cmath>

#include "framework/imaging/SineTable.h"

// The rings the outline cursor draws and invalidates, each a band of a
// half-width around its centre line. OnRing answers whether the offset
// (dx, dy) from the centre lies on the band; Offset answers the signed
// distance from the centre line and the unit direction away from the
// centre there, for a point on the band. Window pixels throughout.
namespace outline_rings {

inline constexpr float kPi = 3.14159265f;

// The ellipse of half-axes a (along (cos angle, -sin angle)) and b, a >= b.
// A pixel's direction from the centre is measured against the turned axes
// through its offset alone: sine and cosine of the polar angle plus the
// turn, each scaled by the pixel's distance, which the ratios below cancel.
struct SEllipseRing {
  SEllipseRing(float a, float b, float angle, float halfWidth)
      : a(a), b(b), halfWidth(halfWidth), turn(TableSineCosine(angle - kPi)) {}

  bool OnRing(float dx, float dy, float* e, float* nx, float* ny) const {
    const float r2 = dx * dx + dy * dy;
    const float inner = std::max(0.0f, b - halfWidth);
    // Most pixels are told apart by the two circles that bound the ring.
    if (r2 < inner * inner || r2 > (a + halfWidth) * (a + halfWidth)) return false;
    const float sine = dy * turn.sine - dx * turn.cosine;
    const float cosine = dy * turn.cosine + dx * turn.sine;
    const float u = (b * sine) * (b * sine);
    const float v = (a * cosine) * (a * cosine);
    const float sum = u + v;
    if (!(sum > 0.0f)) return false;
    const float innerA = std::max(0.0f, a - halfWidth);
    const float outerA = a + halfWidth;
    const float outerB = b + halfWidth;
    const float low = (inner * inner * v + innerA * innerA * u) / sum;
    const float high = (outerB * outerB * v + outerA * outerA * u) / sum;
    if (r2 < low || r2 > high) return false;
    const float r = std::sqrt(r2);
    *e = r - std::sqrt((b * b * v + a * a * u) / sum);
    *nx = dx / r;
    *ny = dy / r;
    return true;
  }

  float a;
  float b;
  float halfWidth;
  SSineCosine turn;
};

// A circle of radius r.
struct SCircleRing {
  float r;
  float halfWidth;

  bool OnRing(float dx, float dy, float* e, float* nx, float* ny) const {
    const float r2 = dx * dx + dy * dy;
    const float inner = std::max(0.0f, r - halfWidth);
    if (r2 < inner * inner || r2 > (r + halfWidth) * (r + halfWidth)) return false;
    const float d = std::sqrt(r2);
    *e = d - r;
    *nx = d > 0.0f ? dx / d : 0.0f;
    *ny = d > 0.0f ? dy / d : 0.0f;
    return true;
  }
};

// The tilted spray cone of radius a at tilt factor t, turned by the angle.
struct SSprayRing {
  float a;
  float tilt;
  float angle;
  float halfWidth;

  bool OnRing(float dx, float dy, float* e, float* nx, float* ny) const {
    const SSineCosine sc = TableSineCosine(angle);
    const float p = -dx;
    const float q = -dy;
    const float u = q * sc.cosine + p * sc.sine - (1.0f - tilt) * a * 1.2f;
    const float v = (p * sc.cosine - q * sc.sine) * (1.5f - tilt / 2.0f);
    const float rho2 = (15.0f + tilt) / 16.0f * u * u + v * v;
    const float inner = std::max(0.0f, a - halfWidth);
    if (rho2 < inner * inner || rho2 > (a + halfWidth) * (a + halfWidth)) return false;
    const float rho = std::sqrt(rho2);
    *e = rho - a;
    *nx = rho > 0.0f ? -p / rho : 0.0f;
    *ny = rho > 0.0f ? -q / rho : 0.0f;
    return true;
  }
};

}  // namespace outline_rings
