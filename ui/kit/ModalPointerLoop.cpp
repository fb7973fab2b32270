#include "ui/kit/ModalPointerLoop.h"

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalLoopDepth.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/WidgetWatch.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/MessageQueue.h"

namespace {

int64_t gSteps = 0;

CBackdrop* BackdropOf(CWidget* widget) {
  CWidget* root = widget->GetBackdrop();
  return root ? static_cast<CBackdrop*>(root) : nullptr;
}

platform::WindowHandle WindowOf(CBackdrop* backdrop) {
  const CWinWindow* window = backdrop ? dynamic_cast<CWinWindow*>(backdrop->GetWindow()) : nullptr;
  return window ? window->GetHandle() : 0;
}

bool IsQueued(uint32_t first, uint32_t last) {
  platform::Message message;
  return platform::PeekMessage(message, {0, first, last}, false);
}

// A press, release or double click of any button, for any of the program's
// windows: the button that the loop waits for is no longer held as it was.
// This look ahead is also where a scripted display lets its input come.
bool ButtonMessageQueued() {
  return IsQueued(platform::kMessageLeftButtonDown, platform::kMessageMiddleButtonDoubleClick);
}

bool TakeCaptureLost() {
  platform::Message message;
  bool lost = false;
  while (platform::PeekMessage(
      message, {0, platform::kMessageCaptureLost, platform::kMessageCaptureLost}, true))
    lost = true;
  return lost;
}

// Only the newest of the queued moves reaches the widget: the ones before
// it are stale by the time the loop looks.
void DispatchNewestMove() {
  platform::Message move;
  platform::Message newest;
  bool any = false;
  while (platform::PeekMessage(move, {0, platform::kMessageMouseMove, platform::kMessageMouseMove},
                               true)) {
    newest = move;
    any = true;
  }
  if (any) platform::DispatchMessage(newest);
}

bool IsHeld(CAppBase& app, CModalPointerLoop::Button button) {
  return (button == CModalPointerLoop::kRightButton ? app.IsRightButtonHeld()
                                                    : app.IsLeftButtonHeld()) != 0;
}

// The passes of the loop until it ends, the widget holding the pointer.
CModalPointerLoop::SEnd RunPasses(CAppBase& app, CWidget* widget, CModalPointerLoop::Button button,
                                  CModalPointerLoop::StepFunction step, intptr_t data,
                                  const CWidgetWatch& watch) {
  const CModalLoopScope counted;
  CModalPointerLoop::SEnd end;
  for (;;) {
    ++gSteps;
    if (ButtonMessageQueued() || !IsHeld(app, button)) {
      end.released = true;
      return end;
    }
    if (TakeCaptureLost() || IsQueued(platform::kMessageQuit, platform::kMessageQuit) ||
        app.IsQuitting())
      return end;
    DispatchNewestMove();
    if (!watch.IsAlive()) return end;
    end.result = app.RunTickNow();
    if (end.result || !watch.IsAlive()) return end;
    if (step) {
      end.result = step(data, widget);
      if (end.result || !watch.IsAlive()) return end;
    }
    platform::SleepMilliseconds(CModalPointerLoop::kTickPeriodMilliseconds);
  }
}

}  // namespace

CModalPointerLoop::SEnd CModalPointerLoop::Run(CWidget* widget, Button button, StepFunction step,
                                               intptr_t data) {
  CAppBase* app = GetApp();
  if (!widget || !app) return {kResultBadParameter, false};
  const CWidgetWatch watch(widget);
  CBackdrop* backdrop = BackdropOf(widget);
  const CWidgetWatch backdropWatch(backdrop);
  // Shared ticks: the rest of the interface goes on animating meanwhile.
  if (const int pushed = PushModalWidget(widget, 1)) return {pushed, false};
  const platform::WindowHandle previousGrab = platform::GetCapture();
  const platform::WindowHandle window = WindowOf(backdrop);
  if (window) platform::SetCapture(window);
  const SEnd end = RunPasses(*app, widget, button, step, data, watch);
  // A widget that went has left the modal stack with its entries already.
  if (watch.IsAlive()) RemoveModalWidget(widget);
  if (window) {
    if (previousGrab)
      platform::SetCapture(previousGrab);
    else
      platform::ReleaseCapture();
  }
  // The hover followed the capture: it is found again where the pointer is.
  if (backdrop && backdropWatch.IsAlive()) backdrop->UpdateHover();
  return end;
}

int64_t CModalPointerLoop::GetStepCount() { return gSteps; }
