#include "tools/base/XFormOverlayManager.h"

CXFormOverlayManager::CXFormOverlayManager() = default;

CXFormOverlayManager::~CXFormOverlayManager() = default;

int CXFormOverlayManager::BeginTransform(const XFormRecord* record, XFormCallback callback,
                                         tCCmdTarget* target, uint32_t userLow, uint32_t userHigh) {
  m_target = target;
  m_userLow = userLow;
  m_userHigh = userHigh;
  m_callback = callback;
  m_initial = record ? *record : XFormRecord();
  m_current = m_initial;
  m_shownAlpha = 255;
  return 0;
}

// Presenting the window at once comes with the overlay's widget.
void CXFormOverlayManager::EndTransform(tCCmdTarget* target, int /*present*/) {
  if (!m_target) return;
  m_shownAlpha = 0;
  if (target == m_target) m_target = nullptr;
}

void CXFormOverlayManager::SetShown(int show, int /*present*/) {
  if (show) {
    if (m_target && m_callback) m_shownAlpha = 255;
  } else {
    m_shownAlpha = 0;
  }
}
