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

// Where the centre of the frame's content lies on the screen.
tCPoint ScreenPointOf(CXFormWidget* frame) {
  const CXFormWidget::CXFWContainer& container = frame->GetContainer();
  tCPoint point(container.GetWidth() / 2, container.GetHeight() / 2);
  frame->GetContainer().LocalToRootPoint(point);
  return point;
}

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
    // Without pods the main backdrop takes the pane, the interface hosting
    // it, its content staying where it stood on the screen.
    CTN3UIManager* manager = GetUIManager();
    CBackdrop* backdrop = manager ? manager->GetBackdrop() : nullptr;
    if (backdrop) {
      const tCPoint before = ScreenPointOf(m_frame);
      Dock(manager, backdrop, 0);
      if (m_frame && !m_paletteWindow) {
        const tCPoint after = ScreenPointOf(m_frame);
        m_frame->MoveCentreBy(tCPointF(static_cast<float>(before.x - after.x),
                                       static_cast<float>(before.y - after.y)),
                              1, 1);
      }
    }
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
