// Keys and presses of the multi-line field: typing, caret moves by
// characters, words, lines and pages, and selections by presses and drags.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "framework/app/AppBase.h"
#include "framework/app/WindowBase.h"
#include "framework/base/Result.h"
#include "framework/text/widgets/MLTxEdWidget.h"
#include "framework/text/widgets/TextCharacters.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetWatch.h"

namespace {

// Turns key values and left presses into caret moves, selections and edits. Caret and anchor are
// column and line pairs with the selection between them, so a move either leaves the anchor behind
// or copies the caret into it. OnKeyDown sorts keys into typing, commands and OnNavigationKey;
// OnLeftDown selects by repeated presses or follows the pointer until release. Vertical moves and
// presses set the line first and then look up the column by x, because the column positions belong
// to one line at a time.
constexpr uint32_t kKeyLeft = 0xFFFFFF00u;
constexpr uint32_t kKeyRight = 0xFFFFFF01u;
constexpr uint32_t kKeyUp = 0xFFFFFF02u;
constexpr uint32_t kKeyDown = 0xFFFFFF03u;
constexpr uint32_t kKeyHome = 0xFFFFFF04u;
constexpr uint32_t kKeyEnd = 0xFFFFFF05u;
constexpr uint32_t kKeyPageUp = 0xFFFFFF06u;
constexpr uint32_t kKeyPageDown = 0xFFFFFF07u;

// Values past the last plane are no characters and stay with the parent.
bool IsTypedCharacter(uint32_t key) {
  // 127 is left out because OnKeyDown deletes with it. Surrogate halves lie inside the upper
  // range, so they pass here and are sorted out by TypeCharacter.
  return (key >= 32 && key <= 126) || (key >= 128 && key <= 0x10FFFFu);
}

bool IsSpace(const tCString& text, int index) { return text.GetText()[index] == u' '; }

}  // namespace

// Finds the column nearest to x once the line's indent is taken off; a tie goes to the right. With
// positions 0, 10 and 20, an x of 14 gives column 1, 15 gives column 2 and 50 the last column.
int CMLTxEdWidget::ColumnFromX(int line, const tCArray<int>& positions, int x) {
  x -= GetLineIndent(line);
  const int count = positions.GetCount();
  int column = std::max(count - 1, 0);
  for (int k = 1; k < count; ++k) {
    if (positions[k] < x) continue;
    column = std::abs(positions[k - 1] - x) < std::abs(positions[k] - x) ? k - 1 : k;
    break;
  }
  return WholeCharacterColumn(column, line);
}

// The caller sets the caret's line first. The column is 0 meanwhile because the old one may not
// exist on the new line, and it stays 0 if the positions cannot be refreshed.
int CMLTxEdWidget::SetCaretColumnFromX(int x) {
  m_caret[0] = 0;
  if (const int result = UpdateCaretMetrics()) return result;
  m_caret[0] = ColumnFromX(m_caret[1], m_caretX, x);
  return kResultSuccess;
}

int CMLTxEdWidget::SetAnchorColumnFromX(int x) {
  m_anchor[0] = 0;
  if (const int result = UpdateCaretMetrics()) return result;
  m_anchor[0] = ColumnFromX(m_anchor[1], m_anchorX, x);
  return kResultSuccess;
}

int CMLTxEdWidget::TypeCharacter(uint32_t key, uint32_t high, bool* typed) {
  *typed = false;
  if (IsHighSurrogateUnit(key)) {
    m_pendingHighUnit = key;
    return kResultSuccess;
  }
  // A second unit without its first is dropped: the text never holds a
  // broken pair.
  if (IsLowSurrogateUnit(key) && !(key = JoinSurrogateUnits(high, key))) return kResultSuccess;
  // Length is counted in UTF-16 units. With a limit of 10 and 9 units in the text, a letter still
  // fits but a character beyond U+FFFF is refused; -1 means no limit.
  const int units = key > 0xFFFFu ? 2 : 1;
  if (m_maxLength != -1 && m_text.GetLength() + units > m_maxLength) return kResultSuccess;
  *typed = true;
  return InsertChar(static_cast<int>(key));
}

