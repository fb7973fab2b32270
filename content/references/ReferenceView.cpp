// Where a reference window's view puts the picture: the frame, the part of
// the source drawn, the way from a pointer to the picture under it, and
// the bounds that drags and gestures keep.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/references/ReferenceWindow.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/RotaterWidget.h"
#include "ui/kit/CursorCodes.h"

namespace {

int Round(float value) { return static_cast<int>(std::lround(value)); }

// A frame margin: 1/30 of the side.
int Margin(int side) { return Round(side * 10.0f / 300.0f); }

constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
// What one wheel notch adds to the zoom: as a drag of ten pixels.
constexpr float kZoomPerNotch = 10.0f;

}  // namespace

CTN2Reference::SViewGeometry CTN2Reference::ViewGeometry(tCPoint display, tCPoint source,
                                                         float zoom, tCPointF pan) {
  SViewGeometry view;
  const int mx = Margin(display.x);
  const int my = Margin(display.y);
  view.inset = tCRect(mx, my, display.x - mx, display.y - my);
  const tCRect& inset = view.inset;
  const int sw = std::max(1, source.x);
  const int sh = std::max(1, source.y);
  // The inset's right and bottom edges over the source, not its size.
  view.scale = {static_cast<float>(inset.right) / sw * zoom,
                static_cast<float>(inset.bottom) / sh * zoom};
  const float ex = ((inset.right - inset.left) / 3) / view.scale.x;
  const float ey = ((inset.bottom - inset.top) / 3) / view.scale.y;
  view.drawnPan = {std::min(std::max(pan.x, -ex), sw - 2.0f * ex),
                   std::min(std::max(pan.y, -ey), sh - 2.0f * ey)};
  tCRect from(0, 0, Round(sw / zoom), Round(sh / zoom));
  from = from + tCPoint(Round(view.drawnPan.x), Round(view.drawnPan.y));
  tCRect to = inset;
  if (from.top < 0) {
    to.top += Round(-from.top * view.scale.y);
    from.top = 0;
  }
  if (from.left < 0) {
    to.left += Round(-from.left * view.scale.x);
    from.left = 0;
  }
  if (from.bottom > sh) {
    to.bottom -= Round((from.bottom - sh) * view.scale.y);
    from.bottom = sh;
  }
  if (from.right > sw) {
    to.right -= Round((from.right - sw) * view.scale.x);
    from.right = sw;
  }
  view.from = from;
  view.to = to;
  return view;
}

bool CTN2Reference::WidgetToDisplay(tCPointF point, tCPointF& display) const {
  CImage* shown = GetDisplayImage();
  const CImage* turned = m_imageWidget ? m_imageWidget->GetImage() : nullptr;
  if (!shown || !turned || shown->GetWidth() < 1) return false;
  // As the picture widget turns it: the display picture's width spans the
  // widget's width times its scale, about both centres.
  const float s =
      static_cast<float>(turned->GetWidth()) / shown->GetWidth() * m_imageWidget->GetScale();
  if (!(s > 0.0f) || !std::isfinite(s)) return false;
  const float c = std::cos(-m_imageWidget->GetAngle());
  const float sn = std::sin(-m_imageWidget->GetAngle());
  const float dx = (point.x - turned->GetWidth() / 2.0f) / s;
  const float dy = (point.y - turned->GetHeight() / 2.0f) / s;
  display = {shown->GetWidth() / 2.0f + dx * c - dy * sn,
             shown->GetHeight() / 2.0f + dy * c + dx * sn};
  return std::isfinite(display.x) && std::isfinite(display.y);
}

bool CTN2Reference::WidgetToSource(tCPointF point, tCPointF& source) const {
  CImage* shown = GetDisplayImage();
  tCPointF display;
  if (!m_sourceImage || !WidgetToDisplay(point, display)) return false;
  const SViewGeometry view = ViewGeometry({shown->GetWidth(), shown->GetHeight()},
                                          {m_sourceImage->GetWidth(), m_sourceImage->GetHeight()},
                                          m_zoom, m_pan);
  const tCRect& to = view.to;
  const tCRect& from = view.from;
  if (to.left >= to.right || to.top >= to.bottom || display.x < to.left || display.x >= to.right ||
      display.y < to.top || display.y >= to.bottom)
    return false;
  source = {from.left + (display.x - to.left) * (from.right - from.left) / (to.right - to.left),
            from.top + (display.y - to.top) * (from.bottom - from.top) / (to.bottom - to.top)};
  return true;
}

bool CTN2Reference::SampleAt(tCPointF point, PixelARGB& colour) const {
  tCPointF source;
  tCPointF display;
  if (!WidgetToSource(point, source) || !WidgetToDisplay(point, display)) return false;
  CImage* shown = GetDisplayImage();
  const int x = static_cast<int>(std::floor(display.x));
  const int y = static_cast<int>(std::floor(display.y));
  const tCRect pixel(x, y, x + 1, y + 1);
  CImNav nav(shown, &pixel);
  if (!nav.IsValid() || nav.GetWidth() < 1 || nav.GetHeight() < 1) return false;
  colour = nav.GetRow(0)[0] | 0xFF000000u;
  return true;
}

