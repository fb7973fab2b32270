#include "ui/kit/KitPanes.h"

#include "ui/kit/YesNoDialog.h"
#include "ui/manager/PaneFactory.h"

void RegisterKitPanes() {
  RegisterPaneClass(CTN3YesNoDialog::kPaneId, ConstructPane<CTN3YesNoDialog>);
}