int CMLTxEdWidget::OnKeyDown(CWidget** handled, int value) {
  const auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
  if (*handled || !GetParent() || GetParent()->GetFocusChild() != this || !backdrop ||
      backdrop->GetFocusedWidget() != this)
    return kResultSuccess;
  if (const int result = ShowCaret(0, 0)) return result;
  const auto key = static_cast<uint32_t>(value);
  // Emptied by each key that gets this far, so a first half is joined only with the key straight
  // after it.
  const uint32_t high = std::exchange(m_pendingHighUnit, 0u);
  CAppBase* app = GetApp();
  if (app && app->IsControlDown()) {
    // The page keys lie past kKeyEnd, so with Control they reach the switch below and stay
    // unhandled.
    if (key >= kKeyLeft && key <= kKeyEnd) {
      if (const int result = OnNavigationKey(value)) return result;
      *handled = this;
      return kResultSuccess;
    }
    switch (key) {
      case 1: case 33: SelectAll(1); break;
      case 3: case 35: Copy(); break;
      case 22: case 54: Paste(); break;
      case 24: case 56: Cut(); break;
      case 10:
        if (const int result = app->DispatchNotification(kEditFinished, this, 0)) return result;
        break;
      default: return kResultSuccess;
    }
  } else if (IsTypedCharacter(key)) {
    bool typed = false;
    if (const int result = TypeCharacter(key, high, &typed)) return result;
    *handled = this;
    // A dropped character, or the first half of one, is taken quietly.
    if (!typed) return kResultSuccess;
  } else if (key == 8 || key == 127) {
    if (const int result = DeleteChar(key == 8)) return result;
  } else if (key == 10 || key == 13) {
    if (m_maxLength != -1 && m_text.GetLength() + 1 > m_maxLength) {
      *handled = this;
      return kResultSuccess;
    }
    if (const int result = InsertChar(13)) return result;
  } else if (key == 27) {
    if (app) app->DispatchNotification(kEditCancelled, this, 0);
  } else if (key >= kKeyLeft && key <= kKeyPageDown) {
    if (const int result = OnNavigationKey(value)) return result;
  } else {
    return kResultSuccess;
  }
  *handled = this;
  return ShowCaret(1, 1);
}

bool CMLTxEdWidget::WordMove(bool forward) {
  int& c = m_caret[0];
  int& l = m_caret[1];
  if (!forward) {
    if (c == 0 && l == 0) return false;
    if (c == 0) {
      --l;
      c = ColumnCount(l);
    }
    const tCString text = GetLineText(l);
    // Starting two columns back passes over a space just before the caret, so repeated moves make
    // progress. In "one two" the caret at 7 finds the space in column 3 and lands on 4; from 4 it
    // finds none and lands on 0.
    int i = std::min(c - 2, text.GetLength() - 1);
    while (i >= 0 && !IsSpace(text, i)) --i;
    if (i >= 0)
      IndexToLineColumn(m_caret, LineColumnToIndex(i + 1, l));
    else
      c = 0;
    return true;
  }
  const int n = ColumnCount(l);
  if (c >= n) {
    if (l == LastLine()) return false;
    ++l;
    c = 0;
    return true;
  }
  const tCString text = GetLineText(l);
  int i = c + 1;
  while (i < n && !IsSpace(text, i)) ++i;
  if (i < n) {
    IndexToLineColumn(m_caret, LineColumnToIndex(i + 1, l));
  } else if (l == LastLine()) {
    c = n;
  } else {
    ++l;
    c = 0;
  }
  return true;
}

