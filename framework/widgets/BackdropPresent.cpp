/*
 * Collects what has changed and brings it to the window. InvalidateRect adds clipped rectangles to
 * m_dirty and AddScrollCopy queues pixel moves; Present takes both, moves pixels within the image,
 * repaints the dirty parts and copies the result to the window. Two counters hold back presenting
 * and invalidating. RedrawDirty paints into the image alone.
 */
#include <utility>

#include "framework/app/WindowBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/PlotPixel.h"

void CBackdrop::InvalidateRect(const tCRect& rect, int present) {
  // An invalidation made during a hold is dropped, not kept for later, so whoever holds must
  // invalidate what changed afterwards. The present below is still asked for.
  if (m_invalidateHolds == 0) {
    const tCRect clipped = IntersectRects(rect, GetFrame());
    if (!RectIsEmptyOrInverted(clipped)) m_dirty.AddRect(clipped);
  }
  if (present) Present();
}

int CBackdrop::RenderRect(const tCRect& rect) { return RenderFromRoot(rect, this, m_image); }

int CBackdrop::RepaintRect(const tCRect& rect) {
  // The ground is prepared first and the widget tree is drawn over it; swapped, the ground would
  // cover the widgets.
  if (const int result = PreDraw(rect, m_image, 255)) return result;
  return RenderRect(rect);
}

void CBackdrop::PremultiplyRect(const tCRect& rect) {
  CImNav nav(m_image, &rect);
  if (!nav.IsValid()) return;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    auto* row = reinterpret_cast<PixelARGB*>(nav.GetRowBytesAt(y));
    for (int x = 0; x < nav.GetWidth(); ++x) {
      const PixelARGB p = row[x];
      const uint32_t a = p >> 24;
      // Opaque pixels must be skipped, since the shift divides by 256: 255 * 255 >> 8 is 254,
      // which would darken them. For alpha 128 and red 200 the result is 25600 >> 8 = 100.
      if (a == 0 || a == 255) continue;
      const uint32_t r = (a * ((p >> 16) & 0xFF)) >> 8;
      const uint32_t g = (a * ((p >> 8) & 0xFF)) >> 8;
      const uint32_t b = (a * (p & 0xFF)) >> 8;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

void CBackdrop::ScrollImage(const ScrollCopy& copy) {
  const tCRect bounds = m_image->GetBounds();
  const tCPoint offset(copy.dx, copy.dy);
  const tCRect source = IntersectRects({copy.left, copy.top, copy.right, copy.bottom}, bounds);
  if (RectIsEmptyOrInverted(source)) return;
  const tCRect destination = IntersectRects(source + offset, bounds);
  if (RectIsEmptyOrInverted(destination)) return;
  // Clipping the destination must shrink the source by the same amount. In an image 100 wide,
  // moving columns 0 to 100 by 30 clips the destination to 30 to 100, so only 0 to 70 is read.
  const tCRect from = destination - offset;
  CImNav to(m_image, &destination);
  const CImNav read(m_image, &from);
  CopyImageNav(&to, &read);
}

void CBackdrop::CopyToWindow(const tCArray<ScrollCopy>& scrollCopies,
                             const tCArray<tCRect>& rects) {
  if (!m_window) return;
  for (int i = 0; i < scrollCopies.GetCount(); ++i) {
    const ScrollCopy& copy = scrollCopies[i];
    m_window->ScrollShownPixels({copy.left, copy.top, copy.right, copy.bottom},
                                {copy.dx, copy.dy});
  }
  // A layered window is updated even without dirty rectangles. The other branch needs the count
  // check, because it takes the address of the first element.
  if (m_layered)
    m_window->UpdateLayeredWindow();
  else if (rects.GetCount())
    m_window->CopyImageRects(&rects[0], rects.GetCount());
}

void CBackdrop::Present() {
  // Returning here leaves the dirty area and the queued copies as they are, so they go out with a
  // later present.
  if (m_presentHolds > 0 || !m_ready || !m_image) return;
  // This present takes what is queued: drawing may invalidate or queue
  // copies again, and that waits for the next present rather than
  // reshaping the list being painted.
  const tCArray<ScrollCopy> scrollCopies = std::move(m_scrollCopies);
  tCArray<tCRect> rects;
  int failure = m_dirty.GetRects(rects);
  m_dirty.Clear();
  // Whatever draws now composes alpha onto the transparent pixels of a
  // layered window's image; the pair comes back on every way out.
  BlendHookSwap swap;
  if (m_layered) swap.Begin();
  // The image moves as the window's pixels will, before the dirty
  // rectangles are painted over it: a layered update shows the whole image,
  // and a window repaint copies from it.
  for (int i = 0; i < scrollCopies.GetCount(); ++i) ScrollImage(scrollCopies[i]);
  for (int i = 0; i < rects.GetCount() && !failure; ++i) {
    const tCRect& rect = rects[i];
    failure = RepaintRect(rect);
    if (failure) break;
    // Drawn after the tree so that the cursor lies on top, and before the premultiplying so that
    // its pixels are converted too.
    if (m_cursorWidget) m_cursorWidget->Draw(rect, m_image, 255);
    if (m_layered) PremultiplyRect(rect);
  }
  if (failure)
    ReportErrorCode(failure);
  else
    CopyToWindow(scrollCopies, rects);
  ++m_presentCount;
}

int CBackdrop::RedrawDirty() {
  if (!m_image) return 0;
  tCArray<tCRect> rects;
  // The dirty area is read but not cleared, so the next Present paints the same rectangles again
  // and carries them to the window. The cursor widget is not drawn here.
  int result = m_dirty.GetRects(rects);
  for (int i = 0; i < rects.GetCount() && !result; ++i) result = RepaintRect(rects[i]);
  if (result) {
    ReportErrorCode(result);
    return result;
  }
  ++m_presentCount;
  return 0;
}

void CBackdrop::HoldPresent(int on) {
  // Holds nest: two calls with on need two without before presenting resumes. A surplus release at
  // zero is ignored, so the count cannot go negative.
  if (on)
    ++m_presentHolds;
  else if (m_presentHolds > 0)
    --m_presentHolds;
}

void CBackdrop::HoldInvalidate(int on) {
  if (on)
    ++m_invalidateHolds;
  else if (m_invalidateHolds > 0)
    --m_invalidateHolds;
}

int CBackdrop::AddScrollCopy(const tCRect& source, tCPoint offset) {
  return m_scrollCopies.Add({source.left, source.top, source.right, source.bottom, offset.x,
                             offset.y});
}

SScreenUpdateHold::SScreenUpdateHold(CBackdrop* held) : backdrop(held) {
  if (backdrop) backdrop->HoldPresent(1);
}

void SScreenUpdateHold::Release() {
  if (backdrop) backdrop->HoldPresent(0);
  // Forgetting the backdrop makes a second Release harmless; otherwise it could lift a hold that
  // someone else placed.
  backdrop = nullptr;
}
