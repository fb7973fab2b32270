/*
 * Edits the field's text and keeps the rows laid out from it in step. An insertion or deletion
 * changes m_text at a unit index while the rows still describe the old text, then goes through
 * FinishEdit, which breaks the lines again, turns the index back into a column and line, measures
 * the caret's line and scrolls to it. Indexes survive a new layout; columns and lines hold only
 * for the rows they were worked out from. Cut and Paste go through the application's clipboard and
 * end in that same path.
 */
#include "framework/text/widgets/MLTxEdWidget.h"

#include <algorithm>
#include <cstdlib>

#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/text/widgets/TextCharacters.h"

namespace {

constexpr uint32_t kFocusLost = 0xF0000001u;
constexpr uint32_t kCutRequest = 0xF000000Au;
constexpr uint32_t kCopyRequest = 0xF000000Bu;
constexpr uint32_t kPasteRequest = 0xF000000Cu;

// Both are accepted because only SetText turns every 10 into 13; InsertText puts its string in as
// it comes.
bool IsBreak(tChar c) { return c == 13 || c == 10; }

}  // namespace

CMLTxEdWidget::CMLTxEdWidget() : m_blinkTrack(0.0f, 100.0f, 500.0f, 2.0f, CTimeTrack::kBackAndForth, 1) {
  EnableEvents(0xFFFFFFFFu, 0);
  SetFocusable(1);
  SetColour(0xFFFFFFFFu, 0);
  SetRowColour(0xFFFFFFFFu, 0);
  SetSelectionColour(0xA0000000u, 0);
  // Lines are broken and measured with TextStyle() alone, while a selected row is drawn with the
  // other renderer, so the two need the same face and size for the caret places to fit the drawn
  // text.
  for (CTextRenderer* style : {&TextStyle(), &SelectedTextStyle()}) {
    style->SetFaceName(u"Helvetica");
    style->SetPointSize(14.0f);
    style->SetJustification(0);
  }
  TextStyle().SetColour(0xFF000000u);
  SelectedTextStyle().SetColour(0xFFFFFFFFu);
  SetTextShadow(0);
  SetClickSelects(0);
  SetMultiSelect(0, 0);
  m_clickTimer.Start();
}

CMLTxEdWidget::~CMLTxEdWidget() = default;

int CMLTxEdWidget::ColumnCount(int line) const {
  if (line + 1 < LineCount()) return LineStart(line + 1) - LineStart(line) - 1;
  return m_text.GetLength() - LineStart(line);
}

int CMLTxEdWidget::LineColumnToIndex(int column, int line) const {
  if (LineCount() == 0) return 0;
  line = std::clamp(line, 0, LastLine());
  const int start = LineStart(line);
  if (line == LastLine()) return std::min(start + column, m_text.GetLength());
  return std::min(start + column, LineStart(line + 1));
}

void CMLTxEdWidget::IndexToLineColumn(int out[2], int index) const {
  int line = 0;
  for (int i = 0; i < LineCount(); ++i)
    if (LineStart(i) <= index) line = i;
  out[0] = LineCount() ? index - LineStart(line) : index;
  out[1] = line;
}

tCString CMLTxEdWidget::GetLineText(int line) const {
  if (line < 0 || line >= LineCount()) return tCString();
  return m_text.Mid(LineStart(line), ColumnCount(line));
}

tCString CMLTxEdWidget::LineTextWithEnd(int line) const {
  if (line < 0 || line >= LineCount()) return tCString();
  const int end = line + 1 < LineCount() ? LineStart(line + 1) : m_text.GetLength();
  return m_text.Mid(LineStart(line), end - LineStart(line));
}

int CMLTxEdWidget::WholeCharacterColumn(int column, int line) const {
  const int index = LineColumnToIndex(column, line);
  return SplitsSurrogatePair(m_text, index) ? column - 1 : column;
}

void CMLTxEdWidget::SetCaretFromIndex(int index) {
  index = std::clamp(index, 0, m_text.GetLength());
  if (SplitsSurrogatePair(m_text, index)) --index;
  IndexToLineColumn(m_caret, index);
}

void CMLTxEdWidget::InvalidateLines(int first, int last) {
  if (first > last) std::swap(first, last);
  InvalidateRectInFrame(RowsBand(first, last), 0);
}

