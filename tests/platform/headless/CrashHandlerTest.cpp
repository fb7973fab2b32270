#include "platform/CrashHandler.h"

#include "platform/SanitizerBuild.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGFPE};

// The note itself runs in every build, the sanitizer's too, where the
// program does not install it.
TEST(CrashHandler, AFatalSignalIsNotedAndStillEndsTheProcessByThatSignal) {
  for (const int signal : kSignals) {
    EXPECT_EXIT(
        {
          platform::InstallFatalSignalNote();
          raise(signal);
        },
        testing::KilledBySignal(signal), "tintora: fatal signal")
        << signal;
  }
}

// Its report carries the faulting stack, which one line of ours would hide.
TEST(CrashHandler, ASanitizerBuildKeepsTheSanitizersReport) {
  if (!platform::kSanitizerBuild) GTEST_SKIP() << "no sanitizer in this build";
  for (const int signal : kSignals) {
    EXPECT_EXIT(
        {
          platform::InstallCrashHandler();
          raise(signal);
        },
        [](int) { return true; }, "Sanitizer: (SEGV|FPE) on unknown address")
        << signal;
  }
}

TEST(CrashHandler, RestartRegistrationIsNotOffered) {
  EXPECT_FALSE(platform::RegisterApplicationRestart(u"-rm"));
}

}  // namespace
