/*
 * Lays pictures, textures and shading on existing widgets and draws ring masks into images. The
 * overlay functions work on a child widget found by its id, whose picture is scaled into an image
 * that is not shared. Both texture functions run through AddTexture and differ only in the refresh
 * function they pass; the shading follows whether or not the texture could be laid. Effects,
 * images and children are freed here as long as the widget has not accepted them.
 */
#include "ui/kit/WidgetDecorations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/SliceScaling.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "framework/widgets/WidgetEffectTexture.h"

namespace {

// The texture's copy, one row above the middle of the resource down to the
// widget's height: rows [first, h) into rows [0, h - first), so that no row
// outside the resource is read for any height. False when the resource is
// smaller than the widget or a navigator cannot be made.
bool CopyTextureRows(CImage8* texture, CImage8* resource, int width, int height) {
  // A height of 100 gives first = 49, so rows 49 to 99 land in rows 0 to 50. For heights below 2
  // the subtraction would go negative, and the copy starts at row 0 instead.
  const int first = std::max(height / 2 - 1, 0);
  const tCRect from(0, first, width, height);
  const tCRect to(0, 0, width, height - first);
  const CImNav8 in(resource, &from);
  CImNav8 out(texture, &to);
  if (!in.IsValid() || !out.IsValid() || in.GetWidth() != width || in.GetHeight() != height - first)
    return false;
  return CopyImageNav(&out, &in) == kResultSuccess;
}

// The texture's steps once its image is cut: false when the widget refused
// the effect, which is then deleted with its image.
bool AttachTexture(CWidget* widget, CWidgetEffectTexture* effect, CImage8* texture, int overIndex,
                   int (*refresh)(CWidget*)) {
  // The effect is offered to the widget before it is given the image. After a refusal the two are
  // therefore still separate, and each is deleted once.
  if (widget->SetOverEffect(effect, overIndex, 0) != kResultSuccess) {
    delete effect;
    delete texture;
    return false;
  }
  effect->SetImage(texture, 0);
  effect->SetBlendMode(0, 0);
  widget->ApplyEffect(effect, 0);
  effect->SetColour(0xFFFFFFFFu, 0);
  effect->SetOpacity(kTextureOpacity, 0);
  refresh(widget);
  return true;
}

void AddShading(CWidget* widget) {
  auto* shading = new (std::nothrow) CWidgetEffectGradient();
  if (!shading) return;
  shading->SetOpacity(kShadingOpacity, 0);
  shading->GetGradient().SetPointColour(0, 0xFF000000u);
  shading->GetGradient().SetPointColour(1, 0xFFFFFFFFu);
  widget->ApplyEffect(shading, 0);
  if (widget->SetOverEffect(shading, 1, 0) != kResultSuccess) delete shading;
}

int AddTexture(CWidget* widget, int imageId, int overIndex, int (*refresh)(CWidget*)) {
  if (!widget) return kResultBadParameter;
  auto* effect = new (std::nothrow) CWidgetEffectTexture();
  if (!effect) return kResultCreateFailed;
  const int width = widget->GetWidth();
  const int height = widget->GetHeight();
  CImage8* resource = GetImage8Resource(imageId, nullptr, nullptr);
  auto* texture = new (std::nothrow) CImage8();
  // A texture that could not get its size is dropped at once, so that the test below has to look
  // only at the pointer.
  if (texture && texture->Resize(width, height) != kResultSuccess) {
    delete texture;
    texture = nullptr;
  }
  if (resource && texture && CopyTextureRows(texture, resource, width, height)) {
    AttachTexture(widget, effect, texture, overIndex, refresh);
  } else {
    // Neither object has reached the widget on this path, so both are freed here. The call still
    // succeeds, with the shading alone.
    delete texture;
    delete effect;
  }
  AddShading(widget);
  return kResultSuccess;
}

// Text and mask widgets refresh their effects through the mask's own
// operation where there is one.
int RefreshWidgetEffects(CWidget* widget) {
  if (auto* mask = dynamic_cast<CMaskWidget*>(widget)) return mask->RefreshEffects(0);
  return widget->ReapplyEffects();
}

int RefreshImageWidgetEffects(CWidget* widget) {
  if (auto* image = dynamic_cast<CImWidget*>(widget)) return image->RefreshEffects(0);
  return widget->ReapplyEffects();
}

// The coverage of a pixel in the ring: full between the radii, falling to zero over one pixel on
// either side. With radii 20 and 30, a distance of 25 gives 255, 19.5 gives 127.5 and so 128, and
// 30.25 gives 191.
uint8_t RingValue(float distanceSquared, float inner, float outer) {
  const float lowest = inner - 1.0f;
  const float highest = outer + 1.0f;
  // Comparing squares spares the square root for pixels outside the ring and its soft edges.
  if (distanceSquared < lowest * lowest || distanceSquared > highest * highest) return 0;
  const float d = std::sqrt(distanceSquared);
  float value = 255.0f;
  if (d <= inner)
    value = 255.0f - (inner - d) * 255.0f;
  else if (d >= outer)
    value = 255.0f - (d - outer) * 255.0f;
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

int AddOverlayImageChild(CWidget* widget, int present) {
  if (!widget) return kResultSuccess;
  CImWidget* overlay = CImWidget::CreateFromResource(kOverlayWidgetId, nullptr, nullptr);
  if (!overlay) return kResultSuccess;
  // A picture over a list: the pointer finds the rows under it.
  overlay->SetActive(0);
  // A child the widget did not take still belongs to this function and has to be deleted.
  if (widget->AddChild(overlay, 0) != kResultSuccess) {
    delete overlay;
    return kResultSuccess;
  }
  return SetOverlayImage(widget, present, nullptr);
}

int SetOverlayImage(CWidget* widget, int present, CImage* image) {
  auto* overlay =
      widget ? dynamic_cast<CImWidget*>(widget->FindChildById(kOverlayWidgetId)) : nullptr;
  if (!overlay) return kResultSuccess;
  if (!image) image = GetImageResource(kOverlayImageId, nullptr, nullptr);
  if (!image) return kResultSuccess;
  CImage* own = overlay->GetImage();
  // Later calls find the image made here and scale the next picture into it without allocating
  // again.
  if (!own || own->IsPooled()) {
    // The picture is scaled into an image of the child's own, never into a
    // shared one.
    own = new (std::nothrow) CImage();
    // The new image is freed if it cannot be sized or the overlay does not take it; after SetImage
    // succeeds it must not be deleted here.
    if (!own || own->Resize(overlay->GetWidth(), overlay->GetHeight()) != kResultSuccess ||
        overlay->SetImage(own, 0, 0) != kResultSuccess) {
      delete own;
      return kResultSuccess;
    }
  }
  // The scaling writes pixels into the child's image, so a compressed one has to be unpacked
  // first.
  if (overlay->IsImageCompressed()) overlay->DecompressImage();
  ScaleImageNineSlice(own, image, 1);
  return overlay->RefreshEffects(present);
}

int AddTextureEffect(CWidget* widget, int imageId, int overIndex) {
  return AddTexture(widget, imageId, overIndex, RefreshWidgetEffects);
}

int AddImageTextureEffect(CWidget* widget, int imageId, int overIndex) {
  return AddTexture(widget, imageId, overIndex, RefreshImageWidgetEffects);
}

int MakeRingMask(CImageBase* image, float outer, float inner) {
  if (!image) return kResultBadParameter;
  CImNavBase nav(image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const int width = nav.GetWidth();
  const int height = nav.GetHeight();
  // The larger side sets the scale for both radii, so the ring stays circular in an image that is
  // not square. At 101 by 101 the span is 50: an outer fraction of 1 gives radius 49 and an inner
  // one of 0.5 gives 24. The pixel taken off leaves room for the soft outer edge, which reaches
  // zero at distance 50, the image's border.
  const float span = static_cast<float>(std::max(width, height) - 1) / 2.0f;
  const float outerRadius = outer * span - 1.0f;
  const float innerRadius = inner * span - 1.0f;
  // The centre is measured between pixel centres: a width of 101 gives 50, the middle pixel, and a
  // width of 100 gives 49.5, halfway between the two middle ones.
  const float cx = static_cast<float>(width - 1) * 0.5f;
  const float cy = static_cast<float>(height - 1) * 0.5f;
  const int elementBytes = nav.GetBytesPerElement();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = nav.GetRowBytesAt(y);
    const float dy = cy - static_cast<float>(y);
    for (int x = 0; x < width; ++x) {
      const float dx = cx - static_cast<float>(x);
      const uint8_t value = RingValue(dx * dx + dy * dy, innerRadius, outerRadius);
      if (elementBytes == 1) {
        row[x] = value;
      } else if (elementBytes == 4) {
        uint32_t pixel;
        std::memcpy(&pixel, row + x * 4, 4);
        // Only the top byte changes and the colour stays: 0x12345678 with a value of 255 becomes
        // 0xFF345678. The bytes go through memcpy because a row need not be aligned for 32-bit
        // access.
        pixel = (pixel & 0x00FFFFFFu) | (static_cast<uint32_t>(value) << 24);
        std::memcpy(row + x * 4, &pixel, 4);
      }
    }
  }
  return kResultSuccess;
}
