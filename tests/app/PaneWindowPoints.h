#pragma once
// Where a run test's scripted presses land on a pane's widgets.
#include "framework/app/WinWindow.h"
#include "framework/base/Geometry.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"

// The platform handle of a window of the program's own; 0 for none.
inline platform::WindowHandle HandleOf(CWindowBase* window) {
  auto* own = dynamic_cast<CWinWindow*>(window);
  return own ? own->GetHandle() : 0;
}

// A widget's centre in the client pixels of the window it lies in.
inline tCPoint ClientCentre(CWidget* widget) {
  tCPoint point(widget->GetWidth() / 2, widget->GetHeight() / 2);
  widget->LocalToRootPoint(point);
  if (auto* backdrop = dynamic_cast<CBackdrop*>(widget->GetBackdrop()))
    backdrop->ScreenToLocalPoint(point);
  return point;
}
