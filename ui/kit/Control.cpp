/*
 * Binds a control to its widget and owner and passes messages between them. A control is
 * registered as live from constructor to destructor, and Create sets the widget, owner and id
 * before it calls Build, which can therefore use them.
 */
#include "ui/kit/Control.h"

#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/ControlToolTip.h"
#include "ui/manager/LiveControls.h"

CTN2Control::CTN2Control() { AddLiveControl(this); }

CTN2Control::~CTN2Control() {
  RemoveLiveControl(this);
  ForgetToolTipControl(this);
}

int CTN2Control::Create(CWidget* widget, tCCmdTarget* owner, int64_t buildValue, int id) {
  if (!widget || !owner) return kResultResourceNotFound;
  m_widget = widget;
  m_owner = owner;
  m_controlId = id == -1 ? widget->GetId() : id;
  return Build(buildValue);
}

int CTN2Control::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  const int result = HandleControlMessage(code, sender, payload, set);
  return result == 2 ? 0 : result;
}

int CTN3Control::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  const int result = HandleControlMessage(code, sender, payload, set);
  // Only a tint that the control left unanswered, with result 0, reaches SetTint; another result
  // skips it.
  if (result == 0 && code == kMessageTint) {
    const uint32_t* colour = PointerOf<const uint32_t>(payload);
    if (colour) SetTint(*colour, 0);
    return 0;
  }
  return result == 2 ? 0 : result;
}

int CTN2Control::Disable() {
  if (!m_widget) return 0;
  for (int i = 0; i < m_widget->GetChildCount(); ++i)
    if (CWidget* child = m_widget->GetChildAt(i)) child->SetActive(0);
  m_widget->SetOpacity(m_disabledOpacity, 0);
  // The widget must still be hit for OnDisabledClick to run, while removing the tick handler below
  // ends both the hover fade and the tool-tip timing.
  m_widget->SetHitTestable(1);
  m_widget->SetLeftDownHandler(OnDisabledClick, reinterpret_cast<intptr_t>(this));
  m_widget->SetTickHandler(nullptr, 0);
  m_enabled = 0;
  return 0;
}

void CTN2Control::SetToolTipText(const tCString& text) {
  m_toolTipText = text;
  m_toolTipId = -1;
}

void CTN2Control::SetToolTipId(int stringId) {
  m_toolTipId = stringId;
  m_toolTipText = tCString();
}

int CTN2Control::SendToOwner(uint32_t code, int64_t payload) {
  // Without an owner the answer is 0, so a press goes on as one the owner did not take.
  return m_owner ? m_owner->OnMessage(code, this, payload, 1) : 0;
}
