/*
 * Sends readings and sleeps through one replaceable clock, held in an atomic pointer whose null
 * stands for the built-in system clock. The free functions look the pointer up on each call, so a
 * newly set clock answers from the next call on. Intervals come from the steady clock and only
 * calendar seconds from the system time, so changing the date does not disturb measured intervals.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

class SystemClock final : public Clock {
 public:
  uint32_t Milliseconds() override {
    // Keeping the low 32 bits is the wrap that callers expect.
    return static_cast<uint32_t>(Since<std::chrono::milliseconds>());
  }
  int64_t Microseconds() override { return Since<std::chrono::microseconds>(); }
  int64_t CalendarSeconds() override {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

 private:
  template <class Unit>
  static int64_t Since() {
    return std::chrono::duration_cast<Unit>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

SystemClock gSystemClock;
std::atomic<Clock*> gClock{nullptr};
std::atomic<int> gResolutionRequests{0};

}  // namespace

void Clock::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetClock(Clock* clock) { gClock = clock; }

Clock& GetClock() {
  // Read once into a local: a SetClock(nullptr) on another thread cannot fall between the test and
  // the dereference.
  Clock* clock = gClock;
  return clock ? *clock : gSystemClock;
}

uint32_t MonotonicMilliseconds() { return GetClock().Milliseconds(); }
int64_t MonotonicMicroseconds() { return GetClock().Microseconds(); }
int64_t CalendarSeconds() { return GetClock().CalendarSeconds(); }
void SleepMilliseconds(int milliseconds) { GetClock().Sleep(milliseconds); }

void BeginTimerResolution() { ++gResolutionRequests; }
void EndTimerResolution() { --gResolutionRequests; }
int GetTimerResolutionRequests() { return gResolutionRequests; }

}  // namespace platform
