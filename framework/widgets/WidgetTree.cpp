/*
 * Keeps the widget tree: a widget holds a list of child pointers, and each child links back to its
 * parent. Index 0 is the front place, where new and raised children go. Changes to a list made
 * here also mark the watches on its owner, so that a walk under way can find its place again.
 * Removal unlinks a child before deleting it and repaints the area it had drawn. Searches by id or
 * name go depth first downwards, while the ancestor lookups follow the parent links to the root.
 */
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetWatch.h"

int CWidget::AddChild(CWidget* child, int present) {
  // A widget listed twice, or above itself, would be walked and deleted
  // without end.
  if (!child || child == this || IsDescendantOf(child)) return kResultBadParameter;
  // A parent link alone is no reason to refuse: the child is turned away only while that parent's
  // list still holds it. The qualified call searches the parent's own list even where IndexOfChild
  // is overridden to look elsewhere.
  if (child->m_parent && child->m_parent->CWidget::IndexOfChild(child) >= 0) return kResultBadParameter;
  // The newcomer goes in front, so the indices of its siblings grow by one: A, B becomes C, A, B.
  // On failure the child's parent link has not been touched yet.
  if (m_children.InsertAt(0, child)) return kResultOutOfMemory;
  CWidgetWatch::ChildrenChanged(this);
  child->SetParentLink(this);
  // The child is already listed and linked here, so an error from its layout comes back with the
  // child still attached.
  if (const int result = child->UpdateLayout(0)) return result;
  if (child->m_visible) RepaintChild(child);
  if (present) Present();
  return kResultSuccess;
}

CWidget* CWidget::GetChildAt(int index) const {
  return m_children.GetCount() ? m_children[index] : nullptr;
}

int CWidget::IndexOfChild(const CWidget* child) const {
  for (int i = 0; i < m_children.GetCount(); ++i)
    if (m_children[i] == child) return i;
  return -1;
}

// The widget tests itself first, so it wins over a descendant with the same id. Among siblings the
// whole subtree of the front one is searched before the next one is looked at.
CWidget* CWidget::FindChildById(int id) {
  if (GetId() == id) return this;
  for (int i = 0; i < m_children.GetCount(); ++i)
    if (CWidget* found = m_children[i]->FindChildById(id)) return found;
  return nullptr;
}

CWidget* CWidget::FindChildByName(const tCString& name) {
  if (GetName() == name) return this;
  for (int i = 0; i < m_children.GetCount(); ++i)
    if (CWidget* found = m_children[i]->FindChildByName(name)) return found;
  return nullptr;
}

// Unlinks a child without deleting it; the caller has checked the index and decides what becomes
// of the child.
void CWidget::ReleaseChildAt(int index) {
  CWidget* child = m_children[index];
  m_children.RemoveAt(index, 1);
  CWidgetWatch::ChildrenChanged(this);
  ForgetFocusChild(child);
  child->m_parent = nullptr;
}

// Clears the focus path upwards from a child that leaves. If root, A and B each point to the next
// and B points to the child, all three are cleared. The loop stops at the first widget whose focus
// child is something else, so a path through another branch stays.
void CWidget::ForgetFocusChild(const CWidget* child) {
  const CWidget* link = child;
  for (CWidget* widget = this; widget && widget->m_focusChild == link; widget = widget->m_parent) {
    widget->m_focusChild = nullptr;
    link = widget;
  }
}

int CWidget::RemoveChildAt(int index, int present, bool destroy) {
  if (index < 0 || index >= m_children.GetCount()) return kResultBadParameter;
  CWidget* child = m_children[index];
  // The area and the visibility are read first because the child may be deleted before the repaint
  // needs them.
  const tCRect area = child->m_drawnArea;
  const int wasVisible = child->m_visible;
  ReleaseChildAt(index);
  if (destroy) delete child;
  if (wasVisible)
    InvalidateRect(area, present);
  else if (present)
    Present();
  return kResultSuccess;
}

int CWidget::RemoveChild(CWidget* child, int present, bool destroy) {
  // A child that is not in this list gives -1 and counts as already removed: the call succeeds and
  // still presents when asked.
  const int index = CWidget::IndexOfChild(child);
  if (index >= 0) return RemoveChildAt(index, present, destroy);
  if (present) Present();
  return kResultSuccess;
}

