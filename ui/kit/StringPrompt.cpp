/*
 * Runs a modal question with one edit field, from request to answer. Build wires the key handlers
 * and makes the edit control; Refresh then takes a request, sizes the prompt to its question,
 * fills the field and shows it. OK and Enter go through Submit, which asks the request's validator
 * before it closes the prompt, while Cancel and Esc close it directly. The id given to Close tells
 * OnClosed whether the text goes out as the answer. The edit control is kept from one request to
 * the next, so its modes and limits are set anew for each.
 */
#include "ui/kit/StringPrompt.h"

#include <algorithm>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/text/TextRenderer.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/TextEdit.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;

// Undoes the cast in Build. The data must have been made from a CStringPrompt pointer, since this
// cast adjusts nothing for a base class.
CStringPrompt* PromptOf(intptr_t data) { return reinterpret_cast<CStringPrompt*>(data); }

}  // namespace

CStringPrompt::CStringPrompt() : CTN3PromptPane(kPaneId) {}

CStringPrompt::~CStringPrompt() = default;

int CStringPrompt::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) {
  if (code != kMessageControlClick) return 0;
  switch (ControlIdOf(sender)) {
    case kOkId:
      return Submit(kOkId, 0);
    case kCancelId:
      return Close(0, 1, kCancelId, 0);
    default:
      return 0;
  }
}

int CStringPrompt::Build(int64_t, int64_t) {
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  m_frame->SetKeyDownHandler(OnKey, self);
  BindButtons();
  // Both buttons fit side by side, however wide the Cancel button is.
  if (CWidget* cancel = m_content->FindChildById(kCancelId))
    m_minWidth = std::max(m_minWidth, 2 * cancel->GetWidth() + 30);
  CWidget* field = m_content->FindChildById(kFieldId);
  if (!field) return kResultResourceNotFound;
  m_editControl.reset(new (std::nothrow) CTN3TextEdit());
  if (!m_editControl) return kResultCreateFailed;
  // A control that failed to bind is dropped at once, so that the null tests in Refresh, Submit
  // and OnKey hold.
  if (m_editControl->Create(field, this, 0, kFieldId) != kResultSuccess) {
    m_editControl.reset();
    return kResultCreateFailed;
  }
  LetEventsThrough(field);
  if (CTxEdWidget* edit = m_editControl->GetTextWidget()) {
    edit->SetKeyDownHandler(ForwardKey, self);
    LetEventsThrough(edit);
  }
  ApplyTint(InterfaceTint(), 0);
  return kResultSuccess;
}

int CStringPrompt::Refresh(int, int, int64_t first, int64_t) {
  // An open prompt keeps its own question and validator; nothing of the new request has been read
  // yet.
  if (m_isOpen) return kResultHandled;
  auto* question = dynamic_cast<CTxWidget*>(m_content->FindChildById(kQuestionId));
  if (!question) return kResultResourceNotFound;
  const auto* setup = PointerOf<const CTN3StringPromptSetup>(first);
  if (!setup) return kResultBadParameter;
  if (const int result = BeginRequest(*setup)) return result;
  // Kept as a member because Submit runs long after Refresh has returned, when the setup may be
  // gone.
  m_validator = setup->validator;
  const tCString text = PromptQuestion(*setup);
  question->SetText(text, 1, text.IsEmpty() ? 0 : 1);
  // The prompt gets its size before the field is set up, because SetUpField takes the field's
  // width from the content's.
  FitToQuestion(question);
  if (!m_editControl || !m_editControl->GetTextWidget()) return kResultCreateFailed;
  SetUpField(*setup);
  ShowAtPointer();
  return kResultSuccess;
}

// One line keeps the prompt's fixed size; a longer question wraps at the
// prompt's width less its margins, or at the main window's on a narrow
// one, and the prompt grows down by it.
void CStringPrompt::FitToQuestion(CWidget* widget) {
  auto* question = static_cast<CTxWidget*>(widget);
  CTextRenderer& renderer = question->GetRenderer();
  const tCString text = question->GetText();
  const int oneLine = renderer.GetTextWidth(text);
  // At the least width of 240 a line of up to 220 pixels fits. A Cancel button 120 wide raises the
  // least width to 270, and the line's room to 250.
  if (oneLine + kSideMargins <= m_minWidth) {
    // Measured at the question's own width, which holds the line whole.
    Resize(m_minWidth, kOneLineHeight, 0);
    const int width = m_content->GetWidth() - kSideMargins;
    question->SetSize(static_cast<float>(width),
                      static_cast<float>(renderer.GetTextHeight(text, width)), 0);
    return;
  }
  int limit = m_minWidth;
  if (CTN3UIManager* manager = GetUIManager(); manager && manager->GetBackdrop())
    limit = std::min(limit, manager->GetBackdrop()->GetWidth() - kSideMargins);
  // With a least width of 240 and a main window 200 wide, the limit is 180, the text wraps at 160
  // and the prompt becomes 180 wide. A window 50 wide would leave 10, so the floor of 20 applies.
  const int wrapWidth = std::max(limit - kSideMargins, kLeastWrapWidth);
  const int height = renderer.GetTextHeight(text, wrapWidth);
  question->SetSize(static_cast<float>(wrapWidth), static_cast<float>(height), 0);
  // The height is the question's top, its wrapped height and the room below: a top of 10 and a
  // height of 48 give 134.
  Resize(wrapWidth + kSideMargins, question->GetTopLeft().y + height + kBelowQuestion, 0);
}

