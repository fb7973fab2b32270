#include <cstdio>

#include "app/DWKApp.h"
#include "framework/app/ProgramEntry.h"
#include "platform/Backend.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// Built before the application object and gone after it.
platform::headless::HeadlessBackend gHeadlessBackend;
// The one application object, made before main runs.
CDWKApp gApplication;

}  // namespace

int main(int argc, char** argv) {
  if (!platform::IsHeadlessRequested())
    std::fputs("tintora: the desktop backend is not built yet; running without a display.\n",
               stderr);
  platform::SetBackend(&gHeadlessBackend);
  return RunProgram(argc, argv);
}
