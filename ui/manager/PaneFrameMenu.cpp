// The choices of the frame menu of a pane's title bar.
#include <chrono>

#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneTilt.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr float kMenuScales[] = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f};

uint32_t ClockSeed() {
  return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

int CTN3Pane::HandleFrameMenu(int menu, int item) {
  if (menu != kFrameMenuId && menu != kFrameMenuOtherId) return OnMenuChoice(menu, item);
  if (!m_frame) return kResultHandled;
  if (item == kFrameMenuReset) {
    m_frame->SetScale(m_panelScale, 1, 0, 0);
    m_frame->SetRotation(m_panelRotation, 1, 1, 1);
  } else if (item >= kFrameMenuHalfScale && item <= kFrameMenuDoubleScale) {
    m_frame->SetScale(kMenuScales[item - kFrameMenuHalfScale], 1, 1, 1);
  } else if (item == kFrameMenuRandomTilt) {
    m_frame->SetRotation(RandomTilt(ClockSeed()), 1, 1, 1);
    SaveState();
    return kResultHandled;
  } else if (item == kFrameMenuFloat) {
    if (m_paletteWindow) return 0;
    Float(1);
    SaveState();
    return kResultHandled;
  } else if (item == kFrameMenuDock) {
    if (!m_paletteWindow) return 0;
    // Without pods the main backdrop takes the pane, the interface hosting it.
    CTN3UIManager* manager = GetUIManager();
    if (manager && manager->GetBackdrop()) Dock(manager, manager->GetBackdrop(), 1);
    SaveState();
    return kResultHandled;
  } else {
    return kResultHandled;
  }
  OnTransformChanged();
  KeepOnScreen(1);
  SaveState();
  return kResultHandled;
}
