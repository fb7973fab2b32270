// The window areas of the outline's shapes, kept tight so that a moving
// outline repaints little of the canvas: strips along segments, sectors
// around circles, merged row spans around ellipses and spray cones. Every
// scan is clipped to the canvas's widget first, so that a nib far larger
// than the window costs no more than the window.
#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/SineTable.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/CursorManager.h"
#include "ui/kit/OutlineRings.h"

namespace {

// Marks for repaint the parts of the canvas's widget that an outline state touches. The method for
// each shape works out its geometry from the state, and the pieces reach the widget through
// InvalidateRect: segments as strips, circles as sector boxes, ellipses and spray shapes as rows
// gathered by InvalidateRingRows. Apart from the circle's, these methods also store the turned
// corner points in corners, which the drawing code reads, so they have an effect beyond the
// repaint. Radii and ring tests match those of the drawing, with a wider margin.
constexpr float kPi = outline_rings::kPi;
// Beyond the drawn half-width of 2.25, what a shape's area takes in.
constexpr float kMargin = 3.25f;
// Rows a ring's rectangle gathers at most, and the sampling step along a
// row.
constexpr int kRowsPerRect = 20;
constexpr int kRowStep = 3;
// The most a slanted strip may drift sideways, in pixels, before a new strip starts.
constexpr float kStripMinor = 20.0f;

// With y growing downward a positive angle turns clockwise on the screen: (1, 0) turned a quarter
// becomes (0, 1), which points down.
tCPointF Turned(tCPointF p, float phi) {
  const SSineCosine sc = TableSineCosine(phi);
  return {p.x * sc.cosine - p.y * sc.sine, p.x * sc.sine + p.y * sc.cosine};
}

tCRect WidgetArea(const CWidget* widget) { return {0, 0, widget->GetWidth(), widget->GetHeight()}; }

// The rectangle of pixels whose squares meet the box of the points.
tCRect PixelsAround(float left, float top, float right, float bottom) {
  // Floor comes before the truncation so that negative edges move outward: -0.5 gives -1, where
  // truncation alone would give 0. Right and bottom are exclusive, so a right edge of 5.0 gives 6
  // and keeps pixel 5.
  return {TruncateToInt(std::floor(left)), TruncateToInt(std::floor(top)),
          TruncateToInt(std::floor(right)) + 1, TruncateToInt(std::floor(bottom)) + 1};
}

}  // namespace

// Empty and inverted rectangles are dropped here, so callers can pass on the result of a clip
// without testing it.
void CTN2CursorManager::InvalidateRect(const tCRect& rect) {
  CWidget* host = HostWidget();
  if (!host || RectIsEmptyOrInverted(rect)) return;
  host->InvalidateRectInFrame(rect, 0);
}

void CTN2CursorManager::InvalidateSegment(tCPointF a, tCPointF b) {
  CWidget* host = HostWidget();
  if (!host) return;
  const tCPointF d = b - a;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(length > 0.0f)) return;
  // The segment is cut along its longer axis, called major; the two lambdas let the same code
  // serve both directions.
  const bool majorX = std::fabs(d.x) > std::fabs(d.y);
  auto major = [&](tCPointF p) { return majorX ? p.x : p.y; };
  auto minor = [&](tCPointF p) { return majorX ? p.y : p.x; };
  if (major(a) > major(b)) std::swap(a, b);
  const float dMajor = major(b) - major(a);
  const float dMinor = minor(b) - minor(a);
  // For (0, 0) to (100, 50) the step is 20 * 100 / 50 = 40, so each strip drifts by 20. The major
  // distance is at least the minor one, which keeps the step from falling below 20 when the
  // segment slants; a level segment takes one strip, with no division by zero.
  const float step = dMinor == 0.0f
                         ? length + 6.5f
                         : std::min(std::fabs(kStripMinor * dMajor / dMinor), length + 6.5f);
  // Strips reach past both ends of the segment; the clamp gives them the end point's minor
  // coordinate there.
  auto minorAt = [&](float m) {
    const float t = dMajor > 0.0f ? std::clamp((m - major(a)) / dMajor, 0.0f, 1.0f) : 0.0f;
    return minor(a) + dMinor * t;
  };
  const tCRect area = WidgetArea(host);
  const float areaStart = static_cast<float>(majorX ? area.left : area.top) - kMargin - 1.0f;
  const float areaEnd = static_cast<float>(majorX ? area.right : area.bottom) + kMargin + 1.0f;
  const float first = std::nearbyint(major(a) - 2.25f);
  const float last = std::nearbyint(major(b) + kMargin + 0.5f);
  // Strips wholly before the widget are skipped without being made.
  float k = std::max(0.0f, std::floor((areaStart - first) / step));
  while (true) {
    const float start = k == 0.0f ? first : std::nearbyint(first + k * step);
    if (start >= major(b) || start > areaEnd) break;
    // Rounded by the same formula as the next strip's start, so neighbours meet without a gap. In
    // the example the strips run from -2 to 38, 38 to 78 and 78 to 104, the last one stretched to
    // the padded end.
    float end = std::nearbyint(first + (k + 1.0f) * step);
    if (end >= major(b)) end = last;
    const float c1 = minorAt(start);
    const float c2 = minorAt(end);
    const int lo = TruncateToInt(std::min(c1, c2) - kMargin);
    const int hi = RoundHalfEvenToInt(std::max(c1, c2) + kMargin + 0.5f);
    const int s = TruncateToInt(start);
    const int e = TruncateToInt(end);
    InvalidateRect(majorX ? tCRect(s, lo, e, hi) : tCRect(lo, s, hi, e));
    if (end == last) break;
    k += 1.0f;
  }
}

