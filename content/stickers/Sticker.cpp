/*
 * Owns a sticker's plane images and the pyramids derived from them. SetPlane stores an image in
 * the depth its slot needs, converting if necessary, and updates the pixel size; Clear and the
 * destructor delete what is held. SetPlane leaves the pyramids alone, so a plane replaced after
 * BuildPyramids needs ClearPyramids before the next build.
 */
#include "content/stickers/Sticker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"

namespace {

bool IsColourPlane(int planeIndex) { return planeIndex % CSticker::kKindsPerGroup == 0; }

// The finite test comes first because clamping NaN would return NaN.
float UnitClamped(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

}  // namespace

CSticker::CSticker() = default;

CSticker::~CSticker() { Clear(); }

void CSticker::Clear() {
  for (CImageBase*& plane : planes) {
    delete plane;
    plane = nullptr;
  }
  ClearPyramids();
  pixelSize = {};
  // Minus one lies outside the 0..1 that SetRelativeCentre stores, so it marks a centre not yet
  // set.
  relativeCentre = {-1.0f, -1.0f};
}

int CSticker::IsDrawable() const {
  const CImageBase* plane = planes[0] ? planes[0] : planes[4];
  return plane && plane->HasPixels() && plane->GetWidth() >= 2 && plane->GetHeight() >= 2;
}

void CSticker::SetRelativeCentre(tCPointF centre) {
  relativeCentre = {UnitClamped(centre.x), UnitClamped(centre.y)};
}

CImageBase* CSticker::GetPlane(int planeIndex) const {
  return planeIndex >= 0 && planeIndex < kPlaneCount ? planes[planeIndex] : nullptr;
}

int CSticker::SetPlane(int planeIndex, CImageBase* image) {
  if (!image || !image->HasPixels() || planeIndex < 0 || planeIndex >= kPlaneCount)
    return kResultBadParameter;
  const int depth = IsColourPlane(planeIndex) ? 32 : 8;
  // The old plane goes before the new one is ready, so a failed allocation leaves the slot empty.
  delete planes[planeIndex];
  planes[planeIndex] = nullptr;
  if (image->GetBitsPerElement() == depth) {
    planes[planeIndex] = image;
  } else {
    CImageBase* converted = nullptr;
    if (depth == 32)
      converted = new (std::nothrow) CImage(image->GetWidth(), image->GetHeight());
    else
      converted = new (std::nothrow) CImage8(image->GetWidth(), image->GetHeight());
    if (!converted || !converted->HasPixels()) {
      delete converted;
      return kResultOutOfMemory;
    }
    planes[planeIndex] = converted;
    if (const int result = CopyImage(converted, image)) return result;
    delete image;
  }
  // Plane 4 decides the size whenever it is present; setting plane 0 afterwards leaves the size as
  // it was.
  if (planeIndex == 4 || (planeIndex == 0 && !planes[4])) {
    const CImageBase* sized = planes[planeIndex];
    pixelSize = {sized->GetWidth(), sized->GetHeight()};
  }
  return kResultSuccess;
}

void CSticker::ClearPyramids() {
  for (CGaussianPyramid& pyramid : pyramids) pyramid.Clear();
  pyramidsBuilt = 0;
}

int CSticker::BuildPyramids() {
  if (pyramidsBuilt) return kResultSuccess;
  // A plane whose pyramid cannot be built is drawn from itself at any size.
  for (int i = 0; i < kPlaneCount; ++i)
    if (planes[i]) pyramids[i].Build(planes[i]);
  pyramidsBuilt = 1;
  return kResultSuccess;
}
