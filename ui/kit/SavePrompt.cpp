/*
 * Asks a modal question with three buttons and reports the choice. Build binds the buttons and
 * fits the pane's height to its text; Refresh then stores the operation code of each request and
 * places the pane. A click through OnUIMessage or a key through OnKey ends in Answer, which closes
 * the pane with the button's id. OnClosed turns that id into an answer message and sends it with
 * the stored code.
 */
#include "ui/kit/SavePrompt.h"

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;

// A typed letter comes as its character, of either case. With Alt held a
// key comes as its virtual key instead, and there 110 is the numeric pad's
// point and 121 is F10: the lower-case numbers count only without Alt.
bool IsLetter(int key, char16_t upper) {
  if (key == upper) return true;
  // For u'N' (78) the lower-case number is 78 - 65 + 97 = 110 and for u'Y' (89) it is 121, the two
  // values that Alt makes ambiguous.
  if (key != upper - u'A' + u'a') return false;
  CAppBase* app = GetApp();
  // Without an application object Alt cannot be asked for and counts as not held.
  return !app || !app->IsAltDown();
}

}  // namespace

CSavePrompt::CSavePrompt() : CTN3Pane(kPaneId) {
  m_titleStringId = kTitleString;
  m_modal = 1;
  m_releaseAfterClose = 1;
}

CSavePrompt::~CSavePrompt() { m_controls.Clear(); }

int CSavePrompt::DestroyWidgets() {
  m_controls.Clear();
  return CTN3Pane::DestroyWidgets();
}

int CSavePrompt::Build(int64_t, int64_t) {
  // The callback is static, so the prompt travels as an integer that OnKey casts back; the pointer
  // has to stay valid for as long as the frame can call it.
  m_frame->SetKeyDownHandler(OnKey, reinterpret_cast<intptr_t>(this));
  // The first two buttons are built from their own ids, Cancel from a string id, so the build
  // value cannot stand in for the id.
  const struct {
    int id;
    int64_t buildValue;
  } buttons[] = {{kSaveId, kSaveId}, {kDoNotSaveId, kDoNotSaveId}, {kCancelId, kCancelLabelString}};
  for (const auto& button : buttons) {
    CWidget* widget = m_content->FindChildById(button.id);
    if (!widget) return kResultResourceNotFound;
    m_controls.Bind<CTN3PushButton>(widget, this, button.buildValue, -1);
  }
  if (auto* text = dynamic_cast<CTxWidget*>(m_content->FindChildById(kTextId))) {
    tCString question;
    tCString detail;
    if (CAppBase* app = GetApp()) {
      app->GetString(question, kTextString, 0);
      app->GetString(detail, kTextString, 1);
    }
    question.Append(u"\r\r");
    question.Append(detail);
    // Measured at the text widget's present width, and the pane's height follows: a text 60 high
    // gives a pane of 60 + 87 = 147.
    const int height = text->GetRenderer().GetTextHeight(question, text->GetWidth());
    text->SetHeight(static_cast<float>(height), 0);
    text->SetText(question, 1, 0);
    SetHeight(height + kExtraHeight, 0);
  }
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

int CSavePrompt::Refresh(int, int, int64_t first, int64_t) {
  m_operationCode = static_cast<int32_t>(first);
  // The prompt is reused, so a highlight left from its last use would otherwise show again.
  m_controls.ResetHighlights();
  PanePlacement placement;
  placement.xCentre = 1;
  placement.yCentre = 1;
  m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  if (CAppBase* app = GetApp()) {
    app->ShowSystemCursor();
    app->UpdateCustomCursor();
  }
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  return 0;
}

int CSavePrompt::OnOpened() {
  if (CAppBase* app = GetApp()) {
    app->ShowSystemCursor();
    app->UpdateCustomCursor();
  }
  if (CWinWindow* main = GetMainWindow()) main->Flash();
  return 0;
}

int CSavePrompt::Answer(int buttonId) {
  if (!m_isOpen) return 0;
  // Only cancelling goes with the closing transition.
  return Close(buttonId == kCancelId ? 1 : 0, 1, buttonId, 0);
}

int CSavePrompt::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) {
  if (code != kMessageControlClick) return 0;
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (!control) return 0;
  const int id = control->GetControlId();
  if (id != kSaveId && id != kDoNotSaveId && id != kCancelId) return 0;
  return Answer(id);
}

int CSavePrompt::OnKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  auto* prompt = reinterpret_cast<CSavePrompt*>(data);
  if (handled) *handled = widget;
  if (key == kEnterKey || IsLetter(key, u'Y')) return prompt->Answer(kSaveId);
  if (IsLetter(key, u'N')) return prompt->Answer(kDoNotSaveId);
  if (key == kEscapeKey) return prompt->Answer(kCancelId);
  return 0;
}

int CSavePrompt::OnClosed(int64_t first, int64_t) {
  // Zero means the pane closed with none of the three ids: the closing sound is still sent, but no
  // answer.
  uint32_t answer = 0;
  if (first == kSaveId) answer = kAnswerSave;
  if (first == kDoNotSaveId) answer = kAnswerDoNotSave;
  if (first == kCancelId) answer = kAnswerCancel;
  SendToBackdrop(kMessageSound, this, kClosingSound);
  if (answer) {
    const int received = SendToBackdrop(answer, this, m_operationCode);
    // Both 0 and kResultCompleted count as accepted; another result is the receiver's failure and
    // replaces this method's own.
    if (received != 0 && received != kResultCompleted) return received;
  }
  // Completed: the prompt stays among the open panes, hidden, for the
  // next request.
  return kResultCompleted;
}

void CSavePrompt::ApplyTint(uint32_t colour, int redraw) {
  m_controls.SetTint(colour);
  if (redraw && m_content) m_content->Present();
}
