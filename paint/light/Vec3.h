#pragma once

// Three floats: colour triples of the paint mixer and vectors of the canvas
// renderer.
struct SVec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  SVec3 operator+(const SVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  SVec3 operator-(const SVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  SVec3 operator*(float f) const { return {x * f, y * f, z * f}; }
  // By the reciprocal, as the renderer's figures were made.
  SVec3 operator/(float f) const {
    const float r = 1.0f / f;
    return {x * r, y * r, z * r};
  }
  static SVec3 Lerp(const SVec3& a, const SVec3& b, float f) { return a + (b - a) * f; }
};
