/*
 * Holds a sheet's stickers in a list addressed by index, where a slot may be null, and finds the
 * sticker nearest a point. SetStickerPlane grows the list through EnsureSticker and widens the
 * running maximum size, which UpdateMaxStickerSize can work out afresh. Lookups by pixel are first
 * turned into fractions of the sheet image, the unit the sticker centres use. The sheet deletes
 * its stickers and preview in Clear, which the destructor also runs.
 */
#include "content/stickers/StickerSheet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "content/stickers/Sticker.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"

CStickerSheet::CStickerSheet() = default;

CStickerSheet::~CStickerSheet() { Clear(); }

void CStickerSheet::Clear() {
  for (int i = 0; i < stickers.GetCount(); ++i) delete stickers[i];
  stickers.RemoveAll();
  // SetGridSize clamps to at least 1, so -1 cannot be mistaken for a grid that was set.
  gridSize = {-1, -1};
  imageSize = {};
  delete preview;
  preview = nullptr;
  loaded = 0;
  maxStickerSize = {};
}

void CStickerSheet::SetId(const uint8_t (&id)[kIdSize]) { std::memcpy(sheetId, id, kIdSize); }

void CStickerSheet::TakePreview(CImage* image) {
  // Handing back the current preview must not delete it, or the sheet would keep a dangling
  // pointer.
  if (image == preview) return;
  delete preview;
  preview = image;
}

void CStickerSheet::SetImageSize(tCPoint size) {
  imageSize = {std::clamp(size.x, 0, kMaxImageSide), std::clamp(size.y, 0, kMaxImageSide)};
}

void CStickerSheet::SetGridSize(tCPoint grid) {
  gridSize = {std::clamp(grid.x, 1, kMaxGrid), std::clamp(grid.y, 1, kMaxGrid)};
}

CSticker* CStickerSheet::GetSticker(int index) const {
  return index >= 0 && index < stickers.GetCount() ? stickers[index] : nullptr;
}

int CStickerSheet::FindNearestSticker(tCPointF point) const {
  int nearest = -1;
  double best = 1e23;
  for (int i = 0; i < stickers.GetCount(); ++i) {
    if (!stickers[i]) continue;
    const tCPointF centre = stickers[i]->GetRelativeCentre();
    const double dx = double{centre.x} - point.x;
    const double dy = double{centre.y} - point.y;
    const double distance = dx * dx + dy * dy;
    // Squared distances order the same as real ones, so no root is needed. The strict comparison
    // keeps the earlier sticker on a tie.
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

int CStickerSheet::StickerAtPixel(tCPoint pixel) const {
  // A sheet one pixel wide or high has its one column or row at 0.
  const auto fraction = [](int value, int side) {
    // Dividing by side - 1 puts the last pixel at exactly 1: with a side of 101, pixel 50 gives
    // 0.5 and pixel 100 gives 1.
    return side > 1 ? static_cast<float>(value) / static_cast<float>(side - 1) : 0.0f;
  };
  return FindNearestSticker({fraction(pixel.x, imageSize.x), fraction(pixel.y, imageSize.y)});
}

int CStickerSheet::SetStickerPlane(int stickerIndex, int planeIndex, CImageBase* image) {
  // Checked before EnsureSticker, so that a wild index cannot grow the list.
  if (stickerIndex < 0 || stickerIndex > kMaxStickerIndex) return kResultBadParameter;
  CSticker* sticker = EnsureSticker(stickerIndex);
  if (!sticker) return kResultOutOfMemory;
  // On failure the grown list and the new sticker stay; only the maximum size is left alone.
  if (const int result = sticker->SetPlane(planeIndex, image)) return result;
  // A sheet being built renders its stickers at once, at their sizes so far.
  const tCPoint size = sticker->GetPixelSize();
  // This only widens: a sticker that gets smaller leaves the old maximum standing until
  // UpdateMaxStickerSize or Clear.
  maxStickerSize = {std::max(maxStickerSize.x, size.x), std::max(maxStickerSize.y, size.y)};
  return kResultSuccess;
}

int CStickerSheet::HasId() const {
  for (const uint8_t byte : sheetId)
    if (byte) return 1;
  return 0;
}

CSticker* CStickerSheet::EnsureSticker(int index) {
  if (index >= stickers.GetCount()) {
    const int old = stickers.GetCount();
    if (stickers.SetSize(index + 1) != kResultSuccess) return nullptr;
    // The loops and lookups take null for an empty slot, so the new ones are set here: index 4 on
    // a list of 2 nulls slots 2 to 4.
    for (int i = old; i <= index; ++i) stickers[i] = nullptr;
  }
  // If the allocation fails the slot stays null, and a later call tries again.
  if (!stickers[index]) stickers[index] = new (std::nothrow) CSticker();
  return stickers[index];
}

void CStickerSheet::UpdateMaxStickerSize() {
  // Starting from zero lets the maximum shrink, which the widening in SetStickerPlane cannot do.
  maxStickerSize = {};
  for (int i = 0; i < stickers.GetCount(); ++i) {
    if (!stickers[i]) continue;
    const tCPoint size = stickers[i]->GetPixelSize();
    maxStickerSize = {std::max(maxStickerSize.x, size.x), std::max(maxStickerSize.y, size.y)};
  }
}
