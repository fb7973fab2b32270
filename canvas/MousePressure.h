#pragma once

// The pressure a mouse sample paints with, for a tool that has no pen
// under it: the biased weight b (0..1) scaled by the tool's own table.
float MousePressureFor(int toolId, float biasedWeight, int firstSample);

// From the pressure curve's biased weight (BiasedToolWeight).
float MousePressureFor(int toolId, int firstSample);
