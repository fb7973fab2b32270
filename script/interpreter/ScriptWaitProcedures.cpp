// The procedures that let a running script wait for the user, and the
// pointer sample taken at once. None of them blocks: each switches the
// script manager into a waiting mode and returns, and the user's action
// ends the wait.
#include <algorithm>

#include "canvas/Canvas.h"
#include "canvas/input/CanvasPointerInput.h"
#include "framework/app/AppBase.h"
#include "framework/app/TabletManager.h"
#include "framework/base/Array.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptBuiltinProcedures.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kResumeTipString = static_cast<int>(3000000630u);

// The variables the description marks with "$$name", in order, repeats
// kept; 6 for a mark at the end, an empty name or one that is no variable.
int CollectMarkedVariables(const tCString& description, const ScriptEvalContext& context,
                           tCArray<CScriptVarDef::CVariable*>* variables) {
  const std::u16string_view text = description.View();
  for (size_t mark = text.find(u"$$"); mark != std::u16string_view::npos;
       mark = text.find(u"$$", mark + 2)) {
    // The name may stand apart from its mark, as in "Size: $$ s".
    const size_t start = std::min(text.find_first_not_of(u" \t", mark + 2), text.size());
    if (start >= text.size()) return kResultBadParameter;
    const size_t end = std::min(text.find_first_of(ScriptNameDelimiters, start), text.size());
    tCString name(text.data() + start, static_cast<int>(end - start));
    TrimScriptSpace(name);
    if (name.GetLength() == 0) return kResultBadParameter;
    CScriptVarDef::CVariable* variable =
        FindScriptVariable(name, context.variables, context.scopes, context.globals);
    if (!variable) return kResultBadParameter;
    if (const int added = variables->Add(variable)) return added;
  }
  return kResultSuccess;
}

int RunInputBox(const tCString& description, const ScriptEvalContext& context,
                CScriptManager& manager) {
  tCArray<CScriptVarDef::CVariable*> variables{-1};
  // A description refused leaves the run as it was, not waiting for a form.
  if (const int collected = CollectMarkedVariables(description, context, &variables))
    return collected;
  manager.SetSavedMode(manager.GetMode());
  manager.SetMode(kScriptWaitingForPane);
  CTN3UIManager* ui = GetUIManager();
  const int shown = ui ? ui->ShowScriptInputPane(description, &variables) : kResultCreateFailed;
  if (shown) manager.EndRun(0);
  return shown;
}

// The pointer now, in canvas cells; the start values without a canvas.
void TakeMouseSample(CScriptManager& manager) {
  SPenSample sample(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0, 0.0f, 1.0f);
  CAppBase* app = GetApp();
  CTabletManager* tablet = app ? app->GetTabletManager() : nullptr;
  CCanvas* canvas = nullptr;
  manager.QueryBackbone(CScriptManager::kQueryCanvas, &manager, PayloadOf(&canvas));
  int down = 0;
  if (tablet && canvas) {
    CCanvasPointerInput::ReadSample(canvas, &sample, canvas->GetLastPressure());
    canvas->WindowToCanvasInPlace(&sample);
    down = tablet->IsPenDown();
  }
  manager.StoreMouseSample(sample, GetPenInverted(), down ? 1 : -1);
}

}  // namespace

int CallWaitProcedure(int id, const tCString& argument, tCString& text,
                      const ScriptEvalContext& context) {
  (void)text;
  CScriptManager* manager = GetApplicationScriptManager();
  if (!manager) return kResultNotImplemented;
  switch (id) {
    case kProcInputBox: return RunInputBox(argument, context, *manager);
    case kProcWaitResumeAtMouse:
      if (CTN3UIManager* ui = GetUIManager()) ui->ShowToolTipString(kResumeTipString);
      return manager->BeginRun();
    case kProcWaitSampleMouse:
      manager->SetSavedMode(manager->GetMode());
      return manager->SetMode(kScriptWaitingForSample);
    default: TakeMouseSample(*manager); return kResultSuccess;
  }
}
