// The program itself with the file chooser reached from the keyboard, for
// the checks of the chooser on the desktop.
//
// Runs the painting program's application object on the gtk backend, with
// its resources from the folder TINTORA_HOME names, and writes "ready" on
// its first tick. Ctrl+O asks for a painting to open through the
// interface's file chooser, as the program's own Open does, and opens the
// painting chosen; it writes "answer N" with the chooser's answer and, for
// a chosen file, "chosen PATH". It ends when its window is closed, saving
// the settings as the program does.
#include <cstdio>
#include <memory>
#include <string>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "content/library/FileLocationManager.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/ProgramEntry.h"
#include "framework/base/FileRef.h"
#include "platform/Backend.h"
#include "platform/Messages.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uintptr_t kKeyO = 'O';

void Say(const std::string& text) {
  std::puts(text.c_str());
  std::fflush(stdout);
}

class ChooserProbeApp : public CDWKApp {
 public:
  int HookMessage(const platform::Message* message) override {
    if (message->message == platform::kMessageKeyDown && message->wParam == kKeyO &&
        IsControlDown())
      m_asked = true;
    return CDWKApp::HookMessage(message);
  }
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    if (!m_ready) {
      Say("ready");
      m_ready = true;
    }
    if (m_asked) {
      m_asked = false;
      Choose();
    }
    return result;
  }

 private:
  void Choose() {
    CTN3FileLocationManager* chooser = GetUIManager()->GetFileLocationManager();
    if (!chooser) {
      Say("no chooser");
      return;
    }
    tCFRef file;
    CTN3FileLocationManager::SChooseFileRequest request;
    request.kind = CTN3FileLocationManager::kKindPainting;
    request.open = 1;
    request.file = &file;
    const int answer = chooser->ChooseFile(request);
    Say("answer " + std::to_string(answer));
    if (answer != 0) return;
    Say("chosen " + file.GetPathCopy().ToNarrow());
    CProjectInfo open;
    open.file = file;
    SendToBackbone(CDWKBackbone::kMessageOpenPainting, this, PayloadOf(&open));
  }

  bool m_ready = false;
  bool m_asked = false;
};

// Built before the application object and gone after it, as the program's
// own main keeps them.
platform::headless::HeadlessBackend gHeadlessBackend;
ChooserProbeApp gApplication;

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<platform::Backend> desktop = platform::CreateGtkBackend();
  if (!desktop) return 3;
  platform::SetBackend(desktop.get());
  const int result = RunProgram(argc, argv);
  platform::SetBackend(&gHeadlessBackend);
  return result;
}
