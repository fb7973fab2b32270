#pragma once
#include <cstdint>

// Switches the pen's press-and-hold gesture off for the window while a
// canvas drag runs. One process-wide count of suspensions: only the first
// switches the gesture off and only the last release switches it on again,
// so nested drags leave it as the outermost found it. UI thread only.
class PressAndHoldGuard {
 public:
  explicit PressAndHoldGuard(uintptr_t window);
  ~PressAndHoldGuard() { Release(); }
  PressAndHoldGuard(const PressAndHoldGuard&) = delete;
  PressAndHoldGuard& operator=(const PressAndHoldGuard&) = delete;

  // A second release does nothing.
  void Release();
  static int GetSuspensionCount();

 private:
  bool m_armed = true;
  uintptr_t m_window;
};
