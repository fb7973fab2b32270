#pragma once
#include <chrono>
#include <cstdio>
#include <memory>

#include "framework/app/WinWindow.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/platform/gtk/ProbeLoop.h"

namespace tintora_test {

// Runs the probe with the gtk backend installed; 2 without a display.
template <class Run>
int RunOnGtkBackend(Run run) {
  std::unique_ptr<platform::Backend> backend = platform::CreateGtkBackend();
  if (!backend) {
    std::fputs("no display\n", stderr);
    return 2;
  }
  platform::SetBackend(backend.get());
  const int code = run();
  platform::SetBackend(nullptr);
  return code;
}

// Dispatches until the main window is closed (or the probe's time is up)
// and answers the loop's code.
inline int ShowMainWindowUntilClosed() {
  const int code = RunProbeLoop();
  if (GetMainWindow()) GetMainWindow()->Destroy();
  return code;
}

}  // namespace tintora_test
