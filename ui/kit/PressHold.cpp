#include "ui/kit/PressHold.h"

#include "framework/app/Timer.h"
#include "framework/base/Result.h"
#include "ui/kit/ModalPointerLoop.h"

namespace {

struct SPressHold {
  CTimer timer;
  uint32_t milliseconds = 0;
  bool held = false;
};

// Ends the loop once the press is long enough; a release before it ends
// the loop by itself.
int PressHoldStep(intptr_t data, CWidget*) {
  auto& hold = *reinterpret_cast<SPressHold*>(data);
  if (hold.timer.GetElapsedMilliseconds() <= hold.milliseconds) return 0;
  hold.held = true;
  return kResultHandled;
}

}  // namespace

bool WaitForLongPress(CWidget* widget, uint32_t milliseconds) {
  SPressHold hold;
  hold.milliseconds = milliseconds;
  hold.timer.Start();
  CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton, PressHoldStep,
                         reinterpret_cast<intptr_t>(&hold));
  return hold.held;
}
