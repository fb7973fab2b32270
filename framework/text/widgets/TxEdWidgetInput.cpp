// Keys and left presses of the single-line field: caret moves, selections
// and edits.
#include <algorithm>
#include <utility>

#include "framework/app/AppBase.h"
#include "framework/app/WindowBase.h"
#include "framework/base/Result.h"
#include "framework/text/widgets/TextCharacters.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetWatch.h"

namespace {

// Turns keys and left presses into changes of m_caret, m_anchor and the label's text. OnKeyDown
// passes a key on to typing, deleting, navigation or the edit notification, and OnLeftDown counts
// quick presses to choose between placing the caret, dragging, selecting a word and selecting
// everything. Caret moves are framed by ShowCaret(0), which invalidates the old place, and
// ShowCaret(1), which invalidates the new one and restarts the blink. Positions are looked up in
// m_caretStops, so the stops must match the text.
constexpr uint32_t kKeyLeft = 0xFFFFFF00u;
constexpr uint32_t kKeyRight = 0xFFFFFF01u;
constexpr uint32_t kKeyUp = 0xFFFFFF02u;
constexpr uint32_t kKeyDown = 0xFFFFFF03u;
constexpr uint32_t kKeyHome = 0xFFFFFF04u;
constexpr uint32_t kKeyPageUp = 0xFFFFFF06u;
constexpr uint32_t kKeyPageDown = 0xFFFFFF07u;

// The range also takes in 0xFFFFFF05, which has no constant here; OnNavigationKey treats it like
// kKeyPageDown and goes to the end of the text.
bool IsNavigationKey(uint32_t key) { return key >= kKeyLeft && key <= kKeyPageDown; }

// Values past the last plane are no characters and stay with the parent.
bool IsTypedCharacter(uint32_t key) {
  // Surrogate halves lie inside the second range and so reach TypeCharacter, which joins them. 127
  // is left out because OnKeyDown deletes with it.
  return (key >= 32 && key <= 126) || (key >= 128 && key <= 0x10FFFFu);
}

// Only the plain space separates words; tabs and punctuation count as parts of a word.
bool IsSpace(const tCString& text, int index) { return text.GetText()[index] == u' '; }

}  // namespace

// Forward goes to the start of the next word, backward to the start of the current one, or of the
// previous one when the caret is on a space. In "one two", 1 goes forward to 4, 5 goes back to 4,
// and 3 goes back to 0.
int CTxEdWidget::WordMove(int caret, bool forward) const {
  const tCString text = GetText();
  const int last = text.GetLength();
  if (forward) {
    if (caret >= last) return caret;
    while (caret < last && !IsSpace(text, caret)) ++caret;
    while (caret < last && IsSpace(text, caret)) ++caret;
    return caret;
  }
  while (caret > 0 && caret < last && IsSpace(text, caret)) --caret;
  while (caret > 0 && !IsSpace(text, caret - 1)) --caret;
  return caret;
}

int CTxEdWidget::TypeCharacter(CWidget** handled, uint32_t key, uint32_t high) {
  if (IsHighSurrogateUnit(key)) {
    m_pendingHighUnit = key;
    *handled = this;
    return kResultSuccess;
  }
  if (IsLowSurrogateUnit(key)) {
    if (!high) {
      *handled = this;
      return kResultSuccess;
    }
    // For example, 0xD83D and 0xDE00 join to 0x1F600.
    key = JoinSurrogateUnits(high, key);
  }
  const int ch = static_cast<int>(key);
  tCString typed;
  // Composing a trial text without advancing the caret lets a refused key leave the field
  // unchanged. The selection is already replaced in it, so a full field can still be typed over.
  if (const int composed = ComposeInsertChar(ch, typed, 0)) return composed;
  // The trailing 0 lets a lone minus, a last full stop or an exponent
  // letter through while the number is being typed.
  const bool refused = (m_numeric && !IsAcceptedNumber(typed + u"0")) ||
                       (m_maxLength >= 0 && typed.GetLength() > m_maxLength);
  if (refused) {
    *handled = this;
    return kResultSuccess;
  }
  // handled stays unset here, so that OnKeyDown checks the result first, then marks the key as
  // taken and restarts the blink.
  return InsertChar(ch);
}

