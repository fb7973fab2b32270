// The footprint walk on the main window: each print recoloured and turned
// along its leg, drawn into the window's image and shown at once; the
// prints stay until the window is next drawn.
#include <memory>
#include <new>

#include "app/DWKBackdrop.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WindowBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/RotatedDrawing.h"

namespace {

// Asked of the backbone: the colour the painter paints with.
constexpr uint32_t kMessagePaintColour = 0xFF000014u;

// The print in the colour, each pixel keeping its own alpha.
std::unique_ptr<CImage> Tinted(CImage& print, PixelARGB colour) {
  std::unique_ptr<CImage> tinted(new (std::nothrow) CImage(print.GetWidth(), print.GetHeight()));
  if (!tinted || !tinted->HasPixels()) return nullptr;
  const CImNav from(&print);
  CImNav to(tinted.get());
  for (int y = 0; y < print.GetHeight(); ++y) {
    const PixelARGB* source = from.GetRow(y);
    PixelARGB* target = to.GetRow(y);
    for (int x = 0; x < print.GetWidth(); ++x)
      target[x] = (source[x] & 0xFF000000u) | (colour & 0x00FFFFFFu);
  }
  return tinted;
}

}  // namespace

int CDWKBackdrop::OnTick() {
  if (m_footprints.GetState() == CFootprintWalk::kOff) return 0;
  // Ticks come only while something asks for them.
  TickDemand().RequestTick();
  CFootprintWalk::SPrint print;
  if (!m_footprints.Advance({GetWidth(), GetHeight()}, &print)) return 0;
  if (DrawFootprint(print)) StopFootprints();
  return 0;
}

void CDWKBackdrop::StopFootprints() {
  m_footprints.Stop();
  Invalidate(1);
}

int CDWKBackdrop::DrawFootprint(const CFootprintWalk::SPrint& print) {
  CImage* foot = GetImageResource(kFootprintImage, nullptr, nullptr);
  CImage* colours = GetImageResource(m_footprints.GetColourPicture(), nullptr, nullptr);
  CImage* shown = GetImage();
  if (!foot || !colours || !shown || GetWidth() <= 0 || GetHeight() <= 0)
    return kResultResourceNotFound;
  PixelARGB colour = GetBackground();
  QueryBackbone(kMessagePaintColour, this, PayloadOf(&colour));
  colour = FootprintColour(colour, *colours, print.centre, {GetWidth(), GetHeight()});
  std::unique_ptr<CImage> tinted = Tinted(*foot, colour);
  if (!tinted) return kResultOutOfMemory;
  tCRect touched;
  if (const int result =
          DrawImageTransformed(shown, tinted.get(), print.angle, 1.0f, print.centre.x / GetWidth(),
                               print.centre.y / GetHeight(), &touched))
    return result;
  if (CWindowBase* window = GetWindow();
      window && touched.right > touched.left && touched.bottom > touched.top)
    window->CopyImageRects(&touched, 1);
  return 0;
}