int CMLTxEdWidget::Relayout() {
  // Lines from the one above the caret's on are broken again.
  const int kept = std::max(m_caret[1] - 1, 0);
  const int oldCount = LineCount();
  TruncateRows(kept);
  int d = 0;
  if (kept == 0) {
    if (const int result = AppendRow(0)) return result;
    SetRowValue(0, 0);
  } else {
    d = LineStart(kept - 1);
  }
  const int width = std::max(GetColumnWidth(0) - GetCellPadding(), 1);
  const int length = m_text.GetLength();
  while (d < length) {
    if (!IsBreak(m_text.GetText()[d])) {
      const int fit = TextStyle().FindLineBreak(m_text.GetText() + d, width);
      // At least one unit is taken, or a field narrower than a character would never get past it.
      // From d = 0, a fit of 3 that lands inside a pair goes back to 2, while a fit of 1 goes on
      // to 2, since going back would stand still.
      d += std::max(fit, 1);
      // A wrap never parts the two units of one character.
      if (SplitsSurrogatePair(m_text, d)) d += fit > 1 ? -1 : 1;
      if (d >= length) break;
    }
    if (const int result = AppendRow(0)) return result;
    // The break belongs to the line it ends, so the new row starts behind it. A text ending in a
    // break thus gets an empty last row, whose start equals the text's length.
    if (IsBreak(m_text.GetText()[d])) ++d;
    SetRowValue(LastLine(), d);
  }
  // The band reaches to the end of the longer layout, so that rows which are gone get painted over
  // too.
  const tCRect band = RowsBand(kept, std::max(oldCount, LineCount()) - 1);
  if (const int result = DrawCells(band)) return result;
  InvalidateRectInFrame(band, 0);
  return kResultSuccess;
}

int CMLTxEdWidget::RelayoutAll() {
  const int caret = GetCaretIndex();
  const int anchor = GetAnchorIndex();
  m_caret[0] = m_caret[1] = m_anchor[0] = m_anchor[1] = 0;
  if (const int result = UpdateCaretMetrics()) return result;
  if (const int result = Relayout()) return result;
  IndexToLineColumn(m_caret, caret);
  IndexToLineColumn(m_anchor, anchor);
  if (const int result = UpdateCaretMetrics()) return result;
  return ScrollRowIntoView(m_caret[1], 0);
}

int CMLTxEdWidget::SetText(const tCString& text, int present) {
  if (const int result = ShowCaret(0, 0)) return result;
  m_text = text;
  m_text.ReplaceChar(10, 13);
  m_caret[0] = m_caret[1] = m_anchor[0] = m_anchor[1] = 0;
  // Without a width nothing can be wrapped; OnSizeChanged lays the text out once there is one.
  if (GetWidth() >= 1)
    if (const int result = RelayoutAll()) return result;
  if (present) Present();
  return kResultSuccess;
}

int CMLTxEdWidget::SelectAll(int present) {
  ShowCaret(0, 0);
  m_caret[0] = m_caret[1] = 0;
  IndexToLineColumn(m_anchor, m_text.GetLength());
  if (const int result = UpdateCaretMetrics()) return result;
  if (const int result = ScrollRowIntoView(0, 1)) return result;
  Invalidate(present);
  return kResultSuccess;
}

int CMLTxEdWidget::CollapseSelection(int present) {
  ShowCaret(0, 0);
  std::copy_n(m_caret, 2, m_anchor);
  if (const int result = UpdateCaretMetrics()) return result;
  if (const int result = ScrollRowIntoView(m_caret[1], 1)) return result;
  Invalidate(present);
  return kResultSuccess;
}

int CMLTxEdWidget::SetCaretIndex(int index, int extend) {
  if (LineCount() == 0) return kResultSuccess;
  const int oldLine = m_caret[1];
  int first = oldLine;
  int last = oldLine;
  if (HasSelection()) {
    first = std::min(m_caret[1], m_anchor[1]);
    last = std::max(m_caret[1], m_anchor[1]);
  }
  SetCaretFromIndex(index);
  if (extend) {
    first = std::min({first, oldLine, m_caret[1]});
    last = std::max({last, oldLine, m_caret[1]});
  } else {
    std::copy_n(m_caret, 2, m_anchor);
  }
  if (const int result = UpdateCaretMetrics()) return result;
  if (const int result = ScrollRowIntoView(m_caret[1], 0)) return result;
  InvalidateLines(first, last);
  Present();
  return kResultSuccess;
}

int CMLTxEdWidget::RemoveSelection() {
  const int c = GetCaretIndex();
  const int a = GetAnchorIndex();
  const int start = std::min(c, a);
  m_text.Delete(start, std::max(c, a) - start);
  // The caret takes the upper end because Relayout starts from the caret's line. The anchor is
  // left behind until FinishEdit sets it.
  if (a < c) std::copy_n(m_anchor, 2, m_caret);
  return start;
}

int CMLTxEdWidget::FinishEdit(int index, int present) {
  // Relayout needs the caret's line from before the edit to know where to start, and the index can
  // only be turned into a position once the new rows exist, so this order is fixed.
  if (const int result = Relayout()) return result;
  IndexToLineColumn(m_caret, index);
  std::copy_n(m_caret, 2, m_anchor);
  if (const int result = UpdateCaretMetrics()) return result;
  if (const int result = ScrollRowIntoView(m_caret[1], 1)) return result;
  if (present) Present();
  return kResultSuccess;
}

int CMLTxEdWidget::InsertChar(int ch) {
  const tCString units = CharacterUnits(ch);
  if (units.IsEmpty()) return kResultBadParameter;
  int p = GetCaretIndex();
  if (HasSelection()) p = RemoveSelection();
  if (const int result = m_text.Insert(units, p)) return result;
  return FinishEdit(p + units.GetLength(), 1);
}

