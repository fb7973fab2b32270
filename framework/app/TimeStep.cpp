#include "framework/app/TimeStep.h"

#include <cmath>

#include "framework/app/TickDemand.h"
#include "framework/base/Easing.h"

namespace {

// The settle curve runs 1.25 times as long as the others.
constexpr float kSettleTimeScale = 0.8f;

}  // namespace

CTimeStep::CTimeStep(float start, float target, float interval, float increment, int running)
    : m_interval(interval),
      m_increment(increment),
      m_current(start),
      m_target(target),
      m_running(running),
      m_start(start) {
  if (running) m_timer.Start();
}

int64_t CTimeStep::Start(float from, float to, float duration, float interval) {
  m_current = from;
  m_start = from;
  m_target = to;
  m_interval = interval;
  if (duration > 0 && interval > 0) {
    m_increment = interval * (to - from) / duration;
  } else {
    // No time to move in: the value is at its end.
    m_increment = 0;
    m_current = to;
  }
  m_running = 1;
  TickDemand().RequestTick();
  return m_timer.Start();
}

float CTimeStep::GetValue() {
  if (m_current == m_target || !(m_interval > 0)) {
    m_running = 0;
    m_current = m_target;
    return m_current;
  }
  float elapsed = static_cast<float>(m_timer.GetElapsedMilliseconds());
  if (m_easing == kEasingSettle) elapsed *= kSettleTimeScale;
  float step = std::fabs(m_increment);
  if (!(m_target > m_current)) step = -step;
  // Whole steps, counted in single precision: 3 ms at an interval of 0.1
  // are 30 steps, where a wider quotient would give 29. Kept in floating
  // point so that a tiny interval cannot overflow an integer.
  const float steps = std::trunc(elapsed / m_interval);
  const float v = steps * step + m_start;
  m_current = v;
  if ((step >= 0 && v >= m_target) || (step < 0 && v <= m_target)) {
    m_running = 0;
    m_current = m_target;
    return m_target;
  }
  // Its owner reads it on each tick: the next one is wanted too.
  TickDemand().RequestTick();
  const float t = (v - m_start) / (m_target - m_start);
  return Shape(v, t);
}

float CTimeStep::Shape(float v, float t) const {
  const float range = m_target - m_start;
  const double p = m_parameter;
  switch (m_easing) {
    case kEasingSmoothstep:
      return m_start + range * static_cast<float>(Smoothstep<double>(t));
    case kEasingSettle:
      return m_start + EaseWithOvershoot(t, m_parameter) * range;
    case kEasingBias:
      return m_start + range * static_cast<float>(BiasCurve<double>(t, p));
    case kEasingGain:
      return m_start + range * static_cast<float>(GainCurve<double>(t, p));
    default:
      return v;
  }
}