int CTxEdWidget::OnKeyDown(CWidget** handled, int value) {
  if (*handled || !HoldsFocus()) return kResultSuccess;
  if (const int result = ShowCaret(0)) return result;
  const auto key = static_cast<uint32_t>(value);
  // A character beyond the first plane comes as two keys, one per unit:
  // the first waits for the second, and a half without its other is
  // dropped, so the text never holds a broken pair.
  const uint32_t high = std::exchange(m_pendingHighUnit, 0u);
  CAppBase* app = GetApp();
  if (app && app->IsControlDown()) {
    switch (key) {
      case 1: case 33: SelectAll(1); break;
      case 3: case 35: Copy(); break;
      case 22: case 54: Paste(); break;
      case 24: case 56: Cut(); break;
      default:
        // Other control combinations stay unhandled, leaving them to the caller.
        if (!IsNavigationKey(key)) return kResultSuccess;
        OnNavigationKey(value);
    }
    *handled = this;
    return ShowCaret(1);
  }
  int result = kResultSuccess;
  bool taken = true;
  if (IsTypedCharacter(key)) {
    result = TypeCharacter(handled, key, high);
    // Set already means a waiting half or a dropped key: the text did not change, so the blink is
    // not restarted.
    if (*handled) return result;
  } else if (key == 8 || key == 127) {
    result = DeleteChar(key == 8);
  } else if (key == 9) {
    return kResultSuccess;
  } else if (key == 13 || key == 11 || key == 27) {
    *handled = this;
    return SendEditNotification(key == 27 ? kEditCancelled : kEditFinished);
  } else if (IsNavigationKey(key)) {
    result = OnNavigationKey(value);
  } else {
    taken = false;
  }
  if (taken) {
    // A failed edit returns its error with the key still unhandled.
    if (result) return result;
    *handled = this;
  }
  return ShowCaret(1);
}

int CTxEdWidget::OnNavigationKey(int value) {
  const tCString text = GetText();
  if (text.IsEmpty() || m_caretStops.GetCount() == 0) return kResultSuccess;
  const auto key = static_cast<uint32_t>(value);
  const int last = text.GetLength();
  CAppBase* app = GetApp();
  const bool shift = app && app->IsShiftDown();
  const bool control = app && app->IsControlDown();
  const bool right = key == kKeyRight || key == kKeyDown;
  const bool left = key == kKeyLeft || key == kKeyUp;
  const bool start = key == kKeyHome || key == kKeyPageUp;
  if (right) {
    // Without shift, a selection collapses to its right end instead of moving on: caret 2 and
    // anchor 5 give 5. The left keys mirror this with the left end.
    if (shift || !HasSelection())
      m_caret = NextCharacterIndex(text, m_caret);
    else if (m_anchor > m_caret)
      m_caret = m_anchor;
    if (control && m_caret < last) m_caret = WordMove(m_caret, true);
  } else if (left) {
    if (shift || !HasSelection())
      m_caret = PreviousCharacterIndex(text, m_caret);
    else if (m_anchor < m_caret)
      m_caret = m_anchor;
    // The single step before this puts the caret on the space in front of a word, so the word move
    // reaches the previous word: in "one two", 4 becomes 3 and then 0.
    if (control) m_caret = WordMove(m_caret, false);
  } else {
    m_caret = start ? 0 : last;
  }
  ScrollToCaret(m_caret);
  // With shift the anchor stays, and the selection stretches to the new caret.
  if (!shift) m_anchor = m_caret;
  return kResultSuccess;
}

int CTxEdWidget::CaretIndexAt(int x) {
  const tCString text = GetText();
  const int last = text.GetLength();
  if (x <= 0) return 0;
  if (x >= GetLabel().GetWidth()) return last;
  // Character by character, so that a pair's two units count as one.
  for (int i = 0; i < last;) {
    const int next = NextCharacterIndex(text, i);
    if (next >= m_caretStops.GetCount()) break;
    // The switch to the next index comes at 60 percent of a character's width: between stops 10
    // and 20, x 15 gives the index before it and x 16 the one after.
    const float step = 0.4f * static_cast<float>(m_caretStops[next] - m_caretStops[i]);
    if (static_cast<float>(x) + step < static_cast<float>(m_caretStops[next])) return i;
    i = next;
  }
  return last;
}

