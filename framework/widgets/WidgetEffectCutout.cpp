/*
 * Builds and draws an inner shadow from two cached run-coded images. The shape comes either from a
 * picture or, failing that, from a solid rectangle of the widget's frame; the mask is then
 * computed from the shape, the radius and the offset. Drawing only reads the mask and applies
 * colour and opacity, so those two can change without a rebuild. A shape has to exist before a
 * mask can, and until then both building the mask and drawing succeed without doing anything.
 */
#include "framework/widgets/WidgetEffectCutout.h"

#include <algorithm>

#include "framework/base/Result.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE8.h"
#include "framework/widgets/EffectGeometry.h"
#include "framework/widgets/PlotPixel.h"

CWidgetEffectCutout::CWidgetEffectCutout() = default;
CWidgetEffectCutout::~CWidgetEffectCutout() = default;

int CWidgetEffectCutout::Update() {
  tCRect frame;
  // Without a usable frame there is nothing to build; the earlier shape and mask stay as they are.
  if (!EffectFrame(GetWidget(), &frame)) return kResultSuccess;
  SetRect(frame);
  CImage8 solid;
  if (SizeScratchImage(solid, frame.right, frame.bottom)) return kResultOutOfMemory;
  {
    CImNav8 nav(&solid);
    if (!nav.IsValid()) return kResultOutOfMemory;
    nav.Fill(255);
  }
  if (!m_shape) m_shape = std::make_unique<CRLE8>();
  if (const int result = m_shape->EncodeImage8(&solid)) return result;
  return BuildMask();
}

int CWidgetEffectCutout::BuildFromImage(CImageBase* image) {
  auto* pixels = dynamic_cast<CImage*>(image);
  // A null image or one of another class fails the cast and falls back to the solid frame.
  if (!pixels || EffectUsesFrame(GetWidget(), image)) return Update();
  tCRect frame;
  if (!EffectFrame(GetWidget(), &frame)) return kResultSuccess;
  SetRect(frame);
  if (!m_shape) m_shape = std::make_unique<CRLE8>();
  if (const int result = m_shape->EncodeImage(pixels, 1)) return result;
  return BuildMask();
}

// Leaves the shape untouched, so it can run again whenever the offset changes.
int CWidgetEffectCutout::BuildMask() {
  if (!m_shape) return kResultSuccess;
  const int width = m_shape->GetWidth();
  const int height = m_shape->GetHeight();
  const int margin = EffectMargin(m_radius);
  CImage blurred;
  CImage8 coverage;
  // The blurred copy gets a margin on all sides so that the blur can spread past the shape. The
  // sums are 64-bit, so a large radius cannot wrap them before the size is checked.
  if (const int result = SizeScratchImage(blurred, int64_t{width} + 2 * int64_t{margin},
                                          int64_t{height} + 2 * int64_t{margin}))
    return result;
  if (const int result = SizeScratchImage(coverage, width, height)) return result;
  {
    CImNav wide(&blurred);
    CImNav8 values(&coverage);
    if (!wide.IsValid() || !values.IsValid()) return kResultOutOfMemory;
    for (int y = 0; y < height; ++y) {
      m_shape->SeekPixel(0, y);
      for (int x = 0; x < width; ++x) {
        const uint8_t s = m_shape->Read();
        // Multiplying by 257 stretches 0..255 exactly over 0..65535 (255 * 257 = 65535), which
        // gives the blur 16 bits to work with.
        wide.GetRow(y + margin)[x + margin] = s * 257u;
        values.GetRow(y)[x] = s;
      }
    }
  }
  if (!BlurImageHalf(&blurred, m_radius, 0)) return kResultOutOfMemory;
  {
    CImNav wide(&blurred);
    CImNav8 values(&coverage);
    if (!wide.IsValid() || !values.IsValid()) return kResultOutOfMemory;
    for (int y = 0; y < height; ++y) {
      // Subtracting the offset moves the copy right and down for positive values: with margin 20
      // and offset 1, row 0 reads blurred row 19.
      const int64_t row = int64_t{y} + margin - m_offset.y;
      uint8_t* line = values.GetRow(y);
      for (int x = 0; x < width; ++x) {
        const int64_t column = int64_t{x} + margin - m_offset.x;
        if (row < 0 || column < 0 || row >= wide.GetHeight() || column >= wide.GetWidth()) {
          line[x] = 255;
          continue;
        }
        const uint32_t b = wide.GetRow(static_cast<int>(row))[column] & 0xFFFF;
        // The shape's value times what the blurred copy leaves uncovered. For a shape value of
        // 255, b = 0 gives 255, b = 32768 gives 127 and b = 65535 gives 0; a shape value of 0
        // stays 0.
        line[x] = static_cast<uint8_t>(((line[x] + 1u) * (65535u - b)) >> 16);
      }
    }
  }
  if (!m_mask) m_mask = std::make_unique<CRLE8>();
  return m_mask->EncodeImage8(&coverage);
}

int CWidgetEffectCutout::Draw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0 || !m_mask) return kResultSuccess;
  CImNav nav(target, &rect);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const tCPoint origin = target->GetOrigin();
  const int left = nav.GetRect().left - origin.x;
  const int top = nav.GetRect().top - origin.y;
  // Adding 1 lets the shift by 8 stand in for a division: opacity 255 keeps a mask value of 200 at
  // 200, and opacity 127 makes it 100.
  const int a1 = opacity + 1;
  if (left < 0 || top < 0) return kResultSuccess;
  const int columns = std::min(nav.GetWidth(), m_mask->GetWidth() - left);
  for (int y = 0; y < nav.GetHeight() && top + y < m_mask->GetHeight(); ++y) {
    // Reads advance one pixel at a time from here, so the loop must take exactly one value per
    // column.
    m_mask->SeekPixel(left, top + y);
    PixelARGB* pixels = nav.GetRow(y);
    for (int x = 0; x < columns; ++x) CurrentPlotPixelCoverage(&pixels[x], (a1 * m_mask->Read()) >> 8, m_colour);
  }
  return kResultSuccess;
}

int CWidgetEffectCutout::SetColour(PixelARGB colour, int repaint) {
  // The mask holds coverage without colour, so it stays valid.
  m_colour = (m_colour & 0xFF000000u) | (colour & 0x00FFFFFFu);
  RepaintWidget(repaint);
  return kResultSuccess;
}

int CWidgetEffectCutout::SetRadius(float radius, int repaint) {
  m_radius = radius;
  return ApplyToWidget(repaint);
}

int CWidgetEffectCutout::SetOffset(tCPoint offset, int repaint) {
  m_offset = offset;
  // Before the first build there is no shape and this succeeds at once; the stored offset then
  // counts in that build. On failure the new offset stays stored but nothing is repainted.
  if (const int result = BuildMask()) return result;
  RepaintWidget(repaint);
  return kResultSuccess;
}