// Compares direct children only and returns with the first match, so the loop never goes on over a
// list that has just changed.
int CWidget::DeleteChildByName(const tCString& name, int present) {
  for (int i = 0; i < m_children.GetCount(); ++i)
    if (m_children[i]->GetName() == name) return DeleteChildAt(i, present);
  if (present) Present();
  return kResultSuccess;
}

int CWidget::DeleteChildById(int id, int present) {
  for (int i = 0; i < m_children.GetCount(); ++i)
    if (m_children[i]->GetId() == id) return DeleteChildAt(i, 0);
  if (present) Present();
  return kResultSuccess;
}

int CWidget::DeleteAllChildren(int present) {
  // Deleting from the back leaves the indices of the other children alone. The first error ends
  // the loop with the remaining children in place, and nothing is presented.
  while (m_children.GetCount())
    if (const int result = DeleteChildAt(m_children.GetCount() - 1, 0)) return result;
  if (present) Present();
  return kResultSuccess;
}

void CWidget::DeleteChildren() {
  // A focus child equal to the widget itself names none of the children, so that focus stays.
  if (m_focusChild && m_focusChild != this) ForgetFocusChild(m_focusChild);
  CWidgetWatch::ChildrenChanged(this);
  while (const int count = m_children.GetCount()) {
    CWidget* child = m_children[count - 1];
    // The child leaves the list and loses its parent link before it is deleted, so its destructor
    // cannot reach this widget through that link. The count is read anew on each pass, in case a
    // destructor changed the list.
    m_children.RemoveAt(count - 1, 1);
    child->m_parent = nullptr;
    delete child;
  }
  m_children.RemoveAll();
}

int CWidget::SetParent(CWidget* parent, int present) {
  if (!parent) return kResultBadParameter;
  // Refused before the widget leaves its old place, so that it is not lost.
  if (parent == this || parent->IsDescendantOf(this)) return kResultBadParameter;
  if (m_parent) {
    // Nothing is presented at the old place: AddChild presents once, when the widget has reached
    // the new one.
    if (const int result = m_parent->DetachChild(this, 0)) return result;
    m_parent = nullptr;
  }
  return parent->AddChild(this, present);
}

int CWidget::DetachFromParent(int present) {
  if (!m_parent) return kResultSuccess;
  const int result = m_parent->DetachChild(this, present);
  if (!result) m_parent = nullptr;
  return result;
}

int CWidget::BringChildToFront(int index, int present) {
  // An index out of range is no error. BringToFront passes -1 when the parent's own list does not
  // hold the widget, and then nothing is repainted or presented.
  if (index < 0 || index >= m_children.GetCount()) return kResultSuccess;
  CWidget* child = m_children[index];
  // A child already in front stays put and marks no watch, but it is still repainted below.
  if (index) {
    m_children.Move(index, 0);
    CWidgetWatch::ChildrenChanged(this);
  }
  if (child->m_visible) RepaintChild(child);
  if (present) Present();
  return kResultSuccess;
}

int CWidget::BringToFront(int present) {
  return m_parent ? m_parent->BringChildToFront(m_parent->CWidget::IndexOfChild(this), present)
                  : kResultSuccess;
}

// The count includes the widget itself: a leaf gives 1, a widget with two leaves gives 3.
int CWidget::CountWidgets() const {
  int count = 1;
  for (int i = 0; i < m_children.GetCount(); ++i) count += m_children[i]->CountWidgets();
  return count;
}

void CWidget::RepaintChild(CWidget* child) {
  if (child->IsPlain())
    child->InvalidateSelf(0);
  else
    InvalidateRect(child->m_drawnArea, 0);
}

// A widget is not its own descendant, which is why AddChild and SetParent test for equality
// separately.
int CWidget::IsDescendantOf(const CWidget* widget) const {
  for (const CWidget* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
    if (ancestor == widget) return 1;
  return 0;
}

CWidget* CWidget::FindAncestorById(int id) const {
  for (CWidget* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
    if (ancestor->GetId() == id) return ancestor;
  return nullptr;
}

CWidget* CWidget::FindAncestorByName(const tCString& name) const {
  for (CWidget* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
    if (ancestor->GetName() == name) return ancestor;
  return nullptr;
}

// Only the root of the tree is tested, so widgets not yet placed under a backdrop get null.
CWidget* CWidget::GetBackdrop() {
  if (m_parent) return m_parent->GetBackdrop();
  return GetTypeCode() == kWidgetTypeBackdrop ? this : nullptr;
}
