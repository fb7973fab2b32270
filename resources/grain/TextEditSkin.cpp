/*
 * Fills one rounded rectangle into an 8-bit mask, its corner radius a fifth of the height: 6
 * pixels for a height of 30.
 */
#include "resources/grain/TextEditSkin.h"

#include <new>

#include "framework/imaging/Image.h"
#include "framework/imaging/RoundedRectFill.h"

namespace {

constexpr uint32_t kAllCorners = kRoundedCornerTopLeft | kRoundedCornerTopRight |
                                 kRoundedCornerBottomLeft | kRoundedCornerBottomRight;
constexpr float kSoftEdge = 1.0f;

}  // namespace

CImage8* MakeTextEditSkin(int width, int height) {
  if (width < 4 || height < 4) return nullptr;
  auto* skin = new (std::nothrow) CImage8(width, height);
  const float radius = static_cast<float>(height) / 5.0f;
  // The tests run in order, so the fill is reached only with an image that has pixels; a non-zero
  // result from it discards the skin.
  if (!skin || !skin->HasPixels() ||
      FillRoundedRect(skin, radius, 0xFFFFFFFFu, kAllCorners, kSoftEdge) != 0) {
    delete skin;
    return nullptr;
  }
  return skin;
}
