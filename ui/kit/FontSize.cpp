/*
 * Runs the size field through one cycle of typing and reporting. Build() binds the layout's
 * widgets to an entry and an arrow button and hangs three callbacks on the text widget, with the
 * control itself as their data. A press in the field remembers the size and puts the field on the
 * modal stack; Enter, Escape or a press outside takes it off again. Enter, an outside press and a
 * preset choice send the size to the owner, while Escape and SetSize() change the text without
 * reporting.
 */
#include "ui/kit/FontSize.h"

#include <cmath>
#include <new>

#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "ui/kit/ChoiceMenu.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/TextEdit.h"

namespace {

// Each number serves as both the text and the value of its list entry, so the payload of a menu
// choice is the size itself.
constexpr int kPresetSizes[] = {4, 6, 8, 9, 10, 11, 12, 14, 18, 24, 30, 36, 48, 60, 72};
constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
// Both ends of the range count as a press outside the field.
constexpr uint32_t kPressOutsideFirst = 0xF0000005u;
constexpr uint32_t kPressOutsideLast = 0xF0000007u;

// A resource file of version 1 keeps only texts: its entry holds the
// placeholder's string id as its text.
constexpr char16_t kPresetPlaceholderText[] = u"3000000275";

// Only the first entry is looked at, by value or, when its value is -1, by text. An empty list
// counts as not holding the placeholder, so it stays empty.
bool HoldsPlaceholder(const CTextList& list) {
  if (list.GetCount() == 0) return false;
  return list.GetValue(0) == CTN3FontSize::kPresetPlaceholder ||
         (list.GetValue(0) == -1 && list.GetString(0) == kPresetPlaceholderText);
}

CTN3FontSize* FontSizeOf(intptr_t data) { return reinterpret_cast<CTN3FontSize*>(data); }

// Halves round away from zero: 10.5 gives "11", 11.4 gives "11".
tCString WholeNumberText(float size) { return tCString() + static_cast<int>(std::lround(size)); }

}  // namespace

CTN3FontSize::CTN3FontSize() { m_kind = kControlKindFontSize; }

CTN3FontSize::~CTN3FontSize() {
  // Typing cut short leaves no entry of the field's on the input stack.
  if (CTxEdWidget* field = m_holdsFocusCapture ? EntryField() : nullptr) RemoveModalWidget(field);
  // Must follow the removal above, because EntryField() reaches the text widget through m_entry.
  delete m_entry;
  delete m_arrowButton;
}

CTxEdWidget* CTN3FontSize::EntryField() const {
  return m_entry ? m_entry->GetTextWidget() : nullptr;
}

// After a failed Create() the pointer goes back to null, so EntryField() and the destructor never
// meet a half-made entry.
int CTN3FontSize::BindEntry(CWidget* field) {
  m_entry = new (std::nothrow) CTN3TextEdit();
  if (!m_entry) return kResultCreateFailed;
  if (m_entry->Create(field, this, 0, -1) != 0) {
    delete m_entry;
    m_entry = nullptr;
    return kResultCreateFailed;
  }
  return 0;
}

int CTN3FontSize::BindArrow(CWidget* arrow) {
  m_arrowButton = new (std::nothrow) CTN3PushButton();
  if (!m_arrowButton) return kResultCreateFailed;
  if (m_arrowButton->Create(arrow, this, kArrowLook, -1) != 0) {
    delete m_arrowButton;
    m_arrowButton = nullptr;
    return kResultCreateFailed;
  }
  return 0;
}

void CTN3FontSize::FillPresets() {
  CTextList* presets = CTextList::FindOrLoad(kPresetListId, nullptr, nullptr, nullptr);
  // Filled once: the list is shared and keeps the sizes afterwards.
  if (!presets || !HoldsPlaceholder(*presets)) return;
  presets->Clear();
  for (const int size : kPresetSizes) presets->Add(tCString() + size, size);
}

// Places the parts from left to right, each from the right edge of the one before, so a part must
// be moved before its frame is read for the next. With the label ending at 40 the field starts at
// 45; a field then ending at 85 puts the arrow at 90. Label and unit are optional. When the arrow
// fails, the entry already bound stays until the destructor deletes it.
int CTN3FontSize::Build(int64_t) {
  CWidget* label = m_widget->FindChildById(kLabelId);
  CWidget* field = m_widget->FindChildById(kEntryId);
  if (!field) return kResultResourceNotFound;
  if (const int result = BindEntry(field)) return result;
  if (label) field->SetX(static_cast<float>(label->GetFrame().right + kGap), 0);
  m_entry->SetNumericEntry(1, 1);
  if (CTxEdWidget* text = EntryField()) {
    const intptr_t self = reinterpret_cast<intptr_t>(this);
    text->SetLeftDownHandler(OnEditStart, self);
    text->SetMessageHandler(OnOutsidePress, self);
    text->SetKeyDownHandler(OnTypingKey, self);
  }
  CWidget* arrow = m_widget->FindChildById(kArrowId);
  if (!arrow) return kResultResourceNotFound;
  if (const int result = BindArrow(arrow)) return result;
  arrow->SetX(static_cast<float>(field->GetFrame().right + kGap), 0);
  if (CWidget* unit = m_widget->FindChildById(kUnitId))
    unit->SetX(static_cast<float>(arrow->GetFrame().right + kGap), 0);
  FillPresets();
  return 0;
}

