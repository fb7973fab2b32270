// Drawing the outline, the marquee and the lasso into the window image as
// an embossed bead: the painting underneath lightened toward a pale
// blue-white and lit as if a rounded bead of glass lay on it.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/app/AppBase.h"
#include "framework/base/FloatRounding.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/SineTable.h"
#include "ui/kit/CursorManager.h"
#include "ui/kit/OutlineRings.h"

namespace {

// Shades the outline pixel by pixel into the image, inside the region being drawn. DrawOutline
// decides from the cursor style, the Shift key and the shape whether to draw, and hands over to a
// method for rings or for straight segments. Those clip a box, work out each pixel's signed
// distance from the centre line and the direction across it, and pass both to Shade, which tints,
// lights and blends the pixel. The members outline, corners and lighting are shared: the quad, the
// spray box and the straight beads read the corners that the Invalidate methods fill, and
// TakeLighting has to succeed before Shade runs.
constexpr float kPi = outline_rings::kPi;
// Half the bead's width in pixels, measured from its centre line. Coverage, the ring tests and the
// boxes depend on it, and the invalidated areas have to stay wider than this.
constexpr float kHalfWidth = 2.25f;
// Red, green and blue, the order in which Tinted walks the shifts 16, 8 and 0.
constexpr uint32_t kTint[3] = {240, 240, 255};
constexpr uint32_t kTintShare = 129;

// c moved toward g by share/256, rounded.
uint32_t Toward(uint32_t c, uint32_t g, uint32_t share) {
  // Two branches keep the unsigned difference from wrapping. With share 129, 100 moved toward 240
  // gives 100 + (140 * 129 + 127) / 256 = 171, and 255 moved toward 240 gives 247.
  return g >= c ? c + ((g - c) * share + 127) / 256 : c - ((c - g) * share + 127) / 256;
}

PixelARGB Tinted(PixelARGB p) {
  PixelARGB out = p & 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    const int shift = 16 - 8 * i;
    out |= Toward((p >> shift) & 0xFFu, kTint[i], kTintShare) << shift;
  }
  return out;
}

// Full up to 1.25 pixels from the centre line, then fading to 0 at 2.25, which smooths both edges:
// a distance of 1.75 gives 127.5, rounded to 128. Beyond the bead the value is negative and is
// clamped to 0.
int Coverage(float e) {
  const float a = std::nearbyint(std::min(255.0f, (kHalfWidth - std::fabs(e)) * 255.0f));
  return std::clamp(static_cast<int>(a), 0, 255);
}

// The box of a shape, left and top truncated, right and bottom rounded
// after adding a half, met with the region being drawn.
tCRect ShapeBox(float left, float top, float right, float bottom, const tCRect& rect) {
  // Right and bottom are exclusive: a right edge of 10.2 becomes 11, so pixel 10 is still inside.
  const tCRect box(TruncateToInt(left), TruncateToInt(top), RoundHalfEvenToInt(right + 0.5f),
                   RoundHalfEvenToInt(bottom + 0.5f));
  return IntersectRects(box, rect);
}

}  // namespace

// Shade uses lighting without testing it, so each method that leads there calls this first and
// gives up on false.
bool CTN2CursorManager::TakeLighting() {
  lighting = canvas ? canvas->GetRenderer() : nullptr;
  return lighting != nullptr;
}

// Treats the bead's cross-section as a half circle: e from -2.25 to 2.25 becomes an angle from -90
// to 90 degrees. At e = 0 the normal is (0, 0, -1); at e = 1.125 it leans 45 degrees along (nx,
// ny). The pixel's alpha survives a partial blend.
void CTN2CursorManager::Shade(PixelARGB* pixel, float e, float nx, float ny, int coverage) {
  if (coverage <= 0) return;
  const PixelARGB p = *pixel;
  const PixelARGB tinted = Tinted(p);
  const SSineCosine slope = TableSineCosine(e * (kPi / 2.0f) / kHalfWidth);
  const SVec3 normal{slope.sine * nx, slope.sine * ny, -slope.cosine};
  const PixelARGB lit = lighting->ApplyPaintLighting(normal, tinted, nullptr, 255, 0, nullptr);
  if (coverage >= 255) {
    *pixel = lit;
    return;
  }
  if ((lit & 0xFFFFFFu) == (p & 0xFFFFFFu)) return;
  // Stretches coverage to the 256ths that Toward expects: 1 stays 1, 128 becomes 129 and 254
  // becomes 255. Full coverage has returned above with the lit pixel itself.
  const uint32_t f = (static_cast<uint32_t>(coverage) * 0x40807Fu) >> 22;
  PixelARGB out = p & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= Toward((p >> shift) & 0xFFu, (lit >> shift) & 0xFFu, f) << shift;
  *pixel = out;
}

