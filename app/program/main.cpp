#include <memory>

#include "app/DWKApp.h"
#include "framework/app/ProgramEntry.h"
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

}  // namespace

int main(int argc, char** argv) {
  // The desktop when there is one; without a display every dialog answers
  // as cancelled.
  std::unique_ptr<platform::Backend> desktop =
      platform::IsHeadlessRequested() ? nullptr : platform::CreateGtkBackend();
  if (!desktop) platform::SetFileDialogBackend(&gHeadlessFileDialogs);
  platform::SetBackend(desktop ? desktop.get() : &gHeadlessBackend);
  const int result = RunProgram(argc, argv);
  platform::SetBackend(&gHeadlessBackend);
  return result;
}
