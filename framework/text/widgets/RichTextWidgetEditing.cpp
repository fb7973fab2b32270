// The rich-text widget's keys, edits, clipboard and caret moves.
#include <algorithm>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/text/widgets/RichTextWidget.h"
#include "framework/widgets/Backdrop.h"

namespace {

// Turns keys into edits and caret moves on the text model. Each edit removes the selection,
// changes the model, applies any pending formatting and ends in CloseEdit, which lays out the
// lines again and places the caret. Pending formatting is a copy of the first style and paragraph
// run, taken before a deletion can empty the text, so that newly typed text looks like the old.
// Model ranges include their last index, while selection bounds do not, hence the many "- 1"
// below.
constexpr uint32_t kKeyLeft = 0xFFFFFF00u;
constexpr uint32_t kKeyRight = 0xFFFFFF01u;
constexpr uint32_t kKeyUp = 0xFFFFFF02u;
constexpr uint32_t kKeyDown = 0xFFFFFF03u;
constexpr uint32_t kKeyHome = 0xFFFFFF04u;
constexpr uint32_t kKeyEnd = 0xFFFFFF05u;
constexpr uint32_t kKeyPageUp = 0xFFFFFF06u;
constexpr uint32_t kKeyPageDown = 0xFFFFFF07u;

// The model splits paragraphs at line feeds, and RTF gives them back so.
constexpr tChar kParagraphBreak = 10;

// Relies on the eight codes being consecutive, from left to page down.
bool IsNavigationKey(uint32_t key) { return key >= kKeyLeft && key <= kKeyPageDown; }

// Leaves out the control codes and 127, which OnKeyDown treats as commands. Navigation codes lie
// above 0x10FFFF, so no key is both.
bool IsTypedCharacter(uint32_t key) {
  return (key >= 32 && key <= 126) || (key >= 128 && key <= 0x10FFFFu);
}

}  // namespace

// Without an application nobody can be told, and the answer is 0.
int CRichTextWidget::SendNotification(uint32_t code) {
  CAppBase* app = GetApp();
  return app ? app->DispatchNotification(code, this, 0) : 0;
}

// Acts only when the key is still unhandled and the focus is here, and marks the keys it uses as
// handled so that they go no further.
int CRichTextWidget::OnKeyDown(CWidget** handled, int value) {
  if (*handled) return kResultSuccess;
  if (GetParent() && GetParent()->GetFocusChild() != this) return kResultSuccess;
  if (!IsFocusWidget()) return kResultSuccess;
  // Hides the caret at its old place before the key can move it.
  if (const int result = RestartCaretBlink(0, 0)) return result;
  const auto key = static_cast<uint32_t>(value);
  CAppBase* app = GetApp();
  int result = kResultSuccess;
  if (app && app->IsControlDown()) {
    // Page keys with Ctrl are left out, fall to the default below and stay unhandled.
    if (IsNavigationKey(key) && key != kKeyPageUp && key != kKeyPageDown) {
      *handled = this;
      return MoveCaret(value);
    }
    // Each command answers to two codes 32 apart; the lower one is the ASCII control code of its
    // letter, such as 1 for A and 22 for V.
    switch (key) {
      case 1: case 33: result = SelectAll(1); break;
      // An answer other than 1 turns the style on; only 1 turns it off.
      case 2: case 34: result = SetBold(IsBold() != 1, 1); break;
      case 3: case 35: result = Copy(); break;
      case 9: case 41: result = SetItalic(IsItalic() != 1, 1); break;
      // Ctrl + Enter comes as a line feed, or as Enter with Ctrl held.
      case 10: case 13:
        *handled = this;
        return SendNotification(kEditFinished);
      case 21: case 53: result = SetUnderline(IsUnderline() != 1, 1); break;
      case 22: case 54: result = Paste(); break;
      case 24: case 56: result = Cut(); break;
      default: return kResultSuccess;
    }
    *handled = this;
    if (result) return result;
    return RestartCaretBlink(1, 1);
  }
  if (IsTypedCharacter(key)) {
    // The text is stored in 16-bit units, and characters above 0xFFFF need two; the length limit
    // counts units.
    const int units = key > 0xFFFFu ? 2 : 1;
    // A negative limit means no limit. At the limit the key is still taken, so it does not reach
    // another widget.
    if (m_maxLength >= 0 && m_text.text.GetLength() + units > m_maxLength) {
      *handled = this;
      return kResultSuccess;
    }
    if (key > 0xFFFFu) {
      // Splits the character into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
      // bits 0x3D give 0xD83D and lower bits 0x200 give 0xDE00. The closing zero ends the string
      // for InsertText.
      const tChar pair[3] = {static_cast<tChar>(0xD800u + ((key - 0x10000u) >> 10)),
                             static_cast<tChar>(0xDC00u + ((key - 0x10000u) & 0x3FFu)), 0};
      result = InsertText(pair, 1);
    } else {
      result = InsertChar(value);
    }
  } else if (key == 8 || key == 127) {
    // Code 8 deletes before the caret, 127 after it.
    result = DeleteChar(key == 8);
  } else if (IsNavigationKey(key)) {
    result = MoveCaret(value);
  } else if (key == 13 || key == 10) {
    if (!app) return kResultSuccess;
    result = InsertChar(kParagraphBreak);
  } else if (key == 27) {
    // Escape changes no text here; the receiver of the notification decides what cancelling means.
    SendNotification(kEditCancelled);
  } else {
    return kResultSuccess;
  }
  if (result) return result;
  *handled = this;
  return RestartCaretBlink(1, 1);
}