// The answer is success even when nothing is drawn; outlineDrawn tells the difference. It is
// cleared first and set only after a shape that leaves the switch by break, so the lasso returns
// without setting it here.
int CTN2CursorManager::DrawOutline(const tCRect& rect, CImage* image) {
  outlineDrawn = 0;
  if (!canvas || canvas->GetViewDragActive() || !image || !TakeLighting()) return kResultSuccess;
  CAppBase* app = GetApp();
  const int shift = app ? app->IsShiftDown() : 0;
  const int32_t shape = outline.shape;
  const bool selectionShape =
      shape == outline_shape::kEllipseMarquee || shape == outline_shape::kLasso;
  // The precise cursor replaces the tool outlines unless Shift is held; the ellipse marquee and
  // the lasso are drawn regardless.
  if (cursorStyle == kPreciseStyle && !shift && !selectionShape) return kResultSuccess;
  if (shape <= 0 || outline.suspended) return kResultSuccess;
  switch (shape) {
    case tool_id::kOilBrush:
    case outline_shape::kEllipseMarquee:
      if (outline.variant == -1)
        DrawEllipseOutline(rect, image);
      else
        DrawQuadOutline(rect, image);
      break;
    case tool_id::kCrayon:
    case tool_id::kChalk:
    case tool_id::kPen:
    case tool_id::kEraser:
    case tool_id::kTube:
    case tool_id::kWaterColour:
    case tool_id::kInkPen:
    case tool_id::kGloopPen:
    case tool_id::kStickerSpray:
    case tool_id::kSelection:
      DrawCircleOutline(rect, image);
      break;
    case tool_id::kPaletteKnife:
      // With the pen up the circle shows, joined by the blade when the variant is -1. With the pen
      // down, variant 1 shows the circle alone and -1 the blade alone.
      if (!outline.penDown || outline.variant == 1) DrawCircleOutline(rect, image);
      if (outline.variant == -1)
        DrawBeadSegment(rect, image, corners[0].x, corners[0].y, corners[1].x, corners[1].y);
      break;
    case tool_id::kGlitter:
    case tool_id::kAirbrush:
      DrawSprayOutline(rect, image);
      break;
    case tool_id::kRoller:
      if (outline.penDown) {
        DrawQuadOutline(rect, image);
      } else {
        DrawCircleOutline(rect, image);
        DrawBeadSegment(rect, image, corners[0].x, corners[0].y, corners[1].x, corners[1].y);
      }
      break;
    case outline_shape::kLasso:
      DrawLasso(rect, image);
      return kResultSuccess;
    default:
      return kResultSuccess;
  }
  outlineDrawn = 1;
  return kResultSuccess;
}

// Tests each pixel of the box by its offset from the centre. OnRing fills e, nx and ny for a hit,
// so they are read only after it answers true.
template <class Ring>
void CTN2CursorManager::DrawRing(const Ring& ring, float cx, float cy, const tCRect& box,
                                 CImage* image) {
  if (RectIsEmptyOrInverted(box)) return;
  CImNav nav(image, &box);
  if (!nav.IsValid()) return;
  for (int j = 0; j < nav.GetHeight(); ++j) {
    PixelARGB* row = nav.GetRow(j);
    const float dy = static_cast<float>(box.top + j) - cy;
    for (int i = 0; i < nav.GetWidth(); ++i) {
      float e, nx, ny;
      if (!ring.OnRing(static_cast<float>(box.left + i) - cx, dy, &e, &nx, &ny)) continue;
      Shade(&row[i], e, nx, ny, Coverage(e));
    }
  }
}

void CTN2CursorManager::DrawEllipseOutline(const tCRect& rect, CImage* image) {
  if (!TakeLighting()) return;
  const float cx = outline.sample.x;
  const float cy = outline.sample.y;
  const float a = outline.radius * 0.9f;
  const float b = outline.radius2 * 0.9f;
  // The half-axis a is taken for all four sides, so the box holds the ellipse at any angle as long
  // as a is the longer one.
  const float reach = a + kHalfWidth;
  const tCRect box = ShapeBox(cx - reach, cy - reach, cx + reach, cy + reach, rect);
  DrawRing(outline_rings::SEllipseRing(a, b, outline.angle, kHalfWidth), cx, cy, box, image);
}

