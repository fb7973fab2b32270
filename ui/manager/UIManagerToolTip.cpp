#include "ui/manager/UIManager.h"

int CTN3UIManager::ShowToolTip(const tCString& text) {
  if (text.View().starts_with(u"%%")) return 0;
  m_toolTipShown = 1;
  m_toolTipText = text;
  ++m_toolTipRequests;
  return 0;
}

// An unset or missing string comes back empty and shows an empty tip, as
// the popup will.
int CTN3UIManager::ShowToolTipString(int stringId) { return ShowToolTip(GetUIString(stringId)); }

int CTN3UIManager::HideToolTip(int, int) {
  m_toolTipShown = 0;
  return 0;
}