// The end of each edit, with index as the new caret place. The order matters: an index can become
// a caret only after the new layout, and places can be measured only then. Until this call the
// caret must not lie after the first change, because layout starts from it.
int CRichTextWidget::CloseEdit(int index, int present) {
  if (const int result = LayoutLines()) return result;
  m_caret = m_anchor = IndexToCaret(index);
  if (const int result = UpdateCaretPositions()) return result;
  ScrollLineIntoView(m_caret.line, present);
  if (present) Present();
  return kResultSuccess;
}

int CRichTextWidget::RemoveSelection(int& index) {
  // Set even without a selection, so the caller can go on inserting at this index.
  index = SelectionLow();
  if (!HasSelection()) return kResultSuccess;
  const int high = SelectionHigh();
  // Layout starts from the earlier end, which must stay where it is.
  if (CaretToIndex(m_anchor) < CaretToIndex(m_caret)) m_caret = m_anchor;
  // The last index is included: a selection from 2 to 5 deletes 2 to 4.
  return m_text.DeleteRange(index, high - 1);
}

int CRichTextWidget::RemoveSelectionForTyping(int& index) {
  // Asked before the removal, since afterwards neither the selection nor the old styles are there
  // to look at.
  const bool whole = HasSelection() && SelectionLow() == 0 && SelectionHigh() >= m_text.text.GetLength();
  if (whole) LoadPendingFromText();
  if (const int result = RemoveSelection(index)) return result;
  // From here the saved formatting goes to whatever is typed next.
  if (whole && m_text.text.GetLength() == 0) m_pendingStyleOn = m_pendingRunOn = 1;
  return kResultSuccess;
}

void CRichTextWidget::LoadPendingFromText() {
  // Empty text has nothing new to give, and formatting saved earlier must not be overwritten.
  if (m_text.text.GetLength() == 0) return;
  LoadPendingFromFirstRun();
}

// The reverse case: for text that is already empty, the model's first runs are taken as pending
// and switched on at once.
void CRichTextWidget::KeepStyleOfEmptyText() {
  if (m_text.text.GetLength() > 0) return;
  LoadPendingFromFirstRun();
  m_pendingStyleOn = m_pendingRunOn = 1;
}

void CRichTextWidget::LoadPendingFromFirstRun() {
  if (const CRichText::CCharProp* style = m_text.GetStyleAt(0)) {
    m_pendingStyle = *style;
    // Cleared first, so a style without a font entry leaves no face, and ApplyPendingFormatting
    // then sets none.
    m_pendingFont.face.Assign(u"");
    if (const SRichFontEntry* entry = m_text.GetFontEntry(style->font))
      m_pendingFont.face = entry->name;
    m_pendingFont.firstAttribute = 0;
    m_pendingFont.secondAttribute = 0;
  }
  if (const SRichRun* run = m_text.GetRunAt(0)) m_pendingRun = *run;
}

namespace {

// Puts the pending run over index..index + count - 1 and keeps what
// follows as it was; shared by style and paragraph runs.
template <class Run, class Find, class Insert>
int SpliceRun(tCArray<Run>& runs, const Run& pending, int index, int count, int length, Find find,
              Insert insert) {
  // A run stores only its start and reaches to the next one. With one run from 0 in a text of 10,
  // placing 2 characters at 4 gives runs at 0, 4 and 6, the last a copy of the first.
  Run placed = pending;
  placed.start = index;
  const int d = find(index);
  Run after;
  int at = 0;
  // A run that starts exactly here is replaced, since two runs must not share a start; its old
  // value is kept to continue after the range.
  if (d >= 0 && d < runs.GetCount() && runs[d].start == index) {
    after = runs[d];
    runs[d] = placed;
    at = d;
  } else {
    if (d >= 0 && d < runs.GetCount()) after = runs[d];
    if (const int result = insert(placed, d + 1)) return result;
    at = d + 1;
  }
  after.start = index + count;
  // Nothing follows the range at the end of the text, and a run there would cover no characters.
  if (index + count >= length) return kResultSuccess;
  // The next run already starts where the range ends, so the old formatting needs no copy.
  if (at + 1 < runs.GetCount() && runs[at + 1].start == index + count) return kResultSuccess;
  return insert(after, at + 1);
}

}  // namespace

