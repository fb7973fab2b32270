/*
 * Connects the id of each dialog pane to the function that constructs it, by handing both to the
 * pane factory. No pane is constructed here; only function pointers are passed on.
 */
#include "ui/dialogs/DialogPanes.h"

#include "ui/dialogs/About.h"
#include "ui/dialogs/BlurDlg.h"
#include "ui/dialogs/ContrastDlg.h"
#include "ui/dialogs/CustomPresetIconCreator.h"
#include "ui/dialogs/DropDialog.h"
#include "ui/dialogs/FloatingStickerSheet.h"
#include "ui/dialogs/NewFile.h"
#include "ui/dialogs/PSBrushImportPane.h"
#include "ui/dialogs/ResizePane.h"
#include "ui/dialogs/ShadowEditPane.h"
#include "ui/dialogs/StickerCreatorDialog.h"
#include "ui/manager/PaneFactory.h"

// Each call takes the id and the template argument from the same class. Keep the two in step when
// adding or copying a line: the id is a plain integer, so a pair from two different classes would
// still compile and tie the id to the wrong pane.
void RegisterDialogPanes() {
  RegisterPaneClass(CTN2ResizePane::kPaneId, ConstructPane<CTN2ResizePane>);
  RegisterPaneClass(CTN3NewFile::kPaneId, ConstructPane<CTN3NewFile>);
  RegisterPaneClass(CContrastDlg::kPaneId, ConstructPane<CContrastDlg>);
  RegisterPaneClass(CBlurDlg::kPaneId, ConstructPane<CBlurDlg>);
  RegisterPaneClass(CTN3DropDialog::kPaneId, ConstructPane<CTN3DropDialog>);
  RegisterPaneClass(CTN3About::kPaneId, ConstructPane<CTN3About>);
  RegisterPaneClass(CTN3ShadowEditPane::kPaneId, ConstructPane<CTN3ShadowEditPane>);
  RegisterPaneClass(CTN3CustomPresetIconCreator::kPaneId,
                    ConstructPane<CTN3CustomPresetIconCreator>);
  RegisterPaneClass(CTN3PSBrushImportPane::kPaneId, ConstructPane<CTN3PSBrushImportPane>);
  RegisterPaneClass(CTN3StickerCreatorDialog::kPaneId, ConstructPane<CTN3StickerCreatorDialog>);
  RegisterPaneClass(CTN3FloatingStickerSheet::kPaneId, ConstructPane<CTN3FloatingStickerSheet>);
}
