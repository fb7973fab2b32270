/*
 * Asks the user a question and sends the answer to the requester. Build binds the three buttons,
 * and Refresh then fills the dialog for each request, sizing and placing it to fit the message. A
 * button or a key closes it with an id, OnClosed turns that id into m_result, and OnHidden sends
 * the result. Since one dialog serves many requests, Refresh clears the old answer first.
 */
#include "ui/kit/YesNoDialog.h"

#include <utility>

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
constexpr int kButtonIds[] = {CTN3YesNoDialog::kFirstButtonId, CTN3YesNoDialog::kSecondButtonId,
                              CTN3YesNoDialog::kThirdButtonId};
// The labels the buttons have until a request names others.
constexpr int64_t kDefaultLabels[] = {3000000016, 3000000015, 3000000015};

tCString InterfaceString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

bool StartsWith(const tCString& text, const char16_t* prefix) {
  return text.View().starts_with(prefix);
}

}  // namespace

CTN3YesNoDialog::CTN3YesNoDialog() : CTN3Pane(kPaneId) {
  m_modal = 1;
  m_hasFrameMenu = 0;
}

// While the base class is being destroyed, a virtual call no longer reaches this class's
// DestroyWidgets, so the controls are cleared here as well.
CTN3YesNoDialog::~CTN3YesNoDialog() { m_controls.Clear(); }

int CTN3YesNoDialog::DestroyWidgets() {
  m_controls.Clear();
  return CTN3Pane::DestroyWidgets();
}

int CTN3YesNoDialog::Build(int64_t, int64_t) {
  m_frame->SetKeyDownHandler(OnKey, reinterpret_cast<intptr_t>(this));
  for (int i = 0; i < 3; ++i) {
    // A layout may lack a button: it is then not bound, and ArrangeButtons passes over it.
    if (CWidget* widget = m_content->FindChildById(kButtonIds[i]))
      m_controls.Bind<CTN3PushButton>(widget, this, kDefaultLabels[i], -1);
  }
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

int CTN3YesNoDialog::Refresh(int, int, int64_t first, int64_t) {
  auto* caption = dynamic_cast<CTxWidget*>(m_content->FindChildById(kCaptionId));
  if (!caption) return kResultResourceNotFound;
  const auto* setup = PointerOf<const CTN3YesNoDialogSetup>(first);
  if (!setup) return kResultBadParameter;
  // The custom data is copied because FindCustomData reads it after this call, when the setup may
  // no longer exist. A nonzero result means the copy failed.
  if (m_customData.Copy(setup->customData)) return kResultOutOfMemory;
  m_result = -1;
  ResetControls();
  // A request that names no requester leaves the present one in place.
  if (setup->requester) m_requester = setup->requester;
  m_captionId = setup->captionId;
  // A caption given as text wins over the id. An id of -1, or a string that begins with "%",
  // leaves the caption empty.
  if (!setup->caption.IsEmpty()) {
    caption->SetText(setup->caption, 1, 0);
  } else {
    const tCString text = m_captionId == -1 ? tCString() : InterfaceString(m_captionId);
    caption->SetText(StartsWith(text, u"%") ? tCString() : text, 1, 0);
  }
  auto* message = dynamic_cast<CTxWidget*>(m_content->FindChildById(kMessageId));
  if (!message) return kResultCreateFailed;
  message->SetText(setup->message, 1, 0);
  ArrangeButtons(*setup);
  // The order matters: the text is measured at the message's width, the message takes that height,
  // the pane's height follows from the message's new bottom, and only then is the frame centred. A
  // message ending at 120 makes the pane 164 high.
  const int textHeight = message->GetRenderer().GetTextHeight(setup->message, message->GetWidth());
  message->SetHeight(static_cast<float>(textHeight), 0);
  SetHeight(message->GetFrame().bottom + kButtonRowHeight, 0);
  PanePlacement placement;
  placement.xCentre = 1;
  placement.yCentre = 1;
  m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  return 0;
}

void CTN3YesNoDialog::ArrangeButtons(const CTN3YesNoDialogSetup& setup) {
  const int32_t labels[] = {setup.yesLabelId, setup.noLabelId, setup.thirdLabelId};
  int x = kButtonGap;
  for (int i = 0; i < 3; ++i) {
    auto* button = dynamic_cast<CTN3PushButton*>(FindButton(kButtonIds[i]));
    if (!button) continue;
    CWidget* widget = button->GetWidget();
    if (i == 1) widget->SetVisible(setup.singleButton ? 0 : 1, 0);
    if (i == 2) widget->SetVisible(setup.thirdLabelId != -1 ? 1 : 0, 0);
    // A label id of -1 keeps the label the button already has, and so does a string that begins
    // with "%%".
    if (labels[i] != -1) {
      const tCString label = InterfaceString(labels[i]);
      if (!StartsWith(label, u"%%")) button->SetLabelTextAndFit(label, 0);
    }
    // The first button stays where the layout puts it and only counts towards x. With three
    // buttons 80 wide, the second goes to 100 and the third to 190. Widths are read after the
    // labels are fitted, since fitting can change them.
    if (i > 0) {
      SWidgetAxis axis = widget->GetAxis(kAxisX);
      axis.position = static_cast<float>(x);
      widget->SetAxis(kAxisX, axis);
      widget->UpdateLayout(0);
    }
    // A hidden button keeps its room, so that the third stands where it
    // would beside a shown second.
    x += widget->GetWidth() + kButtonGap;
  }
}

int CTN3YesNoDialog::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) {
  if (code != kMessageControlClick) return 0;
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (!control) return 0;
  const int id = control->GetControlId();
  // The range test relies on the three button ids being consecutive.
  if (id < kFirstButtonId || id > kThirdButtonId) return 0;
  return Close(0, 1, id, 0);
}

