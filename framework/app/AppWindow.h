#pragma once
#include "framework/app/WinWindow.h"

// The class of the main window, which the application object makes.
class CAppWindow : public CWinWindow {
 public:
  CAppWindow() = default;
  ~CAppWindow() override = default;
};