// The initial text goes in whole before the length limit is set; a text
// the number mode refuses leaves the field empty rather than holding the
// last request's answer.
void CStringPrompt::SetUpField(const CTN3StringPromptSetup& setup) {
  CTxEdWidget* edit = m_editControl->GetTextWidget();
  // The second argument lets reals in: kIntegers gives (1, 0), and any mode other than kIntegers
  // and kAnyText gives (1, 1).
  if (setup.numericMode != CTN3StringPromptSetup::kAnyText)
    edit->SetNumericMode(1, setup.numericMode != CTN3StringPromptSetup::kIntegers ? 1 : 0);
  else
    edit->SetNumericMode(0, 1);
  // Lifts the limit the previous request may have left, which could otherwise cut the new initial
  // text.
  edit->SetMaxLength(-1);
  CWidget* field = m_editControl->GetWidget();
  field->SetWidth(static_cast<float>(m_content->GetWidth() - kSideMargins), 0);
  // Comes after the width, because Restyle scales the skin to the widget's present size and fits
  // the inner field to it.
  m_editControl->Restyle(0);
  if (edit->SetText(setup.initialText, 1, 1) != kResultSuccess) edit->SetText(tCString(), 1, 1);
  edit->SetMaxLength(setup.maxLength > 0 ? setup.maxLength : -1);
}

int CStringPrompt::OnOpened() {
  if (CTxEdWidget* edit = m_editControl ? m_editControl->GetTextWidget() : nullptr) {
    // With everything selected, the first key typed replaces the initial text.
    edit->TakeFocus(1);
    edit->SelectAll(1);
  }
  return 0;
}

int CStringPrompt::OnClosed(int64_t first, int64_t) {
  CTxEdWidget* edit = m_editControl ? m_editControl->GetTextWidget() : nullptr;
  if (edit && static_cast<int32_t>(first) == kOkId) Answer(edit->GetText());
  return 0;
}

int CStringPrompt::DestroyWidgets() {
  // The control works on a widget of this pane, so it goes before the base class destroys the
  // widgets.
  m_editControl.reset();
  return CTN3PromptPane::DestroyWidgets();
}

int CStringPrompt::Submit(int buttonId, int high) {
  CTxEdWidget* edit = m_editControl ? m_editControl->GetTextWidget() : nullptr;
  int32_t errorId = -1;
  int32_t value = -1;
  // The tests run left to right: without a field or a validator the prompt closes unasked, and the
  // validator is called only when both exist.
  if (!edit || !m_validator || m_validator(this, edit->GetText(), &errorId, &value))
    return Close(0, 1, buttonId, high);
  CTN3YesNoDialogSetup refusal;
  refusal.captionId = value;
  // A validator that leaves errorId at -1 gets the general refusal text.
  if (CAppBase* app = GetApp()) app->GetString(refusal.message, errorId == -1 ? kRefusedString : errorId);
  refusal.message.Replace(u"@", u"\n");
  refusal.yesLabelId = kOkLabel;
  refusal.singleButton = 1;
  if (CTN3UIManager* manager = GetUIManager())
    manager->ExecuteCommand(kShowYesNoDialogCommand, CommandParameter::Record(&refusal), this);
  return 0;
}

int CStringPrompt::ForwardKey(intptr_t data, CWidget* field, CWidget** handled, int key) {
  CStringPrompt* prompt = PromptOf(data);
  *handled = field;
  // Enter and Esc are taken before the field sees them; any other key goes on to the field, which
  // reports through the cleared handled pointer.
  if (key == kEnter) return prompt->Submit(kOkId, 0);
  if (key == kEscape) return prompt->Close(0, 1, 0, 0);
  *handled = nullptr;
  return field->OnKeyDown(handled, key);
}

// Typing while the focus is elsewhere in the prompt replaces the whole
// text.
int CStringPrompt::OnKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  CStringPrompt* prompt = PromptOf(data);
  *handled = widget;
  if (key == kEnter) return prompt->Submit(kOkId, 0);
  if (key == kEscape) return prompt->Close(0, 1, 0, 0);
  CTxEdWidget* edit = prompt->m_editControl ? prompt->m_editControl->GetTextWidget() : nullptr;
  if (!edit) return 0;
  auto* backdrop = dynamic_cast<CBackdrop*>(edit->GetBackdrop());
  // The selection is made only when the focus has to be fetched, so a field that already has it
  // keeps its caret and selection. A missing backdrop counts as no focus.
  if (!backdrop || backdrop->GetFocusedWidget() != edit) {
    edit->TakeFocus(1);
    edit->SelectAll(0);
  }
  ForwardKey(data, edit, handled, key);
  return 0;
}
