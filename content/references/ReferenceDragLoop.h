#pragma once
#include "framework/widgets/WidgetWatch.h"
#include "ui/kit/ModalPointerLoop.h"

// The drag's loop, then one last round where the pointer is now: the
// release, or the loss of the grab, counts at that point. Nothing more
// once the widget went meanwhile or the loop failed.
template <class Drag>
inline CModalPointerLoop::SEnd RunDrag(CWidget* widget, CModalPointerLoop::Button button,
                                CModalPointerLoop::StepFunction step, Drag& drag) {
  const CWidgetWatch watch(widget);
  CModalPointerLoop::SEnd end =
      CModalPointerLoop::Run(widget, button, step, reinterpret_cast<intptr_t>(&drag));
  if (!end.result && watch.IsAlive()) end.result = step(reinterpret_cast<intptr_t>(&drag), widget);
  return end;
}
