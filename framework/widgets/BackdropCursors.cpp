/*
 * Keeps the backdrop's list of cursor widgets and the one in force, which is drawn in place of the
 * system cursor. AddCursor fills the list, the Select methods find an entry and pass it to
 * SetCursorWidget, and that swaps the widgets and moves the new one under the pointer. With no
 * cursor widget in force, showing and hiding fall back to the application's system cursor.
 */
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"

// On failure the widget still belongs to the caller, though it may already be marked as pooled.
int CBackdrop::AddCursor(CWidget* widget, tCPoint hotspot) {
  if (!widget) return kResultBadParameter;
  // Listed cursors belong to the list: selecting another never deletes one.
  widget->SetPooled(1);
  return m_cursors.Add({widget, hotspot.x, hotspot.y});
}

void CBackdrop::ForgetCursorWidget() {
  CWidget* cursor = m_cursorWidget;
  // Cleared before the delete, so code reached from the destructor does not find a dying cursor
  // here.
  m_cursorWidget = nullptr;
  if (cursor && !cursor->IsPooled()) {
    cursor->SetParentLink(nullptr);
    delete cursor;
  }
}

int CBackdrop::SetCursorWidget(CWidget* widget, tCPoint hotspot) {
  if (m_cursorWidget) {
    // A visible cursor has its old place marked for repainting. A hidden one is shown again, so a
    // pooled cursor does not come back hidden when it is next selected.
    if (m_cursorWidget->IsVisible())
      m_cursorWidget->InvalidateDrawnArea(0);
    else
      m_cursorWidget->SetVisible(1, 0);
    // The cursor in force is not let go of only to be taken up again.
    if (m_cursorWidget != widget) ForgetCursorWidget();
  }
  CAppBase* app = GetApp();
  if (!widget) {
    if (app) app->ShowSystemCursor();
    return 0;
  }
  if (app) app->HideSystemCursor();
  m_cursorWidget = widget;
  widget->SetParentLink(this);
  m_cursorHotspot = hotspot;
  widget->InvalidateDrawnArea(0);
  return MoveCursorToPointer();
}

int CBackdrop::MoveCursorToPointer() {
  CAppBase* app = GetApp();
  if (!m_window || !m_cursorWidget || !app) return 0;
  tCPoint point;
  app->GetCursorPos(point);
  ScreenToLocalPoint(point);
  // With the pointer at local (50, 40) and a hotspot of (4, 2) the widget goes to (46, 38), which
  // puts the hotspot under the pointer.
  return m_cursorWidget->SetPositionPoint(point - m_cursorHotspot, 1);
}

void CBackdrop::HideCursor() {
  if (m_cursorWidget)
    m_cursorWidget->SetVisible(0, 1);
  else if (CAppBase* app = GetApp())
    app->HideSystemCursor();
}

void CBackdrop::ShowCursor() {
  if (m_cursorWidget)
    m_cursorWidget->SetVisible(1, 1);
  else if (CAppBase* app = GetApp())
    app->ShowSystemCursor();
}

int CBackdrop::IsCursorShown() {
  if (m_cursorWidget) return m_cursorWidget->IsVisible();
  CAppBase* app = GetApp();
  return app ? app->IsSystemCursorVisible() : 0;
}

int CBackdrop::SelectCursorAt(int index) {
  const int count = m_cursors.GetCount();
  if (count == 0 || index >= count) return kResultBadParameter;
  // A negative index picks the first entry, unlike in GetCursorAt, where it gives null.
  const CursorEntry entry = m_cursors[index < 0 ? 0 : index];
  SetCursorWidget(entry.widget, {entry.hotspotX, entry.hotspotY});
  return 0;
}

int CBackdrop::SelectCursorById(int id) {
  for (int i = 0; i < m_cursors.GetCount(); ++i)
    if (m_cursors[i].widget->GetId() == id) return SelectCursorAt(i);
  return kResultBadParameter;
}

int CBackdrop::SelectCursorByName(const tCString& name) {
  for (int i = 0; i < m_cursors.GetCount(); ++i)
    if (m_cursors[i].widget->GetName() == name) return SelectCursorAt(i);
  return kResultBadParameter;
}

CWidget* CBackdrop::GetCursorAt(int index) const {
  return index >= 0 && index < m_cursors.GetCount() ? m_cursors[index].widget : nullptr;
}
