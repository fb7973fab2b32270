#pragma once
#include <cstdint>

struct ThumbSize {
  int64_t width = 0;
  int64_t height = 0;
  bool operator==(const ThumbSize&) const = default;
};

// The size a width x height picture takes in a box, keeping its shape and
// never enlarged; a side that would shrink to nothing keeps one pixel.
ThumbSize FitIntoBox(int64_t width, int64_t height, int64_t boxWidth, int64_t boxHeight);
