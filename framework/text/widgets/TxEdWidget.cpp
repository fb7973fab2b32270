/*
 * Implements an editable text field on top of CTxImWidget, with a caret, a selection, clipboard
 * transfer and optional numeric input. Indices count UTF-16 units, and the selection is the span
 * between m_anchor and m_caret, empty when they are equal. An edit works on a copy of the text,
 * sets caret and anchor for the result, then hands the copy to ApplyEdit, which stores it and
 * rebuilds the caret stops. SetText is the separate route for replacing the whole content: it
 * applies the numeric and length rules and leaves everything selected. Focus messages hide the
 * caret and switch the tablet's numeric input.
 */
#include "framework/text/widgets/TxEdWidget.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <string>
#include <string_view>

#include "framework/app/AppBase.h"
#include "framework/app/TabletManager.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/text/widgets/TextCharacters.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetDataBlock.h"
#include "framework/widgets/WidgetEvents.h"
#include "platform/NumberText.h"

namespace {

constexpr WidgetEventMask kAllEvents = kEventKey | kEventTimer | kEventTick | kEventMouseMove |
                                       kEventLeftButton | kEventMiddleButton |
                                       kEventRightButton | kEventNotification | kEventWheel |
                                       kEventGesture;
constexpr uint32_t kFocusLost = 0xF0000001u;

// A real literal as the nearest int; false when that lies outside the int
// range (or the literal is no number at all). Read in the "C" locale, as
// the owners read the field, whatever the user's decimal separator.
bool RoundedToInt(const tCString& text, int* out) {
  // Halves round away from zero, so "2.5" gives 3 and "-2.5" gives -3. The range is tested after
  // rounding and before the cast, which is undefined for a value no int can hold: "2147483647.4"
  // passes, "2147483647.5" does not.
  const double value = std::round(platform::ParseLeadingReal(text.View()));
  if (!std::isfinite(value) || value < INT_MIN || value > INT_MAX) return false;
  *out = static_cast<int>(value);
  return true;
}

bool IsDigit(tChar c) { return c >= u'0' && c <= u'9'; }

// Decimal only: an owner reads the field as a decimal number, so the hex
// form that tCString::IsInteger also takes ("-x4", "12x") is no number here.
bool IsDecimalInteger(std::u16string_view text) {
  // Empty text fails, but a lone minus passes, so that a negative number can be begun.
  if (text.empty() || !(IsDigit(text[0]) || text[0] == u'-')) return false;
  return std::all_of(text.begin() + 1, text.end(), IsDigit);
}

// Optional minus, digits, a full stop, digits and an optional exponent
// ('e', an optional minus, digits); without a full stop an integer. Each
// group of digits may be empty, so that a number can be typed.
bool IsDecimalReal(std::u16string_view text) {
  const size_t point = text.find(u'.');
  // An exponent needs a full stop before it: "1.e5" is accepted, while "1e5" ends up here and
  // fails as an integer.
  if (point == std::u16string_view::npos) return IsDecimalInteger(text);
  const std::u16string_view whole = text.substr(0, point);
  if (!whole.empty() && !IsDecimalInteger(whole)) return false;
  std::u16string_view rest = text.substr(point + 1);
  const size_t e = rest.find(u'e');
  // When there is no 'e', e is npos and substr takes the whole remainder as the fraction.
  const std::u16string_view fraction = rest.substr(0, e);
  if (!std::all_of(fraction.begin(), fraction.end(), IsDigit)) return false;
  if (e == std::u16string_view::npos) return true;
  rest = rest.substr(e + 1);
  if (!rest.empty() && rest[0] == u'-') rest = rest.substr(1);
  return std::all_of(rest.begin(), rest.end(), IsDigit);
}

}  // namespace

CTxEdWidget::CTxEdWidget()
    : m_blinkTrack(0.0f, 100.0f, 500.0f, 2.0f, CTimeTrack::kBackAndForth, 1) {
  m_blinkTrack.SetCurve(CTimeTrack::kSmoothstep, 0.0f);
  EnableEvents(kAllEvents, 0);
  SetFocusable(1);
  // GetAxis's result is edited as a local value, so it takes effect through SetAxis.
  SWidgetAxis placement = GetLabel().GetAxis(kAxisX);
  placement.centred = 0;
  placement.position = 2.0f;
  GetLabel().SetAxis(kAxisX, placement);
}

