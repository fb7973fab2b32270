#pragma once

#include "framework/app/Timer.h"
#include "framework/base/ResourceObject.h"

// A value animated over time on the millisecond clock: from its start to
// its end value over a duration, optionally in steps, once, repeating or
// back and forth, shaped by a curve. It holds no callbacks: its owner asks
// for the value on each tick, and once the running flag is clear uses the
// end value.
class CTimeTrack : public tCResourceObject {
 public:
  enum Repeat { kOnce = 0, kRepeat = 1, kBackAndForth = 2 };
  enum Curve { kSmoothstep = 1, kOvershoot = 2, kBias = 3, kGain = 4 };

  // Any repeat mode outside 0..2 keeps the value at the start. startNow
  // stamps the clock again and sets the running flag.
  CTimeTrack(float start, float end, float duration, float steps, int repeat, int startNow);
  ~CTimeTrack() override = default;

  // The value now. A single pass that is complete clears the running flag
  // and gives the end value; so does a duration that is not above 0. One
  // still on its way asks for the next tick.
  float GetValue();

  // Stamps the clock again and sets the running flag; a single pass asks
  // for a tick.
  void Restart();
  int IsRunning() const { return m_running; }

  float GetStart() const { return m_start; }
  float GetEnd() const { return m_end; }
  void SetValues(float start, float end) {
    m_start = start;
    m_end = end;
  }
  float GetDuration() const { return m_duration; }
  void SetDuration(float milliseconds) { m_duration = milliseconds; }
  float GetSteps() const { return m_steps; }
  void SetSteps(float steps) { m_steps = steps; }
  int GetRepeat() const { return m_repeat; }
  void SetRepeat(int repeat) { m_repeat = repeat; }
  // Any curve outside 1..4 is the line.
  void SetCurve(int curve, float parameter) {
    m_curve = curve;
    m_parameter = parameter;
  }
  int GetCurve() const { return m_curve; }
  float GetCurveParameter() const { return m_parameter; }

 private:
  // The end value, with a single pass marked as over.
  float Finish();

  float m_start;
  float m_end;
  float m_duration;
  float m_steps;
  int m_repeat;
  int m_running;
  CTimer m_timer;
  int m_curve = kSmoothstep;
  float m_parameter = 0.75f;
};
