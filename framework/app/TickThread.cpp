#include "framework/app/TickThread.h"

#include <chrono>
#include <thread>

#include "platform/MessageQueue.h"

namespace {

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(kTickIntervalMilliseconds)); }

}  // namespace

void TickThreadProc(STickFlags& flags) {
  flags.threadAlive = 1;
  while (flags.running) {
    Pause();
    while (flags.pending && flags.running) Pause();
    if (!flags.running) break;
    flags.demand->WaitUntilWanted(flags.running);
    if (!flags.running) break;
    // Only the thread that turns pending from clear to set posts, so no
    // second tick is posted while one waits.
    int clear = 0;
    if (!flags.pending.compare_exchange_strong(clear, 1)) continue;
    platform::PostThreadMessage(flags.uiThread, platform::kMessageTimer, kTickTimerId, 0);
  }
  flags.threadAlive = 0;
}
