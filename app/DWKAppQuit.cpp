// How the program ends: the settings saved on every way out, a modified
// painting offered for saving first, and the restart painting kept when
// the session ends or the offer cannot be made, so that no work is lost.
#include <cstdio>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "framework/base/Result.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kShowSavePromptCommand = 0xB2DFA15Fu;
constexpr uint32_t kQueryModified = 0xFF00000Eu;
// The save prompt's action: the quit waits for it.
constexpr int kQuitAction = 0;
constexpr int kSettingsNotSavedString = static_cast<int>(0xB2D05EF6u);

// True when a restart painting stays for the next start. A copy that could
// not be written (a large painting short of memory) leaves the one kept
// before it in place, so the quit must not drop that one either; nobody
// may be there to see a box, so the reason goes to the terminal.
bool KeepForNextStart(CDWKBackbone& backbone, int always) {
  const int kept = backbone.KeepRestartPainting(always);
  if (kept == kResultHandled) return false;
  if (kept)
    std::fprintf(stderr,
                 "Tintora: the painting could not be kept for the next start (%s); "
                 "the copy kept before, if any, stays.\n",
                 GetResultText(kept));
  return true;
}

}  // namespace

bool CDWKApp::AskToSaveBeforeQuit() {
  if (!m_uiManager || !m_backbone) return false;
  int32_t modified = 0;
  if (QueryBackbone(kQueryModified, this, PayloadOf(&modified)) || !modified) return false;
  if (m_uiManager->ExecuteCommand(kShowSavePromptCommand, CommandParameter::Integer(kQuitAction),
                                  nullptr) == CTN3UIManager::kPromptAlreadyShown)
    return true;
  const CTN3Pane* prompt =
      m_uiManager->FindPane(CTN3UIManager::kSavePromptPane, nullptr, 0, nullptr);
  if (prompt && (prompt->IsOpen() || prompt->IsShown())) return true;
  // Nobody can be asked (the command showed why): the painting is kept
  // for the next start rather than lost or the quit refused.
  DecideQuit(KeepForNextStart(*m_backbone, 0));
  return false;
}

void CDWKApp::DecideQuit(int restartKept) {
  m_quitDecided = 1;
  if (restartKept) m_restartKept = 1;
}

void CDWKApp::RequestQuit() {
  if (!m_quitDecided) {
    if (const int saved = SaveSettings()) {
      tCString detail;
      GetString(detail, kSettingsNotSavedString);
      ShowErrorMessage(saved, detail);
    }
    if (AskToSaveBeforeQuit()) return;
    DecideQuit(0);
  }
  CApp::RequestQuit();
}

int CDWKApp::ConfirmQuit() {
  if (!m_quitDecided) {
    SaveSettings();
    int32_t modified = 0;
    if (!QueryBackbone(kQueryModified, this, PayloadOf(&modified)) && modified) RestoreWindow();
    if (AskToSaveBeforeQuit()) return 0;
    DecideQuit(0);
  }
  if (m_uiManager) m_uiManager->ShutDown();
  if (m_backbone && !m_restartKept) m_backbone->DropRestartPainting();
  return 2;
}

int CDWKApp::OnTerminate(int flags) {
  if (m_backbone) DecideQuit(KeepForNextStart(*m_backbone, flags & 1));
  m_quitDecided = 1;
  CApp::RequestQuit();
  return 0;
}
