#pragma once
#include <vector>

#include "platform/Window.h"

namespace platform {

// One display of the desktop, in screen pixels. The work area is what is
// left of it after panels and docks.
struct MonitorInfo {
  WindowRect whole;
  WindowRect work;
  bool primary = false;
};

// The monitors as the backend reports them, the primary one first. False
// when the backend cannot tell (or there is none): callers then use the
// fallback screen below.
bool GetMonitors(std::vector<MonitorInfo>& out);

// The monitor that holds the screen point; false when none does or the
// monitors cannot be read.
bool GetMonitorFromPoint(int x, int y, MonitorInfo& out);
// The monitor that shares the most area with the window's outer rectangle,
// or the one nearest to it; false when the window is unknown or the
// monitors cannot be read.
bool GetMonitorFromWindow(WindowHandle window, MonitorInfo& out);
// The primary monitor; the fallback screen when the monitors cannot be read.
MonitorInfo GetPrimaryMonitor();
// The rectangle around all monitors (the fallback screen when unknown).
WindowRect GetVirtualScreen();

// What is assumed when no monitor can be read.
inline constexpr int kFallbackScreenWidth = 1920;
inline constexpr int kFallbackScreenHeight = 1080;

}  // namespace platform