void CTN2CursorManager::DrawCircleOutline(const tCRect& rect, CImage* image) {
  if (!TakeLighting()) return;
  // These two shapes are drawn at their full radius, others at nine tenths: a radius of 50 gives
  // 45. InvalidateCircle makes the same choice, and the two must agree.
  const bool full = outline.shape == tool_id::kPaletteKnife || outline.shape == tool_id::kRoller;
  const float r = full ? outline.radius : outline.radius * 0.9f;
  const float cx = outline.sample.x;
  const float cy = outline.sample.y;
  const float reach = r + kHalfWidth;
  const tCRect box = ShapeBox(cx - reach, cy - reach, cx + reach, cy + reach, rect);
  DrawRing(outline_rings::SCircleRing{r, kHalfWidth}, cx, cy, box, image);
}

void CTN2CursorManager::DrawSprayOutline(const tCRect& rect, CImage* image) {
  if (!TakeLighting()) return;
  float left = corners[0].x, top = corners[0].y, right = corners[0].x, bottom = corners[0].y;
  for (const tCPointF& c : corners) {
    left = std::min(left, c.x);
    top = std::min(top, c.y);
    right = std::max(right, c.x);
    bottom = std::max(bottom, c.y);
  }
  const tCRect box = ShapeBox(left, top, right, bottom, rect);
  const outline_rings::SSprayRing ring{outline.radius * 0.9f, outline.sample.tilt, outline.angle,
                                       kHalfWidth};
  DrawRing(ring, outline.sample.x, outline.sample.y, box, image);
}

void CTN2CursorManager::DrawQuadOutline(const tCRect& rect, CImage* image) {
  for (int i = 0; i < 4; ++i) {
    const tCPointF& from = corners[i];
    const tCPointF& to = corners[(i + 1) % 4];
    DrawBeadSegment(rect, image, from.x, from.y, to.x, to.y);
  }
}

void CTN2CursorManager::DrawBeadSegment(const tCRect& rect, CImage* image, float x0, float y0,
                                        float x1, float y1) {
  if (!TakeLighting()) return;
  // Ordering the ends from top to bottom makes dy zero or positive, which the horizontal test and
  // the divisions by dy below rely on.
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const float minX = std::min(x0, x1);
  const float maxX = std::max(x0, x1);
  const tCRect box =
      IntersectRects(tCRect(TruncateToInt(minX - kHalfWidth), TruncateToInt(y0 - kHalfWidth),
                            RoundHalfEvenToInt(maxX + 2.75f), RoundHalfEvenToInt(y1 + 2.75f)),
                     rect);
  if (RectIsEmptyOrInverted(box)) return;
  CImNav nav(image, &box);
  if (!nav.IsValid()) return;
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0f)) return;
  // The unit vector across the segment. For dx = 3 and dy = 4 the length is 5 and the vector is
  // (0.8, -0.6); a pixel 2 to the right of the line then has e = 2 * 4 / 5 = 1.6.
  const float nx = dy / length;
  const float ny = -dx / length;
  for (int j = 0; j < nav.GetHeight(); ++j) {
    const int y = box.top + j;
    PixelARGB* row = nav.GetRow(j);
    if (dy < 1e-10f) {
      // Horizontal: the bead's normal turns only across the rows.
      const float e = static_cast<float>(y) - y0;
      const int from = std::max(box.left, TruncateToInt(minX));
      const int to = std::min(box.right, TruncateToInt(maxX) + 1);
      for (int x = from; x < to; ++x)
        Shade(&row[x - box.left], e, 0.0f, std::fabs(e) / kHalfWidth, Coverage(e));
      continue;
    }
    // A steep segment is cut at its end rows, a shallow one at its end columns; one at exactly 45
    // degrees counts as steep.
    const bool steep = std::fabs(dy) >= std::fabs(dx);
    if (steep && (y < RoundHalfEvenToInt(y0) || y > RoundHalfEvenToInt(y1))) continue;
    const float xl = (static_cast<float>(y) - y0) * dx / dy + x0;
    // The distance along the row at which e reaches the half-width: 2.25 * 5 / 4 = 2.8125 for the
    // 3, 4, 5 segment. Pixels taken in beyond it have no coverage and stay as they are.
    const float h = kHalfWidth * length / dy;
    int from = std::max(box.left, TruncateToInt(xl - h));
    int to = std::min(box.right, RoundHalfEvenToInt(xl + h + 1.5f));
    if (!steep) {
      // The ends are cut square.
      from = std::max(from, RoundHalfEvenToInt(minX));
      to = std::min(to, RoundHalfEvenToInt(maxX + 1.0f));
    }
    for (int x = from; x < to; ++x) {
      const float e = (static_cast<float>(x) - xl) * dy / length;
      Shade(&row[x - box.left], e, nx, ny, Coverage(e));
    }
  }
}
