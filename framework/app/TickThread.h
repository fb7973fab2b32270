#pragma once
#include <atomic>
#include <cstdint>

#include "framework/app/TickDemand.h"
#include "platform/Messages.h"

// The tick message: the timer message with this id and lParam 0, posted to
// the UI thread's queue rather than to a window.
inline constexpr uintptr_t kTickTimerId = 3876;
// The tick thread's pause between looks at the flags.
inline constexpr int kTickIntervalMilliseconds = 3;

inline bool IsTickMessage(const platform::Message& message) {
  return message.window == 0 && message.message == platform::kMessageTimer &&
         message.wParam == kTickTimerId;
}

// The flags that the UI thread and the tick thread share. The pending flag
// starts set, so the first tick comes only after the message loop began
// and cleared it.
struct STickFlags {
  std::atomic<int> running{0};
  std::atomic<int> threadAlive{0};
  std::atomic<int> pending{1};
  std::atomic<platform::ThreadId> uiThread{0xFFFFFFFFu};
  CTickDemand* demand = &TickDemand();

  // Clears running and wakes the thread should it sleep for want of
  // demand.
  void Stop() {
    running = 0;
    demand->Interrupt();
  }
};

// The tick thread's body: while the running flag is set, posts a tick
// every 3 ms or so, but only after the previous one was taken (pending
// cleared by the UI thread), so a busy UI thread lowers the tick rate
// rather than filling its queue, and only while the demand wants ticks:
// otherwise it sleeps until it does. Ends within about 3 ms of Stop.
void TickThreadProc(STickFlags& flags);
