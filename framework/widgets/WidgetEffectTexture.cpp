/*
 * Fills a widget with a colour or a repeated texture, blended pixel by pixel. BuildFromImage
 * copies the image's alpha into m_mask and Update drops it, so the mask holds only the shape while
 * colour, texture and opacity are combined afresh in Draw. Both also set the effect rectangle, on
 * which Draw centres the texture. The effect deletes its texture on replacement or destruction
 * unless the texture is pooled.
 */
#include "framework/widgets/WidgetEffectTexture.h"

#include <algorithm>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/widgets/EffectGeometry.h"

namespace {

// A position along one axis of the texture, wrapped into 0..size - 1.
int Wrap(int64_t value, int size) {
  // The remainder takes the sign of the value, so negatives are moved up by one size: Wrap(-30,
  // 40) is 10. The size must not be 0.
  const int64_t rest = value % size;
  return static_cast<int>(rest < 0 ? rest + size : rest);
}

// The texture as its pixels can be read: plain pixels of 32 or 8 bits with
// both sides; anything else paints as no texture (placement divides by the
// sides, and the pixels are read directly).
bool IsReadableTexture(const CImageBase* texture) {
  return texture && texture->HasPixels() && !texture->IsCompressed() && texture->GetWidth() > 0 &&
         texture->GetHeight() > 0 && (texture->GetBitsPerElement() == 32 || texture->GetBitsPerElement() == 8);
}

}  // namespace

CWidgetEffectTexture::CWidgetEffectTexture() = default;

CWidgetEffectTexture::~CWidgetEffectTexture() { ReleaseTexture(); }

// The pointer is cleared in both cases; a pooled texture is left to its pool.
void CWidgetEffectTexture::ReleaseTexture() {
  if (m_texture && !m_texture->IsPooled()) delete m_texture;
  m_texture = nullptr;
}

int CWidgetEffectTexture::Update() {
  m_mask.reset();
  tCRect frame;
  if (EffectFrame(GetWidget(), &frame)) SetRect(frame);
  return kResultSuccess;
}

int CWidgetEffectTexture::BuildFromImage(CImageBase* image) {
  if (EffectUsesFrame(GetWidget(), image)) return Update();
  tCRect frame;
  if (!EffectFrame(GetWidget(), &frame)) return kResultSuccess;
  SetRect(frame);
  if (!m_mask) m_mask = std::make_unique<CImage8>();
  if (const int result = SizeScratchImage(*m_mask, frame.right, frame.bottom)) return result;
  CImNav shape(image);
  CImNav8 mask(m_mask.get());
  if (!shape.IsValid() || !mask.IsValid()) return kResultOutOfMemory;
  // Only the part shared by image and frame is copied.
  const int width = std::min(frame.right, shape.GetWidth());
  const int height = std::min(frame.bottom, shape.GetHeight());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mask.GetRow(y)[x] = static_cast<uint8_t>(shape.GetRow(y)[x] >> 24);
  return kResultSuccess;
}

