#pragma once

namespace platform {

// Catches the fatal signals (segmentation fault, bus error, illegal
// instruction, arithmetic fault, abort). The handler only does what is safe
// inside a signal handler: it writes one line to the standard error stream,
// puts the default action back and raises the signal again, so the process
// ends as it would have and leaves a core where the system keeps them.
// The sanitizer builds keep the sanitizer's own handler and its report.
void InstallCrashHandler();
// The handler above, installed in any build.
void InstallFatalSignalNote();

// Restart registration is not offered by this system: the answer is false,
// and callers go on as they do where it is missing.
bool RegisterApplicationRestart(const char16_t* commandLine);

}  // namespace platform
