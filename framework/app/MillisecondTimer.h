#pragma once
#include <cstdint>

#include "platform/Clock.h"

// A stamp of the millisecond clock alone, for loops that only ask how long
// they have run. A CTimer also stamps the calendar and microsecond clocks
// and asks for the timer resolution each time one is made; a loop's timers
// live inside a tool whose own CTimer already holds the resolution.
class CMillisecondTimer {
 public:
  CMillisecondTimer() : m_milliseconds(platform::MonotonicMilliseconds()) {}

  void Start() { m_milliseconds = platform::MonotonicMilliseconds(); }
  // Taken in 32 bits as CTimer's, so that one wrap of the clock is harmless.
  uint32_t GetElapsedMilliseconds() const {
    return platform::MonotonicMilliseconds() - m_milliseconds;
  }

 private:
  uint32_t m_milliseconds;
};
