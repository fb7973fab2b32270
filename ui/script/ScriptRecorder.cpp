#include "ui/script/ScriptRecorder.h"

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/widgets/TxWidget.h"
#include "platform/FileOperations.h"
#include "script/recorder/ScriptManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ToggleControl.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"
#include "ui/script/ScriptControlsLook.h"

CTN3ScriptRecorder::CTN3ScriptRecorder() {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_modal = 1;
  m_releaseAfterClose = 1;
}

int CTN3ScriptRecorder::BuildControls(int64_t, int64_t) {
  auto* ok = dynamic_cast<CTN3PushButton*>(FindControl(kOkId));
  if (ok) {
    ok->SetLabelTextAndFit(AppString(kRecordLabelString), 0);
    if (CTN2Control* cancel = FindControl(kCancelId)) {
      CWidget* okWidget = ok->GetWidget();
      CWidget* cancelWidget = cancel->GetWidget();
      cancelWidget->SetX(okWidget->GetFloatPosition().x +
                             static_cast<float>(okWidget->GetWidth() + kButtonGap),
                         0);
      cancelWidget->UpdateLayout(0);
    }
  }
  int height = 0;
  CWidget* body = GetBody();
  if (auto* text = dynamic_cast<CTxWidget*>(body ? body->FindChildById(kExplanationId) : nullptr)) {
    tCString explanation = text->GetText();
    explanation.Replace(u"@", u"\n");
    text->SetText(explanation, 1, 0);
    height = FitTextHeight(text, kTallestText) + 8;
  }
  if (CWidget* widget = body ? body->FindChildById(kStartStateToggle) : nullptr) {
    if (auto* toggle = m_controls.Bind<CTN3ToggleControl>(widget, this, kStartStateToggle, -1)) {
      toggle->SetState(0, 0);
      // Below the text, however many lines it takes, so the content's
      // height takes the whole toggle in.
      widget->SetY(static_cast<float>(height), 0);
      height += widget->GetHeight() + 10;
    }
  }
  if (body) body->SetHeight(static_cast<float>(height), 0);
  ResizeToContent(0);
  return 0;
}

int CTN3ScriptRecorder::Accept(int buttonId) {
  CScriptManager* script = GetApplicationScriptManager();
  const int mode = script ? script->GetMode() : kScriptIdle;
  // A second OK while the header is written, or a recording under way,
  // starts nothing.
  const bool mayStart = mode == kScriptIdle || mode == kScriptPlaybackStopped;
  if (!script || buttonId != kOkId || !mayStart) return Close(0, 1, 0, 0);
  const auto* toggle = dynamic_cast<const CTN3ToggleControl*>(FindControl(kStartStateToggle));
  const uint32_t mask = toggle && toggle->GetState() ? kWholeStartState : kSomeStartState;
  CTN3UIManager* ui = GetUIManager();
  if (ui) {
    CTN3Pane* controls = ui->FindPane(kRecordControlsPane, nullptr, 1, nullptr);
    if (controls && !controls->IsShown()) controls->Open(1, 1, 0, 0, nullptr);
  }
  // A loaded script at rest makes way for the recording.
  if (mode == kScriptPlaybackStopped) script->Reset();
  // A head that fails elsewhere than in its file names no earlier write's
  // reason.
  platform::ClearLastWriteFailure();
  if (const int written = script->WriteScriptHeader(mask)) {
    // A start that failed leaves no part-written file in the temporary folder.
    script->Reset();
    // The recording's file refused (a full temporary folder), or not made
    // (a temporary folder gone or not writable), says why.
    if (written == kResultReadWriteFailed)
      ReportWriteFailure(kResultFailure, AppString(CTN3UIManager::kFailureStringBase + written));
    else if (!platform::LastWriteFailure().empty())
      ReportWriteFailure(kResultFailure,
                         AppString(CTN3UIManager::kFailureStringBase + kResultCreateFailed));
    else if (ui)
      ui->ShowCommandFailure(written);
  }
  return Close(0, 1, kOkId, 0);
}
