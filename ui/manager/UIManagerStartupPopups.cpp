#include "ui/manager/UIManager.h"

int CTN3UIManager::OpenStartupPopups() {
  return SendToBackbone(kMessageToolSelected, this, m_currentTool);
}
