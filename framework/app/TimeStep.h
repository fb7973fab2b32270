#pragma once
#include <cstdint>

#include "framework/app/Timer.h"
#include "framework/base/ResourceObject.h"

// An animated value: it moves from its start to its target in whole steps
// of the step interval, shaped by an easing curve, and is asked for its
// value whenever something redraws. While it runs it asks for ticks.
class CTimeStep : public tCResourceObject {
 public:
  enum Easing {
    kEasingSteps = 0,
    kEasingSmoothstep = 1,
    kEasingSettle = 2,
    kEasingBias = 3,
    kEasingGain = 4,
  };

  // Starts the clock again when running is set. Smoothstep easing with
  // parameter 0.75.
  CTimeStep(float start, float target, float interval, float increment, int running);
  ~CTimeStep() override = default;

  // Moves from `from` to `to` over duration milliseconds in steps of
  // interval milliseconds; answers the microsecond stamp. A duration or
  // interval that is not positive gives the end value at once.
  int64_t Start(float from, float to, float duration, float interval);
  // The value now; the running flag clears once the target is reached.
  float GetValue();

  int IsRunning() const { return m_running; }
  float GetTarget() const { return m_target; }
  // Any mode outside 0 to 4 moves in plain steps.
  void SetEasing(int mode, float parameter) {
    m_easing = mode;
    m_parameter = parameter;
  }
  int GetEasing() const { return m_easing; }
  float GetEasingParameter() const { return m_parameter; }

 private:
  // The shaped value at fraction t of the way for the unshaped value v.
  float Shape(float v, float t) const;

  float m_interval;
  float m_increment;
  float m_current;
  float m_target;
  int m_running;
  float m_start;
  CTimer m_timer;
  int m_easing = kEasingSmoothstep;
  float m_parameter = 0.75f;
};