int CMLTxEdWidget::OnNavigationKey(int value) {
  if (LineCount() == 0) return kResultSuccess;
  const int oldLine = m_caret[1];
  const bool selected = HasSelection();
  const int selectedFirst = std::min(m_caret[1], m_anchor[1]);
  const int selectedLast = std::max(m_caret[1], m_anchor[1]);
  if (const int result = ShowCaret(0, 0)) return result;
  CAppBase* app = GetApp();
  const bool control = app && app->IsControlDown();
  const bool shift = app && app->IsShiftDown();
  const auto key = static_cast<uint32_t>(value);
  const int c = std::clamp(m_caret[0], 0, std::max(m_caretX.GetCount() - 1, 0));
  // x of the caret from the widget's left, so that a line of another
  // indent finds the column under it.
  const int x = GetLineIndent(m_caret[1]) + (m_caretX.GetCount() ? m_caretX[c] : 0);
  // Whole rows that fit. A page key moves one row fewer, so one row of the old view remains:
  // height 200 and rows of 18 give 11 rows and a step of 10.
  const int page = GetHeight() / GetRowHeight();
  const bool anchorFirst = GetAnchorIndex() < GetCaretIndex();
  switch (key) {
    case kKeyLeft:
      if (control) {
        if (!WordMove(false)) return kResultSuccess;
      } else if (!selected || shift) {
        SetCaretFromIndex(PreviousCharacterIndex(m_text, GetCaretIndex()));
      } else if (anchorFirst) {
        // Without Shift, Left drops a selection onto its start and Right onto its end. With the
        // anchor at 3 and the caret at 8, Left moves the caret to 3 and Right leaves it at 8.
        std::copy_n(m_anchor, 2, m_caret);
      }
      break;
    case kKeyRight:
      if (control) {
        if (!WordMove(true)) return kResultSuccess;
      } else if (!selected || shift) {
        SetCaretFromIndex(NextCharacterIndex(m_text, GetCaretIndex()));
      } else if (!anchorFirst) {
        std::copy_n(m_anchor, 2, m_caret);
      }
      break;
    case kKeyUp:
    case kKeyDown:
    case kKeyPageUp:
    case kKeyPageDown: {
      const int step = key == kKeyUp ? -1 : key == kKeyDown ? 1 : key == kKeyPageUp ? 1 - page : page - 1;
      m_caret[1] += step;
      if (const int result = SetCaretColumnFromX(x)) return result;
      break;
    }
    case kKeyHome:
      m_caret[0] = 0;
      if (control) m_caret[1] = 0;
      break;
    case kKeyEnd:
      if (control) {
        // m_caretX still describes the old line here, so the end column comes from the last line's
        // text.
        m_caret[1] = LastLine();
        m_caret[0] = GetLineText(LastLine()).GetLength();
      } else {
        m_caret[0] = m_caretX.GetCount() - 1;
      }
      break;
    default: break;
  }
  // With Shift the lines between the old and the new caret are repainted; without it only those of
  // the selection being dropped, and a move with nothing selected repaints no lines.
  int first = selectedFirst;
  int last = selectedLast;
  bool repaint = selected;
  if (shift) {
    first = std::min(oldLine, m_caret[1]);
    last = std::max(oldLine, m_caret[1]);
    repaint = true;
  } else {
    std::copy_n(m_caret, 2, m_anchor);
  }
  if (const int result = UpdateCaretMetrics()) return result;
  if (const int result = ScrollRowIntoView(m_caret[1], 0)) return result;
  if (const int result = ShowCaret(1, 0)) return result;
  if (repaint) InvalidateLines(first, last);
  Present();
  return kResultSuccess;
}

// The press count picks the extent: 1 the word, 2 the line, 3 the whole text. The anchor goes to
// the start and the caret to the end, so in "one two" a press at column 5 selects 4 to 7.
void CMLTxEdWidget::SelectByPresses(int line) {
  const tCString text = GetLineText(line);
  const int length = text.GetLength();
  switch (m_clickCount) {
    case 1: {
      // A press on a space starts the word after it.
      int start = std::min(m_caret[0], length);
      while (start > 0 && !IsSpace(text, start - 1)) --start;
      if (start < length && IsSpace(text, start)) ++start;
      int end = std::max(m_caret[0], start);
      while (end < length && !IsSpace(text, end)) ++end;
      m_caret[0] = end;
      m_anchor[0] = start;
      m_caret[1] = m_anchor[1] = line;
      InvalidateLines(line, line);
      break;
    }
    case 2:
      m_caret[0] = length;
      m_anchor[0] = 0;
      m_caret[1] = m_anchor[1] = line;
      InvalidateLines(line, line);
      break;
    default:
      m_caret[1] = LastLine();
      m_caret[0] = GetLineText(LastLine()).GetLength();
      m_anchor[0] = m_anchor[1] = 0;
      Invalidate(0);
      break;
  }
  UpdateCaretMetrics();
}

