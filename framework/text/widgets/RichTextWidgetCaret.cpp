// The rich-text widget's caret and selection: indexes and columns, caret
// places, blinking, focus, clicks and drags.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/app/AppBase.h"
#include "framework/app/TabletManager.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WindowBase.h"
#include "framework/base/Result.h"
#include "framework/text/widgets/RichTextWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetWatch.h"

namespace {

// Keeps a caret and an anchor, each a line and column pair, with the selection lying between their
// text indexes. Moves follow one path: note whether a selection existed, set the line, take the
// column from an index or an x, then let UpdateCaretPositions clamp both ends and measure their
// places. Drawing, hit tests and vertical moves read those measured places, so they hold only
// after that call. Hiding the old caret must come before a move and restarting the blink after it.
// Clicks run through a cycle of four selections, and a drag holds its own loop until the button is
// up.
constexpr uint32_t kFocusLost = 0xF0000001u;

int Round(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// Either end may come first in the text, so both are turned into indexes before they are compared.
int CRichTextWidget::SelectionLow() const {
  return std::min(CaretToIndex(m_caret), CaretToIndex(m_anchor));
}

int CRichTextWidget::SelectionHigh() const {
  return std::max(CaretToIndex(m_caret), CaretToIndex(m_anchor));
}

// The last line has a place after its final character; other lines stop one earlier, because the
// place after their final character is column 0 of the next line. Five characters give columns 0
// to 5 on the last line and 0 to 4 elsewhere. A line out of range gives -1.
int CRichTextWidget::LastColumn(int line) const {
  if (line < 0 || line >= GetLineCount()) return -1;
  const int count = GetLineLength(line);
  return line == GetLineCount() - 1 ? count : std::max(0, count - 1);
}

int CRichTextWidget::CaretToIndex(SRichCaret caret) const {
  const int length = m_text.text.GetLength();
  if (m_lines.empty() || length == 0) return 0;
  const int line = std::clamp(caret.line, 0, GetLineCount() - 1);
  const int first = m_lines[static_cast<size_t>(line)].firstChar;
  const int column = std::max(0, caret.column);
  if (line == GetLineCount() - 1) return std::min(first + column, length);
  const int next = m_lines[static_cast<size_t>(line) + 1].firstChar;
  return first + std::min(column, next - first);
}

SRichCaret CRichTextWidget::IndexToCaret(int index) const {
  for (int line = GetLineCount() - 1; line >= 0; --line) {
    const int first = m_lines[static_cast<size_t>(line)].firstChar;
    if (first <= index) return {index - first, line};
  }
  return {index, 0};
}

// Places a caret that has no characters to measure, following the alignment of the first run. With
// a width of 200 and margins of 10, alignment 1 gives 180 * 0.5 + 10 = 100, alignment 2 gives 190
// and other values give 10.
int CRichTextWidget::EmptyCaretX() const {
  const int alignment = m_text.runs.GetCount() ? m_text.runs[0].alignment : 0;
  const float available = static_cast<float>(GetWidth()) - m_marginLeft - m_marginRight;
  if (alignment == 1) return Round(available * 0.5f + m_marginLeft);
  if (alignment == 2) return GetWidth() - Round(m_marginRight);
  return Round(m_marginLeft);
}

int CRichTextWidget::FillCaretXs(int line, tCArray<int>& xs) {
  const int last = LastColumn(line);
  if (last < 0) {
    xs.RemoveAll();
    return kResultSuccess;
  }
  // One column means an empty last line, or a line with at most one character before the next
  // line; alignment alone decides the place.
  if (last == 0) {
    if (xs.SetSize(1)) return kResultOutOfMemory;
    xs[0] = EmptyCaretX();
    return kResultSuccess;
  }
  // Every character of the line is placed; a line that wraps or breaks
  // keeps the places before its characters only.
  const RichTextLine& record = m_lines[static_cast<size_t>(line)];
  const int count = GetLineLength(line);
  tCArray<int> places;
  // There is one more place than characters, since the place after the last character counts too.
  // SetSize answers nonzero on failure.
  if (places.SetSize(count + 1) || xs.SetSize(last + 1)) return kResultOutOfMemory;
  const float available = static_cast<float>(GetWidth()) - m_marginLeft - m_marginRight;
  RichRunCursor cursor{record.runHint, record.styleHint};
  int height = 0;
  m_renderer.GetCaretPositions(m_text, record.firstChar, count, places.GetData(),
                               Round(m_marginLeft), Round(m_marginLeft + available), &height,
                               cursor);
  for (int i = 0; i <= last; ++i) xs[i] = places[i];
  return kResultSuccess;
}

// Brings both ends back into the text and measures their lines. After success each column is a
// valid index into its own array of places, which GetCaretRect and the vertical moves rely on.
int CRichTextWidget::UpdateCaretPositions() {
  const int length = m_text.text.GetLength();
  // Pending formatting serves empty text only. It ends here, so an edit must apply it before it
  // closes.
  if (length > 0) m_pendingStyleOn = m_pendingRunOn = 0;
  const float available = static_cast<float>(GetWidth()) - m_marginLeft - m_marginRight;
  // With no text, no lines or no room between the margins, both ends go to the start and share a
  // single place.
  if (available <= 0 || m_lines.empty() || length == 0) {
    m_caret = m_anchor = {};
    if (m_caretXs.SetSize(1) || m_anchorXs.SetSize(1)) return kResultOutOfMemory;
    m_caretXs[0] = m_anchorXs[0] = EmptyCaretX();
    return kResultSuccess;
  }
  m_caret.line = std::clamp(m_caret.line, 0, GetLineCount() - 1);
  m_caret.column = std::clamp(m_caret.column, 0, LastColumn(m_caret.line));
  if (const int result = FillCaretXs(m_caret.line, m_caretXs)) return result;
  m_anchor.line = std::clamp(m_anchor.line, 0, GetLineCount() - 1);
  m_anchor.column = std::clamp(m_anchor.column, 0, LastColumn(m_anchor.line));
  // Both ends on one line share the same places, so they are copied rather than measured again.
  if (m_anchor.line == m_caret.line) {
    if (m_anchorXs.SetSize(m_caretXs.GetCount())) return kResultOutOfMemory;
    for (int i = 0; i < m_caretXs.GetCount(); ++i) m_anchorXs[i] = m_caretXs[i];
    return kResultSuccess;
  }
  return FillCaretXs(m_anchor.line, m_anchorXs);
}

// The right and bottom edges are inclusive: callers add one to each before they paint or
// invalidate.
tCRect CRichTextWidget::GetCaretRect() const {
  if (m_lines.empty()) return {0, 0, 0, 0};
  const RichTextLine& line = *GetLine(m_caret.line);
  const int lineIndex = std::clamp(m_caret.line, 0, GetLineCount() - 1);
  tCRect rect;
  rect.left = m_caretXs.GetCount() ? m_caretXs[m_caret.column] - 2 : Round(m_marginLeft) - 1;
  rect.left = std::max(rect.left, 0);
  // The first line's height includes the top margin and the last line's the bottom one; the caret
  // leaves both out.
  rect.top = line.top - m_scrollOffset + (lineIndex == 0 ? Round(m_marginTop) : 0);
  rect.bottom = line.top - m_scrollOffset + line.height -
                (lineIndex == GetLineCount() - 1 ? Round(m_marginBottom) : 0);
  // The caret thickens with the line: a height of 39 gives a right edge 1 past the left, a height
  // of 40 gives 2.
  rect.right = rect.left + line.height / 40 + 1;
  return rect;
}

int CRichTextWidget::SetCaretIndex(int index, int extend) {
  if (m_lines.empty()) return kResultSuccess;
  // Asked before the caret moves; afterwards nothing would tell that an old highlight has to be
  // repainted.
  const bool hadSelection = HasSelection();
  m_caret = IndexToCaret(index);
  if (!extend) m_anchor = m_caret;
  if (const int result = UpdateCaretPositions()) return result;
  ScrollLineIntoView(m_caret.line, 0);
  if (hadSelection || extend) Invalidate(0);
  Present();
  return kResultSuccess;
}

int CRichTextWidget::SetSelection(int from, int to, int present) {
  if (m_lines.empty()) return kResultSuccess;
  const bool hadSelection = HasSelection();
  // The caret goes to the first argument and the anchor to the second, in whichever order they
  // lie, and the caret's line is the one scrolled into view.
  m_caret = IndexToCaret(from);
  m_anchor = from == to ? m_caret : IndexToCaret(to);
  if (const int result = UpdateCaretPositions()) return result;
  ScrollLineIntoView(m_caret.line, 0);
  if (hadSelection || from != to) Invalidate(0);
  if (present) Present();
  return kResultSuccess;
}

int CRichTextWidget::SelectAll(int repaint) {
  if (const int result = RestartCaretBlink(0, 0)) return result;
  // The caret takes the start and the anchor the end, so the scroll below goes to the top of the
  // text.
  m_caret = {};
  m_anchor = IndexToCaret(m_text.text.GetLength());
  if (const int result = UpdateCaretPositions()) return result;
  ScrollLineIntoView(m_caret.line, 1);
  Invalidate(repaint);
  return kResultSuccess;
}

int CRichTextWidget::CollapseSelection(int present) {
  if (HasSelection()) {
    if (const int result = RestartCaretBlink(0, 0)) return result;
    // The anchor joins the caret, so the caret keeps its place whichever end it was.
    m_anchor = m_caret;
    if (const int result = UpdateCaretPositions()) return result;
    ScrollLineIntoView(m_caret.line, 1);
    Invalidate(0);
  }
  if (present) Present();
  return kResultSuccess;
}

namespace {

// The column whose place is nearest to x, the later one on a tie.
int NearestColumn(const tCArray<int>& xs, int x) {
  // An empty list also gives 0. For places 10, 20, 30 and x = 15 both first distances are 5, and
  // column 1 wins.
  int best = 0;
  for (int i = 1; i < xs.GetCount(); ++i)
    if (std::abs(xs[i] - x) <= std::abs(xs[best] - x)) best = i;
  return best;
}

}  // namespace

// The two units of a pair share one place: the caret takes the first.
int CRichTextWidget::ColumnOutsidePair(int line, int column) const {
  const int first = line >= 0 && line < GetLineCount() ? m_lines[static_cast<size_t>(line)].firstChar : 0;
  // With a pair at indexes 4 and 5, index 5 lies between its units, and the column falls back by
  // one to index 4.
  return IsInsideRichPair(m_text.text.View(), static_cast<size_t>(first + column)) ? column - 1
                                                                                   : column;
}

// Moves by one whole character, with a direction of 1 or -1. For a pair at 4 and 5, a step from 4
// first reaches 5, then goes on to 6; from 6 back it ends at 4. At either end of the text the
// index stays as it is.
int CRichTextWidget::StepOverCharacter(int index, int direction) const {
  const int length = m_text.text.GetLength();
  int next = std::clamp(index + direction, 0, length);
  if (IsInsideRichPair(m_text.text.View(), static_cast<size_t>(next)))
    next = std::clamp(next + direction, 0, length);
  return next;
}

// The caller sets the line first. The update then measures that line, with column 0 as a value
// valid on it, and the column is chosen from the fresh places.
void CRichTextWidget::SetCaretColumnFromX(int x) {
  m_caret.column = 0;
  UpdateCaretPositions();
  m_caret.column = ColumnOutsidePair(m_caret.line, NearestColumn(m_caretXs, x));
}

// The same for the anchor, from the anchor's own places.
void CRichTextWidget::SetAnchorColumnFromX(int x) {
  m_anchor.column = 0;
  UpdateCaretPositions();
  m_anchor.column = ColumnOutsidePair(m_anchor.line, NearestColumn(m_anchorXs, x));
}

// Finds the character under x, not the nearest gap: for places 10, 20, 30 and x = 19 it gives 0,
// where NearestColumn gives 1. Left of the first place it gives -1. It reads the places of the
// caret's line, so that line has to be measured already.
int CRichTextWidget::ColumnAtX(int x) const {
  int column = -1;
  for (int i = 0; i < m_caretXs.GetCount() && m_caretXs[i] <= x; ++i) column = i;
  return column;
}

// Called with restart 0 before a move, it hides the caret, since OnDraw paints it only at blink
// value 0, and invalidates the old place while it is still known. Called with restart 1 after the
// move, it starts the track again and invalidates the new place.
int CRichTextWidget::RestartCaretBlink(int restart, int immediate) {
  if (restart)
    m_blinkTrack.Restart();
  else
    m_caretBlinkValue = 50;
  tCRect rect = GetCaretRect();
  ++rect.right;
  ++rect.bottom;
  InvalidateRectInFrame(rect, immediate);
  return kResultSuccess;
}

void CRichTextWidget::SetCaretBlinkPeriod(int milliseconds) {
  m_blinkTrack.SetDuration(static_cast<float>(milliseconds));
}

int CRichTextWidget::GetCaretBlinkPeriod() const {
  return static_cast<int>(m_blinkTrack.GetDuration());
}

// Without a backdrop there is no focus to ask about, and the widget counts as focused.
bool CRichTextWidget::IsFocusWidget() {
  auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
  return !backdrop || backdrop->GetFocusedWidget() == this;
}

int CRichTextWidget::OnTick() {
  if (!IsFocusWidget()) return kResultSuccess;
  // A focused caret blinks: it wants every tick.
  TickDemand().RequestTick();
  // The blink is looked at on one tick in 16, starting with the first; the other ticks only ask
  // for the next.
  if (m_tickCount++ % 16 != 0) return kResultSuccess;
  // A track without time to move in would blink by no rule: the caret
  // then stays shown.
  int value = 0;
  // The cast drops the fraction, so the caret shows while the track is below 1. A stopped track
  // counts as being at its end.
  if (m_blinkTrack.GetDuration() > 0)
    value = static_cast<int>(m_blinkTrack.IsRunning() ? m_blinkTrack.GetValue()
                                                      : m_blinkTrack.GetEnd());
  // Only a change repaints.
  if (value != m_caretBlinkValue) {
    m_caretBlinkValue = value;
    tCRect rect = GetCaretRect();
    ++rect.right;
    ++rect.bottom;
    InvalidateRectInFrame(rect, 1);
  }
  return kResultSuccess;
}

void CRichTextWidget::SetNumericInput(int on) {
  CAppBase* app = GetApp();
  if (CTabletManager* tablet = app ? app->GetTabletManager() : nullptr)
    tablet->SetNumericInput(on);
}

int CRichTextWidget::HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) {
  if (code == kFocusLost) {
    // This widget lost the focus: the caret is hidden and the input scope taken back.
    if (sender == this) {
      if (m_collapseOnFocusLoss)
        if (const int result = CollapseSelection(0)) return result;
      m_caretBlinkValue = 50;
      Invalidate(1);
      if (m_inputScopeOnFocus) SetNumericInput(0);
    } else if (m_inputScopeOnFocus) {
      // Another widget lost it, perhaps to this one. The backdrop is asked directly because
      // IsFocusWidget also says yes when there is none.
      auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
      if (backdrop && backdrop->GetFocusedWidget() == this) SetNumericInput(1);
    }
  }
  return CCoWidget::HandleMessage(code, sender, value);
}

int CRichTextWidget::OnLeftDown(CWidget** handled, tCPoint point) {
  *handled = this;
  if (m_lines.empty()) return kResultSuccess;
  CAppBase* app = GetApp();
  const bool shift = app && app->IsShiftDown();
  const bool hadSelection = HasSelection();
  const int line = std::max(0, LineAtY(point.y));

  // A late click or one on another line starts the cycle again. A time limit of 0 or less makes
  // each click a first one.
  if (m_clickTimer.GetElapsedMilliseconds() >= static_cast<uint32_t>(std::max(0, m_multiClickTime)) ||
      line != m_lastClickLine) {
    m_clickCount = 0;
  } else if (ColumnAtX(point.x) == m_lastClickColumn) {
    // The count runs 0, 1, 2, 3 and back to 0: place, word, line, everything. A quick click at
    // another column of the same line keeps the count.
    m_clickCount = m_clickCount >= 3 ? 0 : m_clickCount + 1;
  }
  m_clickTimer.Start();
  // Hides the caret at its old place, so it must come before the line changes.
  if (const int result = RestartCaretBlink(0, 0)) return result;
  m_caret.line = line;
  SetCaretColumnFromX(point.x);
  // Taken after the caret's line was measured, so the next click is compared with a column of the
  // clicked line.
  m_lastClickColumn = ColumnAtX(point.x);
  m_lastClickLine = line;

  const tCRect lineRows(0, GetLineTop(line), GetWidth(), GetLineBottom(line) + 1);
  switch (m_clickCount) {
    case 0: {
      // With shift held the anchor stays, and the click extends the selection.
      if (!shift) m_anchor = m_caret;
      if (const int result = UpdateCaretPositions()) return result;
      ScrollLineIntoView(m_caret.line, 0);
      if (shift || hadSelection) Invalidate(0);
      // The drag runs ticks that may destroy this widget, and it reports success even then. Only
      // the watch tells whether members may still be touched.
      CWidgetWatch watch(this);
      if (const int result = DragSelect()) return result;
      if (!watch.IsAlive()) return kResultSuccess;
      break;
    }
    case 1: {
      // The word (or the blank) of the character under the pointer.
      const tChar* chars = GetLineText(line);
      const int length = GetLineLength(line);
      // A pointer left of the text takes the first character, one past the end the last.
      const int under = std::clamp(ColumnAtX(point.x), 0, std::max(0, length - 1));
      int start = under;
      int end = under;
      // Codes below 33 are blanks, selected one at a time; other characters, punctuation included,
      // form words. In "ab cd" a click on d gives start 3 and end 5.
      if (chars && under < length && chars[under] < 33) {
        end = under + 1;
      } else if (chars) {
        while (start > 0 && chars[start - 1] >= 33) --start;
        while (end < length && chars[end] >= 33) ++end;
      }
      m_caret = {end, line};
      m_anchor = {start, line};
      if (const int result = UpdateCaretPositions()) return result;
      InvalidateRectInFrame(lineRows, 0);
      break;
    }
    case 2:
      // The update pulls the column back to LastColumn: in a line of 6 characters with another
      // below, the caret ends at 5 and the final character stays unselected.
      m_caret = {GetLineLength(line), line};
      m_anchor = {0, line};
      if (const int result = UpdateCaretPositions()) return result;
      InvalidateRectInFrame(lineRows, 0);
      break;
    default:
      m_caret = IndexToCaret(m_text.text.GetLength());
      m_anchor = {};
      if (const int result = UpdateCaretPositions()) return result;
      Invalidate(0);
      break;
  }
  return RestartCaretBlink(1, 1);
}

// Holds control until the button is up and runs the application's ticks itself, so painting and
// timers go on. The anchor is left alone; only the caret follows the pointer.
int CRichTextWidget::DragSelect() {
  CAppBase* app = GetApp();
  if (!app) return kResultSuccess;
  CWidgetWatch watch(this);
  // A missing backdrop or window does not end the drag; only a window that reports itself closed
  // does.
  const auto windowOpen = [&] {
    auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
    return !backdrop || !backdrop->GetWindow() || backdrop->GetWindow()->IsOpen();
  };
  tCPoint last;
  app->GetCursorPos(last);
  // Any answer but 1 (up, or a state that cannot be read) ends the drag.
  while (app->IsLeftButtonHeld() == 1) {
    app->RunTickNow();
    // The tick may close the pane or the window.
    if (!watch.IsAlive() || !windowOpen()) return kResultSuccess;
    tCPoint now;
    app->GetCursorPos(now);
    if (now == last) continue;
    // Kept before the conversion below, because the next position to compare arrives in the same
    // unconverted coordinates.
    last = now;
    RootToLocalPoint(now);
    if (const int result = RestartCaretBlink(0, 0)) return result;
    const int oldLine = m_caret.line;
    m_caret.line = std::max(0, LineAtY(now.y));
    SetCaretColumnFromX(now.x);
    if (const int result = UpdateCaretPositions()) return result;
    ScrollLineIntoView(m_caret.line, 0);
    const int low = std::min(oldLine, m_caret.line);
    const int high = std::max(oldLine, m_caret.line);
    InvalidateRectInFrame(tCRect(0, GetLineTop(low), GetWidth(), GetLineBottom(high) + 1), 0);
    if (const int result = RestartCaretBlink(1, 1)) return result;
  }
  return kResultSuccess;
}
