#pragma once
#include <chrono>
#include <thread>

#include "platform/MessageQueue.h"

namespace tintora_test {

// How long a probe lives unless its test closes it first. Its test kills
// it at the end anyway; this only stops a probe whose test was lost. Long,
// since a loaded machine can take a minute or more over one test's steps.
constexpr std::chrono::minutes kProbeLifetime{5};

// Dispatches the UI thread's messages until the quit message and answers
// its code. A quit with code 4 comes on its own after the probe's
// lifetime, so that a probe whose test was lost does not run on.
inline int RunProbeLoop() {
  const platform::ThreadId ui = platform::CurrentThreadId();
  std::thread([ui] {
    std::this_thread::sleep_for(kProbeLifetime);
    platform::PostThreadMessage(ui, platform::kMessageQuit, 4, 0);
  }).detach();
  platform::Message message;
  while (platform::GetMessage(message)) platform::DispatchMessage(message);
  return static_cast<int>(message.wParam);
}

}  // namespace tintora_test