CTxEdWidget::~CTxEdWidget() = default;

CTxEdWidget* CTxEdWidget::CreateFromResourceName(const tCString& name, tCStream* file,
                                                 tCResourceDirectory* directory) {
  return CreateLoadedWidget<CTxEdWidget>(name, file, directory);
}

bool CTxEdWidget::IsBackdropFocus() {
  const auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
  return backdrop && backdrop->GetFocusedWidget() == this;
}

// Stricter than IsBackdropFocus: the parent must also name this widget as its focus child. A
// widget without a parent never holds focus.
bool CTxEdWidget::HoldsFocus() {
  return GetParent() && GetParent()->GetFocusChild() == this && IsBackdropFocus();
}

// An exponent past the largest real reads as infinity, which no owner can
// use.
bool CTxEdWidget::IsAcceptedNumber(const tCString& text) const {
  const bool shaped = m_allowReals ? IsDecimalReal(text.View()) : IsDecimalInteger(text.View());
  return shaped && std::isfinite(platform::ParseLeadingReal(text.View()));
}

// A refused text returns kResultHandled and leaves the old one in place. In numeric mode that
// includes empty text, which matches neither number shape.
int CTxEdWidget::SetText(const tCString& text, int refit, int update) {
  ShowCaret(0);
  tCString accepted = text;
  if (m_numeric && !IsDecimalInteger(text.View())) {
    if (!IsDecimalReal(text.View()) ||
        !std::isfinite(platform::ParseLeadingReal(text.View())))
      return kResultHandled;
    // A real is rounded for an integer field, so "12.6" is stored as "13". The length limit below
    // applies to this result: "13" fits a limit of 2.
    if (!m_allowReals) {
      // A number that no int can hold is refused rather than wrapped.
      int rounded = 0;
      if (!RoundedToInt(text, &rounded)) return kResultHandled;
      const std::string digits = std::to_string(rounded);
      accepted.AssignNarrowBytes(digits.c_str(), static_cast<int>(digits.size()));
    }
  }
  if (m_maxLength >= 0 && accepted.GetLength() > m_maxLength) return kResultHandled;
  if (const int result = CTxImWidget::SetText(accepted, refit, 0)) return result;
  m_caret = m_anchor = 0;
  if (const int result = SelectAll(update)) return result;
  // SelectAll has put the caret at the end; scrolling to index 0 shows the start of a long text
  // instead.
  return ScrollToCaret(0);
}

// Callers set m_caret and m_anchor for the new text first. The base SetText is called on purpose,
// since this class's own would select everything. Caret stops must be rebuilt before scrolling, as
// the old ones belong to the previous text.
int CTxEdWidget::ApplyEdit(const tCString& text, int present, bool scroll) {
  if (const int result = CTxImWidget::SetText(text, 1, present)) return result;
  if (const int result = UpdateCaretStops()) return result;
  return scroll ? ScrollToCaret(m_caret) : kResultSuccess;
}

// Builds the resulting text in out without storing it; with advance 0 the caret and anchor stay as
// they were. In "abcd" with units 1 to 3 selected, inserting x gives "axd" and, with advance, a
// caret at 2. Code 0, a lone surrogate or a value above 0x10FFFF gives kResultBadParameter.
int CTxEdWidget::ComposeInsertChar(int ch, tCString& out, int advance) {
  const tCString units = CharacterUnits(ch);
  if (units.IsEmpty()) return kResultBadParameter;
  const tCString text = GetText();
  if (text.IsEmpty()) {
    out = units;
    if (advance) m_caret = m_anchor = units.GetLength();
    return kResultSuccess;
  }
  const int start = SelectionStart();
  out = text;
  out.Delete(start, SelectionEnd() - start);
  if (const int result = out.Insert(units, start)) return result;
  if (advance) m_caret = m_anchor = start + units.GetLength();
  return kResultSuccess;
}

