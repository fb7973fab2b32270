#include "platform/CrashHandler.h"

#include "platform/SanitizerBuild.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace platform {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Only write and raise: both async-signal-safe. The handler was reset on
// entry, so the raised signal takes its default action once this returns.
void OnFatalSignal(int signal) {
  static const char kText[] = "tintora: fatal signal, the program ends\n";
  const ssize_t written = write(STDERR_FILENO, kText, sizeof kText - 1);
  (void)written;
  raise(signal);
}

}  // namespace

void InstallCrashHandler() {
  // The sanitizer's report names the fault and its stack; one line of ours
  // in its place would hide both.
  if constexpr (!kSanitizerBuild) InstallFatalSignalNote();
}

void InstallFatalSignalNote() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  // The default action comes back on entry, so a fault inside the handler,
  // or the signal raised again, ends the process.
  action.sa_flags = SA_RESETHAND;
  for (const int signal : kFatalSignals) sigaction(signal, &action, nullptr);
}

bool RegisterApplicationRestart(const char16_t*) { return false; }

}  // namespace platform
