// The program itself on the desktop, for the checks of its file chooser and
// of files dropped on it.
//
// Runs the painting program's application object on the gtk backend, with
// its resources from the folder TINTORA_HOME names, and writes "ready" on
// its first tick; its own shortcuts and file commands (Ctrl+S, Ctrl+O) ask
// through the interface's file chooser. It ends when its window is closed,
// saving the settings as the program does.
#include <cstdio>
#include <memory>
#include <string>

#include "app/DWKApp.h"
#include "framework/app/ProgramEntry.h"
#include "platform/Backend.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

void Say(const std::string& text) {
  std::puts(text.c_str());
  std::fflush(stdout);
}

class ChooserProbeApp : public CDWKApp {
 public:
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    if (!m_ready) {
      Say("ready");
      m_ready = true;
    }
    return result;
  }

 private:
  bool m_ready = false;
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
