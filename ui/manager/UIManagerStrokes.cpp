#include <algorithm>

#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

// A record that cannot be hit is dropped at once; one whose pane lies
// outside the view is clipped to an empty box that no point hits.
int CTN3UIManager::AddHideRecord(CTN3PanelHideData* record) {
  std::unique_ptr<CTN3PanelHideData> owned(record);
  CWidget* view = m_backdrop ? m_backdrop->FindChildById(kViewWidgetId) : nullptr;
  if (!owned || !view || !owned->pane) return 0;
  const tCRect& frame = view->GetFrame();
  owned->left = std::max(owned->left, frame.left);
  owned->top = std::max(owned->top, frame.top);
  owned->right = std::min(owned->right, frame.right);
  owned->bottom = std::min(owned->bottom, frame.bottom);
  if (owned->right == owned->left || owned->bottom == owned->top) return 0;
  m_hideRecords.push_back(std::move(owned));
  return 0;
}

// Edges count as inside.
int CTN3UIManager::HidePanesAtPoint(int x, int y) {
  for (size_t i = m_hideRecords.size(); i-- > 0;) {
    const CTN3PanelHideData& record = *m_hideRecords[i];
    if (x < record.left || x > record.right || y < record.top || y > record.bottom) continue;
    record.pane->ShowFaded(0);
    m_hiddenPanes.push_back(record.pane);
    m_hideRecords.erase(m_hideRecords.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return 0;
}

int CTN3UIManager::RevealHiddenPanes() {
  for (CTN3Pane* pane : m_hiddenPanes) pane->ShowFaded(1);
  m_hiddenPanes.clear();
  DeleteHideRecords();
  if (m_backdrop) m_backdrop->Present();
  return 0;
}

int CTN3UIManager::DeleteHideRecords() {
  m_hideRecords.clear();
  m_hiddenPanes.clear();
  return 0;
}
