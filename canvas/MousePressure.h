#pragma once

// The pressure a mouse sample paints with, for a tool that has no pen
// under it: the routed tool's mouse-pressure setting a (0..1) bent by the
// pressure-curve parameter g, b = a / ((1/g - 2)(1 - a) + 1), then scaled
// by the tool's own table. g is kept within [0.0001, 0.9999] and a = 0
// gives b = 0, so the ends of the curve are defined.
float MousePressureFor(int toolId, float a, float g, int firstSample);

// The process-wide values the table reads: the routed tool's mouse
// pressure, written at every routed press, and the pressure-curve
// parameter (0.5 until the preferences set it).
extern float StrokeMousePressure;
extern float PressureCurveParameter;

// From the process-wide values.
float MousePressureFor(int toolId, int firstSample);
