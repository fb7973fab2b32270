/*
 * Keeps two pixel buffers of equal size and blends one onto the other through pixman on each Run.
 * The pixman images borrow the vectors' storage, so the destructor drops them before the vectors
 * go, and copying is disabled because two objects would release the same images.
 */
#pragma once
#include <pixman.h>

#include <cstdint>
#include <vector>

// pixman's OVER of a half-transparent picture onto an opaque one of the
// same size: the yardstick of passes over that many pixels.
class PixmanOverComposite {
 public:
  PixmanOverComposite(int width, int height)
      : m_width(width),
        m_height(height),
        m_source(static_cast<size_t>(width) * height, 0x80406080u),
        m_target(static_cast<size_t>(width) * height, 0xFF202020u) {
    m_sourceImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, m_source.data(), width * 4);
    m_targetImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, m_target.data(), width * 4);
  }
  ~PixmanOverComposite() {
    pixman_image_unref(m_targetImage);
    pixman_image_unref(m_sourceImage);
  }
  PixmanOverComposite(const PixmanOverComposite&) = delete;
  PixmanOverComposite& operator=(const PixmanOverComposite&) = delete;

  // The target is not reset between runs: its red goes from 32 to about 64 + 32 * 127 / 255 = 80,
  // then settles near 127, while alpha stays 255.
  void Run() {
    pixman_image_composite32(PIXMAN_OP_OVER, m_sourceImage, nullptr, m_targetImage, 0, 0, 0, 0, 0,
                             0, m_width, m_height);
  }

 private:
  int m_width;
  int m_height;
  std::vector<uint32_t> m_source;
  std::vector<uint32_t> m_target;
  pixman_image_t* m_sourceImage = nullptr;
  pixman_image_t* m_targetImage = nullptr;
};