int CTN2Reference::ZoomAbout(tCPointF point, float notches) {
  CImage* shown = GetDisplayImage();
  if (!shown || !m_sourceImage || !(notches == notches) || notches == 0.0f) return 0;
  tCPointF held;
  if (!WidgetToSource(point, held)) {
    ZoomBy(-notches * kZoomPerNotch);
    return RedrawView();
  }
  tCPointF display;
  WidgetToDisplay(point, display);
  ZoomBy(-notches * kZoomPerNotch);
  // The drawn part snaps to whole source pixels: a few rounds of putting
  // the error back bring the held point under the pointer again.
  const tCPoint sizes[] = {{shown->GetWidth(), shown->GetHeight()},
                           {m_sourceImage->GetWidth(), m_sourceImage->GetHeight()}};
  for (int round = 0; round < 3; ++round) {
    const SViewGeometry view = ViewGeometry(sizes[0], sizes[1], m_zoom, m_pan);
    const tCRect& inset = view.inset;
    // The mapping before clipping, from the pan as kept: a pan held at
    // the picture's edge then keeps no excess from these rounds.
    const float perX = std::lround(sizes[1].x / m_zoom) /
                       static_cast<float>(std::max(1, inset.right - inset.left));
    const float perY = std::lround(sizes[1].y / m_zoom) /
                       static_cast<float>(std::max(1, inset.bottom - inset.top));
    const tCPointF now(Round(m_pan.x) + (display.x - inset.left) * perX,
                       Round(m_pan.y) + (display.y - inset.top) * perY);
    m_pan = {m_pan.x + held.x - now.x, m_pan.y + held.y - now.y};
  }
  return RedrawView();
}

void CTN2Reference::SetTurn(float angle) {
  if (!m_imageWidget || !std::isfinite(angle)) return;
  float turned = std::fmod(angle, kTurn);
  if (turned < 0.0f) turned += kTurn;
  // Rounding may land a hair below zero on exactly one turn.
  if (!(turned < kTurn)) turned = 0.0f;
  m_imageWidget->SetAngle(turned);
}

bool CTN2Reference::ScaledSize(tCPoint start, double factor, int smallest, int largest,
                               tCPoint& size) {
  if (!(factor > 0.0) || !std::isfinite(factor) || start.x < 1 || start.y < 1) return false;
  // Held below any side a window could ask for before the bounds apply.
  const auto scaled = [](int side, double k) {
    return static_cast<int>(std::min(std::round(side * k), 1073741824.0));
  };
  size = {scaled(start.x, factor), scaled(start.y, factor)};
  if (size.x < smallest) size = {smallest, scaled(start.y, static_cast<double>(smallest) / start.x)};
  if (size.y < smallest) size = {scaled(start.x, static_cast<double>(smallest) / start.y), smallest};
  if (size.x > largest) size = {largest, scaled(start.y, static_cast<double>(largest) / start.x)};
  if (size.y > largest) size = {scaled(start.x, static_cast<double>(largest) / start.y), largest};
  return true;
}

CTN2Reference::Zone CTN2Reference::ZoneAt(tCPoint point, tCPoint display) {
  const int dw = display.x;
  const int dh = display.y;
  if (point.x < 0 || point.y < 0 || point.x > dw || point.y > dh) return kZoneNone;
  const int t = Margin(std::max(dw, dh));
  const bool left = point.x < t;
  const bool right = point.x > dw - t;
  const bool top = point.y < t;
  const bool bottom = point.y > dh - t;
  if (top) return left ? kZoneTopLeft : right ? kZoneTopRight : kZoneTop;
  if (bottom) return left ? kZoneBottomLeft : right ? kZoneBottomRight : kZoneBottom;
  if (left) return kZoneLeft;
  if (right) return kZoneRight;
  return kZoneInside;
}

bool CTN2Reference::IsCornerZone(Zone zone) {
  return zone == kZoneTopLeft || zone == kZoneTopRight || zone == kZoneBottomRight ||
         zone == kZoneBottomLeft;
}

int32_t CTN2Reference::CursorOfZone(Zone zone) {
  switch (zone) {
    case kZoneTopLeft:
    case kZoneBottomRight: return 32;
    case kZoneTopRight:
    case kZoneBottomLeft: return cursor_code::kResizeLast;
    case kZoneTop:
    case kZoneRight:
    case kZoneBottom:
    case kZoneLeft: return cursor_code::kRotate;
    case kZoneInside: return cursor_code::kMove;
    default: return cursor_code::kPlainPointer;
  }
}
