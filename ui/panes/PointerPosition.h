#pragma once
#include "framework/app/AppBase.h"
#include "framework/base/Geometry.h"
#include "framework/widgets/Widget.h"

// The pointer in a widget's coordinates, for the panes' press loops.
inline tCPoint PointerIn(CWidget* widget) {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  widget->RootToLocalPoint(point);
  return point;
}

inline bool IsPointerOver(CWidget* widget) {
  const tCPoint point = PointerIn(widget);
  return point.x >= 0 && point.y >= 0 && point.x < widget->GetWidth() &&
         point.y < widget->GetHeight();
}
