#pragma once
#include "framework/base/Geometry.h"

class CWidget;

// The pointer where the widget's window shows it, in window pixels.
tCPointF StencilPointerInWindow(CWidget* widget);
