#include "ui/manager/UIManager.h"

namespace {

// The progress and busy popups, made once and kept: they open themselves
// on the progress reports they hear.
constexpr int kProgressPopupPane = 106500;
constexpr int kBusyPopupPane = 106000;

}  // namespace

// A popup that cannot be made only leaves the reports unshown.
int CTN3UIManager::OpenStartupPopups() {
  CreatePane(kProgressPopupPane, this, nullptr);
  CreatePane(kBusyPopupPane, this, nullptr);
  return SendToBackbone(kMessageToolSelected, this, m_currentTool);
}
