#include "platform/CrashHandler.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

TEST(CrashHandler, AFatalSignalIsNotedAndStillEndsTheProcessByThatSignal) {
  for (const int signal : {SIGSEGV, SIGFPE}) {
    EXPECT_EXIT(
        {
          platform::InstallCrashHandler();
          raise(signal);
        },
        testing::KilledBySignal(signal), "tintora: fatal signal")
        << signal;
  }
}

TEST(CrashHandler, RestartRegistrationIsNotOffered) {
  EXPECT_FALSE(platform::RegisterApplicationRestart(u"-rm"));
}

}  // namespace