int CTN3FontSize::ResetHighlight() { return m_arrowButton ? m_arrowButton->ResetHighlight() : 0; }

int CTN3FontSize::SetTint(uint32_t colour, int) {
  return m_arrowButton ? m_arrowButton->SetTint(colour, 0) : 0;
}

// Sends nothing to the owner, so the owner can set the size without hearing its own change back.
// Before the entry exists it does nothing and returns 0.
int CTN3FontSize::SetSize(float size, int present) {
  CTxEdWidget* field = EntryField();
  return field ? field->SetText(WholeNumberText(size), 1, present) : 0;
}

// A query reads the field's current text, so during typing it returns the number not yet
// committed. A choice from another menu is marked handled but changes nothing.
int CTN3FontSize::HandleControlMessage(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                       int set) {
  switch (code) {
    case kMessageValue: {
      float* value = PointerOf<float>(payload);
      if (set)
        SetSize(*value, 0);
      else
        *value = static_cast<float>(GetText().ToInt());
      return 0;
    }
    case kMessageLeftClicked:
      // Without the null check, a message with no sender would match an arrow that was never made.
      if (sender && sender == m_arrowButton) OpenPresetMenu();
      return 0;
    case kMessageMenuChoice: {
      if (CTN3MenuManager::MenuIdOfSender(sender) != kPresetListId)
        return kResultHandled;
      float size = static_cast<float>(static_cast<int32_t>(payload & 0xFFFFFFFF));
      // The field is updated before the report, so an owner that queries the control in response
      // gets the new size.
      SetSize(size, 1);
      // The payload points to a local variable: the receiver has to copy the size during the call.
      SendToOwner(kMessageValueChosen, PayloadOf(&size));
      return kResultHandled;
    }
    default:
      return 0;
  }
}

// The list's id doubles as the menu id, which is how the choice is recognised when it returns as
// kMessageMenuChoice.
void CTN3FontSize::OpenPresetMenu() {
  CTextList* presets = CTextList::FindOrLoad(kPresetListId, nullptr, nullptr, nullptr);
  if (presets) OpenChoiceMenu(presets, kPresetListId, GetText().ToInt(), this);
}

void CTN3FontSize::EndTyping(CTxEdWidget* field) {
  // The flag is set only when the push succeeded, so an entry the field never made is not removed.
  if (m_holdsFocusCapture) RemoveModalWidget(field);
  m_holdsFocusCapture = false;
  if (CWidget* backdrop = m_widget->GetBackdrop()) backdrop->TakeFocus(0);
  field->CollapseSelection(1);
}

void CTN3FontSize::ReportTypedSize(CTxEdWidget* field) {
  float size = static_cast<float>(field->GetText().ToInt());
  SendToOwner(kMessageValueChosen, PayloadOf(&size));
}

// The first press is not passed on to the field: it selects the whole number, so the next digit
// replaces it. If the push fails, the field still has the focus and the selection, but IsTyping()
// stays false.
int CTN3FontSize::OnEditStart(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point) {
  CTN3FontSize& control = *FontSizeOf(data);
  auto* field = static_cast<CTxEdWidget*>(widget);
  // While typing, a press only places the caret.
  if (GetTopModalWidget() == widget) return field->OnLeftDown(handled, point);
  *handled = widget;
  // Read before any key can change the text, since Escape writes this number back.
  control.m_sizeAtEditStart = static_cast<float>(field->GetText().ToInt());
  field->TakeFocus(1);
  field->SelectAll(1);
  if (PushModalWidget(field, 1) == 0) control.m_holdsFocusCapture = true;
  return 0;
}

int CTN3FontSize::OnTypingKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  CTN3FontSize& control = *FontSizeOf(data);
  auto* field = static_cast<CTxEdWidget*>(widget);
  if (key == kEnterKey) {
    *handled = widget;
    // The typing ends before the owner is told, so the owner's reaction runs with the field
    // already off the input stack.
    control.EndTyping(field);
    control.ReportTypedSize(field);
    return 0;
  }
  if (key == kEscapeKey) {
    *handled = widget;
    // Restores the number from the start of the edit; the owner hears nothing, as its size never
    // changed.
    field->SetText(WholeNumberText(control.m_sizeAtEditStart), 1, 1);
    control.EndTyping(field);
    return 0;
  }
  return field->OnKeyDown(handled, key);
}

// Commits the typed number just as Enter does. Codes outside the range, or a widget other than the
// entry's own, leave the typing as it is.
int CTN3FontSize::OnOutsidePress(intptr_t data, CWidget* widget, uint32_t code, tCCmdTarget*,
                                 int64_t) {
  CTN3FontSize& control = *FontSizeOf(data);
  auto* field = control.EntryField();
  if (code < kPressOutsideFirst || code > kPressOutsideLast || widget != field) return 0;
  control.EndTyping(field);
  control.ReportTypedSize(field);
  return 0;
}
