/*
 * Holds pictures of up to two widgets and has a transition function compose them into the widget's
 * own image. CaptureWidget draws a widget into a snapshot and notes where it lay relative to this
 * one. SetProgress then readies the image and calls the function, which reads the snapshots and
 * offsets and reports what it wrote through UpdateDrawnRect. The rectangle kept there links one
 * frame to the next, as it tells what the previous one covered.
 */
#include "framework/widgets/TransitionWidget.h"

#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/PlotPixel.h"

namespace {

// A widget drawn as a root for a moment: its parent link, visibility and
// the target's origin are put back however the capture ends.
class CRootCapture {
 public:
  CRootCapture(CWidget* widget, CImage* target, tCPoint origin)
      : m_widget(widget),
        m_parent(widget->GetParent()),
        m_hidden(!widget->IsVisible()),
        m_target(target),
        m_origin(target->GetOrigin()) {
    // Without its parent nothing the widget does reaches the window.
    widget->SetParentLink(nullptr);
    // A hidden widget is shown for the capture only; this comes after the parent link is cut.
    if (m_hidden) widget->SetVisible(1, 1);
    target->SetOrigin(origin);
  }
  // Undone in reverse order, so the widget is hidden again before it gets its parent back.
  ~CRootCapture() {
    m_target->SetOrigin(m_origin);
    if (m_hidden) m_widget->SetVisible(0, 0);
    m_widget->SetParentLink(m_parent);
  }
  CRootCapture(const CRootCapture&) = delete;
  CRootCapture& operator=(const CRootCapture&) = delete;

 private:
  CWidget* m_widget;
  CWidget* m_parent;
  bool m_hidden;
  CImage* m_target;
  tCPoint m_origin;
};

tCPoint WindowPosition(CWidget* widget) {
  tCPoint point;
  widget->LocalToWindowPoint(point);
  return point;
}

}  // namespace

CTransitionWidget::~CTransitionWidget() {
  delete m_from;
  delete m_to;
  delete m_dissolveMap;
}

// The widget owns the map and deletes the one it replaces; passing the current map again keeps it.
void CTransitionWidget::SetDissolveMap(CImage16* map) {
  if (map != m_dissolveMap) delete m_dissolveMap;
  m_dissolveMap = map;
}

int CTransitionWidget::CaptureWidget(CWidget* widget, int which) {
  CImage*& slot = SnapshotSlot(which);
  if (!widget) {
    delete slot;
    slot = nullptr;
    return kResultSuccess;
  }
  // Both positions are taken while the widget still has its parent; the capture below cuts that
  // link.
  const tCPoint widgetAt = WindowPosition(widget);
  const tCPoint selfAt = WindowPosition(this);
  const tCRect& drawn = widget->GetDrawnArea();
  // The old picture goes first, so a failure from here on cannot leave a stale one in the slot.
  delete slot;
  slot = nullptr;
  if (RectIsEmptyOrInverted(drawn)) return kResultOutOfMemory;
  slot = new (std::nothrow) CImage(drawn.right - drawn.left, drawn.bottom - drawn.top);
  if (!slot || !slot->HasPixels()) {
    delete slot;
    slot = nullptr;
    return kResultOutOfMemory;
  }
  // The offset allows for a drawn area that differs from the frame. With the widget at (30, 40),
  // this one at (10, 10) and drawing that starts 5 left of the frame, it is (15, 30).
  slot->Clear();
  (which == kTo ? m_toOffset : m_fromOffset) =
      widgetAt - selfAt + (drawn.TopLeft() - widget->GetFrame().TopLeft());
  int result;
  {
    // The negated corner as origin puts the top left of the drawn area at the snapshot's first
    // pixel. The block ends before the return, so everything is put back by then.
    CRootCapture root(widget, slot, -drawn.TopLeft());
    BlendHookSwap over;
    over.Begin();
    result = RenderFromRoot(drawn, widget, slot);
  }
  // No progress has been composed from the new picture yet, and -1 lies outside the 0 to 1 range.
  m_progress = -1.0f;
  return result;
}

// Any failure returns before the progress is stored, so GetProgress still gives the last one that
// succeeded.
int CTransitionWidget::SetProgress(float progress, int present) {
  const int width = GetWidth();
  const int height = GetHeight();
  CImage* image = GetImage();
  if (!image) {
    image = new (std::nothrow) CImage(width, height);
    if (!image || !image->HasPixels()) {
      delete image;
      return kResultOutOfMemory;
    }
    CImWidget::SetImage(image, 0, 0);
  } else if (image->GetWidth() != width || image->GetHeight() != height) {
    if (const int result = image->Resize(width, height)) return result;
  }
  if ((m_from || m_to) && m_function)
    if (const int result = m_function(m_userData, this, progress)) return result;
  if (present) Present();
  m_progress = progress;
  return kResultSuccess;
}

// The previous area is repainted too, since a function such as the spin wipes it before drawing
// elsewhere. Only the new rectangle is kept for the next call.
void CTransitionWidget::UpdateDrawnRect(const tCRect& rect) {
  if (!RectIsEmptyOrInverted(m_drawnRect))
    InvalidateRectInFrame(m_drawnRect.Union(rect), 0);
  else
    InvalidateRectInFrame(rect, 0);
  m_drawnRect = rect;
}
