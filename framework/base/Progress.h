#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"
#include "platform/Clock.h"

// The notifications of a progress report, sent through the application with
// the report itself as the sender. The update's payload is the fraction
// scaled to kProgressFullScale.
inline constexpr uint32_t kNotifyProgressBegin = 0xF1000300;
inline constexpr uint32_t kNotifyProgressShow = 0xF1000301;
inline constexpr uint32_t kNotifyProgressUpdate = 0xF1000302;
inline constexpr uint32_t kNotifyProgressEnd = 0xF1000303;
inline constexpr int64_t kProgressFullScale = 16777215;

// Modes: a progress bar with the title, a busy indicator, or no
// notifications at all.
inline constexpr int kProgressBar = 0;
inline constexpr int kProgressBusy = 1;
inline constexpr int kProgressSilent = 2;

// A wrapping millisecond count; tests put a clock of their own in.
typedef uint32_t (*tCMillisecondClock)();

// Lives on the stack for the length of a long operation and turns the
// progress it is fed into notifications: none while the operation is short,
// a show after 200 ms, then at most one update per 50 ms. A listener that
// answers the begin or the show non-zero cancels the operation: every later
// report answers 4, which the operation passes up. The wait cursor is shown
// for the report's lifetime, in every mode.
class tCProgress : public tCCmdTarget {
 public:
  tCProgress(int total, const tCString& title, int mode,
             tCMillisecondClock clock = platform::MonotonicMilliseconds);
  ~tCProgress() override;
  tCProgress(const tCProgress&) = delete;
  tCProgress& operator=(const tCProgress&) = delete;

  // 0, 4 once cancelled, or a listener's non-zero answer to the update.
  int SetFraction(float fraction);
  // A total of -1 keeps the stored one.
  int SetPosition(int current, int total);
  int Advance(int step);

  const tCString& GetTitle() const { return m_title; }
  int GetMode() const { return m_mode; }
  // The last reported fraction; -1 once cancelled.
  float GetFraction() const { return m_fraction; }

 private:
  static constexpr float kCancelled = -1.0f;
  static constexpr uint32_t kUpdateInterval = 50;
  static constexpr uint32_t kShowDelay = 200;

  // Final: every later report answers 4.
  void Cancel();
  int Notify(uint32_t code, int64_t payload);
  int ReportCount();
  uint32_t ElapsedSinceTimerStart() const { return m_clock() - m_timerStart; }

  tCString m_title;
  int m_mode;
  int m_total;
  int m_current = 0;
  float m_fraction = 0.0f;
  // Kept apart from the fraction, so that a report of -1 does not cancel.
  int m_cancelled = 0;
  tCMillisecondClock m_clock;
  uint32_t m_timerStart;
  int m_notShown = 1;
  int m_savedCursorType = 0;
};
