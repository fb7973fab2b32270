#pragma once
#include <deque>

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
  // Each question takes the next point of the path while it lasts.
  tCPoint& GetCursorPos(tCPoint& out) override {
    if (!cursorPath.empty()) {
      cursor = cursorPath.front();
      cursorPath.pop_front();
    }
    return out = cursor;
  }

  int control = 0;
  int shift = 0;
  int buttonHeldRounds = 0;
  tCPoint cursor;
  std::deque<tCPoint> cursorPath;
};