int CTxEdWidget::InsertChar(int ch) {
  tCString text;
  if (const int result = ComposeInsertChar(ch, text, 1)) return result;
  return ApplyEdit(text, 0, true);
}

int CTxEdWidget::DeleteChar(int backward) {
  tCString text = GetText();
  // A selection is removed whichever direction was asked for.
  if (HasSelection()) {
    const int start = SelectionStart();
    text.Delete(start, SelectionEnd() - start);
    m_caret = start;
  } else if (text.IsEmpty()) {
    m_caret = m_anchor = 0;
    return kResultSuccess;
  } else if (backward) {
    if (m_caret == 0) return kResultSuccess;
    // Deletes a whole character: after "a" and a surrogate pair the caret is at 3, previous is 1,
    // and both units go.
    const int previous = PreviousCharacterIndex(text, m_caret);
    text.Delete(previous, m_caret - previous);
    m_caret = previous;
  } else {
    if (m_caret >= text.GetLength()) return kResultSuccess;
    text.Delete(m_caret, NextCharacterIndex(text, m_caret) - m_caret);
  }
  m_anchor = m_caret;
  return ApplyEdit(text, 0, true);
}

// A null pointer means deletion of the selection, while an empty string is inserted like any other
// and so also removes the selected text.
int CTxEdWidget::InsertText(const tCString* inserted, int present) {
  if (!inserted) return DeleteSelection(0, present);
  tCString text = GetText();
  if (text.IsEmpty()) {
    text = *inserted;
    m_caret = text.GetLength();
  } else {
    const int start = SelectionStart();
    text.Delete(start, SelectionEnd() - start);
    if (const int result = text.Insert(*inserted, start)) return result;
    m_caret = start + inserted->GetLength();
  }
  m_anchor = m_caret;
  return ApplyEdit(text, present, true);
}

// With wholeWhenNone set, a missing selection stands for the entire text, which is then cleared.
int CTxEdWidget::DeleteSelection(int wholeWhenNone, int present) {
  tCString text = GetText();
  if (text.IsEmpty()) {
    if (present) Present();
    return kResultSuccess;
  }
  if (HasSelection()) {
    const int start = SelectionStart();
    text.Delete(start, SelectionEnd() - start);
    m_caret = m_anchor = start;
  } else {
    if (wholeWhenNone) text = tCString();
    m_caret = m_anchor = 0;
  }
  return ApplyEdit(text, present, false);
}

void CTxEdWidget::GetSelectedText(tCString& out, int wholeWhenNone) const {
  const tCString text = GetText();
  if (HasSelection())
    out = text.Mid(SelectionStart(), SelectionEnd() - SelectionStart());
  else
    out = wholeWhenNone ? text : tCString();
}

// The anchor goes to 0 and the caret to the end, so a following extend moves the end of the
// selection and keeps its start.
int CTxEdWidget::SelectAll(int present) {
  UpdateCaretStops();
  ShowCaret(0);
  m_anchor = 0;
  m_caret = GetText().GetLength();
  OnTick();
  return ShowCaret(present);
}

int CTxEdWidget::CollapseSelection(int present) {
  ShowCaret(0);
  m_anchor = m_caret;
  OnTick();
  return ShowCaret(present);
}

int CTxEdWidget::SetCaretIndex(int index, int extend, int present) {
  const tCString text = GetText();
  const int length = text.GetLength();
  // Without text or caret stops there is nowhere to place the caret, so the request is ignored
  // with success; an index outside the text gives kResultHandled instead.
  if (length == 0 || m_caretStops.GetCount() == 0) return kResultSuccess;
  if (index < 0 || index > length) return kResultHandled;
  // Never between the two units of one character: before it.
  if (SplitsSurrogatePair(text, index)) --index;
  m_caret = index;
  // Extending leaves the anchor where it was, so the selection grows or shrinks towards the new
  // caret.
  if (!extend) m_anchor = index;
  if (const int result = ScrollToCaret(index)) return result;
  Invalidate(present);
  return kResultSuccess;
}

