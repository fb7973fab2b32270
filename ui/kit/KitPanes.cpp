/*
 * Maps the pane id that each kit dialog declares to a ConstructPane function for its class, so the
 * factory can make one from the id alone; a further kit pane needs its own kPaneId and a line
 * here.
 */
#include "ui/kit/KitPanes.h"

#include "ui/kit/BusyPopup.h"
#include "ui/kit/MLStringPrompt.h"
#include "ui/kit/ProgressPopup.h"
#include "ui/kit/SavePrompt.h"
#include "ui/kit/StringPrompt.h"
#include "ui/kit/ToolTip.h"
#include "ui/kit/YesNoDialog.h"
#include "ui/manager/PaneFactory.h"

void RegisterKitPanes() {
  RegisterPaneClass(CTN3YesNoDialog::kPaneId, ConstructPane<CTN3YesNoDialog>);
  RegisterPaneClass(CSavePrompt::kPaneId, ConstructPane<CSavePrompt>);
  RegisterPaneClass(CStringPrompt::kPaneId, ConstructPane<CStringPrompt>);
  RegisterPaneClass(CMLStringPrompt::kPaneId, ConstructPane<CMLStringPrompt>);
  RegisterPaneClass(CTN2Progress::kPaneId, ConstructPane<CTN2Progress>);
  RegisterPaneClass(CTN2Busy::kPaneId, ConstructPane<CTN2Busy>);
  RegisterPaneClass(CTN3ToolTip::kPaneId, ConstructPane<CTN3ToolTip>);
}
