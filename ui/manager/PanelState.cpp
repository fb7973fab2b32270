#include "ui/manager/PanelState.h"

#include <algorithm>
#include <new>

#include "ui/manager/Pane.h"

CTN3PanelState* CTN3PanelStateManager::FindState(int32_t tag, int create) {
  if (tag == 0) return nullptr;
  for (const auto& state : m_states)
    if (state->tag == tag) return state.get();
  if (!create) return nullptr;
  std::unique_ptr<CTN3PanelState> state(new (std::nothrow) CTN3PanelState());
  if (!state) return nullptr;
  state->tag = tag;
  state->scale = m_panelScale;
  state->rotation = m_panelRotation;
  if (std::find(std::begin(kShownByDefault), std::end(kShownByDefault), tag) !=
      std::end(kShownByDefault)) {
    state->shown = 1;
    state->relative = 1;
  }
  m_states.push_back(std::move(state));
  return m_states.back().get();
}

int CTN3PanelStateManager::PushModalPane(CTN3Pane* pane) {
  if (!pane || std::find(m_modalPanes.begin(), m_modalPanes.end(), pane) != m_modalPanes.end())
    return 0;
  if (!m_modalPanes.empty()) m_modalPanes.back()->FadeTo(kCoveredModalOpacity, -1, 1);
  m_modalPanes.push_back(pane);
  return 0;
}

int CTN3PanelStateManager::PopModalPane(CTN3Pane* pane) {
  const auto listed = std::find(m_modalPanes.begin(), m_modalPanes.end(), pane);
  if (listed == m_modalPanes.end()) return 0;
  while (!m_modalPanes.empty()) {
    CTN3Pane* top = m_modalPanes.back();
    m_modalPanes.pop_back();
    top->FadeTo(1.0f, -1, 1);
    if (top == pane) break;
  }
  if (!m_modalPanes.empty()) m_modalPanes.back()->FadeTo(1.0f, -1, 1);
  return 0;
}

void CTN3PanelStateManager::ForgetPane(const CTN3Pane* pane) { std::erase(m_modalPanes, pane); }
