// The transform overlay's frame over the view: each edge a lit tube in the
// frame colour, the handle pictures turned with the frame, and then the
// canvas highlight.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/RotatedDrawing.h"
#include "paint/light/PaintLight.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

// Half the width of the drawn edge, in window pixels.
constexpr float kTubeReach = 2.25f;
// How far beyond the drawn area an edge is followed before it is cut: far
// enough that the cut never shows, near enough that every coordinate fits
// an int however far off a handle lies.
constexpr float kCutMargin = 16.0f;
// FrameTurns and the tables in Draw count in whole turns; this factor makes radians of them, so
// 0.25 becomes pi / 2.
constexpr double kTurn = 2.0 * std::numbers::pi;

int Nearest(float v) { return static_cast<int>(std::nearbyint(v)); }

// The values are unsigned, so each direction subtracts the smaller from the larger; a single
// formula would wrap. A weight of 256 lands exactly on the target: from 10 to 20 it adds (10 * 256
// + 127) >> 8 = 10.
uint32_t Lerp(uint32_t from, uint32_t to, uint32_t weight) {
  return from <= to ? from + (((to - from) * weight + 127) >> 8)
                    : from - (((from - to) * weight + 127) >> 8);
}

// The colour moved toward another by an 8-bit amount; the alpha byte stays.
PixelARGB Toward(PixelARGB pixel, PixelARGB colour, uint32_t amount) {
  if (((pixel ^ colour) & 0xFFFFFFu) == 0) return pixel;
  // Stretches 0..255 to 0..256 without a division: 127 stays 127, 128 becomes 129 and 255 becomes
  // 256, so a full amount replaces the colour completely. The largest product still fits 32 bits.
  const uint32_t weight = (amount * 4227199u) >> 22;
  PixelARGB out = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= Lerp((pixel >> shift) & 0xFF, (colour >> shift) & 0xFF, weight) << shift;
  return out;
}

// The view's lights, or the default light of the paint without a renderer.
const tCArray<SRenderLight>& TubeLights(const CStrokeCanvas& canvas) {
  if (const tCArray<SRenderLight>* lights = canvas.GetPaintLights()) return *lights;
  static const tCArray<SRenderLight> fallback = [] {
    tCArray<SRenderLight> made;
    made.Add(SRenderLight());
    return made;
  }();
  return fallback;
}

// Cuts the segment a..b to the rectangle: false when nothing of it is
// inside.
bool CutToRect(tCPointF* a, tCPointF* b, const tCRectF& r) {
  // The part kept is a + t * (b - a) for t from t0 to t1, and each side can only narrow that
  // range. With a.x = -100, b.x = 300 and the left side at -16, t is -84 / -400 = 0.21, which
  // moves a.x to -16.
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = static_cast<double>(b->x) - a->x;
  const double dy = static_cast<double>(b->y) - a->y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a->x - static_cast<double>(r.left), r.right - static_cast<double>(a->x),
                       a->y - static_cast<double>(r.top), r.bottom - static_cast<double>(a->y)};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to this side never crosses it: a negative q puts it wholly outside,
    // otherwise the side sets no limit.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p means the segment enters across this side, which raises the start; a positive
    // one means it leaves there, which lowers the end.
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const tCPointF from = *a;
  *a = {static_cast<float>(from.x + t0 * dx), static_cast<float>(from.y + t0 * dy)};
  *b = {static_cast<float>(from.x + t1 * dx), static_cast<float>(from.y + t1 * dy)};
  return true;
}

}  // namespace

int CXFormOverlayManager::Draw(const tCRect& rect, CImage* target) {
  if (!m_canvas || !m_widget || !target) return 0;
  // The target's pixels are the window's; the rectangle is the widget's.
  const tCPoint origin = target->GetOrigin();
  const tCRect clip(rect.left + origin.x, rect.top + origin.y, rect.right + origin.x,
                    rect.bottom + origin.y);
  // Notify sets m_changing when a change begins, so the frame stays away until the drag ends or
  // OnTick finds the changes have gone quiet.
  if (IsActive() && !m_changing && m_handlesValid) {
    const tCPointF* points = m_handlePoints;
    for (int i = 0; i < 4; ++i) DrawEdge(clip, target, points[i], points[(i + 1) % 4]);
    const float g = FrameTurns();
    if (m_cornerImage) {
      // One picture serves all four corners, each a quarter turn on from the one before; at g = 0
      // the corner at right and bottom shows it unturned.
      static constexpr float kCornerTurns[4] = {0.5f, 0.75f, 0.0f, 0.25f};
      for (int i = 0; i < 4; ++i)
        DrawImageRotated(target, m_cornerImage, static_cast<float>(-(g + kCornerTurns[i]) * kTurn),
                         points[i], clip, 0);
    }
    if (m_sideImage && (m_current.flags & XFormRecord::kMayStretch)) {
      static constexpr float kSideTurns[4] = {0.75f, 0.0f, 0.25f, 0.5f};
      for (int i = 0; i < 4; ++i) {
        const tCPointF mid = points[i] + (points[(i + 1) % 4] - points[i]) / 2.0f;
        DrawImageRotated(target, m_sideImage, static_cast<float>(-(g + kSideTurns[i]) * kTurn), mid,
                         clip, 0);
      }
    }
  }
  return m_highlights.Draw(rect, target);
}