int CWidgetEffectTexture::Draw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0) return kResultSuccess;
  const PixelBlendFunction blend = GetPixelBlendFunction(static_cast<PixelBlendMode>(m_blendMode));
  if (!blend) return kResultSuccess;
  CImNav nav(target, &rect);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const tCPoint origin = target->GetOrigin();
  const int left = nav.GetRect().left - origin.x;
  const int top = nav.GetRect().top - origin.y;
  const uint32_t a1 = static_cast<uint32_t>(opacity) + 1;
  // The opacity goes into the colour's alpha once, ahead of the loops; the 8-bit and plain fills
  // below must not apply it again.
  const PixelARGB e = (m_colour & 0x00FFFFFFu) | (((m_colour >> 8) * a1) & 0xFF000000u);
  const PixelARGB eRgb = e & 0x00FFFFFFu;

  CImNav8 mask(m_mask.get());
  // A mask that exists but cannot be read is an error; otherwise the fill would spread beyond the
  // image's shape.
  if (m_mask && !mask.IsValid()) return kResultOutOfMemory;
  CImageBase* texture = IsReadableTexture(m_texture) ? m_texture : nullptr;
  // The bit depth decides which of the two navigators gets the texture, so at most one of them has
  // rows to offer.
  CImNav wide(texture && texture->GetBitsPerElement() == 32 ? texture : nullptr);
  CImNav8 narrow(texture && texture->GetBitsPerElement() == 8 ? texture : nullptr);
  if (texture && !wide.IsValid() && !narrow.IsValid()) return kResultOutOfMemory;

  // The texture's centre lies on the effect rectangle's centre.
  const tCRect& area = GetRect();
  // Without a texture the sides count as 1, which keeps the divisions in Wrap and the stepping
  // below valid.
  const int tw = texture ? texture->GetWidth() : 1;
  const int th = texture ? texture->GetHeight() : 1;
  // Texture column under the first painted pixel. For an area 100 wide, a texture 40 wide and left
  // = 0 it is Wrap(-30, 40) = 10, so widget column 50 meets texture column 20, the middle.
  const int x0 = Wrap(int64_t{left} + (int64_t{tw} + area.left - area.right) / 2, tw);
  int ty = Wrap(int64_t{top} + (int64_t{th} + area.top - area.bottom) / 2, th);

  for (int y = 0; y < nav.GetHeight(); ++y, ty = ty + 1 == th ? 0 : ty + 1) {
    PixelARGB* pixels = nav.GetRow(y);
    const int maskRow = top + y;
    const uint8_t* masks = mask.IsValid() && maskRow >= 0 && maskRow < mask.GetHeight() ? mask.GetRow(maskRow) : nullptr;
    const PixelARGB* wideRow = wide.IsValid() ? wide.GetRow(ty) : nullptr;
    const uint8_t* narrowRow = narrow.IsValid() ? narrow.GetRow(ty) : nullptr;
    int tx = x0;
    for (int x = 0; x < nav.GetWidth(); ++x, tx = tx + 1 == tw ? 0 : tx + 1) {
      const int maskColumn = left + x;
      // Without a mask every pixel weighs in fully; outside it none does.
      uint32_t m = 255;
      if (m_mask) m = masks && maskColumn >= 0 && maskColumn < mask.GetWidth() ? masks[maskColumn] : 0;
      PixelARGB source = e;
      if (wideRow) {
        const PixelARGB p = wideRow[tx];
        // Full mask and opacity give (255 * 256 >> 8) + 1 = 256, which keeps the texture's alpha;
        // a mask of 0 gives 1, which rounds any alpha down to 0. A mask of 255 gives exactly a1,
        // the same as no mask.
        const uint32_t weight = m_mask ? ((m * a1) >> 8) + 1 : a1;
        source = (p & 0x00FFFFFFu) | ((weight * (p >> 8)) & 0xFF000000u);
      } else if (narrowRow) {
        const uint32_t p = narrowRow[tx];
        // Texture value and mask multiply into a factor of 1..256: p = 127 with m = 255 gives (255
        // * 128 >> 8) + 1 = 128, half the colour's alpha.
        source = eRgb | (((((m * (p + 1)) >> 8) + 1) * (e >> 8)) & 0xFF000000u);
      } else if (m_mask) {
        source = eRgb | (((e >> 8) * (m + 1)) & 0xFF000000u);
      }
      pixels[x] = blend(source, pixels[x]);
    }
  }
  return kResultSuccess;
}

// Setting the present texture again must not delete it, hence the comparison. Null removes the
// texture and leaves the plain colour fill.
int CWidgetEffectTexture::SetImage(CImageBase* image, int repaint) {
  if (image != m_texture) ReleaseTexture();
  m_texture = image;
  return ApplyToWidget(repaint);
}

// The alpha counts for the plain fill and for 8-bit textures; a 32-bit texture brings its own
// colour and alpha.
int CWidgetEffectTexture::SetColour(PixelARGB colour, int repaint) {
  m_colour = colour;
  return ApplyToWidget(repaint);
}

int CWidgetEffectTexture::SetBlendMode(int mode, int repaint) {
  m_blendMode = mode;
  return ApplyToWidget(repaint);
}
