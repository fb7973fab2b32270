#pragma once
#include <cstdint>

class CWidget;

// The press and drag loop of every control: while the button that pressed
// the widget stays down, the widget takes all pointer input (its capture
// entry on the modal stack, and the window's pointer grab), and the
// program goes on ticking so that animations and repaints continue. The
// loop ends on the release, on any further button message (left queued
// for the message loop), when the release is lost (the grab broken, or the
// focus gone while the pointer was outside), and when the program quits.
// Each loop counts in GetModalLoopDepth while it runs.
class CModalPointerLoop {
 public:
  enum Button { kLeftButton = 0, kRightButton = 1 };
  // Each wait between two steps; the loop never spins faster.
  static constexpr int kTickPeriodMilliseconds = 3;

  // Called once a period after the tick, for drag loops: a non-zero answer
  // ends the loop with it.
  using StepFunction = int (*)(intptr_t data, CWidget* widget);

  struct SEnd {
    // 0; 6 for a null widget or without an application; a tick's or the
    // step's failure otherwise.
    int result = 0;
    // The button came up (or another button message waits). A lost
    // release, a widget deleted meanwhile, a failure and the program's end
    // are no release: a click then counts for nothing.
    bool released = false;
  };

  // Runs the loop for the widget; its capture entry is removed by identity,
  // whatever else was pushed meanwhile. The widget may be deleted by what
  // runs meanwhile: the loop then ends and leaves it alone.
  static SEnd Run(CWidget* widget, Button button, StepFunction step = nullptr, intptr_t data = 0);

  // Steps of the loops run so far, for tests that bound them.
  static int64_t GetStepCount();
};
