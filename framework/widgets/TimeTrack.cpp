#include "framework/widgets/TimeTrack.h"

#include <cmath>

#include "framework/app/TickDemand.h"
#include "framework/base/Easing.h"

namespace {

// The overshooting curve of a single pass runs 1.25 times as long.
constexpr float kOvershootTimeScale = 0.8f;
// A single pass this close to its end counts as complete.
constexpr float kPassComplete = 0.9999f;

float Fraction(float value) { return value - std::trunc(value); }

}  // namespace

CTimeTrack::CTimeTrack(float start, float end, float duration, float steps, int repeat,
                       int startNow)
    : m_start(start),
      m_end(end),
      m_duration(duration),
      m_steps(steps),
      m_repeat(repeat),
      m_running(0) {
  if (startNow) Restart();
}

void CTimeTrack::Restart() {
  m_timer.Start();
  m_running = 1;
  if (m_repeat == kOnce) TickDemand().RequestTick();
}

float CTimeTrack::Finish() {
  if (m_repeat == kOnce) m_running = 0;
  return m_end;
}

float CTimeTrack::GetValue() {
  float elapsed = static_cast<float>(m_timer.GetElapsedMilliseconds());
  if (m_curve == kOvershoot && m_repeat == kOnce) elapsed *= kOvershootTimeScale;
  const float range = m_end - m_start;
  if (range == 0) return m_end;
  // Every fraction divides by the duration: one that is not above 0 (or
  // not a number) has no time to move in, and the track is at its end.
  if (!(m_duration > 0)) return Finish();

  float w = 0;
  bool back = false;
  switch (m_repeat) {
    case kOnce:
      w = elapsed / m_duration;
      if (w >= kPassComplete) return Finish();
      break;
    case kRepeat:
      w = Fraction(elapsed / m_duration);
      break;
    case kBackAndForth: {
      const float f = Fraction(elapsed / (2 * m_duration));
      if (f <= 0.5f) {
        w = 2 * f;
      } else {
        w = 2 - 2 * f;
        back = true;
      }
      break;
    }
    default:
      break;
  }
  // Kept in floating point: a huge step count cannot overflow an integer.
  if (m_steps > 0) w = std::trunc(w * m_steps) / m_steps;
  if (back) w = 1 - w;

  float k;
  switch (m_curve) {
    case kSmoothstep:
      k = Smoothstep(w);
      break;
    case kOvershoot:
      k = EaseWithOvershoot(w, m_parameter);
      break;
    case kBias:
      k = BiasCurve(w, m_parameter);
      break;
    case kGain:
      k = GainCurve(w, m_parameter);
      break;
    default:
      k = w;
      break;
  }
  // On the way back the curve runs mirrored.
  if (back) k = 1 - k;
  const float value = m_start + k * range;
  // The overshooting curve is not clipped.
  if (m_repeat == kOnce && m_curve != kOvershoot &&
      ((range > 0 && value >= m_end) || (range < 0 && value <= m_end)))
    return Finish();
  // Its owner reads a single pass on each tick until it ends: the next one
  // is wanted too. A repeating track runs as long as its owner shows it,
  // and the owner asks for its own ticks.
  if (m_repeat == kOnce) TickDemand().RequestTick();
  return value;
}
