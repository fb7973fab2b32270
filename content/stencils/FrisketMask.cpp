/*
 * Stores a stencil's mask together with a chain of ever smaller copies. SetMask takes the picture
 * as level 0, then has Halve fill each next level from the last one until the shorter side is
 * small enough. SetMaskImage goes through it and also marks the stencil as a bitmap.
 */
#include <algorithm>

#include "content/stencils/FrisketWidget.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

// The mask and its levels: each level half the one before, averaged, down
// to a level whose shorter side is below 8.

namespace {

constexpr int kLeastLevelSide = 8;
// The largest mask side: the coverage walks its levels in 16.16 steps.
constexpr int kMaxMaskSide = 16384;

// Each pixel the mean of the pixels of the level above that it covers.
bool Halve(CImage8* from, CImage8* to) {
  CImNav8 source(from);
  CImNav8 target(to);
  if (!source.IsValid() || !target.IsValid()) return false;
  const int width = source.GetWidth();
  const int height = source.GetHeight();
  // Target sides are rounded up, so an odd source leaves a last column or row without a partner.
  // At width 5, target column 2 covers source column 4 alone. Means round down: 10, 20, 30 and 41
  // give 25.
  for (int y = 0; y < target.GetHeight(); ++y) {
    const uint8_t* upper = source.GetRow(2 * y);
    const uint8_t* lower = 2 * y + 1 < height ? source.GetRow(2 * y + 1) : nullptr;
    uint8_t* out = target.GetRow(y);
    for (int x = 0; x < target.GetWidth(); ++x) {
      const int left = 2 * x;
      const bool pair = left + 1 < width;
      if (pair && lower)
        out[x] = static_cast<uint8_t>(
            (upper[left] + upper[left + 1] + lower[left] + lower[left + 1]) >> 2);
      else if (pair)
        out[x] = static_cast<uint8_t>((upper[left] + upper[left + 1]) >> 1);
      else if (lower)
        out[x] = static_cast<uint8_t>((upper[left] + lower[left]) >> 1);
      else
        out[x] = upper[left];
    }
  }
  return true;
}

}  // namespace

CImageBase* CFrisketWidget::GetMaskImage() const {
  return m_levels.empty() ? nullptr : m_levels[0].get();
}

CImage8* CFrisketWidget::GetLevel(int index) const {
  return index >= 0 && index < GetLevelCount() ? m_levels[index].get() : nullptr;
}

// Owns the image from the call on, even when refusing it. An oversized one is deleted and the old
// mask stays; null clears the mask.
int CFrisketWidget::SetMask(CImage8* image) {
  if (image && (image->GetWidth() > kMaxMaskSide || image->GetHeight() > kMaxMaskSide)) {
    delete image;
    return kResultBadParameter;
  }
  m_levels.clear();
  m_maskRect = {};
  MarkDirty();
  if (!image) return 0;
  m_levels.emplace_back(image);
  m_maskRect = {0, 0, image->GetWidth(), image->GetHeight()};
  // A 100 by 40 mask gets levels of 50 by 20, 25 by 10 and 13 by 5, then stops as 5 is below 8.
  for (;;) {
    CImage8* const level = m_levels.back().get();
    const int width = level->GetWidth();
    const int height = level->GetHeight();
    if (std::min(width, height) < kLeastLevelSide) return 0;
    auto next = std::make_unique<CImage8>((width + 1) / 2, (height + 1) / 2);
    if (!next->HasPixels() || !Halve(level, next.get())) return kResultOutOfMemory;
    m_levels.push_back(std::move(next));
  }
}

int CFrisketWidget::SetMaskImage(CImage8* image) {
  const int result = SetMask(image);
  // Null or a failure leaves the shape unchanged.
  if (!result && image) shape = kShapeBitmap;
  return result;
}
