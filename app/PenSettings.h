#pragma once

// Pen settings of the whole process, kept by the backbone's messages and
// read directly where pen samples are turned into pressure.

// The bias b of the pressure curve x / ((1/b - 2)(1 - x) + 1), 0 to 1.
extern float PressureBias;
// The tablet page's pen-input setting; the backbone only keeps it.
extern int PenModeSetting;
