/*
 * Holds a table's rows, columns, selection, scroll position and look, and keeps the drawn cells in
 * step with them. A setter typically stores the new value, then draws again what it touched, be it
 * a cell, a row or the whole table, and hands on the caller's present. Changes to row height,
 * column widths or padding call RebuildCellImages before that redraw, and changes to rows, columns
 * or scrolling can end in Notify. A step that fails usually ends the call there, with what was
 * already stored left in place. The code counts on a row having one cell, colour and data word per
 * column.
 */
#include "framework/text/widgets/TableWidget.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Result.h"
#include "framework/text/StyleFaceServing.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetEvents.h"

namespace {

// A pooled image is left to its pool. Blanking the cell afterwards lets it be refilled or freed
// again without deleting the same memory twice.
void FreeCell(STableCell& cell) {
  delete[] cell.text;
  if (cell.image && !cell.image->IsPooled()) delete cell.image;
  cell = STableCell{};
}

}  // namespace

STableRow::~STableRow() {
  for (int i = 0; i < cells.GetCount(); ++i) FreeCell(cells[i]);
}

int STableRow::SetColumnCount(int n) {
  if (cells.SetSize(n) || cellColours.SetSize(n) || cellData.SetSize(n)) return kResultOutOfMemory;
  for (int i = 0; i < n; ++i) {
    cells[i] = STableCell{};
    cellColours[i] = rowColour;
    cellData[i] = 0;
  }
  return kResultSuccess;
}

int STableRow::AddCell() { return SetColumnCount(cells.GetCount() + 1); }

CTableWidget::CTableWidget() {
  EnableEvents(kEventWheel, 0);
  for (CTextRenderer* style : {&m_textStyle, &m_selectedTextStyle}) {
    style->SetFaceName(u"Helvetica");
    style->SetPointSize(12.0f);
    style->SetColour(m_defaultTextColour);
  }
  // The table starts with one text column of width 0. While it is alone, GetColumnWidth and
  // ColumnAt let it span the widget's width.
  m_columns.Add(STableColumn{});
  ServeFaces();
}

void CTableWidget::ServeFaces() {
  ServeStyleFace(m_textStyle);
  ServeStyleFace(m_selectedTextStyle);
}

CTableWidget::~CTableWidget() {
  for (int i = 0; i < m_rows.GetCount(); ++i) delete m_rows[i];
  FreeCellImages();
}

// The cast of low to 32 unsigned bits keeps a negative low from spilling into the high half: low
// -1 with high 0 gives 0x00000000FFFFFFFF.
int CTableWidget::Notify(uint32_t code, intptr_t low, intptr_t high) {
  if (!m_notificationTarget) return kResultSuccess;
  // The payload's two words travel as one value: low in the low half.
  const int64_t value = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(low)) |
                                             static_cast<uint64_t>(high) << 32);
  if (m_notifyByMessage) return m_notificationTarget->OnMessage(code, this, value, 1);
  return m_notificationTarget->OnNotify(code, this, value);
}

// The limit is the height of the rows that does not fit. Ten rows of 16 in a widget 100 high give
// 60, so 75 becomes 60; five rows give -20, and the position is 0.
int CTableWidget::ClampScroll(int y) const {
  const int limit = m_rows.GetCount() * m_rowHeight - GetHeight();
  return (y < 0 || limit < 0) ? 0 : std::min(y, limit);
}

int CTableWidget::SetRowHeight(int height, int present) {
  // Row lookups and scrolling divide by it.
  height = std::max(height, 1);
  // Keeps the same row at the top, so it needs the old row height and must come before the next
  // line. Going from 16 to 20 at position 50, row 3 is at the top and the position becomes 60.
  m_scrollY = height * (m_scrollY / m_rowHeight);
  m_rowHeight = height;
  m_scrollY = ClampScroll(m_scrollY);
  if (const int result = RebuildCellImages()) return result;
  if (const int result = RedrawAll(present)) return result;
  return Notify(kRowsChanged, present, present < 0 ? -1 : 0);
}

// A row counts as visible when a single line of it shows: at height 16 a top of -15 does, -16 does
// not.
int CTableWidget::IsRowVisible(int row) const {
  const int top = RowTop(row);
  return 1 - m_rowHeight < top && top < GetHeight() ? 1 : 0;
}