void CTxEdWidget::SelectWordAtCaret() {
  const tCString text = GetText();
  const int length = text.GetLength();
  // The anchor goes to just after the space at or before the caret, so
  // that a press on a space selects that space.
  int anchor = m_caret;
  while (anchor > 0 && (anchor == length || !IsSpace(text, anchor))) --anchor;
  // Steps past the space that ended the walk; a walk that reached a letter at index 0 stays there.
  // In "one two", a caret at 5 selects from 4 to 7.
  if (anchor < length && IsSpace(text, anchor)) ++anchor;
  int caret = m_caret;
  while (caret < length && !IsSpace(text, caret)) ++caret;
  m_anchor = anchor;
  m_caret = caret;
}

int CTxEdWidget::OnLeftDown(CWidget** handled, tCPoint point) {
  *handled = this;
  UpdateCaretStops();
  if (m_caretStops.GetCount() == 0) {
    m_caret = m_anchor = 0;
    return kResultSuccess;
  }
  // The first press of a field is single however soon it comes.
  const bool quick = m_pressedBefore &&
                     m_lastClick.GetElapsedMilliseconds() <
                         static_cast<uint32_t>(std::max(0, m_doubleClickInterval));
  // 0 is a single press, 1 a double and 2 a triple; further quick presses just place the caret. A
  // negative interval acts as 0 and makes every press single.
  m_clickCount = quick ? m_clickCount + 1 : 0;
  m_pressedBefore = true;
  m_lastClick.Start();
  if (const int result = ShowCaret(0)) return result;
  GetLabel().PointFromParent(point);
  m_caret = m_anchor = CaretIndexAt(point.x);
  if (m_clickCount == 1) {
    SelectWordAtCaret();
    if (const int result = ShowCaret(1)) return result;
  } else if (m_clickCount == 2) {
    m_anchor = 0;
    m_caret = GetText().GetLength();
    if (const int result = ShowCaret(1)) return result;
  } else if (m_clickCount == 0) {
    if (const int result = ScrollToCaret(m_caret)) return result;
    // Dragging runs ticks that may delete this field, so the watch must exist beforehand, and no
    // member may be touched once it reports the field gone.
    CWidgetWatch watch(this);
    if (const int result = DragSelect(watch)) return result;
    if (!watch.IsAlive()) return kResultSuccess;
  }
  return ShowCaret(1);
}

// Only the caret follows the pointer; the anchor stays where the press put it, so the text between
// them becomes the selection.
int CTxEdWidget::DragSelect(CWidgetWatch& watch) {
  CAppBase* app = GetApp();
  if (!app) return kResultSuccess;
  tCPoint last;
  app->GetCursorPos(last);
  // A backdrop without a window counts as open; a field without a backdrop ends the drag.
  const auto windowOpen = [&] {
    const auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
    return backdrop && (!backdrop->GetWindow() || backdrop->GetWindow()->IsOpen());
  };
  while (app->IsLeftButtonHeld() == 1) {
    app->RunTickNow();
    // The tick may close the window or delete the field.
    if (!watch.IsAlive() || !windowOpen()) return kResultSuccess;
    tCPoint now;
    app->GetCursorPos(now);
    if (now == last) continue;
    last = now;
    tCPoint local = now;
    // Converted afresh for each move, because ScrollToCaret may have shifted the label since the
    // last one. Past either end of the label CaretIndexAt gives the first or last index, which
    // scrolls that end into view.
    GetLabel().RootToLocalPoint(local);
    if (const int result = ShowCaret(0)) return result;
    m_caret = CaretIndexAt(local.x);
    if (const int result = ScrollToCaret(m_caret)) return result;
    if (const int result = ShowCaret(1)) return result;
  }
  return kResultSuccess;
}
