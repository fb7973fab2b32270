#include "ui/manager/ToolTipPane.h"
#include "ui/manager/UIManager.h"

// The requests are noted also without a tip to show them, which a failed
// start leaves the interface without.
int CTN3UIManager::ShowToolTip(const tCString& text) {
  if (text.View().starts_with(u"%%")) return 0;
  m_toolTipText = text;
  ++m_toolTipRequests;
  if (!m_toolTip) {
    m_toolTipShown = 1;
    return 0;
  }
  if (m_toolTip->IsShown()) return m_toolTip->ShowText(text, 1, 1);
  tCString opened = text;
  m_toolTip->Open(1, 1, PayloadOf(&opened), 0, nullptr);
  return 0;
}

// An unset or missing string comes back empty: no tip opens for it.
int CTN3UIManager::ShowToolTipString(int stringId) { return ShowToolTip(GetUIString(stringId)); }

int CTN3UIManager::HideToolTip(int immediately, int data) {
  m_toolTipShown = 0;
  if (m_toolTip && m_toolTip->IsShown()) m_toolTip->Close(immediately ? 0 : 1, data, 0, 0);
  return 0;
}

int CTN3UIManager::IsToolTipShown() const {
  return m_toolTip ? m_toolTip->IsShown() : m_toolTipShown;
}

int CTN3UIManager::TickToolTip() { return m_toolTip ? m_toolTip->OnToolTipTick() : 0; }