int CTableWidget::ScrollRowIntoView(int row, int notifyArg) {
  const int height = GetHeight();
  if (m_rowHeight * m_rows.GetCount() <= height) return SetScrollY(0, notifyArg);
  const int top = RowTop(row);
  // A row cut off above is aligned with the top edge, one reaching the bottom edge or beyond with
  // the bottom. With rows of 16 in a height of 100, row 7 at position 0 has its top at 112, so the
  // table scrolls to 8 * 16 - 100 = 28.
  if (top < 0) return SetScrollY(row * m_rowHeight, notifyArg);
  if (top + m_rowHeight >= height) return SetScrollY((row + 1) * m_rowHeight - height, notifyArg);
  // The row is in view, but there is blank space under the last row: the rows are brought down to
  // the bottom edge.
  if (RowTop(m_rows.GetCount()) < height)
    return SetScrollY(m_rows.GetCount() * m_rowHeight - height, notifyArg);
  return kResultSuccess;
}

int CTableWidget::AppendRow(int notifyArg) {
  auto* row = new (std::nothrow) STableRow();
  if (!row) return kResultOutOfMemory;
  // Has to be set before SetColumnCount, which copies the row colour into the new cells.
  row->rowColour = m_defaultTextColour;
  // The table owns the row once Add has succeeded; until then a failure has to delete it here.
  if (row->SetColumnCount(m_columns.GetCount()) || m_rows.Add(row)) {
    delete row;
    return kResultOutOfMemory;
  }
  return Notify(kRowsChanged, notifyArg, notifyArg < 0 ? -1 : 0);
}

int CTableWidget::InsertRow(int index, int present) {
  auto* row = new (std::nothrow) STableRow();
  if (!row) return kResultOutOfMemory;
  // An index out of range goes to the nearer end: -1 inserts before the first row, a large one
  // after the last.
  index = std::clamp(index, 0, m_rows.GetCount());
  if (row->SetColumnCount(m_columns.GetCount()) || m_rows.InsertAt(index, row)) {
    delete row;
    return kResultOutOfMemory;
  }
  if (IsRowVisible(index))
    if (const int result = RedrawAll(present)) return result;
  return Notify(kRowsChanged, present, present < 0 ? -1 : 0);
}

int CTableWidget::DeleteRow(int index, int present) {
  if (index < 0 || index >= m_rows.GetCount()) return kResultBadParameter;
  // Asked before SetScrollY below can move the table, as IsRowVisible goes by the scroll position.
  const bool visible = IsRowVisible(index);
  delete m_rows[index];
  m_rows.RemoveAt(index, 1);
  const int limit = m_rows.GetCount() * m_rowHeight - GetHeight();
  if (limit > 0 && m_scrollY > limit)
    if (const int result = SetScrollY(limit, 0)) return result;
  if (visible)
    if (const int result = RedrawAll(present)) return result;
  return Notify(kRowsChanged, present, present < 0 ? -1 : 0);
}

// A count below 0 removes all rows, and one past the end changes nothing. The array holds bare
// pointers, so the rows are deleted before their slots are removed.
void CTableWidget::TruncateRows(int count) {
  count = std::max(count, 0);
  for (int i = count; i < m_rows.GetCount(); ++i) delete m_rows[i];
  if (count < m_rows.GetCount()) m_rows.RemoveAt(count, m_rows.GetCount() - count);
}

int CTableWidget::DeleteAllRows(int present) {
  for (int i = 0; i < m_rows.GetCount(); ++i) delete m_rows[i];
  m_rows.RemoveAll();
  m_scrollX = m_scrollY = 0;
  if (const int result = RedrawAll(present)) return result;
  // Both the rows and the position have changed, so two notifications go out; a nonzero answer to
  // the first holds back the second.
  if (const int result = Notify(kRowsChanged, present, present < 0 ? -1 : 0)) return result;
  return Notify(kScrolled, present, present < 0 ? -1 : 0);
}

// The first row wins where several carry the value; -1 when none does.
int CTableWidget::FindRowByValue(int value) const {
  for (int i = 0; i < m_rows.GetCount(); ++i)
    if (m_rows[i]->userValue == value) return i;
  return -1;
}

int CTableWidget::SetCellText(int row, int column, const tCString& text, int present) {
  if (m_columns[column].kind != 0) return kResultBadParameter;
  // The new buffer is made before the old text is deleted, so the cell keeps its text when memory
  // runs out. The extra character is the terminating 0.
  auto* buffer = new (std::nothrow) tChar[text.GetLength() + 1];
  if (!buffer) return kResultOutOfMemory;
  std::copy_n(text.GetText(), text.GetLength(), buffer);
  buffer[text.GetLength()] = 0;
  tChar*& cell = m_rows[row]->cells[column].text;
  delete[] cell;
  cell = buffer;
  return RedrawCell(row, column, present);
}

