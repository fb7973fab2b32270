#pragma once
#include <cstdint>

#include "framework/base/ResourceObject.h"

// The microsecond count of the clock, from an arbitrary start.
int64_t GetMicroseconds();

// A moment stamped in three clocks at once: calendar seconds, the
// millisecond clock and microseconds. While any timer exists the system
// keeps a 1 ms timer resolution: each asks for it once and gives it back
// once.
class CTimer : public tCResourceObject {
 public:
  CTimer();
  ~CTimer() override;
  CTimer(const CTimer&) = delete;
  CTimer& operator=(const CTimer&) = delete;

  // Stamps again, seconds first; answers the microsecond stamp.
  int64_t Start();

  int GetStampSeconds() const { return m_seconds; }
  uint32_t GetStampMilliseconds() const { return m_milliseconds; }
  int64_t GetStampMicroseconds() const { return m_microseconds; }
  // The millisecond clock now less the stamp, taken in 32 bits so that one
  // wrap of the clock is harmless.
  uint32_t GetElapsedMilliseconds() const;

 private:
  int m_seconds = 0;
  uint32_t m_milliseconds = 0;
  int64_t m_microseconds = 0;
};
