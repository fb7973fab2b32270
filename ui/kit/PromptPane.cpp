/*
 * Keeps what a string prompt needs from one request to the next. BindButtons fills the list of
 * owned controls, which tinting, resetting and sender lookup then walk. For each request
 * BeginRequest replaces the custom data and restores the buttons' look, ShowAtPointer places the
 * frame, and Answer hands the text to the requester.
 */
#include "ui/kit/PromptPane.h"

#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/manager/UIManager.h"

namespace {

// The tint of an interface whose settings were never read.
constexpr uint32_t kDefaultTint = 0xFFD3FF4Cu;

}  // namespace

CTN3PromptPane::CTN3PromptPane(int paneId) : CTN3Pane(paneId) {
  m_modal = 1;
  m_hasFrameMenu = 0;
}

// Defaulted here because destroying the owned controls needs the complete CTN2Control type, which
// the header only declares.
CTN3PromptPane::~CTN3PromptPane() = default;

const CTN3StringPromptCustomData* CTN3PromptPane::FindCustomData(int32_t key) const {
  // The leading :: is needed: the member of the same name hides the free template.
  return ::FindCustomData(m_customData, key);
}

void CTN3PromptPane::ApplyTint(uint32_t colour, int redraw) {
  // The controls are tinted without presenting, so that one Present of the content draws them
  // together.
  for (const std::unique_ptr<CTN2Control>& control : m_controls) control->SetTint(colour, 0);
  if (redraw && m_content) m_content->Present();
}

int CTN3PromptPane::ResetControls() {
  for (const std::unique_ptr<CTN2Control>& control : m_controls) control->ResetHighlight();
  return 0;
}

int CTN3PromptPane::DestroyWidgets() {
  // From here until the buttons are bound again, ControlIdOf answers -1 for every sender.
  m_controls.clear();
  return CTN3Pane::DestroyWidgets();
}

void CTN3PromptPane::LetEventsThrough(CWidget* widget) {
  widget->EnableEvents(widget->GetEventMask(), 1);
}

void CTN3PromptPane::BindButtons() {
  struct SButton {
    int id;
    int label;
  };
  for (const SButton& row : {SButton{kOkId, kOkLabel}, SButton{kCancelId, kCancelLabel}}) {
    CWidget* widget = m_content ? m_content->FindChildById(row.id) : nullptr;
    // A layout may hold just one of the two buttons, or neither.
    if (!widget) continue;
    std::unique_ptr<CTN3PushButton> button(new (std::nothrow) CTN3PushButton());
    // On failure the unique_ptr deletes the button before the loop goes on to the next row.
    if (!button || button->Create(widget, this, row.label, row.id) != kResultSuccess) continue;
    LetEventsThrough(widget);
    m_controls.push_back(std::move(button));
  }
}

// Compares addresses only and never follows the sender, so null is a valid argument.
int CTN3PromptPane::ControlIdOf(const tCCmdTarget* sender) const {
  for (const std::unique_ptr<CTN2Control>& control : m_controls)
    if (control.get() == sender) return control->GetControlId();
  return -1;
}

int CTN3PromptPane::BeginRequest(const CTN3StringPromptSetup& setup) {
  // Removed before the copy, so that entries of the previous request cannot answer for this one.
  // If the copy fails, the buttons and the tint stay as they were.
  m_customData.RemoveAll();
  if (m_customData.Copy(setup.customData) != kResultSuccess) return kResultOutOfMemory;
  ResetControls();
  ApplyTint(InterfaceTint(), 0);
  return kResultSuccess;
}

void CTN3PromptPane::ShowAtPointer() {
  PanePlacement placement;
  placement.Clear();
  // Without an application the placement keeps its cleared values.
  if (CAppBase* app = GetApp()) {
    tCPoint pointer;
    app->GetCursorPos(pointer);
    placement.x = static_cast<float>(pointer.x);
    placement.y = static_cast<float>(pointer.y);
  }
  if (m_frame) m_frame->PlaceOnScreen(placement, kPlacementMonitorAtPoint, 0);
  SendToBackdrop(kMessagePlaySound, this, kOpeningSound);
}

void CTN3PromptPane::Answer(const tCString& text) {
  CTN3UIManager* manager = GetUIManager();
  // The manager is asked before the requester pointer is followed, as it may point to a deleted
  // object. Without a manager that cannot be checked, and nothing is sent.
  if (!m_requester || !manager || !manager->IsLiveTarget(m_requester)) return;
  // The requester gets the address of a copy, so its changes do not reach the caller's string.
  tCString copy = text;
  m_requester->OnMessage(kMessageReply, this, PayloadOf(&copy), 1);
}

tCString PromptQuestion(const CTN3StringPromptSetup& setup) {
  if (!setup.message.IsEmpty()) return setup.message;
  tCString text;
  if (setup.messageId == -1) return text;
  if (CAppBase* app = GetApp()) app->GetString(text, setup.messageId);
  // One leading percent sign is enough to count as unset: "%d items" would give an empty question
  // too.
  return text.View().starts_with(u"%") ? tCString() : text;
}

uint32_t InterfaceTint() {
  CTN3UIManager* manager = GetUIManager();
  // The default goes in first and stands unless the manager overwrites it; the 0 flag makes the
  // message a query.
  int32_t tint = static_cast<int32_t>(kDefaultTint);
  if (manager) manager->OnMessage(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 0);
  return static_cast<uint32_t>(tint);
}
