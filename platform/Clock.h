#pragma once
#include <cstdint>

namespace platform {

// The program's clocks. The system one is monotonic from an arbitrary
// start; tests install a fake one that they advance by hand.
class Clock {
 public:
  virtual ~Clock() = default;
  // Wraps around after about 49.7 days: callers subtract two readings in
  // uint32_t and get the right interval across the wrap.
  virtual uint32_t Milliseconds() = 0;
  virtual int64_t Microseconds() = 0;
  // Calendar time, seconds since 1970.
  virtual int64_t CalendarSeconds() = 0;
  // Lets the time pass; the system clock sleeps the calling thread.
  virtual void Sleep(int milliseconds);
};

// The clock is not owned; null returns to the system clock. Set it before
// other threads read it.
void SetClock(Clock* clock);
Clock& GetClock();

// The installed clock's readings.
uint32_t MonotonicMilliseconds();
int64_t MonotonicMicroseconds();
int64_t CalendarSeconds();
// Waits on the installed clock: a fake clock moves on instead.
void SleepMilliseconds(int milliseconds);

// Requests of a 1 ms timer resolution. The Linux timers have it anyway, so
// only the count of open requests is kept, which shows that every request
// is given back.
void BeginTimerResolution();
void EndTimerResolution();
int GetTimerResolutionRequests();

}  // namespace platform