int CTxEdWidget::Clip(bool cut, const char16_t* failure) {
  tCString selected;
  GetSelectedText(selected, 0);
  if (selected.IsEmpty()) return kResultSuccess;
  CAppBase* app = GetApp();
  const int result = app ? app->SetClipboardText(selected) : kResultCreateFailed;
  if (result) {
    ReportError(result, tCString(failure));
    return result;
  }
  // The text is deleted only once the clipboard has accepted it, so a failed cut loses nothing.
  return cut ? DeleteSelection(0, 1) : kResultSuccess;
}

int CTxEdWidget::Copy() { return Clip(false, u"Failed to copy the requested text."); }

int CTxEdWidget::Cut() { return Clip(true, u"Failed to cut the requested text."); }

int CTxEdWidget::Paste() {
  CAppBase* app = GetApp();
  tCString pasted;
  const int result = app ? app->GetClipboardText(pasted) : kResultHandled;
  // kResultHandled from the clipboard, or having no app, counts as nothing to paste and is not
  // reported as an error.
  if (result == kResultHandled) return kResultSuccess;
  if (result) {
    ReportError(result, tCString(u"Failed to paste clipboard text."));
    return result;
  }
  if (m_numeric && !IsAcceptedNumber(pasted)) return kResultSuccess;
  // The selected units will be replaced, so they do not count: pasting 4 into 10 with 3 selected
  // makes 11, which a limit of 10 refuses silently.
  const int selected = SelectionEnd() - SelectionStart();
  if (m_maxLength != -1 && pasted.GetLength() + GetText().GetLength() - selected > m_maxLength)
    return kResultSuccess;
  return InsertText(&pasted, 1);
}

int CTxEdWidget::SetJustification(int justification, int relayout, int present) {
  m_justification = justification;
  ApplyJustificationModes(0.0f);
  if (relayout)
    if (const int result = UpdateLayout(0)) return result;
  if (present && GetImage()) return ShowCaret(1);
  return kResultSuccess;
}

// Justification 1 measures x from the far edge, 0 from the near edge, and other values centre the
// label.
void CTxEdWidget::ApplyJustificationModes(float x) {
  SWidgetAxis placement = GetLabel().GetAxis(kAxisX);
  placement.position = x;
  placement.centred = m_justification != 0 && m_justification != 1;
  placement.fromFarEdge = placement.namesFarEdge = m_justification == 1;
  GetLabel().SetAxis(kAxisX, placement);
}

void CTxEdWidget::SetFocus(int announce) {
  TakeFocus(announce);
  SelectAll(1);
}

int CTxEdWidget::OnMessage(uint32_t code, tCCmdTarget*, int64_t, int) {
  switch (code) {
    case kCutRequest: return Cut();
    case kCopyRequest: return Copy();
    case kPasteRequest: return Paste();
    default: return kResultSuccess;
  }
}

int CTxEdWidget::HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) {
  if (code == kFocusLost) {
    CAppBase* app = GetApp();
    CTabletManager* tablet = app ? app->GetTabletManager() : nullptr;
    if (sender == this) {
      // A field shown only when focused drops its selection on losing focus; the caret stays where
      // it was.
      if (m_showOnlyWhenFocused)
        if (const int result = CollapseSelection(0)) return result;
      m_caretHidden = 1;
      Invalidate(1);
      if (m_numeric && tablet) tablet->SetNumericInput(0);
    } else if (IsBackdropFocus() && m_numeric && tablet) {
      tablet->SetNumericInput(1);
    }
  }
  return CTxImWidget::HandleMessage(code, sender, value);
}

// A notification target set on the widget takes precedence and the app is then bypassed. With
// neither, the notification is dropped and counts as success.
int CTxEdWidget::SendEditNotification(uint32_t code) {
  if (m_notificationTarget) return m_notificationTarget->OnMessage(code, this, 0, 1);
  CAppBase* app = GetApp();
  return app ? app->DispatchNotification(code, this, 0) : kResultSuccess;
}
