#pragma once

// The process-wide pen settings: the pen-input paths that may be used and
// the pressure curve. The shell reads them; the preferences write them.
struct PenInputSettings {
  int tabletPcInput = 1;
  int wintabInput = 1;
  // Positions come from the system cursor rather than the tablet's axes.
  int positionFromCursor = 1;
  int touchInput = 1;
  // The pressure curve's two settings.
  float pressureA = 0.5f;
  float pressureB = 0.5f;
};

PenInputSettings& GetPenInputSettings();
// Back to the initial values (for tests that change them).
void ResetPenInputSettings();
