#pragma once
#include <atomic>

#include "platform/Clock.h"

namespace platform::headless {

// A clock that stands still until the test advances it. A start just below
// 2^32 milliseconds lets tests cross the wrap.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(int64_t startMicroseconds = 0) : m_microseconds(startMicroseconds) {}

  uint32_t Milliseconds() override { return static_cast<uint32_t>(m_microseconds / 1000); }
  int64_t Microseconds() override { return m_microseconds; }
  int64_t CalendarSeconds() override { return kCalendarStart + m_microseconds / 1000000; }

  // A wait on the fake clock is its advance, so that loops that wait see
  // time pass without taking any.
  void Sleep(int milliseconds) override {
    if (milliseconds > 0) AdvanceMilliseconds(milliseconds);
  }
  void AdvanceMilliseconds(int64_t milliseconds) { m_microseconds += milliseconds * 1000; }
  void AdvanceMicroseconds(int64_t microseconds) { m_microseconds += microseconds; }

  // 2020-01-01, so calendar readings look like real dates.
  static constexpr int64_t kCalendarStart = 1577836800;

 private:
  std::atomic<int64_t> m_microseconds;
};

}  // namespace platform::headless
