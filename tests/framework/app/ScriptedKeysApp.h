#pragma once
#include "framework/app/App.h"
#include "framework/base/Geometry.h"

// The application with its modifier keys, its left button and the pointer
// set by the test, for handlers that ask for them while they run.
class ScriptedKeysApp : public CApp {
 public:
  int IsControlDown() override { return control; }
  int IsShiftDown() override { return shift; }
  // Down for as many questions as buttonHeldRounds says, then up.
  int IsLeftButtonHeld() override { return buttonHeldRounds > 0 ? (--buttonHeldRounds, 1) : 0; }
  tCPoint& GetCursorPos(tCPoint& out) override { return out = cursor; }

  int control = 0;
  int shift = 0;
  int buttonHeldRounds = 0;
  tCPoint cursor;
};