// Puts the ends at the sample plus and minus w * (cos angle, -sin angle): at angle 0 the blade
// lies level, with corners[0] on the right. DrawBeadSegment is later given these two corners.
void CTN2CursorManager::InvalidateBlade(const SOutlineState& state, float lengthFactor) {
  const float w = state.radius * lengthFactor;
  const float phi = kPi / 2.0f - state.angle;
  const tCPointF at(state.sample.x, state.sample.y);
  corners[0] = at + Turned({0.0f, -w}, phi);
  corners[1] = at + Turned({0.0f, w}, phi);
  InvalidateSegment(corners[0], corners[1]);
}

void CTN2CursorManager::InvalidateQuad(const SOutlineState& state) {
  const float phi = kPi / 2.0f - state.angle;
  const tCPointF at(state.sample.x, state.sample.y);
  const float a = state.radius;
  const float c = state.radius2;
  // The order runs round the rectangle, so that each corner and the next, the last with the first,
  // form a side. DrawQuadOutline relies on it too.
  const tCPointF unturned[4] = {{c, -a}, {c, a}, {-c, a}, {-c, -a}};
  for (int i = 0; i < 4; ++i) corners[i] = at + Turned(unturned[i], phi);
  for (int i = 0; i < 4; ++i) InvalidateSegment(corners[i], corners[(i + 1) % 4]);
}

void CTN2CursorManager::InvalidateCircle(const SOutlineState& state) {
  const bool full = outline.shape == tool_id::kPaletteKnife || outline.shape == tool_id::kRoller;
  const float r = full ? state.radius : state.radius * 0.9f;
  // The bead's 2.25 and half a pixel more. The limit at 0 matters for radii below 2.75, where the
  // ring has no hole left.
  const float inner = std::max(0.0f, r - 2.75f);
  const float outer = r + 2.75f;
  const float cx = state.sample.x;
  const float cy = state.sample.y;
  // Twelve sectors of a twelfth of a turn: the axes lie on their edges, so
  // each sector's box is the box of its four corners.
  const tCRect area = WidgetArea(HostWidget());
  for (int k = 0; k < 12; ++k) {
    const SSineCosine from = TableSineCosine(static_cast<float>(k) * kPi / 6.0f);
    const SSineCosine to = TableSineCosine(static_cast<float>(k + 1) * kPi / 6.0f);
    const float xs[4] = {inner * from.cosine, outer * from.cosine, inner * to.cosine,
                         outer * to.cosine};
    const float ys[4] = {inner * from.sine, outer * from.sine, inner * to.sine, outer * to.sine};
    // For a radius of 45 the ring runs from 42.25 to 47.75, and the first sector's box spans 36.59
    // to 47.75 across and 0 to 23.875 down, before the half pixel is added.
    const tCRect box = PixelsAround(
        cx + *std::min_element(xs, xs + 4) - 0.5f, cy + *std::min_element(ys, ys + 4) - 0.5f,
        cx + *std::max_element(xs, xs + 4) + 0.5f, cy + *std::max_element(ys, ys + 4) + 0.5f);
    InvalidateRect(IntersectRects(box, area));
  }
}

