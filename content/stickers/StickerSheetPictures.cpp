// The pictures of a sheet: its preview, thumbnails of it and of its
// stickers, and a sheet made from one picture.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerInstance.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/Result.h"
#include "framework/base/Uuid.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Resampling.h"

namespace {

// The sticker rendered as placed, at the size given and without a shadow,
// into a plain image: null when it draws nothing.
std::unique_ptr<StickerInstance> RenderAlone(CStickerSheet* sheet, int index, float size) {
  auto instance = std::make_unique<StickerInstance>();
  SStickerParams record;
  record.stickerIndex = index;
  record.size = size;
  record.shadowColour = 0;
  if (instance->SetParams(record, 0, 0) != kResultSuccess ||
      instance->RenderFrom(sheet, 0) != kResultSuccess || !instance->image ||
      !instance->image->HasPixels())
    return nullptr;
  return instance;
}

// The whole source scaled into the rectangle of the target.
int ScaleInto(CImageBase* target, const tCRect& rect, CImageBase* source) {
  CImNav to(target, &rect);
  CImNav from(source);
  if (!to.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  return ResampleNavAreaAverage(&to, &from);
}

// Scales the source into the target's centre with its proportions kept, and leaves the rest of the
// target alone. A source so thin that its fitted rectangle is empty draws nothing and still
// succeeds.
int FitInto(CImageBase* target, CImageBase* source) {
  tCRect fitted;
  FitRectCentred(&fitted, source->GetBounds(), target->GetBounds());
  if (fitted.right <= fitted.left || fitted.bottom <= fitted.top) return kResultSuccess;
  return ScaleInto(target, fitted, source);
}

}  // namespace

// Discards the present preview, loads the sheet if it has no stickers, and draws a new preview
// unless the load brought one. Success can leave preview null, when there are no stickers or no
// image size, so callers must test the pointer.
int CStickerSheet::BuildPreview() {
  delete preview;
  preview = nullptr;
  if (stickers.GetCount() == 0)
    if (const int result = EnsureLoaded()) return result;
  if (stickers.GetCount() == 0) return kResultSuccess;
  UpdateMaxStickerSize();
  // A sheet read from its file brings its stored preview.
  if (preview && preview->HasPixels()) return kResultSuccess;
  // A preview whose picture could not be decoded may remain as an image without pixels.
  delete preview;
  preview = nullptr;
  if (imageSize.x < 1 || imageSize.y < 1) return kResultSuccess;
  tCRect fitted;
  FitRectCentred(&fitted, {0, 0, imageSize.x, imageSize.y}, {0, 0, kPreviewSide, kPreviewSide});
  // A very long, narrow sheet could round to a side of 0, so each side is at least 1.
  const int width = std::max(1, fitted.right - fitted.left);
  const int height = std::max(1, fitted.bottom - fitted.top);
  preview = new (std::nothrow) CImage(width, height);
  if (!preview || !preview->HasPixels()) {
    delete preview;
    preview = nullptr;
    return kResultOutOfMemory;
  }
  // Rounding can make the two ratios differ, and the smaller one keeps stickers inside. A 400 x
  // 200 image on a 100 x 50 preview gives 0.25. An 80 x 40 sticker centred at 0.5, 0.5 then
  // becomes 20 x 10 around (50, 25), filling 40, 20 to 60, 30.
  const float scale = std::min(static_cast<float>(width) / static_cast<float>(imageSize.x),
                               static_cast<float>(height) / static_cast<float>(imageSize.y));
  const float size = static_cast<float>(std::max(maxStickerSize.x, maxStickerSize.y)) * scale;
  BuildPyramids();
  for (int i = 0; i < stickers.GetCount(); ++i) {
    if (!stickers[i]) continue;
    const std::unique_ptr<StickerInstance> rendered = RenderAlone(this, i, size);
    if (!rendered) continue;
    const tCPoint pixels = stickers[i]->GetPixelSize();
    const tCPointF centre = stickers[i]->GetRelativeCentre();
    const int w = static_cast<int>(std::lround(pixels.x * scale));
    const int h = static_cast<int>(std::lround(pixels.y * scale));
    const int cx = static_cast<int>(std::lround(width * centre.x));
    const int cy = static_cast<int>(std::lround(height * centre.y));
    // Adding w to the left edge, rather than half of it to the centre, keeps odd sizes whole: w 5
    // at cx 10 spans 8 to 13.
    const tCRect target{cx - (w >> 1), cy - (h >> 1), cx - (w >> 1) + w, cy - (h >> 1) + h};
    if (w < 1 || h < 1) continue;
    // The result is dropped, so a sticker that cannot be scaled does not stop the others.
    ScaleInto(preview, target, rendered->image);
  }
  return kResultSuccess;
}

// Index -1 draws the whole sheet's preview, -2 the first sticker present, and others the sticker
// of that index. With rendered set the sticker is drawn as placed, otherwise one of its planes is
// shown as it is.
int CStickerSheet::DrawThumbnail(CImageBase* target, int stickerIndex, int rendered) {
  if (!target || !target->HasPixels() || target->IsCompressed()) return kResultBadParameter;
  // Cleared first, because several paths below succeed without drawing and must leave an empty
  // thumbnail.
  target->Clear();
  if (stickerIndex == -1) {
    if (!preview)
      if (const int result = BuildPreview()) return result;
    if (!preview) return kResultSuccess;
    return FitInto(target, preview);
  }
  if (stickers.GetCount() == 0)
    if (const int result = EnsureLoaded()) return result;
  int index = stickerIndex;
  if (stickerIndex == -2) {
    index = -1;
    for (int i = 0; i < stickers.GetCount() && index < 0; ++i)
      if (stickers[i]) index = i;
  }
  CSticker* sticker = GetSticker(index);
  if (!sticker) return kResultSuccess;
  if (rendered) {
    // For a 100 x 60 target the sticker is rendered at size 54.
    const float size = 0.9f * static_cast<float>(std::min(target->GetWidth(), target->GetHeight()));
    const std::unique_ptr<StickerInstance> instance = RenderAlone(this, index, size);
    if (!instance) return kResultOutOfMemory;
    return FitInto(target, instance->image);
  }
  // Plane 4 stands in where plane 0 is missing; it is the one MakeFromImage sets.
  CImageBase* plane = sticker->GetPlane(0) ? sticker->GetPlane(0) : sticker->GetPlane(4);
  if (!plane) return kResultSuccess;
  return FitInto(target, plane);
}

// Makes the picture sticker 0, filling a 1 x 1 grid, under a new id. The image size must be set
// before BuildPreview, which draws nothing without it. As a sticker already exists by then,
// BuildPreview does not go to the file.
int CStickerSheet::MakeFromImage(CImageBase* image) {
  gridSize = {1, 1};
  if (const int result = SetStickerPlane(0, 4, image)) return result;
  stickers[0]->SetRelativeCentre({0.5f, 0.5f});
  maxStickerSize = stickers[0]->GetPixelSize();
  imageSize = maxStickerSize;
  if (CreateUuid(sheetId) != 0) return kResultFailure;
  return BuildPreview();
}
