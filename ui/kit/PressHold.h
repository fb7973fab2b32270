#pragma once
#include <cstdint>

class CWidget;

// Runs the press on the widget until its button comes up or the press has
// lasted longer than the milliseconds: true for the long hold (no click
// follows it), false when the button came up first.
bool WaitForLongPress(CWidget* widget, uint32_t milliseconds);
