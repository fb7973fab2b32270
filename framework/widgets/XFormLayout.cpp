/*
 * Fits the transform widget's frame round its turned and scaled content and has the picture drawn
 * again. Relayout works out the frame, resizes the widget, renders if anything changed, and marks
 * both the old and the new outline for repainting. In window mode the pane fills a window of its
 * own: the frame is then reckoned in screen pixels and waits in m_pendingWindowRect until
 * MoveWindowToPending or UpdateWindowBounds places the window.
 */
#include <algorithm>
#include <cmath>

#include "framework/app/WinWindow.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormTurn.h"
#include "framework/widgets/XFormWidget.h"

namespace {

// An inverted rectangle counts as empty too. An empty m_pendingWindowRect means that no window
// move is waiting.
bool IsEmpty(const tCRect& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

platform::WindowRect ToWindowRect(const tCRect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

// The pane's window is placed by its client area, wherever on the desktop:
// a pane may open on any monitor.
tCRect PaneWindowRect(CWinWindow* window) {
  const platform::WindowRect r = platform::GetClientScreenRect(window->GetHandle());
  return {r.left, r.top, r.right, r.bottom};
}

// Takes the client area, the same rectangle that PaneWindowRect reports; the window's style
// decides how much border is added for SetWindowPos.
void PlacePaneWindow(CWinWindow* window, const tCRect& client, uint32_t flags) {
  const platform::WindowHandle handle = window->GetHandle();
  platform::SetWindowPos(
      handle, platform::AdjustWindowRect(ToWindowRect(client), platform::GetWindowStyle(handle)),
      flags);
}

// Answers a window only in window mode, with a backdrop as direct parent and a native handle
// present. Callers rely on this when they cast the parent to CBackdrop after a non-null answer.
CWinWindow* CXFormWidget::OwnWindow() const {
  if (!m_windowMode) return nullptr;
  CWidget* parent = GetParent();
  if (!parent || parent->GetTypeCode() != kWidgetTypeBackdrop) return nullptr;
  auto* window = dynamic_cast<CWinWindow*>(static_cast<CBackdrop*>(parent)->GetWindow());
  return window && window->GetHandle() ? window : nullptr;
}

int CXFormWidget::Relayout(int present) {
  const tCRect oldFrame = GetFrame();
  CWinWindow* window = OwnWindow();
  tCPointF centre = m_centre;
  tCPoint windowOrigin;
  if (window) {
    windowOrigin = PaneWindowRect(window).TopLeft();
    // From here on the centre is in screen pixels, and so is the frame computed from it.
    centre = centre + ToFloat(windowOrigin);
    // The corner's offset moves into the centre, so the picture keeps its place on the screen
    // while the widget returns to the window's corner.
    if (GetTopLeft() != tCPoint()) {
      centre = centre + ToFloat(GetTopLeft());
      SetPositionPoint(tCPoint(), 0);
      m_dirty = 1;
    }
  }

  // The content grown by a pixel on each side, turned about the centre.
  const tCPointF half =
      tCPointF(static_cast<float>(m_container.GetWidth()) * 0.5f + 1.0f,
               static_cast<float>(m_container.GetHeight()) * 0.5f + 1.0f);
  SQuadF outline{{{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}}};
  for (tCPointF& corner : outline.corner)
    corner = TurnByTurns(corner * m_scale, m_rotation) + centre;
  const tCRectF extent = outline.Bounds();
  // Truncation pulls a positive right or bottom edge inwards, so those sides get 2 and the others
  // 1. Content of 100 by 50 at scale 1, unturned, centred on 200, 100 has an outline from 149, 74
  // to 251, 126 and a frame from 148, 73 to 253, 128.
  tCRect frame(TruncateToInt(extent.left) - 1, TruncateToInt(extent.top) - 1,
               TruncateToInt(extent.right) + 2, TruncateToInt(extent.bottom) + 2);
  // Makes the centre relative to the new frame corner again, which is where the window will be.
  if (window) m_centre = centre - ToFloat(frame.TopLeft());

  // Half-finished geometry must not repaint, and the effects wait for the
  // picture: they are built from it.
  const int visible = IsVisible();
  SetVisibleFlag(0);
  SEffectSlots effects;
  int result = kResultSuccess;
  if (frame.Size() != oldFrame.Size()) {
    // Once taken, the effects must be put back on every way out, including the error return below.
    effects = TakeEffects();
    m_dirty = 1;
    result = SetSize(static_cast<float>(frame.Size().x), static_cast<float>(frame.Size().y), 0);
  }
  // In window mode the frame holds screen coordinates, which must not become the widget's position
  // inside its window.
  if (!result && !window && frame.TopLeft() != GetTopLeft())
    result = SetPositionPoint(frame.TopLeft(), 0);
  SetVisibleFlag(visible);
  if (result) {
    PutBackEffects(effects);
    return result;
  }

  const tCRect content(0, 0, m_container.GetWidth(), m_container.GetHeight());
  if (m_dirty) {
    if (CImage* image = GetImage()) image->Clear();
    result = RenderContentRect(content, 0);
    PutBackEffects(effects);
    if (result) return result;
    if (const int refreshed = RefreshEffects(0)) return refreshed;
  }
  if (window) frame = HoldDrawnAreaInWindow(frame);
  const bool moved = GetFrame() != oldFrame;
  SQuadF area = ContentQuad(content).Moved(ToFloat(GetTopLeft()));
  // Effects reach past the turned content: the whole drawn area repaints.
  if (!window && HasEffects()) area = SQuadF::OfRect(GetDrawnArea());
  if (m_dirty || moved) {
    // The old outline is repainted as well, or the pixels that the content has left would keep the
    // former picture.
    InvalidateQuad(m_previousQuad);
    InvalidateQuad(area);
  }
  // In window mode the frame is the window's new screen rectangle.
  if (window && frame != PaneWindowRect(window)) m_pendingWindowRect = frame;
  if (present) Present();
  m_previousQuad = area;
  // Cleared only on success: an error return above leaves the mark, so the next Relayout renders
  // again.
  m_dirty = 0;
  return kResultSuccess;
}

// Makes room in the window for effects that reach past the frame. With a frame from 0 to 100 and a
// drawn area from -5 to 110, the widget moves to 5 while the window grows by 5 on the left and 10
// on the right, so the content stays put on the screen.
tCRect CXFormWidget::HoldDrawnAreaInWindow(const tCRect& bounds) {
  const tCRect drawn = GetDrawnArea();
  const tCRect frame = GetFrame();
  const tCPoint before{std::max(frame.left - drawn.left, 0), std::max(frame.top - drawn.top, 0)};
  const tCPoint after{std::max(drawn.right - frame.right, 0),
                      std::max(drawn.bottom - frame.bottom, 0)};
  if (before != tCPoint()) {
    SetPosition(static_cast<float>(frame.left + before.x), static_cast<float>(frame.top + before.y),
                0);
  }
  return {bounds.left - before.x, bounds.top - before.y, bounds.right + after.x,
          bounds.bottom + after.y};
}

void CXFormWidget::MoveWindowToPending() {
  CWinWindow* window = OwnWindow();
  if (!window || IsEmpty(m_pendingWindowRect)) return;
  const tCRect wanted = m_pendingWindowRect;
  // Emptied before the window is placed, because SetWindowPos sends messages while it runs; a call
  // that comes back here then finds nothing waiting.
  m_pendingWindowRect = tCRect();
  if (wanted != PaneWindowRect(window))
    PlacePaneWindow(window, wanted, 0);
}

// Draws the picture for the new bounds before the window takes them, so the order of the steps
// matters: backdrop size, content, effects, then placement.
int CXFormWidget::UpdateWindowBounds(int present) {
  if (CImage* image = GetImage()) image->Clear();
  CWinWindow* window = OwnWindow();
  const tCRect wanted = m_pendingWindowRect;
  if (window) m_pendingWindowRect = tCRect();
  int result = kResultSuccess;
  if (window && !IsEmpty(wanted) && wanted != PaneWindowRect(window)) {
    auto* backdrop = static_cast<CBackdrop*>(GetParent());
    const tCPoint size = wanted.Size();
    // A pure move leaves the backdrop as it is; only a new size needs it resized and redrawn.
    if (size != PaneWindowRect(window).Size()) {
      backdrop->SetSize(static_cast<float>(size.x), static_cast<float>(size.y), 0);
      backdrop->RedrawDirty();
      backdrop->ClearDirty();
    }
    m_container.Invalidate(0);
    result = UpdateContent();
    if (!result) result = RefreshEffects(1);
    // The hold brackets the placement and must be released afterwards; the window is invalidated
    // only then, as it was placed without redrawing.
    backdrop->HoldPresent(1);
    PlacePaneWindow(window, wanted, platform::kPlaceNoRedraw);
    backdrop->HoldPresent(0);
    window->Invalidate();
  } else {
    // The picture was cleared above: it is drawn again even when the
    // window stays where it is.
    m_container.Invalidate(0);
    result = UpdateContent();
    if (!result) result = RefreshEffects(0);
  }
  if (present && GetParent()) GetParent()->Present();
  return result;
}

// The content is brought up to date and the parent presented before the window moves to its
// waiting rectangle.
void CXFormWidget::Present() {
  UpdateContent();
  if (CWidget* parent = GetParent()) parent->Present();
  MoveWindowToPending();
}

void CXFormWidget::SetVisible(int visible, int present) {
  const int was = IsVisible();
  CImWidget::SetVisible(visible, present);
  // The flag is read back and compared with its former value, so the window is shown or hidden
  // only on a real change.
  if (CWinWindow* window = OwnWindow(); window && was != IsVisible()) window->Show(IsVisible());
}
