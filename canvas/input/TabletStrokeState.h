#pragma once
#include "framework/app/TabletManager.h"

// The tablet's stroke state for as long as a stroke runs: it follows the
// pen and waits for its first packet.
class TabletStrokeState {
 public:
  explicit TabletStrokeState(CTabletManager* tablet) : m_tablet(tablet) {
    if (!m_tablet) return;
    m_tablet->SetStrokeActive(1);
    m_tablet->SetWaitForPacket(1);
  }
  ~TabletStrokeState() {
    if (m_tablet) m_tablet->SetStrokeActive(0);
  }
  TabletStrokeState(const TabletStrokeState&) = delete;
  TabletStrokeState& operator=(const TabletStrokeState&) = delete;

 private:
  CTabletManager* m_tablet;
};
