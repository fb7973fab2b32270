#pragma once
#include "framework/app/AppWin.h"

// The concrete framework application; the program's own derives from it.
class CApp : public CAppWin {
 public:
  CApp() = default;
  ~CApp() override = default;
};
