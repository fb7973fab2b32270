// The edge image of the rulers and guides, and the stroke points led along
// it: a stroke that starts inside one is pushed out to its edge, and the
// later points slide along the outside of that edge.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Widget.h"

namespace {

// An 8-bit image the size of the container's window holds the highest alpha of the shown guiding
// stencils, and stroke points are led around its covered areas. ConstrainPoint sends a stroke's
// first point through PushOutOfEdges and later ones through FollowEdge; both share
// m_lastEdgePoint, the window position the next step starts from. The starting flag must therefore
// be set for each stroke, or it would slide on from the end of the one before. Window points carry
// an extra half pixel here, taken off again before they go back to the canvas.
constexpr float kTurn = 6.2831855f;
// Compared with squared distances, so it stands for 10000 pixels.
constexpr double kFarthestSnap = 1e8;

tCPointF Turned(tCPointF v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool GuidesShown(const CFrisketWidget* stencil) {
  return stencil->IsVisible() && stencil->GuidesStrokes();
}

float Distance2(tCPointF a, tCPointF b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Where between this pixel and the next the edge lies, from the values
// before and after it (inside is 128 and up).
float EdgeFraction(int c, int before, int after, bool hasBefore, bool hasAfter) {
  // Half is the middle of the pixel, the answer when the neighbours give no direction.
  float f = 0.5f;
  if (!hasBefore) {
    if (!hasAfter) return 0.5f;
    // Falling away from the pixel puts the point past the middle: c 100 and after 40 give 60/256 +
    // 0.5 = 0.73.
    if (after < c) return (c - after) / 256.0f + 0.5f;
    if (after - c > 128) return 1.0f - (after - c - 128) / 256.0f;
    return 0.5f;
  }
  if (before > c) {
    f = before - c > 128 ? (before - c - 128) / 256.0f : 0.5f;
    if (!hasAfter) return f;
    if (after > c) return 0.5f;
    // The higher side sets the start and the fall on the other side pushes on from there: before
    // 250, c 50 and after 0 give 0.28 + 0.72 * 50/128 = 0.56.
    return f + (1.0f - f) * (c - after) / 128.0f;
  }
  if (!hasAfter) return (1.0f - (c - before) / 128.0f) * 0.5f;
  // This can leave the range 0 to 1: before 127, c 127 and after 0 give about 1.49. RefineWith
  // clamps it.
  if (after < c) return (before - after) / 128.0f + 0.5f;
  f = after - c > 128 ? 1.0f - (after - c - 128) / 256.0f : 0.5f;
  return f * (1.0f - (c - before) / 128.0f);
}

// At reads without a range check, so Inside must be asked first.
struct SEdgeView {
  CImNav8 nav;
  explicit SEdgeView(CImage8* image) : nav(image) {}
  bool Inside(int x, int y) const {
    return x >= 0 && y >= 0 && x < nav.GetWidth() && y < nav.GetHeight();
  }
  int At(int x, int y) const { return nav.GetRow(y)[x]; }
};

// The point of a pixel outside, moved within the pixel toward the edge.
void RefineWith(const CImNav8& nav, tCPointF* point) {
  const int x = static_cast<int>(point->x), y = static_cast<int>(point->y);
  const int width = nav.GetWidth(), height = nav.GetHeight();
  // The sign is tested on the float, since -0.5 would be cut to pixel 0 and pass as valid.
  if (point->x < 0 || point->y < 0 || x >= width || y >= height) return;
  auto at = [&](int px, int py) { return static_cast<int>(nav.GetRow(py)[px]); };
  const int c = at(x, y);
  if (c >= CTN3FrisketManager::kInside) return;
  const bool left = x >= 1, right = x < width - 1, up = y >= 1, down = y < height - 1;
  // At the border the missing neighbour is passed as 0 with its flag off, so the 0 is not taken
  // for an empty pixel.
  const float fx = EdgeFraction(c, left ? at(x - 1, y) : 0, right ? at(x + 1, y) : 0, left, right);
  const float fy = EdgeFraction(c, up ? at(x, y - 1) : 0, down ? at(x, y + 1) : 0, up, down);
  *point = {static_cast<float>(x) + std::clamp(fx, 0.0f, 1.0f),
            static_cast<float>(y) + std::clamp(fy, 0.0f, 1.0f)};
}

int Floor(float v) { return static_cast<int>(std::floor(v)); }

}  // namespace

// An image that already fits is kept; a failed allocation leaves the old one in place. The sides
// are at least 1, so a collapsed window still gets an image.
int CTN3FrisketManager::EnsureEdgeImage() {
  if (!m_container) return 0;
  const int width = std::max(1, m_container->GetFrame().right - m_container->GetFrame().left);
  const int height = std::max(1, m_container->GetFrame().bottom - m_container->GetFrame().top);
  if (m_edgeImage && m_edgeImage->GetWidth() == width && m_edgeImage->GetHeight() == height)
    return 0;
  auto image = std::make_unique<CImage8>();
  if (image->Allocate(width, height)) return kResultOutOfMemory;
  CImNav8 nav(image.get());
  if (!nav.IsValid()) return kResultOutOfMemory;
  // RebuildEdgeImage returns early without a canvas, so the image must already be blank.
  nav.Fill(0);
  nav.Release();
  // Stored before the rebuild, which calls back here when the size does not fit; stored
  // afterwards, the two would call each other without end.
  m_edgeImage = std::move(image);
  // A new size: every ruler and guide is drawn into it again.
  const tCRect whole{0, 0, width, height};
  return RebuildEdgeImage(whole, whole);
}

int CTN3FrisketManager::RebuildEdgeImage(const tCRect& oldRect, const tCRect& newRect) {
  // Switched off first and on again below only if a guiding stencil meets the canvas. That test
  // goes through the stencils whatever rectangles were passed.
  if (m_canvas) m_canvas->SetStencilsActive(0);
  if (!m_canvas || !m_container) return 0;
  // A window of a new size: the whole image is made again.
  const tCRect& window = m_container->GetFrame();
  if (!m_edgeImage || m_edgeImage->GetWidth() != std::max(1, window.right - window.left) ||
      m_edgeImage->GetHeight() != std::max(1, window.bottom - window.top))
    return EnsureEdgeImage();
  const tCRect bounds{0, 0, m_edgeImage->GetWidth(), m_edgeImage->GetHeight()};
  // The new rectangle plus what the old one leaves uncovered, at most four pieces. From 0..100 to
  // 50..150 across, only the strip 0..50 is added.
  tCRect areas[5] = {newRect};
  const int count = 1 + SubtractRect(oldRect, newRect, areas + 1);
  const tCRect canvasBounds{0, 0, m_canvas->GetWidth(), m_canvas->GetHeight()};
  for (int i = 0; i < m_stencils.GetCount(); ++i) {
    if (GuidesShown(m_stencils[i]) &&
        !RectIsEmptyOrInverted(IntersectRects(m_stencils[i]->GetCanvasBounds(), canvasBounds))) {
      m_canvas->SetStencilsActive(1);
      break;
    }
  }
  for (int a = 0; a < count; ++a) {
    const tCRect area = IntersectRects(areas[a], bounds);
    if (RectIsEmptyOrInverted(area)) continue;
    {
      CImNav8 nav(m_edgeImage.get(), &area);
      if (!nav.IsValid()) return kResultOutOfMemory;
      // The image holds a maximum, so one stencil's share cannot be taken out by itself. The area
      // is cleared and every guiding stencil that meets it is drawn again.
      nav.Fill(0);
    }
    for (int i = 0; i < m_stencils.GetCount(); ++i) {
      const CFrisketWidget* stencil = m_stencils[i];
      CImage* drawn = GuidesShown(stencil) ? stencil->GetImage() : nullptr;
      if (!drawn) continue;
      const tCRect& frame = stencil->GetFrame();
      // Clipped to the picture's size as well as to the frame, so nothing is read beyond the
      // picture when the frame is larger.
      const tCRect part = IntersectRects(
          IntersectRects(frame, area),
          tCRect{0, 0, drawn->GetWidth(), drawn->GetHeight()} + frame.TopLeft());
      if (RectIsEmptyOrInverted(part)) continue;
      const tCRect source = part - frame.TopLeft();
      CImNav from(drawn, &source);
      CImNav8 to(m_edgeImage.get(), &part);
      if (!from.IsValid() || !to.IsValid()) return kResultOutOfMemory;
      for (int y = 0; y < to.GetHeight(); ++y) {
        const PixelARGB* in = from.GetRow(y);
        uint8_t* out = to.GetRow(y);
        // Overlapping stencils do not add up: alphas of 90 and 100 stay at 100, below the inside
        // mark of 128.
        for (int x = 0; x < to.GetWidth(); ++x)
          out[x] = std::max<uint8_t>(out[x], static_cast<uint8_t>(in[x] >> 24));
      }
    }
  }
  return 0;
}

// Gives the squared distance from a window point to the nearer long side, or -1 when the stencil
// is no ruler in a guiding mode or the point lies off it. With lengthCheck 0 the ends are ignored,
// but the frame still bounds the test.
double CTN3FrisketManager::SnapToRulerSide(const CFrisketWidget* stencil, tCPointF p,
                                           int lengthCheck) {
  if (!m_canvas || !stencil || stencil->shape != CFrisketWidget::kShapeRuler ||
      (stencil->mode != CFrisketWidget::kModeRuler && stencil->mode != CFrisketWidget::kModeGuide))
    return -1.0;
  const tCPointF centre = CanvasToViewPoint(
      stencil->position + tCPointF{m_canvas->GetWidth() / 2.0f, m_canvas->GetHeight() / 2.0f});
  const tCRect& frame = stencil->GetFrame();
  if (p.x < frame.left || p.y < frame.top || p.x > frame.right || p.y > frame.bottom) return -1.0;
  const float k = stencil->scale * m_canvas->GetZoom();
  const float thickness = std::max(CFrisketWidget::kRulerLeastThickness,
                                   CFrisketWidget::kRulerThickness * k);
  const float length = std::max(CFrisketWidget::kRulerLeastLength, stencil->rulerLength * k);
  const float phi = (stencil->rotation + m_canvas->GetRotation()) * kTurn;
  // Turned back into the ruler's own axes, x along it and y across. With a thickness of 40, a
  // point at y 15 belongs to the side at 20 and the result is 25.
  const tCPointF local = Turned(p - centre, -phi);
  if (lengthCheck && std::fabs(local.x) > length / 2.0f) return -1.0;
  if (std::fabs(local.y) > thickness / 2.0f) return -1.0;
  const tCPointF side = centre + Turned({local.x, local.y < 0 ? -thickness / 2 : thickness / 2}, phi);
  return Distance2(p, side);
}

void CTN3FrisketManager::PushOutOfEdges(tCPointF* point) {
  if (!m_canvas || !m_canvas->GetWidget() || !m_container || !m_edgeImage) return;
  SEdgeView edges(m_edgeImage.get());
  if (!edges.nav.IsValid()) return;
  const tCPointF q = m_canvas->CanvasToWindow(*point) + tCPointF{0.5f, 0.5f};
  // Kept even when the point is already outside, because FollowEdge starts from here.
  m_lastEdgePoint = q;
  const int i = Floor(q.x), j = Floor(q.y);
  if (!edges.Inside(i, j) || edges.At(i, j) < kInside) return;

  // Of the rulers under the point, the one whose long side is nearest steers the search.
  const CFrisketWidget* ruler = nullptr;
  double nearest = kFarthestSnap;
  for (int k = 0; k < m_stencils.GetCount(); ++k) {
    const double d = SnapToRulerSide(m_stencils[k], q, 1);
    if (d >= 0.0 && d < nearest) {
      nearest = d;
      ruler = m_stencils[k];
    }
  }
  const int width = edges.nav.GetWidth(), height = edges.nav.GetHeight();
  bool found = false;
  float best = 0.0f;
  tCPoint at;
  auto consider = [&](int x, int y) {
    if (edges.At(x, y) >= kInside) return;
    const tCPointF pixel{static_cast<float>(x), static_cast<float>(y)};
    // Pixels level with the ruler's body, even past its end but within its frame, are passed over.
    // A point near the short end thus leaves by a long side.
    if (ruler && SnapToRulerSide(ruler, pixel, 0) >= 0.0) return;
    const float d = Distance2(q, pixel);
    if (!found || d < best) {
      found = true;
      best = d;
      at = {x, y};
    }
  };
  // Searches square rings of growing radius around the start pixel; sides beyond the image are
  // skipped.
  for (int n = 1;; ++n) {
    const int x0 = std::max(0, i - n), x1 = std::min(width - 1, i + n);
    const int y0 = std::max(0, j - n), y1 = std::min(height - 1, j + n);
    if (j - n >= 0)
      for (int x = x0; x <= x1; ++x) consider(x, j - n);
    if (i - n >= 0)
      for (int y = y0; y <= y1; ++y) consider(i - n, y);
    if (j + n < height)
      for (int x = x0; x <= x1; ++x) consider(x, j + n);
    if (i + n < width)
      for (int y = y0; y <= y1; ++y) consider(i + n, y);
    // Pixels of later rings are at least n away, so a find below (n - 1) squared cannot be beaten.
    // The first find is not enough, as a ring's corner is farther than its middle: a squared
    // distance of 25 ends the search at ring 7.
    if (found && best < static_cast<float>((n - 1) * (n - 1))) break;
    if (i - n < 0 && j - n < 0 && i + n >= width && j + n >= height) break;
  }
  // Nowhere outside the rulers and guides: the point stays where it was.
  if (!found) return;
  tCPointF refined{static_cast<float>(at.x), static_cast<float>(at.y)};
  RefineWith(edges.nav, &refined);
  m_lastEdgePoint = refined;
  *point = m_canvas->WindowToCanvas(refined - tCPointF{0.5f, 0.5f});
}

// Walks from pixel to pixel, each time to the neighbour nearest the target, and adds the points
// passed along an edge. The distance must shrink with each step, so the walk ends. Returning 0
// with no points makes ConstrainPoint use the raw point.
int CTN3FrisketManager::FollowEdge(tCPointF target, tCArray<tCPointF>* points) {
  if (!m_canvas || !m_canvas->GetWidget() || !m_container || !m_edgeImage) return 0;
  SEdgeView edges(m_edgeImage.get());
  if (!edges.nav.IsValid()) return 0;
  int ci = Floor(m_lastEdgePoint.x), cj = Floor(m_lastEdgePoint.y);
  if (!edges.Inside(ci, cj)) return 0;
  const tCPointF half{0.5f, 0.5f};
  // The last point can be covered when the edge image has changed since; it is pushed out and the
  // walk waits for the next call.
  if (edges.At(ci, cj) >= kInside) {
    tCPointF point = m_canvas->WindowToCanvas(m_lastEdgePoint - half);
    PushOutOfEdges(&point);
    return points->Add(point);
  }
  const tCPointF t = m_canvas->CanvasToWindow(target) + half;
  float d = Distance2(t, m_lastEdgePoint);
  bool touching = false;
  for (;;) {
    bool moved = false;
    touching = false;
    tCPointF best;
    const int si = ci, sj = cj;
    for (int y = sj - 1; y <= sj + 1; ++y) {
      for (int x = si - 1; x <= si + 1; ++x) {
        if ((x == si && y == sj) || !edges.Inside(x, y)) continue;
        if (edges.At(x, y) >= kInside) {
          touching = true;
          continue;
        }
        tCPointF refined{static_cast<float>(x), static_cast<float>(y)};
        RefineWith(edges.nav, &refined);
        const float e = Distance2(refined, t);
        if (e < d) {
          d = e;
          best = refined;
          ci = x;
          cj = y;
          moved = true;
        }
      }
    }
    if (!moved) break;
    // Only steps taken from a pixel that touches an edge become stroke points; steps through open
    // space just bring the walk nearer.
    if (touching) {
      m_lastEdgePoint = best;
      if (const int result = points->Add(m_canvas->WindowToCanvas(best - half))) return result;
    }
  }
  if (points->GetCount() > 0) return 0;
  // Held by an edge with no way nearer, the stroke waits at its last point.
  if (touching) return points->Add(m_canvas->WindowToCanvas(m_lastEdgePoint - half));
  // Nothing is in the way, so the target is taken exactly as given.
  m_lastEdgePoint = t;
  return points->Add(target);
}

void CTN3FrisketManager::RefineEdgePoint(tCPointF* point, CImageBase* image) {
  CImNav8 nav(image);
  if (nav.IsValid()) RefineWith(nav, point);
}

// The list is emptied first, and a result of 0 leaves at least one point in it.
int CTN3FrisketManager::ConstrainPoint(const tCPointF& point, tCArray<tCPointF>* points) {
  points->RemoveAll();
  if (m_strokeStarting) {
    m_strokeStarting = 0;
    tCPointF first = point;
    PushOutOfEdges(&first);
    return points->Add(first);
  }
  if (const int result = FollowEdge(point, points)) return result;
  return points->GetCount() > 0 ? 0 : points->Add(point);
}
