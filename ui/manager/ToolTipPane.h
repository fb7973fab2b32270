#pragma once
#include "framework/base/WideString.h"
#include "ui/manager/Pane.h"

// What the interface manager asks of its one tool tip, whose class lies
// with the interface kit: a text shown beside the pointer, and the tick
// that closes it once the pointer moves on.
class CTN3ToolTipPane : public CTN3Pane {
 public:
  explicit CTN3ToolTipPane(int paneId) : CTN3Pane(paneId) {}

  // Puts the text in and places the tip at the pointer; with update the
  // change shows at once, with move the tip's window goes there. 0.
  virtual int ShowText(tCString text, int update, int move) = 0;
  // Also called by the main window's backdrop on each of its ticks. 0.
  virtual int OnToolTipTick() = 0;
};