// Must run after the text is inserted, so that the length includes it, and before CloseEdit, whose
// caret update switches the pending flags off.
int CRichTextWidget::ApplyPendingFormatting(int index, int count) {
  const int length = m_text.text.GetLength();
  if (m_pendingStyleOn) {
    const int result = SpliceRun(
        m_text.styles, m_pendingStyle, index, count, length,
        [&](int at) { return m_text.FindStyleAt(at); },
        [&](const CRichText::CCharProp& run, int at) { return m_text.InsertStyleAt(run, at); });
    if (result) return result;
    // The face is kept by name beside the style and applied over the same characters once their
    // style run is in place.
    if (m_pendingFont.face.GetLength() > 0)
      if (const int set = m_text.SetFontFace(m_pendingFont, index, index + count - 1)) return set;
  }
  if (m_pendingRunOn) {
    const int result = SpliceRun(
        m_text.runs, m_pendingRun, index, count, length,
        [&](int at) { return m_text.FindRunAt(at); },
        [&](const SRichRun& run, int at) { return m_text.InsertRunAt(run, at); });
    if (result) return result;
  }
  return kResultSuccess;
}

int CRichTextWidget::InsertChar(int character) {
  int index = 0;
  if (const int result = RemoveSelectionForTyping(index)) return result;
  if (const int result = m_text.InsertChar(static_cast<tChar>(character), index)) return result;
  if (const int result = ApplyPendingFormatting(index, 1)) return result;
  return CloseEdit(index + 1, 1);
}

int CRichTextWidget::InsertText(const tChar* string, int present) {
  // A null string means inserting nothing: only the selection is deleted.
  if (!string) return DeleteSelection(0, present);
  int index = 0;
  if (const int result = RemoveSelectionForTyping(index)) return result;
  const int before = m_text.text.GetLength();
  if (const int result = m_text.InsertText(string, index)) return result;
  // Measured from the model instead of the string, so the caret lands after what was really
  // inserted.
  const int count = m_text.text.GetLength() - before;
  if (count > 0)
    if (const int result = ApplyPendingFormatting(index, count)) return result;
  return CloseEdit(index + count, present);
}

int CRichTextWidget::DeleteChar(int backward) {
  if (m_lines.empty()) return kResultSuccess;
  // Saved before anything is deleted, in case this removes the last character.
  LoadPendingFromText();
  int index = CaretToIndex(m_caret);
  // A selection is removed whole, whichever direction was asked for.
  if (HasSelection()) {
    if (const int result = RemoveSelection(index)) return result;
  } else if (backward) {
    if (index > 0) {
      // Layout starts from the line of the deleted character.
      const int first = StepOverCharacter(index, -1);
      m_caret = m_anchor = IndexToCaret(first);
      if (const int result = m_text.DeleteRange(first, index - 1)) return result;
      index = first;
    }
  } else if (index < m_text.text.GetLength()) {
    if (const int result = m_text.DeleteRange(index, StepOverCharacter(index, 1) - 1))
      return result;
  }
  if (m_text.text.GetLength() == 0) m_pendingStyleOn = m_pendingRunOn = 1;
  return CloseEdit(index, 1);
}

int CRichTextWidget::DeleteSelection(int wholeWhenEmpty, int present) {
  if (m_text.text.GetLength() == 0) {
    if (present) Present();
    return kResultSuccess;
  }
  LoadPendingFromText();
  int index = CaretToIndex(m_caret);
  if (HasSelection()) {
    if (const int result = RemoveSelection(index)) return result;
  } else if (wholeWhenEmpty) {
    // Without a selection the whole text goes, but only if the caller asks for it.
    m_text.Clear();
    m_caret = m_anchor = {};
    index = 0;
  }
  if (m_text.text.GetLength() == 0) m_pendingStyleOn = m_pendingRunOn = 1;
  return CloseEdit(index, present);
}

int CRichTextWidget::Copy() {
  if (!HasSelection()) return kResultSuccess;
  return m_text.CopyToClipboard(SelectionLow(), SelectionHigh() - 1);
}

int CRichTextWidget::Cut() {
  // If copying fails, the text stays, so nothing is lost. Without a selection both steps do
  // nothing to the text.
  if (const int result = Copy()) return result;
  return DeleteSelection(0, 1);
}

int CRichTextWidget::Paste() {
  int index = 0;
  if (const int result = RemoveSelection(index)) return result;
  // Taken after the selection is gone, so the difference below counts only what was pasted.
  const int before = m_text.text.GetLength();
  const int pasted = m_text.PasteFromClipboard(index, m_pasteLimit);
  // Runs even if pasting failed, because the selection may already be deleted and the lines must
  // match the text again.
  const int closed = CloseEdit(index + m_text.text.GetLength() - before, 1);
  return pasted == kResultInvalidFile ? pasted : closed;
}

