#pragma once
#include <cstdint>

class CGradient;

// Where each pixel of a W x H widget reads a gradient's table: linear at an
// angle (in turns), radial or angular around a centre given as fractions of
// the size. Linear indexes advance in 16.16 fixed point, one addition per
// pixel; angle 0 reads one colour per row.
class GradientLayout {
 public:
  // bias: the rounding of the linear start, which differs between painting
  // directly and rendering for an image.
  GradientLayout(int kind, float angle, float centreX, float centreY, int width, int height, int32_t bias);

  // False for a kind that paints nothing.
  bool Paints() const { return m_kind >= 0 && m_kind <= 2; }
  // Linear at angle 0: every pixel of a row has the row's colour.
  bool IsRowwise() const { return m_rows; }
  // The colour of widget pixel (x, y).
  uint32_t ColourAt(CGradient& gradient, const uint32_t* table, int x, int y) const;

 private:
  int IndexAt(int x, int y) const;

  int m_kind;
  int m_width;
  int m_height;
  bool m_rows = false;  // linear at angle 0: one lookup per row
  int64_t m_start = 0;
  int64_t m_dx = 0;
  int64_t m_dy = 0;
  int m_cx = 0;
  int m_cy = 0;
  double m_scale = 0.0;
  float m_a0 = 0.0f;
};
