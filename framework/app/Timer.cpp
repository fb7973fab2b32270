#include "framework/app/Timer.h"

#include "platform/Clock.h"

int64_t GetMicroseconds() { return platform::MonotonicMicroseconds(); }

CTimer::CTimer() {
  platform::BeginTimerResolution();
  Start();
}

CTimer::~CTimer() { platform::EndTimerResolution(); }

int64_t CTimer::Start() {
  // The low 32 bits of the calendar time, as the stamp has always kept it.
  m_seconds = static_cast<int>(static_cast<uint32_t>(platform::CalendarSeconds()));
  m_milliseconds = platform::MonotonicMilliseconds();
  m_microseconds = GetMicroseconds();
  return m_microseconds;
}

uint32_t CTimer::GetElapsedMilliseconds() const {
  return platform::MonotonicMilliseconds() - m_milliseconds;
}
