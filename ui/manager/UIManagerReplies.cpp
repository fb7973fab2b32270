// The answers of the prompts and dialogs that commands raised: each goes to
// the part of the interface that finishes what asked it.
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "ui/manager/Pane.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

int CTN3UIManager::RouteReply(uint32_t code, tCCmdTarget* sender, int64_t payload,
                              bool& answered) {
  answered = true;
  // Only a reply's sender is an object: other messages carry numbers there
  // (a menu choice its menu's id).
  const auto pane = [sender] { return dynamic_cast<CTN3Pane*>(sender); };
  switch (code) {
    case kMessagePromptReply: {
      const tCString* text = PointerOf<const tCString>(payload);
      if (OnStringPromptReply(pane(), text ? *text : tCString()) == kResultHandled) return 0;
      break;
    }
    case kAnswerCancel:
      // The quit was called off: the next one saves the settings again.
      m_preferences.saveLatch = 0;
      [[fallthrough]];
    case kAnswerSave:
    case kAnswerDoNotSave:
      return OnSavePromptReply(code, static_cast<int32_t>(payload));
    case kMessageQuestionAnswered:
      if (OnQuestionAnswered(pane(), static_cast<int32_t>(payload)) == kResultHandled) return 0;
      break;
    default:
      break;
  }
  answered = false;
  return 0;
}

int CTN3UIManager::OnQuestionAnswered(CTN3Pane* pane, int answer) {
  if (!pane) return 0;
  const int question = pane->GetQuestionId();
  if (question == kNewsQuestion) {
    if (answer != kAnswerFirstButton) return 0;
    ExecuteCommand(kShowNewsCommand, CommandParameter(), this);
    return kResultHandled;
  }
  if (question == kLayerStackQuestion) {
    const int64_t told = AnswerToLayerStack(answer);
    if (told >= 0) SendToBackbone(kMessageLayerStackAnswer, this, told);
    return kResultHandled;
  }
  if (question == kRestartPaintingQuestion)
    SendToBackbone(kMessageRestoreRestartPainting, this, answer == kAnswerFirstButton ? 1 : 0);
  // The script player, or the question about a newer script, lets the
  // script opened for it play; any other answer stops the script system.
  if (question == kScriptPlayerPane) {
    if (answer == kAnswerFirstButton)
      LoadScript(nullptr, 1, 1);
    else if (m_scriptControl)
      m_scriptControl->StopAll();
  }
  return 0;
}

namespace {

// The actions that wait for the save prompt's answer.
enum SavePromptAction { kQuit = 0, kOpen = 1, kNew = 2, kImport = 3, kLoadScript = 5 };

constexpr uint32_t kMessageModifiedFlag = 0xFF00000Eu;

}  // namespace

int CTN3UIManager::OnSavePromptReply(uint32_t code, int action) {
  if (code != kAnswerSave && code != kAnswerDoNotSave) return 0;
  const int unchecked = code == kAnswerDoNotSave ? 1 : 0;
  if (!unchecked) {
    if (const int saved = SavePaintingCommand(0, nullptr)) {
      // Not saved, so the quit stops here: the next one saves the settings
      // again.
      if (action == kQuit) m_preferences.saveLatch = 0;
      // A chooser called off is no failure for the prompt to pass on.
      return saved == kResultHandled ? 0 : saved;
    }
  }
  switch (action) {
    case kQuit:
      // Not saved: the painting counts as having no unsaved changes.
      if (unchecked) {
        int32_t unchanged = 0;
        if (const int result = SendToBackbone(kMessageModifiedFlag, this, PayloadOf(&unchanged)))
          return result;
      }
      if (CAppBase* app = GetApp()) app->RequestQuit();
      return 0;
    case kOpen:
      return OpenFile(nullptr, unchecked);
    case kNew:
      return NewFile(1);
    case kImport:
      return ImportFile(unchecked, nullptr);
    case kLoadScript:
      return LoadScript(nullptr, unchecked, 0);
    default:
      return 0;
  }
}
