// An applied adjustment as a command event of a recording: its kind, its
// layer and the dialog's own values, which a replay hands back to the
// dialog of that kind.
#include <cstdio>

#include "ui/dialogs/AdjustmentDlgBase.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

void CAdjustmentDlgBase::RecordApplied(uint32_t kind, int index, const tCString& values) {
  CTN3UIManager* ui = GetUIManager();
  CTN3ScriptControl* script = ui ? ui->GetScriptControl() : nullptr;
  if (!script || script->GetMode() != CTN3ScriptControl::kRecording) return;
  char kindText[16];
  std::snprintf(kindText, sizeof kindText, "0x0%08X", kind);
  tCString fields(u"\tCommandID: LayerAdjustment\tID: ");
  tCString kindValue;
  kindValue.AssignNarrow(kindText);
  fields += kindValue;
  fields += u"\tIdx: ";
  fields = fields + index;
  fields += values;
  script->RecordCommandFields(fields);
}
