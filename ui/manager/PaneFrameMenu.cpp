// The frame menu of a pane's title bar and its choices.
#include <chrono>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFrameMenuOpener.h"
#include "ui/manager/PaneTilt.h"
#include "ui/manager/UIManager.h"

namespace {

// Indexed by the menu item less kFrameMenuHalfScale, so the order must match the item ids: the
// fourth scale item gives 1.5.
constexpr float kMenuScales[] = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f};

// Where the centre of the frame's content lies on the screen.
tCPoint ScreenPointOf(CXFormWidget* frame) {
  // The point is half the container's size in its own coordinates, rounded down (a width of 301
  // gives 150), then converted to root coordinates.
  const CXFormWidget::CXFWContainer& container = frame->GetContainer();
  tCPoint point(container.GetWidth() / 2, container.GetHeight() / 2);
  frame->GetContainer().LocalToRootPoint(point);
  return point;
}

// While null, OpenPaneFrameMenu does nothing.
PaneFrameMenuOpener gFrameMenuOpener = nullptr;

// The title bar or what lies on it (its title), but for its close button.
bool IsOnTitleBar(const CWidget* hover, const CWidget* titleBar) {
  // Climbs from the widget under the pointer, so whichever is met first decides: the close button
  // gives false, the title bar true. Running out of parents, or no widget at all, gives false.
  for (; hover; hover = hover->GetParent()) {
    if (hover == titleBar) return true;
    if (hover->GetId() == CTN3Pane::kCloseButtonId) return false;
  }
  return false;
}

uint32_t ClockSeed() {
  return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

void SetPaneFrameMenuOpener(PaneFrameMenuOpener opener) { gFrameMenuOpener = opener; }

void OpenPaneFrameMenu(CTN3Pane* pane, tCArray<int>& disabled) {
  if (gFrameMenuOpener && pane) gFrameMenuOpener(pane, disabled);
}

// Waits for the right button to come up, and opens the menu only if the pointer is then still on
// the title bar.
int CTN3Pane::TitleRightPressCallback(intptr_t data, CWidget* widget, CWidget** handled,
                                      tCPoint) {
  auto* pane = reinterpret_cast<CTN3Pane*>(data);
  if (handled) *handled = widget;
  CAppBase* app = GetApp();
  if (!app || !widget || !pane->m_hasFrameMenu) return 0;
  // A tick may close the pane, which drops its frame and the title bar.
  while (pane->m_frame && app->IsRightButtonHeld()) app->RunTickNow();
  // Must come before widget is used again, since the title bar goes with the frame.
  if (!pane->m_frame) return 0;
  auto* backdrop = dynamic_cast<CBackdrop*>(widget->GetBackdrop());
  if (!backdrop || !IsOnTitleBar(backdrop->GetHoverWidget(), widget)) return 0;
  return pane->ShowFrameMenu();
}

int CTN3Pane::ShowFrameMenu() {
  if (!m_frame) return 0;
  tCArray<int> disabled;
  // Reset is greyed out only when both scale and turn exactly equal the panel's values.
  if (m_frame->GetScale() == m_panelScale && m_frame->GetRotation() == m_panelRotation)
    disabled.Add(kFrameMenuReset);
  OpenPaneFrameMenu(this, disabled);
  return 0;
}

// Unlike the title bar's menu, this one also disables the choice the pane already satisfies,
// floating or docked, and the random tilt while docked.
int CTN3Pane::ShowCornerFrameMenu() {
  if (!m_frame) return 0;
  tCArray<int> disabled;
  if (m_frame->GetScale() == m_panelScale && m_frame->GetRotation() == m_panelRotation)
    disabled.Add(kFrameMenuReset);
  if (m_paletteWindow) {
    disabled.Add(kFrameMenuFloat);
  } else {
    disabled.Add(kFrameMenuDock);
    disabled.Add(kFrameMenuRandomTilt);
  }
  OpenPaneFrameMenu(this, disabled);
  return 0;
}

// Choices of other menus go on to OnMenuChoice. Only reset and the scales reach the common ending;
// the other branches return by themselves.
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
      // Docking changes what the frame's position is relative to, so the centre is measured on
      // both sides of it: (400, 300) before and (250, 260) after move the frame by (150, 40).
      const tCPoint before = ScreenPointOf(m_frame);
      Dock(manager, backdrop, 0);
      // Dock returns 0 even when it did nothing, so the missing window is what shows that the pane
      // left it.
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
  // A larger scale can push the window past the work area. For a docked pane this does nothing.
  // Saving comes after, so the corrected position is the one in place.
  KeepOnScreen(1);
  SaveState();
  return kResultHandled;
}
