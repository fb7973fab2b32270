// A sticker layer as a whole: resized with or without its stickers scaled,
// copied, emptied, and shown in its preview by its only sticker.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/stickers/StickerLayer.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Resampling.h"
#include "paint/LayerXFormState.h"
#include "paint/ResizeRequest.h"

// Changes the layer's size in one of two ways. With resampling the stickers move and scale along
// with the layer and all are kept; without it they shift by the offset, and those left wholly
// outside the new layer are removed.
int CStickerLayer::ResizePoint(const SResizeRequest& request) {
  // Read before SetSize, because the old centre and the factors are taken from the old size.
  const int oldWidth = GetWidth();
  const int oldHeight = GetHeight();
  if (const int sized = GetPaintCellMap()->SetSize(request.width, request.height)) return sized;
  const tCPointF oldCentre{oldWidth / 2.0f, oldHeight / 2.0f};
  const tCPointF newCentre{request.width / 2.0f, request.height / 2.0f};
  // A layer that had no size has nothing to scale from: its stickers stay.
  const bool scaled = request.resample != 0 && oldWidth > 0 && oldHeight > 0;
  // From width 100 to 200 the factor is 2, and a sticker at x 30 goes to (30 - 50) * 2 + 100 = 60.
  // Its scale follows the width alone, as a sticker cannot be stretched; the height factor only
  // moves it.
  const float fx = scaled ? static_cast<float>(request.width) / static_cast<float>(oldWidth) : 1.0f;
  const float fy = scaled ? static_cast<float>(request.height) / static_cast<float>(oldHeight) : 1.0f;
  const tCRect layer = LayerRect();
  // The index advances in the body: after RemoveAt the next sticker has moved into the same place.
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
    // The bounds are those of the render just made, so the test holds for the shifted place.
    if (RectIsEmptyOrInverted(IntersectRects(sticker.bounds, layer))) {
      m_stickers.RemoveAt(i, 1);
    } else {
      ++i;
    }
  }
  return RecompositeAll(nullptr);
}

// Puts the stickers through the transform the paint cells would have had, then draws the cleared
// cells anew from them. The stickers are rendered again rather than their pixels resampled.
int CStickerLayer::TransformPaint(const SLayerXFormState& transform, int width, int height,
                                  int ignoreSelection) {
  (void)ignoreSelection;
  if (width < 0 || height < 0) return kResultBadParameter;
  // The kernel turns cells about the corner point of the middle cell, which
  // is half a cell on from the middle of the layer.
  const tCPointF from{GetWidth() / 2.0f + 0.5f, GetHeight() / 2.0f + 0.5f};
  const tCPointF to{width / 2.0f + 0.5f, height / 2.0f + 0.5f};
  if (const int sized = GetPaintCellMap()->SetSize(width, height)) return sized;
  GetPaintCellMap()->ClearTiles();
  // As the kernel maps a cell: mirrored about the old centre, scaled,
  // turned by -angle (on the screen the other way round), then placed
  // about the new centre with the offset.
  const double turn = static_cast<double>(transform.angle) * 2.0 * std::numbers::pi;
  const double c = std::cos(turn);
  const double s = std::sin(turn);
  for (int i = 0; i < m_stickers.GetCount(); ++i) {
    SStickerParams& p = m_stickers[i].params;
    double x = p.x - from.x;
    double y = p.y - from.y;
    float rotation = p.rotation;
    // A mirror reverses the sense of turning, so the rotation changes sign: 0.1 becomes -0.1. With
    // both flips the two changes cancel out.
    if (transform.flipX) {
      x = -x;
      rotation = -rotation;
      p.flipHorizontal = !p.flipHorizontal;
    }
    if (transform.flipY) {
      y = -y;
      rotation = -rotation;
      p.flipVertical = !p.flipVertical;
    }
    // Scaled before it is turned, so that the factors act along the layer's own axes.
    x *= transform.scaleX;
    y *= transform.scaleY;
    // At angle 0.25, c is 0 and s is 1: a point 10 to the right of the centre lands at (0, -10),
    // above it.
    p.x = static_cast<float>(c * x + s * y) + to.x + transform.offsetX;
    p.y = static_cast<float>(c * y - s * x) + to.y + transform.offsetY;
    p.rotation = NormalisedTurn(rotation + transform.angle);
    // The same range that a sticker's record is held to when read. Only scaleX counts, for want of
    // a second scale.
    p.scale = std::clamp(p.scale * transform.scaleX, 0.001f, 1000.0f);
    if (const int rendered = m_stickers[i].Render(1)) return rendered;
  }
  const tCRect whole = LayerRect();
  // A second pass in list order, after all stickers are rendered, so that later stickers lie over
  // earlier ones.
  for (int i = 0; i < m_stickers.GetCount(); ++i) {
    tCRect changed;
    if (const int composited = CompositeSticker(i, whole, &changed)) return composited;
  }
  AddDirtyRect(whole);
  return kResultSuccess;
}

