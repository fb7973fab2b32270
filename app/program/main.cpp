#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/DWKApp.h"
#include "framework/app/ProgramEntry.h"
#include "framework/base/Result.h"
#include "platform/Backend.h"
#include "platform/FileDialog.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/HeadlessFileDialog.h"

namespace {

// Built before the application object and gone after it: the application's
// windows may still be destroyed after main returns.
platform::headless::HeadlessBackend gHeadlessBackend;
platform::headless::HeadlessFileDialog gHeadlessFileDialogs;
// The one application object, made before main runs.
CDWKApp gApplication;

// Why the desktop could not start, for the user who started the program.
std::string DisplayFailure() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display)
    return "Tintora: no X display is named (DISPLAY is not set); set TINTORA_PLATFORM=headless "
           "to run without a window.";
  return std::string("Tintora: cannot open the display \"") + display +
         "\"; set TINTORA_PLATFORM=headless to run without a window.";
}

}  // namespace

int main(int argc, char** argv) {
  // The desktop, unless the display-free backend is asked for or no display
  // is named; on that one every dialog answers as cancelled. A named display
  // that does not open ends the start: a run without a window there could
  // be neither seen nor ended.
  std::unique_ptr<platform::Backend> desktop;
  if (!platform::IsHeadlessRequested()) {
    desktop = platform::CreateGtkBackend();
    if (!desktop) {
      std::fprintf(stderr, "%s\n", DisplayFailure().c_str());
      return kResultCreateFailed;
    }
  }
  if (!desktop) platform::SetFileDialogBackend(&gHeadlessFileDialogs);
  platform::SetBackend(desktop ? desktop.get() : &gHeadlessBackend);
  const int result = RunProgram(argc, argv);
  platform::SetBackend(&gHeadlessBackend);
  return result;
}
