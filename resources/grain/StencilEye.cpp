/*
 * Rasterises one of two eye shapes as ink, then copies just the alpha into an 8-bit mask; the ink
 * image is temporary and freed on every return. The shape tests take pixels from the centre, with
 * y growing downward.
 */
#include "resources/grain/StencilEye.h"

#include <cmath>
#include <memory>
#include <new>

#include "framework/imaging/Image.h"
#include "resources/grain/ShapeRaster.h"

namespace {

constexpr int kEyeSide = 16;

// The upper or lower lid's height above or below the eye's middle line.
float Lid(float x) { return 4.2f - 0.07f * x * x; }

bool InOpenEye(float x, float y) {
  // Taking y's absolute value lets one curve serve both lids, which nearly meet at the corners:
  // Lid(7.5) is about 0.26. The pupil is a disc of radius about 2.2.
  const bool lids = std::abs(std::abs(y) - Lid(x)) < 0.8f && std::abs(x) < 7.5f;
  return lids || x * x + y * y < 5.0f;
}

// The lower lid drawn down, and three lashes below it.
bool InShutEye(float x, float y) {
  const float lid = Lid(x) - 3.0f;
  const bool arc = std::abs(y - lid) < 0.8f && std::abs(x) < 7.5f;
  bool lash = false;
  // Each lash starts on the arc and runs 2.5 pixels down; the outer two lean outward half a pixel
  // per row.
  for (const float at : {-4.0f, 0.0f, 4.0f})
    lash = lash || (std::abs(x - at - (y - Lid(at) + 3.0f) * at / 8.0f) < 0.6f &&
                    y > Lid(at) - 3.0f && y < Lid(at) - 0.5f);
  return arc || lash;
}

}  // namespace

CImage8* MakeStencilEye(bool shut) {
  const std::unique_ptr<CImage> ink(
      DrawInkShape(kEyeSide, kEyeSide, 0xFFFFFFu, shut ? InShutEye : InOpenEye));
  if (!ink) return nullptr;
  auto eye = std::unique_ptr<CImage8>(new (std::nothrow) CImage8(kEyeSide, kEyeSide));
  uint8_t* to = nullptr;
  uint8_t* from = nullptr;
  if (!eye || !eye->HasPixels() || eye->LockAllPixels(&to)) return nullptr;
  // The mask is already locked here, so a failure must unlock it before leaving.
  if (ink->LockAllPixels(&from)) {
    eye->UnlockAllPixels();
    return nullptr;
  }
  // The mask is the ink's coverage.
  for (int y = 0; y < kEyeSide; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(from + int64_t{y} * ink->GetRowBytes());
    for (int x = 0; x < kEyeSide; ++x)
      to[int64_t{y} * eye->GetRowBytes() + x] = static_cast<uint8_t>(row[x] >> 24);
  }
  ink->UnlockAllPixels();
  eye->UnlockAllPixels();
  return eye.release();
}
