/*
 * Paints a colour ramp over a widget through a pixel blend function. BuildFromImage renders the
 * ramp into m_rendered, weighted by the image's alpha, while Update drops that image. Draw takes
 * the presence of m_rendered as the sign to blend stored pixels, and otherwise computes the ramp
 * colours as it paints. Update or BuildFromImage has to set the effect rectangle first, because
 * Draw lays the ramp out over its size.
 */
#include "framework/widgets/WidgetEffectGradient.h"

#include <algorithm>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/widgets/EffectGeometry.h"
#include "framework/widgets/GradientLayout.h"
#include "framework/widgets/Widget.h"

namespace {

// The start of a linear ramp rounds differently when painted directly and
// when rendered for an image.
constexpr int32_t kDrawBias = 0x7FF8000;
constexpr int32_t kRenderBias = 0x7FF7001;

// The colour with its alpha scaled by a1 / 256.
PixelARGB ScaleAlpha(PixelARGB colour, uint32_t a1) {
  // Shifted down by 8, the alpha sits in bits 16..23, so a factor of up to 256 cannot overflow 32
  // bits and the product's top byte is the scaled alpha. 0xFF000000 with a1 = 129 gives 255 * 129
  // / 256 = 128; a1 = 256 changes nothing.
  return (colour & 0x00FFFFFFu) | (((colour >> 8) * a1) & 0xFF000000u);
}

}  // namespace

CWidgetEffectGradient::CWidgetEffectGradient() = default;
CWidgetEffectGradient::~CWidgetEffectGradient() = default;

// With no rendered image left, Draw computes the ramp itself. A widget that yields no frame keeps
// the earlier rectangle, and that counts as success.
int CWidgetEffectGradient::Update() {
  m_rendered.reset();
  tCRect frame;
  if (EffectFrame(GetWidget(), &frame)) SetRect(frame);
  return kResultSuccess;
}

int CWidgetEffectGradient::BuildFromImage(CImageBase* image) {
  if (EffectUsesFrame(GetWidget(), image)) return Update();
  tCRect frame;
  if (!EffectFrame(GetWidget(), &frame)) return kResultSuccess;
  SetRect(frame);
  if (!m_rendered) m_rendered = std::make_unique<CImage>();
  if (const int result = SizeScratchImage(*m_rendered, frame.right, frame.bottom)) return result;
  const GradientLayout layout(m_kind, m_angle, m_centreX, m_centreY, frame.right, frame.bottom, kRenderBias);
  if (!layout.Paints()) return kResultSuccess;
  CImNav shape(image);
  CImNav rendered(m_rendered.get());
  if (!shape.IsValid() || !rendered.IsValid()) return kResultOutOfMemory;
  const uint32_t* table = m_gradient.GetTable();
  // An image smaller than the frame weights only the part it covers; a larger one is cut at the
  // frame.
  const int width = std::min(frame.right, shape.GetWidth());
  const int height = std::min(frame.bottom, shape.GetHeight());
  for (int y = 0; y < height; ++y) {
    const PixelARGB* alphas = shape.GetRow(y);
    PixelARGB* out = rendered.GetRow(y);
    // Alpha + 1 turns 0..255 into a factor of 1..256: 255 keeps the ramp's alpha, and 0 brings it
    // to 0, since 255 * 1 / 256 rounds down.
    for (int x = 0; x < width; ++x)
      out[x] = ScaleAlpha(layout.ColourAt(m_gradient, table, x, y), (alphas[x] >> 24) + 1);
  }
  return kResultSuccess;
}

int CWidgetEffectGradient::Draw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0) return kResultSuccess;
  const PixelBlendFunction blend = GetPixelBlendFunction(static_cast<PixelBlendMode>(m_blendMode));
  const tCRect& area = GetRect();
  const GradientLayout layout(m_kind, m_angle, m_centreX, m_centreY, area.right - area.left,
                              area.bottom - area.top, kDrawBias);
  if (!blend || !layout.Paints()) return kResultSuccess;
  CImNav nav(target, &rect);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const tCPoint origin = target->GetOrigin();
  // Position of the first painted pixel relative to the widget, so that a partial repaint
  // continues the ramp where it belongs.
  const int left = nav.GetRect().left - origin.x;
  const int top = nav.GetRect().top - origin.y;
  const uint32_t a1 = static_cast<uint32_t>(opacity) + 1;
  if (m_rendered) {
    // The rendered image covers the widget's frame and nothing before it.
    if (left < 0 || top < 0) return kResultSuccess;
    CImNav rendered(m_rendered.get());
    if (!rendered.IsValid()) return kResultOutOfMemory;
    const int width = std::min(nav.GetWidth(), rendered.GetWidth() - left);
    for (int y = 0; y < nav.GetHeight() && top + y < rendered.GetHeight(); ++y) {
      const PixelARGB* source = rendered.GetRow(top + y) + left;
      PixelARGB* pixels = nav.GetRow(y);
      for (int x = 0; x < width; ++x) pixels[x] = blend(ScaleAlpha(source[x], a1), pixels[x]);
    }
    return kResultSuccess;
  }
  const uint32_t* table = m_gradient.GetTable();
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* pixels = nav.GetRow(y);
    if (layout.IsRowwise()) {
      // One colour serves the whole row here, so the layout is asked once, at column 0.
      const PixelARGB source = ScaleAlpha(layout.ColourAt(m_gradient, table, 0, top + y), a1);
      for (int x = 0; x < nav.GetWidth(); ++x) pixels[x] = blend(source, pixels[x]);
      continue;
    }
    for (int x = 0; x < nav.GetWidth(); ++x)
      pixels[x] = blend(ScaleAlpha(layout.ColourAt(m_gradient, table, left + x, top + y), a1), pixels[x]);
  }
  return kResultSuccess;
}

int CWidgetEffectGradient::SetAngle(float turns, int repaint) {
  m_angle = turns;
  return ApplyToWidget(repaint);
}

int CWidgetEffectGradient::SetKind(int kind, int repaint) {
  m_kind = kind;
  return ApplyToWidget(repaint);
}

int CWidgetEffectGradient::SetCentreX(float x, int repaint) {
  m_centreX = x;
  return ApplyToWidget(repaint);
}

int CWidgetEffectGradient::SetCentreY(float y, int repaint) {
  m_centreY = y;
  return ApplyToWidget(repaint);
}

// The mode is not checked here: one without a blend function makes Draw succeed without painting.
int CWidgetEffectGradient::SetBlendMode(int mode, int repaint) {
  m_blendMode = mode;
  return ApplyToWidget(repaint);
}