const tChar* CTableWidget::GetCellText(int row, int column) const {
  if (m_columns[column].kind != 0) return nullptr;
  return m_rows[row]->cells[column].text;
}

int CTableWidget::SetCellImage(int row, int column, CImageBase* image, int present) {
  if (m_columns[column].kind == 0) return kResultBadParameter;
  STableCell& cell = m_rows[row]->cells[column];
  // Setting the image the cell already holds must not free it, as the cell would be left with a
  // deleted image; it is just drawn again.
  if (cell.image != image) {
    FreeCell(cell);
    cell.image = image;
  }
  return RedrawCell(row, column, present);
}

CImageBase* CTableWidget::GetCellImage(int row, int column) const {
  if (m_columns[column].kind == 0) return nullptr;
  return m_rows[row]->cells[column].image;
}

int CTableWidget::SetColumnKind(int column, int kind, int present) {
  // Kinds are compared as text or image alone, so going from 1 to 2 is no change: the cells stay
  // and the stored kind remains 1.
  if ((m_columns[column].kind != 0) == (kind != 0)) {
    if (present) Present();
    return kResultSuccess;
  }
  for (int r = 0; r < m_rows.GetCount(); ++r) FreeCell(m_rows[r]->cells[column]);
  m_columns[column].kind = kind;
  return RedrawAll(present);
}

// The row colour itself stays as it was, so a cell that AddColumn adds later takes that one and
// not this colour.
int CTableWidget::SetRowCellColours(int row, uint32_t colour, int present) {
  if (row < 0 || row >= m_rows.GetCount()) return kResultFailure;
  STableRow* record = m_rows[row];
  for (int i = 0; i < record->cellColours.GetCount(); ++i) record->cellColours[i] = colour;
  return RedrawRow(row, present);
}

// The first cell answers for the whole row, with 0 for a row without cells. For a row out of
// range, out is not written.
int CTableWidget::GetRowCellColour(int row, uint32_t* out) const {
  if (row < 0 || row >= m_rows.GetCount()) return kResultFailure;
  const STableRow* record = m_rows[row];
  *out = record->cellColours.GetCount() ? record->cellColours[0] : 0;
  return kResultSuccess;
}

void CTableWidget::SetTextColour(uint32_t colour, int applyToCells, int present) {
  m_defaultTextColour = colour;
  for (int r = 0; r < m_rows.GetCount(); ++r) {
    STableRow* row = m_rows[r];
    // Cells of columns added later start in this colour, even when the present cells keep theirs.
    row->rowColour = colour;
    if (applyToCells)
      for (int c = 0; c < row->cellColours.GetCount(); ++c) row->cellColours[c] = colour;
  }
  if (present) Present();
}

int CTableWidget::AddColumn(int width, int textColumn, int present) {
  STableColumn column;
  if (const int count = m_columns.GetCount()) {
    const STableColumn& last = m_columns[count - 1];
    // A new column begins where the last one ends: after one at 100 with width 50 it starts at
    // 150.
    column.startX = last.startX + last.width;
  }
  column.width = width;
  // The argument and the kind run opposite ways: a nonzero textColumn gives kind 0.
  column.kind = textColumn ? 0 : 1;
  if (m_columns.Add(column)) return kResultOutOfMemory;
  for (int r = 0; r < m_rows.GetCount(); ++r) {
    STableRow* row = m_rows[r];
    const int cells = row->cells.GetCount();
    if (row->cells.Add(STableCell{}) || row->cellColours.Add(row->rowColour) || row->cellData.Add(0)) {
      // The three arrays of a row must stay equally long, so any that had already grown are cut
      // back to the old count.
      row->cells.SetSize(cells);
      row->cellColours.SetSize(cells);
      row->cellData.SetSize(cells);
      return kResultOutOfMemory;
    }
  }
  if (const int result = RebuildCellImages()) return result;
  if (const int result = RedrawAll(present)) return result;
  return Notify(kColumnsChanged, 0, 0);
}

int CTableWidget::SetColumnWidth(int column, int width, int present) {
  m_columns[column].width = width;
  // Each start is the sum of the widths before it, so just the columns to the right move, and from
  // left to right, as each reads its neighbour's new start.
  for (int c = std::max(column, 0) + 1; c < m_columns.GetCount(); ++c)
    m_columns[c].startX = m_columns[c - 1].startX + m_columns[c - 1].width;
  if (const int result = RebuildCellImages()) return result;
  if (const int result = RedrawAll(present)) return result;
  return Notify(kColumnsChanged, 0, 0);
}

