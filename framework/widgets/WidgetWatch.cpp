/*
 * Tells code that calls out to handlers whether a widget was destroyed or its child list changed
 * meanwhile. The living watches form a chain from the innermost outwards, and the two static
 * notifications mark each one whose widget matches. CChildWalk keeps three of them, on the parent,
 * on the child handed out last and on the one due next, and uses their marks to find its place
 * again.
 */
#include "framework/widgets/WidgetWatch.h"

#include <algorithm>

#include "framework/widgets/Widget.h"

namespace {

// The UI thread's innermost watch; each links to the one outside it.
CWidgetWatch* gInnermost = nullptr;

}  // namespace

CWidgetWatch::CWidgetWatch(const CWidget* widget) : m_widget(widget), m_outer(gInnermost) {
  gInnermost = this;
}

CWidgetWatch::~CWidgetWatch() { gInnermost = m_outer; }

bool CWidgetWatch::TakeChildrenChanged() {
  const bool changed = m_childrenChanged;
  m_childrenChanged = false;
  return changed;
}

// Both marks are reset, since they told of the widget watched before.
void CWidgetWatch::Retarget(const CWidget* widget) {
  m_widget = widget;
  m_alive = true;
  m_childrenChanged = false;
}

void CWidgetWatch::WidgetDestroyed(const CWidget* widget) {
  for (CWidgetWatch* watch = gInnermost; watch; watch = watch->m_outer)
    if (watch->m_widget == widget) watch->m_alive = false;
}

void CWidgetWatch::ChildrenChanged(const CWidget* widget) {
  for (CWidgetWatch* watch = gInnermost; watch; watch = watch->m_outer)
    if (watch->m_widget == widget) watch->m_childrenChanged = true;
}

// The index starts one step outside the list, at -1 or at the count, because Next steps before it
// reads.
CChildWalk::CChildWalk(CWidget* widget, Direction direction)
    : m_widget(widget),
      m_watch(widget),
      m_step(direction == kFrontToBack ? 1 : -1),
      m_index(direction == kFrontToBack ? -1 : widget->CWidget::GetChildCount()) {}

int CChildWalk::IndexOfWatched(const CWidget* child, const CWidgetWatch& watch) const {
  // A destroyed child's address may be in use again: it is not looked for.
  return child && watch.IsAlive() ? m_widget->CWidget::IndexOfChild(child) : -1;
}

CWidget* CChildWalk::Next() {
  if (!m_watch.IsAlive()) return nullptr;
  // Before the first child is handed out there is no place to recover, so a change then only has
  // its mark cleared.
  if (m_watch.TakeChildrenChanged() && m_last) {
    // The index is set one step short because the step is added below: a next child found at 4 on
    // a forward walk gives 3, then 4.
    if (const int next = IndexOfWatched(m_next, m_nextWatch); next >= 0)
      m_index = next - m_step;
    else if (const int last = IndexOfWatched(m_last, m_lastWatch); last >= 0)
      m_index = last;
    else if (m_step > 0)
      --m_index;  // the following child has moved into the place left
  }
  const int count = m_widget->CWidget::GetChildCount();
  m_index += m_step;
  // A backward walk may find the list much shorter: with the index at 5 and three children left,
  // it goes on at 2.
  if (m_step < 0) m_index = std::min(m_index, count - 1);
  if (m_index < 0 || m_index >= count) return nullptr;
  m_last = m_widget->CWidget::GetChildAt(m_index);
  m_lastWatch.Retarget(m_last);
  const int upcoming = m_index + m_step;
  m_next = upcoming >= 0 && upcoming < count ? m_widget->CWidget::GetChildAt(upcoming) : nullptr;
  m_nextWatch.Retarget(m_next);
  return m_last;
}
