/*
 * Loads a brush tip into the sticker tool: preset first, then density from the spacing, then the
 * picture, enlarged if small.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "plugins/brushes/AbrBrushes.h"
#include "tools/StickerGun.h"

namespace {
// Small tips are enlarged until their longer side is this long.
constexpr float kStickerSide = 200.0f;
}  // namespace

int ApplyAbrBrushTip(CStickerGun* tool, const SAbrBrushTip& tip) {
  CImage8* image = tip.image;
  if (!tool || !image || !image->HasPixels() || image->GetWidth() <= 2 || image->GetHeight() <= 2)
    return kResultSuccess;
  // Comes before the density is set, since a preset applied later could overwrite it.
  tool->ApplyPreset(1);
  if (tip.spacing > 1) {
    // Wider spacing gives a sparser spray: 25 percent becomes density 0.75, and 100 or more
    // becomes 0. A spacing of 0 or 1 leaves the preset's density.
    const float a = std::clamp(static_cast<float>(tip.spacing) / 100.0f, 0.0f, 1.0f);
    tool->SetProperty(CStickerGun::kDensityId, 1.0f - a);
  }
  const int width = image->GetWidth(), height = image->GetHeight();
  if (width >= kStickerSide || height >= kStickerSide)
    return tool->LoadStickerFromImage(image, tip.name);
  // The smaller ratio keeps the proportions: 50 by 100 gives min(4, 2) = 2, so 100 by 200.
  const float scale = std::min(kStickerSide / static_cast<float>(width), kStickerSide / static_cast<float>(height));
  if (!(scale > 0.0f)) return kResultSuccess;
  auto scaled = std::unique_ptr<CImage8>(new (std::nothrow) CImage8(
      static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale))));
  if (!scaled || !scaled->HasPixels()) return kResultOutOfMemory;
  if (ResampleImage(scaled.get(), image, 1)) return kResultOutOfMemory;
  return tool->LoadStickerFromImage(scaled.get(), tip.name);
}
