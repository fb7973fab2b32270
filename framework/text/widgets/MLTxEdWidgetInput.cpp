// Keys and presses of the multi-line field.
#include <algorithm>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/text/widgets/MLTxEdWidget.h"

namespace {

constexpr uint32_t kKeyLeft = 0xFFFFFF00u;
constexpr uint32_t kKeyRight = 0xFFFFFF01u;
constexpr uint32_t kKeyUp = 0xFFFFFF02u;
constexpr uint32_t kKeyDown = 0xFFFFFF03u;
constexpr uint32_t kKeyHome = 0xFFFFFF04u;
constexpr uint32_t kKeyEnd = 0xFFFFFF05u;

}  // namespace

int CMLTxEdWidget::MoveCaret(int index, bool extend) {
  IndexToLineColumn(m_caret, std::clamp(index, 0, m_text.GetLength()));
  if (!extend) std::copy_n(m_caret, 2, m_anchor);
  if (const int result = ScrollRowIntoView(m_caret[1], 0)) return result;
  Invalidate(1);
  return kResultSuccess;
}

int CMLTxEdWidget::ColumnFromX(int line, int x) const {
  const tCString text = GetLineText(line);
  auto& style = const_cast<CMLTxEdWidget*>(this)->TextStyle();
  int best = 0;
  for (int column = 1; column <= text.GetLength(); ++column) {
    const int position = style.GetTextWidth(text.Left(column));
    const int previous = style.GetTextWidth(text.Left(column - 1));
    if (position >= x) return std::abs(previous - x) < std::abs(position - x) ? column - 1 : column;
    best = column;
  }
  return best;
}

int CMLTxEdWidget::OnKeyDown(CWidget** handled, int value) {
  if (*handled || !HasFocus()) return kResultSuccess;
  const auto key = static_cast<uint32_t>(value);
  CAppBase* app = GetApp();
  const bool shift = app && app->IsShiftDown();
  int result = kResultSuccess;
  if (app && app->IsControlDown()) {
    switch (key) {
      case 1: case 33: SelectAll(1); break;
      case 3: case 35: Copy(); break;
      case 22: case 54: Paste(); break;
      case 24: case 56: Cut(); break;
      default: return kResultSuccess;
    }
  } else if ((key >= 32 && key <= 126) || (key >= 128 && key <= 0xFFFEFFFFu)) {
    *handled = this;
    if (m_maxLength != -1 && m_text.GetLength() + 1 > m_maxLength) return kResultSuccess;
    result = InsertChar(value);
  } else if (key == 8 || key == 127) {
    result = DeleteChar(key == 8);
  } else if (key == 10 || key == 13) {
    result = InsertChar(13);
  } else if (key == kKeyLeft || key == kKeyRight) {
    const int step = key == kKeyLeft ? -1 : 1;
    const int c = GetCaretIndex();
    const int a = GetAnchorIndex();
    // Without Shift a selection collapses to the end the key points at.
    const int target = HasSelection() && !shift ? (step < 0 ? std::min(c, a) : std::max(c, a))
                                                : c + step;
    result = MoveCaret(target, shift);
  } else if (key == kKeyUp || key == kKeyDown) {
    const int x = TextStyle().GetTextWidth(GetLineText(m_caret[1]).Left(m_caret[0]));
    const int line = std::clamp(m_caret[1] + (key == kKeyUp ? -1 : 1), 0, LineCount() - 1);
    result = MoveCaret(LineColumnToIndex(ColumnFromX(line, x), line), shift);
  } else if (key == kKeyHome || key == kKeyEnd) {
    const int line = m_caret[1];
    result = MoveCaret(key == kKeyHome ? LineStart(line) : LineStart(line) + ColumnCount(line),
                       shift);
  } else {
    return kResultSuccess;
  }
  if (result) return result;
  *handled = this;
  return kResultSuccess;
}

int CMLTxEdWidget::OnLeftDown(CWidget** handled, tCPoint point) {
  *handled = this;
  if (LineCount() == 0) return kResultSuccess;
  const int line = std::clamp(RowAt(point.y), 0, LineCount() - 1);
  const bool quick = m_clickTimer.GetElapsedMilliseconds() < static_cast<uint32_t>(m_clickInterval);
  // A fifth quick press starts again as a single press.
  m_clickCount = quick && line == m_lastClickLine ? (m_clickCount + 1) % 4 : 0;
  m_clickTimer.Start();
  m_lastClickLine = line;
  const tCString text = GetLineText(line);
  const int column = ColumnFromX(line, point.x - GetCellPadding());
  int caret = column;
  int anchor = column;
  switch (m_clickCount) {
    case 1:
      // A press on a space starts the word after it.
      anchor = column;
      while (anchor > 0 && text.GetText()[anchor - 1] != u' ') --anchor;
      if (anchor < text.GetLength() && text.GetText()[anchor] == u' ') ++anchor;
      caret = std::max(column, anchor);
      while (caret < text.GetLength() && text.GetText()[caret] != u' ') ++caret;
      break;
    case 2:
      anchor = 0;
      caret = text.GetLength();
      break;
    case 3:
      IndexToLineColumn(m_caret, m_text.GetLength());
      m_anchor[0] = m_anchor[1] = 0;
      Invalidate(1);
      return kResultSuccess;
    default: {
      const bool shift = GetApp() && GetApp()->IsShiftDown();
      return MoveCaret(LineColumnToIndex(column, line), shift);
    }
  }
  m_caret[0] = caret;
  m_anchor[0] = anchor;
  m_caret[1] = m_anchor[1] = line;
  Invalidate(1);
  return kResultSuccess;
}