// Counts on from 0 while presses follow each other quickly on one line; the column is not
// compared. The timer restarts at each press, so the interval runs between neighbours.
// m_lastClickLine must still hold the previous press's line here.
int CMLTxEdWidget::PressCount(int line) {
  const bool quick = m_clickTimer.GetElapsedMilliseconds() < static_cast<uint32_t>(m_clickInterval);
  // A fifth quick press starts again as a single press.
  m_clickCount = quick && line == m_lastClickLine ? (m_clickCount + 1) % 4 : 0;
  m_clickTimer.Start();
  return m_clickCount;
}

int CMLTxEdWidget::OnLeftDown(CWidget** handled, tCPoint point) {
  *handled = this;
  if (LineCount() == 0) return kResultSuccess;
  const int line = std::clamp(RowAt(point.y), 0, LastLine());
  const int count = PressCount(line);
  if (const int result = ShowCaret(0, 0)) return result;
  const int oldLine = m_caret[1];
  const bool selected = HasSelection();
  const int selectedFirst = std::min(m_caret[1], m_anchor[1]);
  const int selectedLast = std::max(m_caret[1], m_anchor[1]);
  m_caret[1] = line;
  if (const int result = SetCaretColumnFromX(point.x - GetCellPadding())) return result;
  m_lastClickLine = line;
  if (count != 0) {
    SelectByPresses(line);
    return ShowCaret(1, 1);
  }
  CAppBase* app = GetApp();
  if (app && app->IsShiftDown()) {
    InvalidateLines(oldLine, line);
  } else {
    if (selected) InvalidateLines(selectedFirst, selectedLast);
    std::copy_n(m_caret, 2, m_anchor);
  }
  if (const int result = UpdateCaretMetrics()) return result;
  if (const int result = ScrollRowIntoView(m_caret[1], 0)) return result;
  // The drag runs application ticks, which may delete this field, so no member may be touched
  // afterwards until the watch has been asked.
  CWidgetWatch watch(this);
  if (const int result = DragSelect(watch, point)) return result;
  if (!watch.IsAlive()) return kResultSuccess;
  return ShowCaret(1, 1);
}

// Follows the pointer from inside the press handler, running a tick each round so that the
// application keeps going. Only the caret moves; the anchor stays where OnLeftDown left it.
int CMLTxEdWidget::DragSelect(CWidgetWatch& watch, tCPoint press) {
  CAppBase* app = GetApp();
  if (!app) return kResultSuccess;
  // Moves count from the press, in the field's coordinates.
  tCPoint last = press;
  const auto windowOpen = [&] {
    const auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
    return backdrop && (!backdrop->GetWindow() || backdrop->GetWindow()->IsOpen());
  };
  // A button state that cannot be told (not 1) ends the drag.
  while (app->IsLeftButtonHeld() == 1) {
    tCPoint now;
    app->GetCursorPos(now);
    RootToLocalPoint(now);
    if (now != last) {
      last = now;
      if (const int result = ShowCaret(0, 0)) return result;
      const int previous = m_caret[1];
      m_caret[1] = std::clamp(RowAt(now.y), 0, LastLine());
      if (const int result = SetCaretColumnFromX(now.x - GetCellPadding())) return result;
      if (const int result = UpdateCaretMetrics()) return result;
      if (const int result = ScrollRowIntoView(m_caret[1], 0)) return result;
      InvalidateLines(previous, m_caret[1]);
      if (const int result = ShowCaret(1, 1)) return result;
    }
    // The watch is asked before windowOpen, because that one reads this field, which may be gone.
    app->RunTickNow();
    // The tick may close the window or delete the field.
    if (!watch.IsAlive() || !windowOpen()) return kResultSuccess;
  }
  return kResultSuccess;
}
