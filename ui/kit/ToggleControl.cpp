/*
 * Turns clicks and owner messages into the state of an on/off switch and draws that state by
 * shading all but one child. SetState is where the state changes; HandleControlMessage reaches it
 * for the owner, and OnLeftDown goes the same way after a completed click before it reports the
 * choice. A state set by the owner's message is not reported back.
 */
#include "ui/kit/ToggleControl.h"

#include "framework/app/AppBase.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/kit/ChoiceControlStyle.h"
#include "ui/kit/ModalPointerLoop.h"

namespace {

// The room the switch itself takes beside the label.
constexpr int kSwitchRoom = 70;
constexpr SLabelRows kLabelRows{6, 5, 3};

}  // namespace

CTN3ToggleControl::CTN3ToggleControl() { m_kind = kControlKindToggle; }

void CTN3ToggleControl::SetUpLabel() {
  auto* label = dynamic_cast<CTxWidget*>(m_widget->FindChildById(kLabelId));
  CAppBase* app = GetApp();
  if (!label || !app) return;
  tCString text;
  app->GetString(text, m_controlId);
  // A placeholder leaves the label with the text it already has.
  if (!IsPlaceholderText(text)) label->SetText(text, 1, 0);
  tCString shift;
  app->GetString(shift, kLabelShiftStringId);
  // The empty test must come first, since front() needs at least one character.
  if (!shift.IsEmpty() && shift.View().front() != u'%' && shift.ToInt() != 0)
    label->SetY(static_cast<float>(label->GetTopLeft().y + shift.ToInt()), 0);
  FitLabel(label, m_widget->GetWidth() - kSwitchRoom, kLabelRows);
}

int CTN3ToggleControl::Build(int64_t) {
  m_widget->SetLeftDownHandler(OnLeftDown, reinterpret_cast<intptr_t>(this));
  SetUpLabel();
  Restyle(0);
  return 0;
}

int CTN3ToggleControl::Restyle(int present) {
  auto* widget = dynamic_cast<CImWidget*>(m_widget);
  return widget ? RestyleChoiceSkin(widget, kSkinId, present) : 0;
}

int CTN3ToggleControl::SetTint(uint32_t colour, int) { return TintChoiceShading(m_widget, colour); }

int CTN3ToggleControl::SetState(int on, int present) {
  CWidget* shown = m_widget ? m_widget->FindChildById(on ? kOnId : kOffId) : nullptr;
  // Without the child the old state stays, so m_state matches what is shaded.
  if (!shown) return 0;
  m_state = on ? 1 : 0;
  ShadeAllBut(m_widget, shown);
  if (present) m_widget->Present();
  return 0;
}

int CTN3ToggleControl::SetLabel(const tCString& text, int present) {
  auto* label = m_widget ? dynamic_cast<CTxWidget*>(m_widget->FindChildById(kLabelId)) : nullptr;
  return label ? label->SetText(text, 1, present) : 0;
}

int CTN3ToggleControl::HandleControlMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) {
  if (code != kMessageValue) return 0;
  float* value = PointerOf<float>(payload);
  if (set)
    SetState(*value != 0.0f, 1);
  else
    *value = m_state ? 1.0f : 0.0f;
  return 0;
}

int CTN3ToggleControl::OnLeftDown(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  *handled = widget;
  // A press while the widget is already the top modal one starts no second loop.
  if (GetTopModalWidget() == widget) return 0;
  auto* toggle = reinterpret_cast<CTN3ToggleControl*>(data);
  // Messages handled inside the loop may destroy the toggle or its widget, so both are watched and
  // tested before either is touched again.
  const Handle handle(toggle);
  const CWidgetWatch watch(widget);
  const CModalPointerLoop::SEnd end =
      CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton);
  if (!handle.Get() || !watch.IsAlive() || !end.released || !IsUnderPointer(widget))
    return end.result;
  // Read after the loop, so that a state set meanwhile is the one flipped.
  float value = toggle->m_state ? 0.0f : 1.0f;
  toggle->HandleControlMessage(kMessageValue, toggle, PayloadOf(&value), 1);
  // The owner is told last, so a query from its handler reads the state already set, and the
  // toggle is not used afterwards.
  toggle->SendToOwner(kMessageValueChosen, PayloadOf(&value));
  return end.result;
}
