#pragma once

// The process-wide pen settings: the pen-input paths that may be used. The
// shell reads them; the preferences write them. The pressure curve is
// PressureCurve.h's.
struct PenInputSettings {
  int tabletPcInput = 1;
  int wintabInput = 1;
  // Positions come from the system cursor rather than the tablet's axes.
  int positionFromCursor = 1;
  int touchInput = 1;
};

PenInputSettings& GetPenInputSettings();
// Back to the initial values (for tests that change them).
void ResetPenInputSettings();
