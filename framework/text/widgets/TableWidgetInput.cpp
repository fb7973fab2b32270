// The table's keys, presses, wheel and hover: row selection, the cell
// notifications and the row under the pointer.
#include <algorithm>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/text/widgets/TableWidget.h"
#include "framework/widgets/Backdrop.h"

namespace {

// OnKeyDown passes the keys from this value to kKeyPageDown on to OnNavigationKey, so a new
// navigation key must lie in that range and get a case in the switch there.
constexpr uint32_t kKeyFirstNavigation = 0xFFFFFF00u;
constexpr uint32_t kKeyUp = 0xFFFFFF02u;
constexpr uint32_t kKeyDown = 0xFFFFFF03u;
constexpr uint32_t kKeyHome = 0xFFFFFF04u;
constexpr uint32_t kKeyEnd = 0xFFFFFF05u;
constexpr uint32_t kKeyPageUp = 0xFFFFFF06u;
constexpr uint32_t kKeyPageDown = 0xFFFFFF07u;

}  // namespace

int CTableWidget::OnNavigationKey(int value) {
  const int rows = m_rows.GetCount();
  if (rows == 0) return kResultSuccess;
  const int count = CountSelectedRows();
  const int first = NextSelectedRow(0);
  int s = std::max(first, 0);
  // A page step keeps one row of overlap: with a height of 200 and rows of 20, page is 10, so page
  // down from row 3 goes to row 12 and page up from 12 returns to 3.
  const int page = GetHeight() / m_rowHeight;
  switch (static_cast<uint32_t>(value)) {
    case kKeyUp: s -= 1; break;
    case kKeyDown: s += 1; break;
    case kKeyHome: s = 0; break;
    case kKeyEnd: s = rows - 1; break;
    case kKeyPageUp: s = s + 1 - page; break;
    case kKeyPageDown: s = s + page - 1; break;
    default: break;
  }
  s = std::clamp(s, 0, rows - 1);
  if (const int result = ScrollRowIntoView(s, 0)) return result;
  if (const int result = SelectOnlyRow(s, 1)) return result;
  // The count matters as well as the row: with rows 0 and 4 selected, up clamps to row 0, which
  // equals first, yet row 4 has just been deselected.
  if (s != first || count != 1) return Notify(kSelectionChanged, 0, 0);
  return kResultSuccess;
}

int CTableWidget::OnKeyDown(CWidget** handled, int value) {
  if (*handled || !GetParent() || GetParent()->GetFocusChild() != this) return kResultSuccess;
  const auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
  if (!backdrop || backdrop->GetFocusedWidget() != this) return kResultSuccess;
  const auto key = static_cast<uint32_t>(value);
  CAppBase* app = GetApp();
  if (app && app->IsControlDown()) {
    if (key != 1 && key != 33) return kResultSuccess;
    *handled = this;
    return m_multiSelect ? SetAllSelected(1, 1) : kResultSuccess;
  }
  if (key >= kKeyFirstNavigation && key <= kKeyPageDown) return OnNavigationKey(value);
  if (key != 13) return kResultSuccess;
  *handled = this;
  // The selection is searched again after both notifications, so a target that changes it also
  // changes which later rows are reported. A nonzero result ends the walk.
  for (int row = NextSelectedRow(0); row >= 0; row = NextSelectedRow(row + 1)) {
    int pair[2] = {0, row};
    const auto address = reinterpret_cast<intptr_t>(pair);
    if (const int result = Notify(kCellPressed, address, 0)) return result;
    if (const int result = Notify(kCellActivated, address, 0)) return result;
  }
  return kResultSuccess;
}

int CTableWidget::OnLeftDown(CWidget** handled, tCPoint point) {
  *handled = this;
  // The target receives the address of this local pair, valid only during the call, and may
  // rewrite it. Column and row are therefore read back and range-checked after the press
  // notification.
  int pair[2] = {ColumnAt(point.x), RowAt(point.y)};
  const auto address = reinterpret_cast<intptr_t>(pair);
  const int pressed = Notify(kCellPressed, address, 0);
  // The target took the press.
  if (pressed == kResultHandled) return kResultSuccess;
  if (pressed) return pressed;
  const int column = pair[0];
  const int row = pair[1];
  const bool inside = column >= 0 && column < m_columns.GetCount() && row >= 0 &&
                      row < m_rows.GetCount() && point.y >= 0;
  if (!inside) {
    if (const int result = SetAllSelected(0, 1)) return result;
    return Notify(kSelectionChanged, 0, 0);
  }
  // Control toggles the row under multi-select and otherwise goes through SelectRow; a plain click
  // leaves just this row selected. With m_clickSelects off, the press goes straight to activation.
  if (m_clickSelects) {
    CAppBase* app = GetApp();
    const bool control = app && app->IsControlDown();
    int result = kResultSuccess;
    if (control && m_multiSelect) {
      m_rows[row]->selected = !m_rows[row]->selected;
      result = RedrawRow(row, 1);
    } else if (control) {
      result = SelectRow(row, 1);
    } else {
      result = SelectOnlyRow(row, 1);
    }
    if (result) return result;
    if (const int notified = Notify(kSelectionChanged, 0, 0)) return notified;
  }
  return Notify(kCellActivated, address, 0);
}

int CTableWidget::ScrollByWheel(CWidget** handled, int delta, int) {
  const auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
  const CWidget* hover = backdrop ? backdrop->GetHoverWidget() : nullptr;
  // Another focusable widget under the pointer keeps the wheel, so handled stays untouched for it.
  if (hover && hover != this && hover->IsFocusable()) return kResultSuccess;
  // With rows of 20 and a wheel step of 3, one call moves the view by 60 whatever the size of
  // delta; its sign alone gives the direction.
  const int step = m_rowHeight * m_wheelStep;
  *handled = this;
  return SetScrollY(delta > 0 ? m_scrollY - step : m_scrollY + step, 1);
}

void CTableWidget::InvalidateHoverRow(int present) {
  if (m_hoverRow == kNoHoverRow) {
    if (present) Present();
    return;
  }
  InvalidateRectInFrame(RowBand(m_hoverRow), present);
}

int CTableWidget::OnTick() {
  if (!m_hoverTracking) return kResultSuccess;
  const auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
  int row = kNoHoverRow;
  CAppBase* app = GetApp();
  if (app && backdrop && backdrop->GetHoverWidget() == this) {
    tCPoint cursor;
    app->GetCursorPos(cursor);
    RootToLocalPoint(cursor);
    row = RowAt(cursor.y);
  }
  if (row == m_hoverRow) return kResultSuccess;
  // The old band is invalidated while m_hoverRow still names it, without presenting. The second
  // call presents both changes together, even when the pointer has left and there is no new row.
  InvalidateHoverRow(0);
  m_hoverRow = row;
  InvalidateHoverRow(1);
  return kResultSuccess;
}

void CTableWidget::SetHoverTracking(int tracking, int present) {
  // This must come before m_hoverRow is reset, since InvalidateHoverRow finds the band through it.
  if (!tracking && m_hoverTracking) InvalidateHoverRow(present);
  m_hoverTracking = tracking;
  m_hoverRow = kNoHoverRow;
}

void CTableWidget::SetHoverColour(uint32_t colour, int present) {
  m_hoverColour = colour;
  // Forgetting the row makes the next tracking tick see it as new and invalidate its band, so it
  // gets the new colour.
  m_hoverRow = kNoHoverRow;
  if (present) Present();
}
