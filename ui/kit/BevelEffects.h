#pragma once
#include "framework/base/Geometry.h"

class CWidget;

// The bevel effects the pickers and panes lay on their widgets, each made,
// set and attached in one step: 0; 5 when the effect cannot be made; else
// the attachment's failure (the effect is then deleted).
int AttachCutout(CWidget* widget, float blurRadius, tCPoint offset, int opacity, int overIndex);
// A white-to-black shading.
int AttachShading(CWidget* widget, int opacity, int overIndex);
int AttachShadow(CWidget* widget, float blurRadius, tCPoint offset, int opacity);