int CMLTxEdWidget::DeleteChar(int backward) {
  if (LineCount() == 0) return kResultSuccess;
  int p = GetCaretIndex();
  if (HasSelection()) {
    p = RemoveSelection();
  } else if (!backward) {
    m_text.Delete(p, NextCharacterIndex(m_text, p) - p);
  } else if (p > 0) {
    const int previous = PreviousCharacterIndex(m_text, p);
    m_text.Delete(previous, p - previous);
    p = previous;
  }
  return FinishEdit(p, 1);
}

int CMLTxEdWidget::InsertText(const tCString* text, int present) {
  if (!text) return DeleteSelection(0, present);
  int p = GetCaretIndex();
  if (HasSelection()) p = RemoveSelection();
  if (const int result = m_text.Insert(*text, p)) return result;
  return FinishEdit(p + text->GetLength(), present);
}

int CMLTxEdWidget::DeleteSelection(int clearAllWhenNone, int present) {
  if (LineCount() == 0) {
    if (present) Present();
    return kResultSuccess;
  }
  int p = GetCaretIndex();
  if (HasSelection()) {
    p = RemoveSelection();
  } else if (clearAllWhenNone) {
    m_text = tCString();
    m_caret[0] = m_caret[1] = m_anchor[0] = m_anchor[1] = 0;
    p = 0;
  }
  return FinishEdit(p, present);
}

void CMLTxEdWidget::GetSelectedText(tCString& out, int wholeWhenNone) const {
  const int c = GetCaretIndex();
  const int a = GetAnchorIndex();
  if (LineCount() && HasSelection())
    out = m_text.Mid(std::min(c, a), std::abs(c - a));
  else
    out = wholeWhenNone ? m_text : tCString();
}

int CMLTxEdWidget::Copy() {
  tCString selected;
  GetSelectedText(selected, 0);
  if (selected.IsEmpty()) return kResultSuccess;
  CAppBase* app = GetApp();
  const int result = app ? app->SetClipboardText(selected) : kResultCreateFailed;
  if (result) ReportError(result, tCString(u"Failed to copy the requested text."));
  return result;
}

int CMLTxEdWidget::Cut() {
  tCString selected;
  GetSelectedText(selected, 0);
  if (selected.IsEmpty()) return kResultSuccess;
  CAppBase* app = GetApp();
  const int result = app ? app->SetClipboardText(selected) : kResultCreateFailed;
  // The text is deleted only once the clipboard has taken it, so a failure leaves the field
  // unchanged.
  if (result) {
    ReportError(result, tCString(u"Failed to cut the requested text."));
    return result;
  }
  return DeleteSelection(0, 1);
}

int CMLTxEdWidget::Paste() {
  CAppBase* app = GetApp();
  tCString pasted;
  const int result = app ? app->GetClipboardText(pasted) : kResultHandled;
  // This result counts as nothing to paste and is not reported; a field without an application
  // takes the same way out.
  if (result == kResultHandled) return kResultSuccess;
  if (result) {
    ReportError(result, tCString(u"Failed to paste clipboard text."));
    return result;
  }
  // Relayout takes each 13 or 10 as a break of its own, so a two-unit line end has to become one
  // unit or it would add an empty line.
  pasted.Replace(u"\r\n", u"\r");
  pasted.Replace(u"\n\r", u"\r");
  pasted.Trim(u"\t \n\r");
  // The selected units make room for the pasted ones. With a limit of 10, a text of 9 and 4
  // selected, 5 units fit (9 - 4 + 5 = 10), while 6 are refused as a whole, not cut short.
  const int selected = std::abs(GetCaretIndex() - GetAnchorIndex());
  if (m_maxLength != -1 && m_text.GetLength() - selected + pasted.GetLength() > m_maxLength)
    return kResultSuccess;
  return InsertText(&pasted, 1);
}

int CMLTxEdWidget::OnMessage(uint32_t code, tCCmdTarget*, int64_t, int) {
  switch (code) {
    case kCutRequest: return Cut();
    case kCopyRequest: return Copy();
    case kPasteRequest: return Paste();
    default: return kResultSuccess;
  }
}

int CMLTxEdWidget::HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) {
  if (code == kFocusLost && sender == this) {
    // Collapsing has to come first: it calls ShowCaret, which sets the phase to 0, and the 1 set
    // below is what hides the caret.
    if (m_collapseOnFocusLoss)
      if (const int result = CollapseSelection(0)) return result;
    m_blinkPhase = 1;
    Invalidate(1);
  }
  return CTableWidget::HandleMessage(code, sender, value);
}

int CMLTxEdWidget::OnSizeChanged() {
  if (const int result = CTableWidget::OnSizeChanged()) return result;
  return m_text.GetBuffer() ? RelayoutAll() : kResultSuccess;
}
