/*
 * Keeps the focus as a chain of m_focusChild links from the backdrop down to the holder, which
 * links to itself. When B inside A takes it, B links to B, A to B and the backdrop to A; a hidden
 * or inactive ancestor stops this climb. HasFocus follows the chain down, so it also answers 1 for
 * a widget between the backdrop and the holder.
 */
#include "framework/widgets/Widget.h"

void CWidget::TakeFocus(int announce) {
  if (m_visible && m_active) SetFocusChild(this, this, announce);
}

CWidget* CWidget::SetFocusChild(CWidget* child, CWidget* target, int announce) {
  if (!m_visible || !m_active) return this;
  m_focusChild = child;
  return m_parent ? m_parent->SetFocusChild(this, target, announce) : this;
}

int CWidget::HasFocus() {
  for (CWidget* widget = GetBackdrop(); widget;) {
    CWidget* next = widget->m_focusChild;
    if (next == this) return 1;
    // The path ends at the widget that holds the focus itself.
    if (!next || next == widget) return 0;
    widget = next;
  }
  return 0;
}
