// The session's end by signal reaches the window as the end-session
// message, posted from outside the signal handler.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/MessageQueue.h"
#include "platform/TerminationSignals.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

intptr_t PlainProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) {
  return platform::DefWindowProc(window, message, wParam, lParam);
}

// The end-session message of the window, waited for a few seconds at most.
bool EndSessionArrives(platform::WindowHandle window) {
  const platform::MessageFilter filter{window, platform::kMessageEndSession,
                                       platform::kMessageEndSession};
  for (int waited = 0; waited < 5000; waited += 10) {
    platform::Message message;
    if (platform::PeekMessage(message, filter, true))
      return message.wParam == 1 && message.lParam == 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(TerminationSignals, TermHangUpAndInterruptEachPostTheEndOfTheSessionToTheWindow) {
  platform::headless::HeadlessPlatform headless;
  const platform::WindowHandle window =
      platform::CreateWindowHandle(PlainProcedure, nullptr, {40, 30, u"main"});
  ASSERT_EQ(platform::InstallTerminationSignals(window), 0);
  EXPECT_EQ(platform::InstallTerminationSignals(window), 24) << "installed once";
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    ASSERT_EQ(raise(signal), 0);
    EXPECT_TRUE(EndSessionArrives(window)) << signal;
  }
  platform::RemoveTerminationSignals();
  // Installed again after its removal, and removed twice without harm.
  ASSERT_EQ(platform::InstallTerminationSignals(window), 0);
  platform::RemoveTerminationSignals();
  platform::RemoveTerminationSignals();
  platform::DestroyWindowHandle(window);
}

}  // namespace
