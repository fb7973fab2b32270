/*
 * Draws a square picture, turned by a fraction of a full turn, into a target buffer through
 * pixman. The constructor fixes the turn and the filter once, so that Run does nothing but
 * composite. The images point into the two vectors and are released before them. Run blends onto
 * whatever the target holds, so Clear has to come between runs that should start from a
 * transparent target.
 */
#pragma once
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// pixman's bilinear composite of a picture turned about its centre OVER a
// transparent target, centre on centre: the yardstick of drawing a turned
// picture into a window image.
class PixmanTurnedComposite {
 public:
  // A half-transparent grey ramp of side x side.
  PixmanTurnedComposite(int side, int targetWidth, int targetHeight, double turns)
      : PixmanTurnedComposite(Ramp(side), side, targetWidth, targetHeight, turns) {}
  // The given picture of side x side, row by row.
  PixmanTurnedComposite(std::vector<uint32_t> source, int side, int targetWidth, int targetHeight,
                        double turns)
      : m_width(targetWidth),
        m_height(targetHeight),
        m_source(std::move(source)),
        m_target(static_cast<size_t>(targetWidth) * targetHeight, 0u) {
    m_sourceImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, m_source.data(), side * 4);
    m_targetImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, targetWidth, targetHeight,
                                             m_target.data(), targetWidth * 4);
    const double angle = turns * 2.0 * M_PI;
    const double c = std::cos(angle), s = std::sin(angle);
    const double tx = targetWidth / 2.0, ty = targetHeight / 2.0, sx = side / 2.0, sy = side / 2.0;
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    // pixman maps target positions back to source positions, so this is the inverse of the turn
    // seen on screen, and the last column brings the target's centre onto the picture's. With a
    // quarter turn, side 100 and a 200 x 200 target, c is 0 and s is 1: target (100, 100) samples
    // source (50, 50), and (100, 60) samples (10, 50), so the picture's left side appears at the
    // top.
    transform.matrix[0][0] = pixman_double_to_fixed(c);
    transform.matrix[0][1] = pixman_double_to_fixed(s);
    transform.matrix[1][0] = pixman_double_to_fixed(-s);
    transform.matrix[1][1] = pixman_double_to_fixed(c);
    transform.matrix[0][2] = pixman_double_to_fixed(sx - c * tx - s * ty);
    transform.matrix[1][2] = pixman_double_to_fixed(sy + s * tx - c * ty);
    pixman_image_set_transform(m_sourceImage, &transform);
    pixman_image_set_filter(m_sourceImage, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  ~PixmanTurnedComposite() {
    pixman_image_unref(m_targetImage);
    pixman_image_unref(m_sourceImage);
  }
  PixmanTurnedComposite(const PixmanTurnedComposite&) = delete;
  PixmanTurnedComposite& operator=(const PixmanTurnedComposite&) = delete;

  void Clear() { std::fill(m_target.begin(), m_target.end(), 0u); }
  void Run() {
    pixman_image_composite32(PIXMAN_OP_OVER, m_sourceImage, nullptr, m_targetImage, 0, 0, 0, 0, 0,
                             0, m_width, m_height);
  }

 private:
  static std::vector<uint32_t> Ramp(int side) {
    std::vector<uint32_t> ramp(static_cast<size_t>(side) * side);
    // The grey wraps at 256: x = 10, y = 5 gives 85, and x = 37, y = 0 gives 259 & 255 = 3.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        ramp[static_cast<size_t>(y) * side + x] = 0x80000000u | ((x * 7 + y * 3) & 255) * 0x010101u;
    return ramp;
  }

  int m_width;
  int m_height;
  std::vector<uint32_t> m_source;
  std::vector<uint32_t> m_target;
  pixman_image_t* m_sourceImage = nullptr;
  pixman_image_t* m_targetImage = nullptr;
};
