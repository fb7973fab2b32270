#include "framework/base/Progress.h"

#include <algorithm>
#include <climits>

#include "framework/base/AppServices.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"

namespace {

constexpr int kWaitCursor = 2;

}  // namespace

tCProgress::tCProgress(int total, const tCString& title, int mode, tCMillisecondClock clock)
    : m_title(title), m_mode(mode), m_total(total), m_clock(clock), m_timerStart(clock()) {
  if (tCAppServices* app = GetAppServices()) {
    app->SaveCursorState();
    m_savedCursorType = app->GetCursorType();
    app->SetCursorType(kWaitCursor);
  }
  if (Notify(kNotifyProgressBegin, 0)) Cancel();
}

tCProgress::~tCProgress() {
  Notify(kNotifyProgressEnd, 0);
  if (tCAppServices* app = GetAppServices()) {
    app->SetCursorType(m_savedCursorType);
    app->RestoreCursorState();
  }
}

int tCProgress::Notify(uint32_t code, int64_t payload) {
  if (m_mode == kProgressSilent) return 0;
  tCAppServices* app = GetAppServices();
  return app ? app->DispatchNotification(code, this, payload) : 0;
}

void tCProgress::Cancel() {
  m_cancelled = 1;
  m_fraction = kCancelled;
}

int tCProgress::SetFraction(float fraction) {
  if (m_cancelled) return kResultCancelled;
  const uint32_t elapsed = ElapsedSinceTimerStart();
  if (m_notShown && elapsed >= kShowDelay) {
    m_notShown = 0;
    if (const int answer = Notify(kNotifyProgressShow, 0)) {
      Cancel();
      return answer;
    }
  }
  // A finished report stays finished.
  if (m_fraction >= 1.0f) {
    m_fraction = 1.0f;
    return 0;
  }
  m_fraction = fraction;
  if (m_notShown || elapsed <= kUpdateInterval) return 0;
  // The answer to an update goes back to the operation, which decides; the
  // timer then keeps running, so the next report tries again.
  const int64_t scaled = RoundHalfEvenToInt(fraction * static_cast<float>(kProgressFullScale));
  if (const int answer = Notify(kNotifyProgressUpdate, scaled)) return answer;
  m_timerStart = m_clock();
  return 0;
}

int tCProgress::SetPosition(int current, int total) {
  if (total != -1) m_total = total;
  m_current = current;
  return ReportCount();
}

int tCProgress::Advance(int step) {
  // Saturates rather than overflowing on a runaway count.
  m_current = static_cast<int>(
      std::clamp<int64_t>(int64_t{m_current} + step, INT32_MIN, INT32_MAX));
  return ReportCount();
}

// Without a total there is nothing to divide by: the report stays at 0.
int tCProgress::ReportCount() {
  const float fraction =
      m_total != 0 ? static_cast<float>(m_current) / static_cast<float>(m_total) : 0.0f;
  return SetFraction(fraction);
}
