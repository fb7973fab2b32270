#include <memory>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "ui/manager/AppString.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/ToolTipPane.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

namespace {

// The progress and busy popups, made once and kept: they open themselves
// on the progress reports they hear.
constexpr int kProgressPopupPane = 106500;
constexpr int kBusyPopupPane = 106000;
constexpr int kPopupNotMadeString = static_cast<int>(0xB2D05ED9u);
constexpr int kToolTipPane = 128400;
// The panes the pods place themselves, reopened here only once they were
// placed by the user; the playback controls, which belong to a running
// script, never.
constexpr int kMenuBarPane = 109100;
constexpr int kToolPickerPane = 109200;
constexpr int kColourPickerPane = 122300;

bool IsPlacedByPods(int paneId) {
  return paneId == kMenuBarPane || paneId == kToolPickerPane || paneId == kColourPickerPane;
}

// A pane that opens only on what a command hands it (a file to read, say)
// cannot be opened from a remembered state: it stays closed, unreported
// at every start, and is remembered closed.
bool ReopenPane(CTN3UIManager& manager, int paneId) {
  tCCmdTarget* pods = manager.GetManager(InterfaceManager::kPods);
  CTN3Pane* pane = manager.FindPane(paneId, pods, 1, nullptr);
  if (!pane) return false;
  if (pane->IsShown() || pane->Open(1, 1, 0, 0, pods ? pods : &manager) == 0) return true;
  manager.ReleasePane(pane);
  return false;
}

}  // namespace

// A popup that cannot be made only leaves the reports unshown, and a tip
// that cannot be made only the tool tips.
int CTN3UIManager::OpenStartupPopups() {
  if (const int refused = SendToBackbone(kMessageToolSelected, this, m_currentTool)) return refused;
  for (const int popup : {kProgressPopupPane, kBusyPopupPane}) {
    if (!CreatePane(popup, this, nullptr))
      ReportError(kResultCreateFailed, AppString(kPopupNotMadeString));
  }
  if (!m_toolTip) {
    const PaneConstructor construct = FindPaneConstructor(kToolTipPane);
    std::unique_ptr<CTN3Pane> pane(construct ? construct() : nullptr);
    m_toolTip.reset(dynamic_cast<CTN3ToolTipPane*>(pane.get()));
    if (m_toolTip) pane.release();
    if (m_toolTip && m_toolTip->BuildFrame(this, nullptr, 0, 0)) m_toolTip.reset();
  }
  if (RestoreOpenPanes()) return kResultCreateFailed;
  return 0;
}

int CTN3UIManager::RestoreOpenPanes() {
  for (int index = 0; index < m_panelStates.GetStateCount(); ++index) {
    CTN3PanelState* state = m_panelStates.GetStateAt(index);
    if (!state || !state->shown) continue;
    const int paneId = CTN3PanelStateManager::PaneIdFromStateTag(state->tag);
    if (paneId <= 0 || paneId == kPlaybackControlsPane) continue;
    if (IsPlacedByPods(paneId) && state->unplaced) continue;
    if (!ReopenPane(*this, paneId)) state->shown = 0;
  }
  return 0;
}