// Both the class and the kind must be that of a sticker layer, on either side. The cells are left
// as CLayer::CopyFrom made them: the stickers are rendered here but not composited.
int CStickerLayer::CopyFrom(const CLayerBase& other) {
  const auto* source = dynamic_cast<const CStickerLayer*>(&other);
  if (!source || GetKind() != kKindSticker || other.GetKind() != kKindSticker)
    return kResultBadParameter;
  if (const int copied = CLayer::CopyFrom(other)) return copied;
  m_stickers.RemoveAll();
  for (int i = 0; i < source->m_stickers.GetCount(); ++i) {
    if (const int added = AppendSticker(source->m_stickers[i].params)) return added;
    // The whole record, so that a sticker whose sheet is missing keeps its id.
    m_stickers[i] = source->m_stickers[i];
    // The assignment above replaced what AppendSticker had set up, so the image is made again for
    // this layer's own sticker.
    if (const int rendered = m_stickers[i].Render(1)) return rendered;
  }
  return kResultSuccess;
}

int CStickerLayer::ResetPaint() {
  // The list goes along with the cells; stickers left in it would come back at the next
  // recomposite.
  m_stickers.RemoveAll();
  GetPaintCellMap()->ClearTiles();
  return CLayer::ResetPaint();
}

// A layer with exactly one sticker that has pixels shows that sticker fitted to the preview; any
// other layer is shown by CLayer.
int CStickerLayer::RenderPreview(const tCRect& rect, float shownWidth, float shownHeight,
                                 CImage16* mask, CLayer* second) {
  CImage* preview = GetPreviewImage();
  StickerInstance* only = m_stickers.GetCount() == 1 ? &m_stickers[0] : nullptr;
  if (!only || !only->image || !only->image->HasPixels() || !preview || !preview->HasPixels())
    return CLayer::RenderPreview(rect, shownWidth, shownHeight, mask, second);
  // Written as a negated comparison so that NaN also ends here.
  if (!(shownWidth >= 2.0f) || !(shownHeight >= 2.0f)) return kResultSuccess;
  CImage* image = only->image;
  // Remembered so that the image is left as it was found, compressed again only if it was
  // compressed before.
  const bool compressed = image->IsCompressed() != 0;
  if (compressed && image->Decompress() != kResultSuccess) return kResultOutOfMemory;
  const tCRect whole{0, 0, preview->GetWidth(), preview->GetHeight()};
  const tCRect source{0, 0, image->GetWidth(), image->GetHeight()};
  tCRect fitted;
  FitRectCentred(&fitted, source, whole);
  int result = kResultSuccess;
  {
    // The navs end with this block, before Compress is called on the image one of them looks into.
    CImNav target(preview, &whole);
    CImNav into(preview, &fitted);
    CImNav from(image, &source);
    if (!target.IsValid() || !into.IsValid() || !from.IsValid()) {
      result = kResultOutOfMemory;
    } else {
      // The whole preview is cleared first, since the fitted sticker may leave margins that would
      // show the old picture.
      target.Fill(0);
      result = ResampleNavAreaAverage(&into, &from);
    }
  }
  if (compressed) image->Compress();
  return result;
}
