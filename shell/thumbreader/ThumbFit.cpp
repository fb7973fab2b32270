#include "shell/thumbreader/ThumbFit.h"

#include <algorithm>

ThumbSize FitIntoBox(int64_t width, int64_t height, int64_t boxWidth, int64_t boxHeight) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
  // The scale is kept in single precision, the sides computed in double:
  // 256 x 256 in 96 x 96 gives 95 x 96, as the thumbnails always had.
  float scale = static_cast<float>(static_cast<double>(height) / static_cast<double>(boxHeight));
  ThumbSize fitted{static_cast<int64_t>(static_cast<double>(width) / scale), boxHeight};
  if (fitted.width > boxWidth) {
    scale = static_cast<float>(static_cast<double>(width) / static_cast<double>(boxWidth));
    fitted = {boxWidth, static_cast<int64_t>(static_cast<double>(height) / scale)};
  }
  if (fitted.width > width || fitted.height > height) fitted = {width, height};
  fitted.width = std::max<int64_t>(fitted.width, 1);
  fitted.height = std::max<int64_t>(fitted.height, 1);
  return fitted;
}