int CRichTextWidget::CanPaste() { return CRichText::CanPaste(); }

void CRichTextWidget::GetSelectedText(tCString& out, int wholeWhenEmpty) {
  // Cleared first, so each path without text to give leaves an empty string.
  out.Assign(u"");
  if (m_lines.empty()) return;
  if (HasSelection()) {
    const int low = SelectionLow();
    out = tCString(m_text.text.GetBuffer() + low, SelectionHigh() - low);
  } else if (wholeWhenEmpty) {
    out = m_text.text;
  }
}

// Sets the caret by key, then handles anchor, places, scrolling and repainting once for all keys
// at the end.
int CRichTextWidget::MoveCaret(int value) {
  if (m_lines.empty()) return kResultSuccess;
  const auto key = static_cast<uint32_t>(value);
  CAppBase* app = GetApp();
  const bool control = app && app->IsControlDown();
  const bool shift = app && app->IsShiftDown();
  const bool hadSelection = HasSelection();
  const int lastLine = GetLineCount() - 1;
  const auto isSpace = [&](int line, int column) {
    const tChar* chars = GetLineText(line);
    return chars && column >= 0 && column < GetLineLength(line) && chars[column] == 32;
  };
  const auto verticalBy = [&](int lines) {
    // Read before the line changes, while the places still belong to the old line; the new column
    // is the one nearest to the same x.
    const int x = m_caretXs.GetCount() ? m_caretXs[m_caret.column] : 0;
    m_caret.line = std::clamp(m_caret.line + lines, 0, lastLine);
    SetCaretColumnFromX(x);
  };
  switch (key) {
    case kKeyLeft:
      if (control) {
        if (m_caret.column <= 1) {
          if (m_caret.line == 0) return kResultSuccess;
          --m_caret.line;
          m_caret.column = GetLineLength(m_caret.line);
        }
        // Starting two columns back passes over a space just before the caret. In "ab cd" the
        // caret goes from 5 to 3, then from 3 to 0.
        int column = m_caret.column - 2;
        while (column >= 0 && !isSpace(m_caret.line, column)) --column;
        m_caret.column = column + 1;
      } else if (hadSelection && !shift) {
        // A plain arrow key with a selection goes to the selection's edge and not one character
        // further.
        m_caret = m_anchor = IndexToCaret(SelectionLow());
      } else {
        m_caret = IndexToCaret(StepOverCharacter(CaretToIndex(m_caret), -1));
      }
      break;
    case kKeyRight:
      if (control) {
        const int length = GetLineLength(m_caret.line);
        if (m_caret.column >= length) {
          if (m_caret.line == lastLine) return kResultSuccess;
          m_caret = {0, m_caret.line + 1};
          break;
        }
        // Stops behind the next space: in "ab cd" the caret goes from 0 to 3. Without a space left
        // it goes to the next line's start, or to the end on the last line.
        int column = m_caret.column + 1;
        while (column < length && !isSpace(m_caret.line, column)) ++column;
        if (column < length)
          m_caret.column = column + 1;
        else if (m_caret.line < lastLine)
          m_caret = {0, m_caret.line + 1};
        else
          m_caret.column = length;
      } else if (hadSelection && !shift) {
        m_caret = m_anchor = IndexToCaret(SelectionHigh());
      } else {
        m_caret = IndexToCaret(StepOverCharacter(CaretToIndex(m_caret), 1));
      }
      break;
    case kKeyUp: verticalBy(-1); break;
    case kKeyDown: verticalBy(1); break;
    case kKeyHome:
      m_caret.column = 0;
      if (control) m_caret.line = 0;
      break;
    case kKeyEnd:
      if (control) m_caret.line = lastLine;
      // On a line with another below, End stops before its final character, since the place after
      // it belongs to the next line.
      m_caret.column = control ? GetLineLength(lastLine) : LastColumn(m_caret.line);
      break;
    case kKeyPageUp:
    case kKeyPageDown: {
      const int page = std::max(1, LineAtY(GetHeight() - 1) - LineAtY(0));
      verticalBy(key == kKeyPageUp ? -page : page);
      break;
    }
    default: return kResultSuccess;
  }
  // With shift the anchor stays and the selection changes, so a repaint is needed. Without it the
  // anchor follows, and only a selection that has just gone needs one.
  bool repaint = shift;
  if (!shift) {
    m_anchor = m_caret;
    repaint = hadSelection;
  }
  if (const int result = UpdateCaretPositions()) return result;
  ScrollLineIntoView(m_caret.line, 0);
  if (repaint) Invalidate(0);
  Present();
  return kResultSuccess;
}
