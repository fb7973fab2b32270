#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

class CImWidget;
class CTxWidget;
class CWidget;

// What the toggle and the type control share of their look.

// Lays the image resource into the widget's own image, three slices along
// its length, compressed again; 24 without the skin, 5 without memory.
int LaySkin(CImWidget* widget, int skinId);
// Skins the widget's own image with the image resource, three slices
// along its length, and lets its state shading (over effect 0) cover it
// whole; 24 without the skin.
int RestyleChoiceSkin(CImWidget* widget, int skinId, int present);
// The shading's tint by the shared tint rule; nothing without it.
int TintChoiceShading(CWidget* widget, uint32_t colour);
// The shading covers the whole widget but the part, without presenting;
// nothing without it.
void ShadeAllBut(CWidget* widget, const CWidget* part);
// A label too wide for the room shrinks by a point at a time, at most six
// times and not below 10 points; then it sits at the row for its size.
struct SLabelRows {
  int small;   // 9 and 10 points
  int middle;  // 11 and 12 points
  int large;   // 13 points
};
void FitLabel(CTxWidget* label, int room, const SLabelRows& rows);
// Whether the interface text stands for no text.
bool IsPlaceholderText(const tCString& text);
