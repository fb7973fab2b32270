#pragma once

// Pen settings of the whole process, kept by the backbone's messages. The
// pressure bias is the pressure curve's (framework/app/PressureCurve.h).

// The tablet page's pen-input setting; the backbone only keeps it.
extern int PenModeSetting;
