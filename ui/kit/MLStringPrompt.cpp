/*
 * Asks for a longer text through one reusable prompt. Build() makes the edit field and hooks the
 * frame's keys; each Refresh() then takes one request, loads its question and initial text and
 * shows the prompt. The buttons, Enter and Escape all end in Close() with an id, and OnClosed()
 * answers the requester only when that id is kOkId.
 */
#include "ui/kit/MLStringPrompt.h"

#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "framework/text/RichText.h"
#include "framework/text/widgets/RichTextWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/StringPromptSetup.h"

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr char16_t kBaseFont[] = u"TN3_BaseFont";

CMLStringPrompt* PromptOf(intptr_t data) { return reinterpret_cast<CMLStringPrompt*>(data); }

}  // namespace

CMLStringPrompt::CMLStringPrompt() : CTN3PromptPane(kPaneId) {}

CMLStringPrompt::~CMLStringPrompt() = default;

int CMLStringPrompt::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) {
  if (code != kMessageControlClick) return 0;
  const int id = ControlIdOf(sender);
  if (id == kOkId || id == kCancelId) return Close(0, 1, id, 0);
  return 0;
}

int CMLStringPrompt::Build(int64_t, int64_t) {
  m_frame->SetKeyDownHandler(OnKey, reinterpret_cast<intptr_t>(this));
  BindButtons();
  MakeEditField();
  ApplyTint(InterfaceTint(), 0);
  return kResultSuccess;
}

// Across the content, from below the title bar down to the button strip.
void CMLStringPrompt::MakeEditField() {
  std::unique_ptr<CRichTextWidget> field(new (std::nothrow) CRichTextWidget());
  if (!field) return;
  field->SetVisible(1, 0);
  SWidgetAxis across = field->GetAxis(kAxisX);
  across.size = 1.0f;
  across.sizeRelative = 1;
  field->SetAxis(kAxisX, across);
  SWidgetAxis down = field->GetAxis(kAxisY);
  // The height is the content's less this amount: content 200 high gives a field of 125, from 30
  // down to 155.
  down.size = kFieldHeightLess;
  down.sizeFromParent = 1;
  field->SetAxis(kAxisY, down);
  field->GetRichText().SetDefaultFontFace(tCString(kBaseFont));
  field->SetFontSize(kFontSize, 0);
  field->SetKeepSecondImages(0, 0);
  field->SetMargins(10.0f, 5.0f, 10.0f, 5.0f, 0);
  // Until the content accepts the field, the unique_ptr owns it and deletes it on failure.
  // m_editField then stays null, which its other users check for.
  if (m_content->AddChild(field.get(), 0) != kResultSuccess) return;
  m_editField = field.release();
  m_editField->SetY(kFieldTop, 0);
  LetEventsThrough(m_editField);
}

int CMLStringPrompt::Refresh(int, int, int64_t first, int64_t) {
  // Tested before anything is touched, so a second request cannot overwrite the one being
  // answered.
  if (m_isOpen) return kResultHandled;
  const auto* setup = PointerOf<const CTN3StringPromptSetup>(first);
  if (!setup) return kResultBadParameter;
  if (const int result = BeginRequest(*setup)) return result;
  SetTitle(PromptQuestion(*setup), 0);
  // A limit of zero or less is passed on as -1; 40 stays 40.
  if (m_editField) {
    // The initial text goes in whole, whatever the limit.
    m_editField->SetMaxLength(setup->maxLength > 0 ? setup->maxLength : -1);
    m_editField->SetPlainText(setup->initialText, 0);
  }
  ShowAtPointer();
  return kResultSuccess;
}

int CMLStringPrompt::OnOpened() {
  if (!m_editField) return 0;
  m_editField->TakeFocus(1);
  // With everything selected, the first key typed replaces the initial text.
  m_editField->SelectAll(0);
  m_editField->SetFontSize(kFontSize, 1);
  return 0;
}

// The whole text, also when part of it is selected: a word selected to
// copy it must not stand for the note.
int CMLStringPrompt::OnClosed(int64_t first, int64_t) {
  // The id comes from Close(): kOkId for the button or Enter, kCancelId for Cancel, 0 for Escape.
  if (m_editField && static_cast<int32_t>(first) == kOkId)
    Answer(tCString(m_editField->GetText()));
  return 0;
}

int CMLStringPrompt::DestroyWidgets() {
  // The widget tree owns the field, so the pointer is dropped before the base class takes the
  // widgets down.
  m_editField = nullptr;
  return CTN3PromptPane::DestroyWidgets();
}

int CMLStringPrompt::ForwardKey(intptr_t data, CWidget* field, CWidget** handled, int key) {
  CMLStringPrompt* prompt = PromptOf(data);
  *handled = field;
  if (key == kEnter) return prompt->Close(0, 1, kOkId, 0);
  if (key == kEscape) return prompt->Close(0, 1, 0, 0);
  *handled = nullptr;
  // The handled pointer is cleared first, leaving the field to say whether it took the key.
  return field->OnKeyDown(handled, key);
}

// Typing while the focus is elsewhere in the prompt types into the field.
int CMLStringPrompt::OnKey(intptr_t data, CWidget*, CWidget** handled, int key) {
  CMLStringPrompt* prompt = PromptOf(data);
  *handled = prompt->m_frame;
  if (key == kEnter) return prompt->Close(0, 1, kOkId, 0);
  if (key == kEscape) return prompt->Close(0, 1, 0, 0);
  CRichTextWidget* field = prompt->m_editField;
  if (!field) return 0;
  auto* backdrop = dynamic_cast<CBackdrop*>(field->GetBackdrop());
  // The focus moves before the key is delivered, so this key and the following ones reach the same
  // field.
  if (!backdrop || backdrop->GetFocusedWidget() != field) field->TakeFocus(1);
  *handled = nullptr;
  ForwardKey(data, field, handled, key);
  return 0;
}
