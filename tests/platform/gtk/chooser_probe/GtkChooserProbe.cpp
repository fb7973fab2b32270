// The program itself with the file chooser reached from the keyboard, for
// the checks of the chooser on the desktop.
//
// Runs the painting program's application object on the gtk backend, with
// its resources from the folder TINTORA_HOME names, and writes "ready" on
// its first tick. Ctrl+O asks for a painting to open through the
// interface's file chooser, as the program's own Open does, and opens the
// painting chosen; Ctrl+S asks where to save the painting and saves it
// there. Each writes "answer N" with the chooser's answer and, for a
// chosen file, "opened PATH" or "saved PATH" once that is done. It ends
// when its window is closed, saving the settings as the program does.
#include <cstdio>
#include <memory>
#include <string>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "content/library/FileLocationManager.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/ProgramEntry.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "platform/Backend.h"
#include "platform/Messages.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uintptr_t kKeyO = 'O';
constexpr uintptr_t kKeyS = 'S';

void Say(const std::string& text) {
  std::puts(text.c_str());
  std::fflush(stdout);
}

class ChooserProbeApp : public CDWKApp {
 public:
  int HookMessage(const platform::Message* message) override {
    if (message->message == platform::kMessageKeyDown && IsControlDown()) {
      if (message->wParam == kKeyO) m_asked = kOpen;
      if (message->wParam == kKeyS) m_asked = kSave;
    }
    return CDWKApp::HookMessage(message);
  }
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    if (!m_ready) {
      Say("ready");
      m_ready = true;
    }
    if (m_asked != kNothing) {
      const int open = m_asked == kOpen;
      m_asked = kNothing;
      Choose(open);
    }
    return result;
  }

 private:
  enum Asked { kNothing, kOpen, kSave };

  void Choose(int open) {
    CTN3FileLocationManager* chooser = GetUIManager()->GetFileLocationManager();
    if (!chooser) {
      Say("no chooser");
      return;
    }
    tCFRef file;
    CTN3FileLocationManager::SChooseFileRequest request;
    request.kind = CTN3FileLocationManager::kKindPainting;
    request.open = open;
    request.file = &file;
    const int answer = chooser->ChooseFile(request);
    Say("answer " + std::to_string(answer));
    if (answer != 0) return;
    CProjectInfo painting;
    painting.file = file;
    const uint32_t message =
        open ? CDWKBackbone::kMessageOpenPainting : CDWKBackbone::kMessageSavePainting;
    const int done = SendToBackbone(message, this, PayloadOf(&painting));
    if (done == kResultSuccess || done == kResultHandled)
      Say((open ? "opened " : "saved ") + file.GetPathCopy().ToNarrow());
  }

  bool m_ready = false;
  Asked m_asked = kNothing;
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
