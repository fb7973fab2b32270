// A sticker layer as a whole: resized with or without its stickers scaled,
// copied, emptied, and shown in its preview by its only sticker.
#include "content/stickers/StickerLayer.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Resampling.h"
#include "paint/ResizeRequest.h"

int CStickerLayer::ResizePoint(const SResizeRequest& request) {
  const int oldWidth = GetWidth();
  const int oldHeight = GetHeight();
  if (const int sized = GetPaintCellMap()->SetSize(request.width, request.height)) return sized;
  const tCPointF oldCentre{oldWidth / 2.0f, oldHeight / 2.0f};
  const tCPointF newCentre{request.width / 2.0f, request.height / 2.0f};
  // A layer that had no size has nothing to scale from: its stickers stay.
  const bool scaled = request.resample != 0 && oldWidth > 0 && oldHeight > 0;
  const float fx = scaled ? static_cast<float>(request.width) / static_cast<float>(oldWidth) : 1.0f;
  const float fy = scaled ? static_cast<float>(request.height) / static_cast<float>(oldHeight) : 1.0f;
  const tCRect layer = LayerRect();
  for (int i = 0; i < m_stickers.GetCount();) {
    StickerInstance& sticker = m_stickers[i];
    if (request.resample != 0) {
      if (scaled) {
        sticker.params.scale *= fx;
        sticker.params.x = (sticker.params.x - oldCentre.x) * fx + newCentre.x;
        sticker.params.y = (sticker.params.y - oldCentre.y) * fy + newCentre.y;
      }
      if (const int rendered = sticker.Render(1)) return rendered;
      ++i;
      continue;
    }
    sticker.params.x += static_cast<float>(request.offsetX);
    sticker.params.y += static_cast<float>(request.offsetY);
    if (const int rendered = sticker.Render(1)) return rendered;
    if (RectIsEmptyOrInverted(IntersectRects(sticker.bounds, layer))) {
      m_stickers.RemoveAt(i, 1);
    } else {
      ++i;
    }
  }
  return RecompositeAll(nullptr);
}

int CStickerLayer::CopyFrom(const CLayerBase& other) {
  const auto* source = dynamic_cast<const CStickerLayer*>(&other);
  if (!source || GetKind() != kKindSticker || other.GetKind() != kKindSticker)
    return kResultBadParameter;
  if (const int copied = CLayer::CopyFrom(other)) return copied;
  m_stickers.RemoveAll();
  for (int i = 0; i < source->m_stickers.GetCount(); ++i) {
    if (const int added = AppendSticker(source->m_stickers[i].params)) return added;
    if (const int rendered = m_stickers[i].Render(1)) return rendered;
  }
  return kResultSuccess;
}

int CStickerLayer::ResetPaint() {
  m_stickers.RemoveAll();
  GetPaintCellMap()->ClearTiles();
  return CLayer::ResetPaint();
}

int CStickerLayer::RenderPreview(const tCRect& rect, float shownWidth, float shownHeight,
                                 CImage16* mask, CLayer* second) {
  CImage* preview = GetPreviewImage();
  StickerInstance* only = m_stickers.GetCount() == 1 ? &m_stickers[0] : nullptr;
  if (!only || !only->image || !only->image->HasPixels() || !preview || !preview->HasPixels())
    return CLayer::RenderPreview(rect, shownWidth, shownHeight, mask, second);
  if (!(shownWidth >= 2.0f) || !(shownHeight >= 2.0f)) return kResultSuccess;
  CImage* image = only->image;
  const bool compressed = image->IsCompressed() != 0;
  if (compressed && image->Decompress() != kResultSuccess) return kResultOutOfMemory;
  const tCRect whole{0, 0, preview->GetWidth(), preview->GetHeight()};
  const tCRect source{0, 0, image->GetWidth(), image->GetHeight()};
  tCRect fitted;
  FitRectCentred(&fitted, source, whole);
  int result = kResultSuccess;
  {
    CImNav target(preview, &whole);
    CImNav into(preview, &fitted);
    CImNav from(image, &source);
    if (!target.IsValid() || !into.IsValid() || !from.IsValid()) {
      result = kResultOutOfMemory;
    } else {
      target.Fill(0);
      result = ResampleNavAreaAverage(&into, &from);
    }
  }
  if (compressed) image->Compress();
  return result;
}