int CTableWidget::GetColumnWidth(int column) const {
  return m_columns.GetCount() == 1 ? GetWidth() : m_columns[column].width;
}

int CTableWidget::SetColumnAlignment(int column, int alignment, int present) {
  m_columns[column].alignment = alignment;
  return RedrawAll(present);
}

int CTableWidget::SetColumnFadeIn(int column, int pixels, int present) {
  m_columns[column].fadeIn = pixels;
  return RedrawAll(present);
}

int CTableWidget::SetColumnFadeOut(int column, int pixels, int present) {
  m_columns[column].fadeOut = pixels;
  return RedrawAll(present);
}

int CTableWidget::ColumnAt(int x) const {
  // The edge is the last pixel of the columns passed so far, at first the one left of the table.
  // With widths 50 and 30 unscrolled it goes -1, 49, 79: x 49 lies in column 0, x 50 in column 1,
  // and x 80 in none.
  int edge = -m_scrollX - 1;
  if (edge >= x) return -1;
  if (m_columns.GetCount() == 1 && m_columns[0].width == 0) return GetWidth() + edge >= x ? 0 : -1;
  for (int c = 0; c < m_columns.GetCount(); ++c) {
    edge += m_columns[c].width;
    if (edge >= x) return c;
  }
  return -1;
}

int CTableWidget::SetCellPadding(int pixels, int present) {
  m_cellPadding = std::max(pixels, 0);
  if (const int result = RebuildCellImages()) return result;
  return RedrawAll(present);
}

int CTableWidget::SetScrollY(int y, int notifyArg) {
  y = ClampScroll(y);
  // Old less new, the way the rows move on screen: from 40 to 56 it is -16, upwards. A position
  // clamped back to the old one gives 0 and still goes on to Notify.
  const int delta = m_scrollY - y;
  m_scrollY = y;
  if (const int result =
          ScrollContent(0, m_rows.GetCount() * m_rowHeight, delta, 1, notifyArg))
    return result;
  return Notify(kScrolled, notifyArg, notifyArg < 0 ? -1 : 0);
}

// A rowCount of -1 stands for the table's own rows. With 100 rows of 16 in a height of 400, a
// fraction of 0.5 goes to 600. SetScrollY clamps the target to the rows really there, whatever
// count was given.
int CTableWidget::ScrollToFraction(float fraction, int rowCount, int notifyArg) {
  const int n = rowCount == -1 ? m_rows.GetCount() : rowCount;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  const int content = n * m_rowHeight;
  int target = 0;
  if (GetHeight() < content && fraction != 0.0f)
    target = static_cast<int>(std::lround(fraction * static_cast<float>(content - GetHeight())));
  return SetScrollY(target, notifyArg);
}

int CTableWidget::ScrollToTrackPoint(int trackEnd, int trackStart, tCPoint point, int notifyArg) {
  const int track = trackEnd - trackStart;
  if (track <= 0) return kResultBadParameter;
  if (m_rows.GetCount() * m_rowHeight <= GetHeight() || point.y <= 0)
    return SetScrollY(0, notifyArg);
  const float fraction = static_cast<float>(point.y) / static_cast<float>(track);
  return ScrollToFraction(std::clamp(fraction, 0.0f, 1.0f), -1, notifyArg);
}

float CTableWidget::GetScrollFraction(int rowCount) const {
  const int n = rowCount == -1 ? m_rows.GetCount() : rowCount;
  const int range = n * m_rowHeight - GetHeight();
  // Without anything to scroll the range is 0 or less, and the answer is 0 instead of a division
  // by it.
  return range > 0 ? static_cast<float>(m_scrollY) / static_cast<float>(range) : 0.0f;
}

float CTableWidget::GetVisibleFraction(int rowCount) const {
  const int n = rowCount == -1 ? m_rows.GetCount() : rowCount;
  const int bottom = RowBottom(n - 1);
  // Without rows the bottom is below 0, which counts as everything visible.
  if (bottom <= 0) return 1.0f;
  return std::min(1.0f, static_cast<float>(GetHeight()) / static_cast<float>(bottom));
}

// Rows not selected are passed over without a redraw. An except of -1 spares none.
int CTableWidget::Deselect(int except, int present) {
  for (int i = 0; i < m_rows.GetCount(); ++i) {
    if (i == except || !m_rows[i]->selected) continue;
    m_rows[i]->selected = 0;
    if (const int result = RedrawRow(i, present)) return result;
  }
  return kResultSuccess;
}

int CTableWidget::SelectRow(int row, int present) {
  if (!m_multiSelect)
    if (const int result = Deselect(row, 0)) return result;
  m_rows[row]->selected = 1;
  return RedrawRow(row, present);
}