// The edge is cut near the clip and then painted row by row. Each row gets a span of columns, and
// a pixel's distance from the centre line gives both its coverage and the surface normal for the
// lighting.
void CXFormOverlayManager::DrawEdge(const tCRect& clip, CImage* target, tCPointF a,
                                    tCPointF b) const {
  if (!m_canvas || !target || RectIsEmptyOrInverted(clip)) return;
  const float w = kTubeReach;
  // A handle far off the view would overflow the box's integers.
  const tCRectF reach(
      static_cast<float>(clip.left) - kCutMargin, static_cast<float>(clip.top) - kCutMargin,
      static_cast<float>(clip.right) + kCutMargin, static_cast<float>(clip.bottom) + kCutMargin);
  // Cutting cannot mend an infinite or NaN coordinate, and converting one to int is undefined.
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
    return;
  if (!CutToRect(&a, &b, reach)) return;
  // With p as the upper end, d.y and sigma are never negative, and the row test for steep edges
  // can take p as the first row and q as the last.
  tCPointF p = a.y <= b.y ? a : b;
  tCPointF q = a.y <= b.y ? b : a;
  tCRect box(static_cast<int>(std::min(p.x, q.x) - w), static_cast<int>(std::min(p.y, q.y) - w),
             Nearest(std::max(p.x, q.x) + w + 0.5f), Nearest(std::max(p.y, q.y) + w + 0.5f));
  box = {std::max(box.left, clip.left), std::max(box.top, clip.top),
         std::min(box.right, clip.right), std::min(box.bottom, clip.bottom)};
  if (box.right <= box.left || box.bottom <= box.top) return;
  const tCPoint origin = target->GetOrigin();
  const tCRect local(box.left - origin.x, box.top - origin.y, box.right - origin.x,
                     box.bottom - origin.y);
  CImNav pixels(target, &local);
  if (!pixels.IsValid()) return;
  // The navigator may have cut the box to the image.
  const int left = pixels.GetRect().left;
  const int top = pixels.GetRect().top;
  const int width = pixels.GetWidth();
  const int height = pixels.GetHeight();
  const tCPointF d = q - p;
  const float length = std::hypot(d.x, d.y);
  // An edge cut down to a single point has no direction to divide by; the negated test also
  // returns on NaN.
  if (!(length > 0.0f)) return;
  const tCPointF u = d / length;
  const float sigma = d.y / length;
  // Sloping edges divide by d.y, so a level one needs its own spans and distances.
  const bool horizontal = d.y < 1e-10f;
  const uint32_t handleAlpha = m_handleColour >> 24;
  const PixelARGB frame = m_handleColour | 0xFF000000u;
  const tCArray<SRenderLight>& lights = TubeLights(*m_canvas);
  for (int row = 0; row < height; ++row) {
    int first = 0;
    int end = 0;
    float xc = 0.0f;
    if (horizontal) {
      first = std::max(static_cast<int>(std::min(p.x, q.x)) - left, 0);
      end = std::min(static_cast<int>(std::max(p.x, q.x)) - left + 1, width);
    } else {
      xc = (d.x / d.y) * (static_cast<float>(row + top) - p.y) + p.x - static_cast<float>(left);
      // Measured along a row, the tube widens as the edge flattens: at 45 degrees sigma is about
      // 0.707 and h about 3.18 columns.
      const float h = w / sigma;
      first = std::max(0, static_cast<int>(xc - h));
      end = std::min(Nearest(h + xc + 1.5f), width);
      // The wide spans of a flat edge would run past its ends, so the columns of the end points
      // bound them; a steep edge is bounded by rows instead.
      if (std::fabs(d.x) > std::fabs(d.y)) {
        first = std::max(first, Nearest(std::min(p.x, q.x) - static_cast<float>(left)));
        end = std::min(end, Nearest(std::max(p.x, q.x) - static_cast<float>(left) + 1.0f));
      } else if (row < Nearest(p.y - static_cast<float>(top)) ||
                 row > Nearest(q.y - static_cast<float>(top))) {
        continue;
      }
    }
    PixelARGB* pixelRow = pixels.GetRow(row);
    for (int column = first; column < end; ++column) {
      const float s = horizontal ? static_cast<float>(row) - (q.y - static_cast<float>(top))
                                 : (static_cast<float>(column) - xc) * sigma;
      // A solid core with a soft rim one pixel wide: at m_shownAlpha 255 the coverage is 255 up to
      // 1.25 pixels from the centre line, 128 at 1.75 and 0 from 2.25 on.
      const int coverage =
          std::clamp(Nearest(static_cast<float>(m_shownAlpha) * (w - std::fabs(s))), 0, 255);
      if (coverage == 0) continue;
      // The angle runs from -pi/2 to pi/2 across the tube, so the normal points along negative z
      // at the centre and sideways at the rim, like half a cylinder.
      float phi = s * static_cast<float>(std::numbers::pi / 2.0) / w;
      if (phi < 0.0f) phi += static_cast<float>(kTurn);
      const float sine = std::sin(phi);
      const SVec3 normal = horizontal ? SVec3{0.0f, sine * std::fabs(s) / w, -std::cos(phi)}
                                      : SVec3{sine * u.y, -sine * u.x, -std::cos(phi)};
      PixelARGB& pixel = pixelRow[column];
      const PixelARGB tinted = Toward(pixel, frame, handleAlpha) | 0xFF000000u;
      const PixelARGB shaded = ApplyPaintLighting(lights, normal, tinted, nullptr, 0, 0, nullptr);
      pixel = Toward(pixel, shaded, static_cast<uint32_t>(coverage));
    }
  }
}
