#pragma once
#include <chrono>
#include <thread>

#include "platform/MessageQueue.h"

namespace tintora_test {

// Dispatches the UI thread's messages until the quit message and answers
// its code. A quit with code 4 comes on its own after the limit, so that a
// probe whose test was lost does not run on.
inline int RunProbeLoop(std::chrono::seconds limit) {
  const platform::ThreadId ui = platform::CurrentThreadId();
  std::thread([ui, limit] {
    std::this_thread::sleep_for(limit);
    platform::PostThreadMessage(ui, platform::kMessageQuit, 4, 0);
  }).detach();
  platform::Message message;
  while (platform::GetMessage(message)) platform::DispatchMessage(message);
  return static_cast<int>(message.wParam);
}

}  // namespace tintora_test
