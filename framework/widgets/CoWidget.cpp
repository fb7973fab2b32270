/*
 * Paints a widget's area with one ARGB colour and answers hit tests for it. The setters store
 * colour and blend mode and invalidate only on a real change; OnDraw later turns the stored values
 * and the opacity into one paint value and applies it to the pixels.
 */
#include "framework/widgets/CoWidget.h"

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/PlotPixel.h"
#include "framework/widgets/WidgetDataBlock.h"

int CCoWidget::SetColour(uint32_t colour, int present) {
  if (colour != m_colour) {
    m_colour = colour;
    Invalidate(0);
  }
  if (present) Present();
  return kResultSuccess;
}

int CCoWidget::SetBlendMode(int mode, int present) {
  if (mode < 0 || mode > kBlendModeMax) return kResultBadParameter;
  if (mode != m_blendMode) {
    m_blendMode = mode;
    Invalidate(0);
  }
  if (present) Present();
  return kResultSuccess;
}

int CCoWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  // Comes before the opaque check, so at opacity 0 even an opaque widget draws nothing.
  if (opacity == 0) return kResultSuccess;
  CImNav nav(target, &rect);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const uint32_t alpha =
      IsOpaque() ? 255u : ScaleColourAlpha(m_colour, static_cast<uint32_t>(opacity));
  const PixelARGB paint = alpha << 24 | (m_colour & 0x00FFFFFFu);
  // A solid colour in mode 0 simply replaces what is there, so the pixels need not be read and
  // blended one by one.
  if (m_blendMode == 0 && alpha == 255) {
    nav.Fill(paint);
    return kResultSuccess;
  }
  const PixelBlendFunction blend =
      m_blendMode ? GetPixelBlendFunction(static_cast<PixelBlendMode>(m_blendMode)) : nullptr;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < nav.GetWidth(); ++x) {
      if (blend) {
        row[x] = blend(paint, row[x]);
      } else {
        CurrentPlotPixel(&row[x], paint);
      }
    }
  }
  return kResultSuccess;
}

int CCoWidget::HitTest(tCPoint) {
  // With a threshold of 1, opacity 0 misses and 1 hits; a threshold of 0 hits at any opacity.
  // Compared as unsigned, a negative threshold becomes very large.
  return static_cast<unsigned>(GetOpacity()) >= static_cast<unsigned>(IsHitTestable());
}

int CCoWidget::BuildHitMask(CImage8* mask) {
  if (!mask || !mask->HasPixels() || mask->IsCompressed()) return kResultSuccess;
  const tCRect area = IntersectRects({0, 0, GetWidth(), GetHeight()}, mask->GetBounds());
  if (RectIsEmptyOrInverted(area)) return kResultSuccess;
  CImNav8 nav(mask, &area);
  if (!nav.IsValid()) return kResultOutOfMemory;
  // The mask ignores the widget's opacity: a colour of 0x80FF0000 fills it with 128.
  nav.Fill(IsOpaque() ? 255 : static_cast<int>(m_colour >> 24));
  return kResultSuccess;
}

CCoWidget* CCoWidget::CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory) {
  return CreateLoadedWidget<CCoWidget>(id, file, directory);
}

CCoWidget* CCoWidget::CreateFromResourceName(const tCString& name, tCStream* file,
                                             tCResourceDirectory* directory) {
  return CreateLoadedWidget<CCoWidget>(name, file, directory);
}
