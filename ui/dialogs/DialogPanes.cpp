#include "ui/dialogs/DialogPanes.h"

#include "ui/dialogs/BlurDlg.h"
#include "ui/dialogs/ContrastDlg.h"
#include "ui/dialogs/NewFile.h"
#include "ui/dialogs/ResizePane.h"
#include "ui/manager/PaneFactory.h"

void RegisterDialogPanes() {
  RegisterPaneClass(CTN2ResizePane::kPaneId, ConstructPane<CTN2ResizePane>);
  RegisterPaneClass(CTN3NewFile::kPaneId, ConstructPane<CTN3NewFile>);
  RegisterPaneClass(CContrastDlg::kPaneId, ConstructPane<CContrastDlg>);
  RegisterPaneClass(CBlurDlg::kPaneId, ConstructPane<CBlurDlg>);
}
