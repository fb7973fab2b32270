// The content tree lives in the container; a pane reaches it through the
// transform widget as if it were the widget's own.
#include "framework/base/FloatRounding.h"
#include "framework/widgets/XFormTurn.h"
#include "framework/widgets/XFormWidget.h"

// The container becomes the child's parent, not this widget. Qualified CWidget calls on this
// widget therefore still see its own separate list.
int CXFormWidget::AddChild(CWidget* child, int present) {
  return m_container.AddChild(child, present);
}

int CXFormWidget::GetChildCount() const { return m_container.GetChildCount(); }

CWidget* CXFormWidget::GetChildAt(int index) const { return m_container.GetChildAt(index); }

int CXFormWidget::IndexOfChild(const CWidget* child) const {
  return m_container.IndexOfChild(child);
}

// The base search covers this widget and its own list first, so the widget itself wins over
// content that has the same id.
CWidget* CXFormWidget::FindChildById(int id) {
  if (CWidget* found = CWidget::FindChildById(id)) return found;
  return m_container.FindChildById(id);
}

CWidget* CXFormWidget::FindChildByName(const tCString& name) {
  if (CWidget* found = CWidget::FindChildByName(name)) return found;
  return m_container.FindChildByName(name);
}

int CXFormWidget::DeleteChildAt(int index, int present) {
  return m_container.DeleteChildAt(index, present);
}

int CXFormWidget::DetachChildAt(int index, int present) {
  return m_container.DetachChildAt(index, present);
}

int CXFormWidget::DeleteChild(CWidget* child, int /*present*/) {
  return m_container.DeleteChild(child, 1);
}

int CXFormWidget::DetachChild(CWidget* child, int present) {
  return m_container.DetachChild(child, present);
}

int CXFormWidget::DeleteChildByName(const tCString& name, int present) {
  return m_container.DeleteChildByName(name, present);
}

int CXFormWidget::DeleteChildById(int id, int present) {
  return m_container.DeleteChildById(id, present);
}

int CXFormWidget::DeleteAllChildren(int present) { return m_container.DeleteAllChildren(present); }

// The container counts itself as one and this widget adds nothing, so empty content gives 1.
int CXFormWidget::CountWidgets() const { return m_container.CountWidgets(); }

// Answers for the content. Code that needs this widget's own focus link has to call
// CWidget::GetFocusChild by its qualified name, as the key dispatch does.
CWidget* CXFormWidget::GetFocusChild() const { return m_container.GetFocusChild(); }

void CXFormWidget::TakeFocus(int announce) { m_container.TakeFocus(announce); }

void CXFormWidget::SetFocus(int announce) { m_container.SetFocus(announce); }

// The point counts from this widget's own corner, so the top left is not subtracted as it is in
// the dispatch methods. Halves round to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
CWidget* CXFormWidget::HitWidgetAt(tCPoint point) {
  const tCPointF content = LocalToContent(ToFloat(point));
  return m_container.HitWidgetAt({RoundHalfEvenToInt(content.x), RoundHalfEvenToInt(content.y)});
}