int CTN3YesNoDialog::OnKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  auto* dialog = reinterpret_cast<CTN3YesNoDialog*>(data);
  if (handled) *handled = widget;
  if (key == kEnterKey) return dialog->Close(0, 1, kFirstButtonId, 0);
  // The id 0 belongs to no button, so OnClosed leaves m_result at -1 and OnHidden sends nothing.
  if (key == kEscapeKey) return dialog->Close(0, 1, 0, 0);
  return 0;
}

int CTN3YesNoDialog::OnClosed(int64_t first, int64_t second) {
  if (second != 0) return 0;
  if (first == kFirstButtonId) m_result = 1;
  if (first == kSecondButtonId) m_result = 0;
  if (first == kThirdButtonId) m_result = 2;
  return 0;
}

// Once per opening: a later close of the hidden dialog repeats nothing.
void CTN3YesNoDialog::OnHidden() {
  // The result is cleared before the message goes out, so a requester that asks again from its
  // handler does not have the new state overwritten afterwards.
  const int answer = std::exchange(m_result, -1);
  if (answer != -1 && m_requester) m_requester->OnMessage(kMessageAnswered, this, answer, 1);
}

int CTN3YesNoDialog::OnOpened() {
  if (CAppBase* app = GetApp()) {
    app->ShowSystemCursor();
    app->UpdateCustomCursor();
  }
  if (CWinWindow* main = GetMainWindow()) main->Flash();
  return 0;
}

void CTN3YesNoDialog::ApplyTint(uint32_t colour, int redraw) {
  m_controls.SetTint(colour);
  if (redraw && m_content) m_content->Present();
}

const CTN3YesNoCustomData* CTN3YesNoDialog::FindCustomData(int32_t key) const {
  // The leading :: is needed because the member of the same name hides the free function.
  return ::FindCustomData(m_customData, key);
}

int CTN3YesNoDialog::ResetControls() {
  m_controls.ResetHighlights();
  return 0;
}
