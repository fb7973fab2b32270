// Opening a pane by its id, as the commands that show panes and prompts do.
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kPaneNotOpenedString = static_cast<int>(3000000216u);

void ReportPaneFailure(int stringId) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, stringId);
  ReportError(kResultCreateFailed, text);
}

}  // namespace

// Returns 0 even on failure, since errors are reported here and the caller cannot tell from the
// result whether the pane opened.
int CTN3UIManager::ShowPane(int paneId, int64_t parameter, tCCmdTarget* requester, int toggle,
                            int transition, void* data) {
  CTN3Pane* pane = FindPane(paneId, requester, 1, data);
  if (!pane) {
    ReportPaneFailure(CTN3Pane::kFrameFailedString);
    return 0;
  }
  // Stays 0 when the pane is already shown and toggle is 0: the pane is left as it is and nothing
  // is reported. A hidden pane opens whatever toggle says, with this manager standing in for a
  // missing requester.
  int result = 0;
  if (!pane->IsShown())
    result = pane->Open(transition, 1, parameter, 0, requester ? requester : this);
  else if (toggle)
    result = pane->Close(transition, 1, parameter, 0);
  if (result) ReportPaneFailure(kPaneNotOpenedString);
  return 0;
}
