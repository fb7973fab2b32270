// The form a running script opens to ask the user for values.
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "ui/manager/AppString.h"
#include "ui/manager/Pane.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/ScriptInputRequest.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kFormNotShownString = static_cast<int>(0xB2D0607Cu);

}  // namespace

// The request is a local handed over by address, so the form can use it only while Open runs. A
// form not found and one that fails to open end alike: error reported, script run ended, 0
// returned.
int CTN3UIManager::ShowScriptInputPane(const tCString& description, void* values) {
  SScriptInputRequest request{description, values};
  CTN3Pane* form = FindPane(kScriptInputPane, this, 1, nullptr);
  if (form && form->Open(1, 1, PayloadOf(&request), 0, nullptr) == 0) return 0;
  ReportError(kResultCreateFailed, AppString(kFormNotShownString));
  if (m_scriptControl) m_scriptControl->EndRun(1);
  return 0;
}