// Samples the box row by row with onRing, which takes widget coordinates, and joins the hits of
// neighbouring rows into rectangles. Two are gathered at once, so the left and right sides of a
// ring stay apart and its hollow middle need not be repainted.
template <class RingTest>
void CTN2CursorManager::InvalidateRingRows(tCRect box, RingTest onRing) {
  CWidget* host = HostWidget();
  if (!host) return;
  box = IntersectRects(box, WidgetArea(host));
  if (RectIsEmptyOrInverted(box)) return;
  // The rectangle gathered so far, and the stretch of its latest row, against which the next row
  // is compared.
  struct SPart {
    tCRect rect;
    int left = 0;
    int right = 0;
    bool open = false;
  };
  SPart parts[2];
  auto flush = [&](SPart& part) {
    if (part.open) InvalidateRect(part.rect);
    part.open = false;
  };
  for (int y = box.top; y < box.bottom; ++y) {
    // Up to two stretches of hits along the row.
    int spans[2][2];
    int count = 0;
    bool inside = false;
    for (int x = box.left; x < box.right; x += kRowStep) {
      const bool hit = onRing(static_cast<float>(x), static_cast<float>(y));
      if (hit && !inside) {
        if (count == 2) break;
        spans[count][0] = spans[count][1] = x;
        ++count;
      }
      if (hit) spans[count - 1][1] = x;
      inside = hit;
    }
    for (int i = 0; i < 2; ++i) {
      SPart& part = parts[i];
      if (i >= count) {
        flush(part);
        continue;
      }
      // A side can lie almost a whole step beyond the last sample that hit, hence the widening.
      // Hits from 30 to 36 give 27 to 40, the right end exclusive.
      const int left = spans[i][0] - kRowStep;
      const int right = spans[i][1] + kRowStep + 1;
      // Comparing with the latest row, not with the whole rectangle, follows a slanting side. The
      // row limit then starts a new rectangle after 20 rows, before the slant makes it wide.
      const bool continues =
          part.open && left <= part.right && right >= part.left && y - part.rect.top < kRowsPerRect;
      if (!continues) {
        flush(part);
        part.rect = {left, y, right, y + 1};
        part.open = true;
      } else {
        part.rect = {std::min(part.rect.left, left), part.rect.top,
                     std::max(part.rect.right, right), y + 1};
      }
      part.left = left;
      part.right = right;
    }
  }
  // The last rectangles are still open when the rows run out.
  flush(parts[0]);
  flush(parts[1]);
}

void CTN2CursorManager::InvalidateEllipse(const SOutlineState& state) {
  const float a = state.radius * 0.9f;
  const float c = state.radius2 * 0.9f;
  const tCPointF at(state.sample.x, state.sample.y);
  // The drawn ellipse's long axis runs along (cos angle, -sin angle).
  const tCPointF unturned[4] = {{a, -c}, {a, c}, {-a, c}, {-a, -c}};
  float left = at.x, top = at.y, right = at.x, bottom = at.y;
  for (int i = 0; i < 4; ++i) {
    corners[i] = at + Turned(unturned[i], -state.angle);
    left = std::min(left, corners[i].x);
    top = std::min(top, corners[i].y);
    right = std::max(right, corners[i].x);
    bottom = std::max(bottom, corners[i].y);
  }
  const tCRect box(TruncateToInt(left - kMargin), TruncateToInt(top - kMargin),
                   RoundHalfEvenToInt(right + kMargin + 1.0f),
                   RoundHalfEvenToInt(bottom + kMargin + 1.0f));
  const outline_rings::SEllipseRing ring(a, c, state.angle, kMargin);
  // Only the hit counts here; the distance and direction that the ring test also fills are not
  // used.
  InvalidateRingRows(box, [&](float x, float y) {
    float e, nx, ny;
    return ring.OnRing(x - at.x, y - at.y, &e, &nx, &ny);
  });
}

void CTN2CursorManager::InvalidateSpray(const SOutlineState& state) {
  const float a = state.radius * 0.9f;
  const float big = a + kMargin;
  const float t = state.sample.tilt;
  const tCPointF at(state.sample.x, state.sample.y);
  // The extent depends on the tilt t. At t = 1 the box runs from -big to big, as round a circle;
  // at t = 0 it runs from -2.4 * big to 0.1 * big. For t from 0 to 1 the divisor below stays above
  // 0.23.
  const float top = -big - 1.4f * (1.0f - t) * big;
  const float bottom = (0.9f * t * t / (1.0f - 0.7654321f * (1.0f - t * t)) + 0.1f) * big;
  const tCPointF unturned[4] = {{-big, top}, {big, top}, {big, bottom}, {-big, bottom}};
  float l = 1e30f, tp = 1e30f, r = -1e30f, b = -1e30f;
  for (int i = 0; i < 4; ++i) {
    // These corners already include the margin, and DrawSprayOutline takes its box from them, so a
    // change here also moves the limits of the drawing.
    corners[i] = at + Turned(unturned[i], -state.angle);
    l = std::min(l, corners[i].x);
    tp = std::min(tp, corners[i].y);
    r = std::max(r, corners[i].x);
    b = std::max(b, corners[i].y);
  }
  const tCRect box(TruncateToInt(std::floor(l)) - 1, TruncateToInt(std::floor(tp)) - 1,
                   TruncateToInt(std::ceil(r)) + 2, TruncateToInt(std::ceil(b)) + 2);
  const outline_rings::SSprayRing ring{a, t, state.angle, kMargin};
  InvalidateRingRows(box, [&](float x, float y) {
    float e, nx, ny;
    return ring.OnRing(x - at.x, y - at.y, &e, &nx, &ny);
  });
}