int CTableWidget::SelectOnlyRow(int row, int present) {
  if (const int result = Deselect(row, 0)) return result;
  m_rows[row]->selected = 1;
  return RedrawRow(row, present);
}

int CTableWidget::DeselectRow(int row, int present) {
  m_rows[row]->selected = 0;
  return RedrawRow(row, present);
}

int CTableWidget::SetAllSelected(int select, int present) {
  for (int i = 0; i < m_rows.GetCount(); ++i) {
    const bool selected = m_rows[i]->selected != 0;
    int result = kResultSuccess;
    // With multiple selection off, SelectRow clears the other rows each time, so a table of
    // unselected rows ends with its last one selected.
    if (select && !selected) result = SelectRow(i, 0);
    if (!select && selected) result = DeselectRow(i, 0);
    if (result) return result;
  }
  if (present) Present();
  return kResultSuccess;
}

int CTableWidget::CountSelectedRows() const {
  int count = 0;
  for (int i = 0; i < m_rows.GetCount(); ++i) count += m_rows[i]->selected ? 1 : 0;
  return count;
}

// The search includes from itself, so a walk over the selection goes on from the found row plus 1.
int CTableWidget::NextSelectedRow(int from) const {
  for (int i = std::max(from, 0); i < m_rows.GetCount(); ++i)
    if (m_rows[i]->selected) return i;
  return -1;
}

int CTableWidget::SetMultiSelect(int multiSelect, int present) {
  const bool turnedOff = m_multiSelect && !multiSelect;
  m_multiSelect = multiSelect;
  const int first = NextSelectedRow(0);
  // Of several selected rows the first one stays when multiple selection is turned off.
  if (turnedOff && first >= 0) return SelectOnlyRow(first, present);
  if (present) Present();
  return kResultSuccess;
}

int CTableWidget::SetTextStyle(const CTextRenderer& style, int present) {
  m_textStyle.CopySettings(style);
  // The copied settings may name another face, so it is served again before the cells are drawn
  // with it.
  ServeStyleFace(m_textStyle);
  return RedrawAll(present);
}

int CTableWidget::SetSelectedTextStyle(const CTextRenderer& style, int present) {
  m_selectedTextStyle.CopySettings(style);
  ServeStyleFace(m_selectedTextStyle);
  return RedrawAll(present);
}

int CTableWidget::ShadowChanged(int present) {
  // With both shadows off the new setting is merely kept, as no drawn cell depends on it.
  if (m_textShadow || m_imageShadow) return RedrawAll(present);
  if (present) Present();
  return kResultSuccess;
}

void CTableWidget::SetImageShadow(int on) {
  m_imageShadow = on;
  DrawCells({0, 0, GetWidth(), GetHeight()});
}

void CTableWidget::SetTextShadow(int on) {
  m_textShadow = on;
  DrawCells({0, 0, GetWidth(), GetHeight()});
}

int CTableWidget::SetShadowOffset(tCPoint offset, int present) {
  m_shadowOffset = offset;
  return ShadowChanged(present);
}

int CTableWidget::SetShadowColour(uint32_t colour, int present) {
  m_shadowColour = colour;
  return ShadowChanged(present);
}

int CTableWidget::SetShadowOpacity(int opacity, int present) {
  m_shadowOpacity = opacity;
  return ShadowChanged(present);
}

int CTableWidget::SetShadowBlur(float radius, int present) {
  m_shadowBlur = radius;
  return ShadowChanged(present);
}

int CTableWidget::OnSizeChanged() {
  ServeFaces();
  // The position first drops to the top of a row, 50 becoming 48 at row height 16, and is then
  // clamped to the new height.
  m_scrollY = ClampScroll(m_rowHeight * (m_scrollY / m_rowHeight));
  // Lines whose ink lies in kept parts are written out at the size they
  // were placed at.
  if (const int result = WriteKeptLines()) return result;
  if (const int result = m_content.Resize(std::max(GetWidth(), 1), std::max(GetHeight(), 1)))
    return result;
  // The spans describe the lines before the resize, so they are dropped before the cells are drawn
  // anew.
  ForgetInk();
  // A sole column is as wide as the widget, so its cells change with the size; several columns
  // keep their own widths.
  if (m_columns.GetCount() == 1)
    if (const int result = RebuildCellImages()) return result;
  if (const int result = DrawCells({0, 0, GetWidth(), GetHeight()})) return result;
  if (const int result = Notify(kRowsChanged, 0, 0)) return result;
  return Notify(kColumnsChanged, 0, 0);
}
