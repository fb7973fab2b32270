/*
 * Handles a widget's teardown, its default event answers, its user slots and its simple state. The
 * destructor first removes outside references to the widget, then unlinks it from its parent, and
 * only then deletes what it owns. Visibility and opacity setters compare normalised values and
 * repaint on a real change, while the plain flag setters just store. Repainting and presenting are
 * separate steps, so several changes can share one Present.
 */
#include "framework/widgets/Widget.h"

#include <algorithm>

#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/PointerCapture.h"
#include "framework/widgets/WidgetWatch.h"

CWidget::CWidget() : tCResourceObject(kResourceTypeWidget) {}

CWidget::~CWidget() {
  CWidgetWatch::WidgetDestroyed(this);
  if (GetActiveDragWidget() == this) SetActiveDragWidget(nullptr);
  CBackdrop::ForgetEverywhere(this);
  if (GetGestureClaim() == this) SetGestureClaim(nullptr);
  RemoveModalWidget(this);
  // Deleted without its parent's help: the parent must not keep it.
  if (m_parent) {
    // The qualified call searches the parent's own list even where a class overrides IndexOfChild
    // for an inner widget. A widget joined only through SetParentLink is not in that list, so just
    // the focus path is cleared.
    const int index = m_parent->CWidget::IndexOfChild(this);
    if (index >= 0)
      m_parent->ReleaseChildAt(index);
    else
      m_parent->ForgetFocusChild(this);
  }
  DeleteChildren();
  DeleteUserObjects();
  RemoveAllEffects();
}

int CWidget::OnKeyDown(CWidget**, int) { return 0; }
int CWidget::OnKeyUp(CWidget**, int) { return 0; }
int CWidget::OnTimer(CWidget**, int) { return 0; }
int CWidget::OnTick() { return 0; }
int CWidget::OnMouseMove(CWidget**, tCPoint) { return 0; }
int CWidget::OnLeftDown(CWidget**, tCPoint) { return 0; }
int CWidget::OnLeftUp(CWidget**, tCPoint) { return 0; }
int CWidget::OnMiddleDown(CWidget**, tCPoint) { return 0; }
int CWidget::OnMiddleUp(CWidget**, tCPoint) { return 0; }
int CWidget::OnMouseWheel(CWidget**, int, int, tCPoint) { return 0; }
int CWidget::OnRightDown(CWidget**, tCPoint) { return 0; }
int CWidget::OnRightUp(CWidget**, tCPoint) { return 0; }
int CWidget::OnGesture(CWidget**, tCPoint, const SGestureRecord&, int) { return 0; }

int CWidget::SetUserValue(unsigned index, int32_t value) {
  // The index is unsigned, so a caller's -1 arrives as a huge number and fails this test too.
  if (index >= kUserSlots) return 0;
  m_userValues[index] = value;
  return 1;
}

int32_t CWidget::GetUserValue(unsigned index) const {
  return index < kUserSlots ? m_userValues[index] : 0;
}

int CWidget::SetUserObject(unsigned index, tCBaseObject* object) {
  if (index >= kUserSlots) return 0;
  m_userObjects[index] = object;
  return 1;
}

tCBaseObject* CWidget::GetUserObject(unsigned index) const {
  return index < kUserSlots ? m_userObjects[index] : nullptr;
}

int CWidget::DeleteUserObject(unsigned index) {
  if (index >= kUserSlots) return kResultBadParameter;
  tCBaseObject* object = m_userObjects[index];
  if (!object) return kResultHandled;
  // Cleared first: the object's destructor may look at the widget.
  m_userObjects[index] = nullptr;
  delete object;
  return kResultSuccess;
}

void CWidget::DeleteUserObjects() {
  for (unsigned i = 0; i < kUserSlots; ++i) DeleteUserObject(i);
}

void CWidget::SetVisible(int visible, int present) {
  // Reduced to 0 or 1 so that passing 5 to a visible widget compares equal and repaints nothing.
  visible = visible ? 1 : 0;
  if (visible != m_visible) {
    // A widget going away repaints while it still shows; one appearing
    // shows first.
    if (m_visible) {
      RepaintByKind();
      m_visible = visible;
    } else {
      m_visible = visible;
      RepaintByKind();
    }
  }
  // Runs even without a change, which shows repaints queued by earlier calls.
  if (present) Present();
}

void CWidget::SetOpacity(int opacity, int present) {
  opacity = std::clamp(opacity, 0, 255);
  if (opacity != m_opacity) {
    m_opacity = opacity;
    // A hidden widget only stores the value; SetVisible repaints when it appears. Clamping comes
    // first, so 300 on a widget at 255 is no change.
    if (m_visible) RepaintByKind();
  }
  if (present) Present();
}

void CWidget::SetPropagateOpacity(int propagate, int present) {
  m_propagateOpacity = propagate;
  Invalidate(present);
}

CWidget* CWidget::SetActive(int active) {
  m_active = active;
  return this;
}

CWidget* CWidget::SetKeepInParent(int keep) {
  m_keepInParent = keep;
  return this;
}

// Stored as a number, not reduced to 0 or 1, since it serves as a threshold.
CWidget* CWidget::SetHitTestable(int threshold) {
  m_hitThreshold = threshold;
  return this;
}

CWidget* CWidget::SetOpaque(int opaque) {
  m_opaque = opaque;
  return this;
}

CWidget* CWidget::SetMoveByBlit(int moveByBlit) {
  m_moveByBlit = moveByBlit;
  return this;
}

CWidget* CWidget::SetFocusable(int focusable) {
  m_focusable = focusable;
  return this;
}

// Other kinds repaint the drawn area, effect margins included, in own coordinates: with the frame
// at (100, 50) and a drawn area from (90, 40), the rectangle starts at (-10, -10). Present is left
// to the caller.
void CWidget::RepaintByKind() {
  if (IsPlain())
    InvalidateSelf(0);
  else
    InvalidateRect(OwnDrawnArea(), 0);
}
