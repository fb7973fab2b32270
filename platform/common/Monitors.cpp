/*
 * Answers questions about the monitors from the list the backend supplies, asked for afresh on
 * each call. GetMonitors puts primary monitors first, and the other functions build on that order.
 * Without a list, the primary monitor and the virtual screen fall back to a fixed screen size,
 * while the point and window lookups return false.
 */
#include "platform/Monitors.h"

#include <algorithm>
#include <climits>

#include "platform/Backend.h"

namespace platform {

namespace {

MonitorInfo FallbackMonitor() {
  const WindowRect screen = {0, 0, kFallbackScreenWidth, kFallbackScreenHeight};
  return {screen, screen, true};
}

int64_t OverlapArea(const WindowRect& a, const WindowRect& b) {
  const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  // Both sides are tested because two negative ones would multiply to a positive area.
  return w > 0 && h > 0 ? w * h : 0;
}

// The distance along each axis between the rectangles, added: 0 when they
// touch or overlap.
int64_t Gap(const WindowRect& a, const WindowRect& b) {
  // At most one difference per axis is positive: for spans 0 to 100 and 150 to 250 they are 50 and
  // -250, giving 50.
  const int64_t dx = std::max({0, b.left - a.right, a.left - b.right});
  const int64_t dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
  return dx + dy;
}

}  // namespace

bool GetMonitors(std::vector<MonitorInfo>& out) {
  out.clear();
  Backend* backend = GetBackend();
  if (!backend || !backend->GetMonitors(out) || out.empty()) {
    out.clear();
    return false;
  }
  std::stable_partition(out.begin(), out.end(), [](const MonitorInfo& m) { return m.primary; });
  return true;
}

bool GetMonitorFromPoint(int x, int y, MonitorInfo& out) {
  std::vector<MonitorInfo> monitors;
  if (!GetMonitors(monitors)) return false;
  for (const MonitorInfo& monitor : monitors) {
    const WindowRect& r = monitor.whole;
    // The right and bottom edges are excluded, so x = 1920 belongs to the neighbour of a monitor
    // spanning 0 to 1920.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      out = monitor;
      return true;
    }
  }
  return false;
}

bool GetMonitorFromWindow(WindowHandle window, MonitorInfo& out) {
  if (!IsWindowHandle(window)) return false;
  std::vector<MonitorInfo> monitors;
  if (!GetMonitors(monitors)) return false;
  const WindowRect frame = GetWindowRect(window);
  const MonitorInfo* best = &monitors.front();
  int64_t bestArea = -1;
  int64_t bestGap = INT64_MAX;
  for (const MonitorInfo& monitor : monitors) {
    const int64_t area = OverlapArea(frame, monitor.whole);
    const int64_t gap = Gap(frame, monitor.whole);
    // The start value of -1 makes the first monitor win at once. After that a larger overlap wins,
    // and the gap decides only while nothing overlaps: with gaps of 300 and 40 the second is
    // chosen. Ties keep the earlier monitor.
    if (area > bestArea || (area == 0 && bestArea == 0 && gap < bestGap)) {
      best = &monitor;
      bestArea = area;
      bestGap = gap;
    }
  }
  out = *best;
  return true;
}

MonitorInfo GetPrimaryMonitor() {
  std::vector<MonitorInfo> monitors;
  return GetMonitors(monitors) ? monitors.front() : FallbackMonitor();
}

WindowRect GetVirtualScreen() {
  std::vector<MonitorInfo> monitors;
  if (!GetMonitors(monitors)) return FallbackMonitor().whole;
  WindowRect all = monitors.front().whole;
  for (const MonitorInfo& monitor : monitors) {
    all.left = std::min(all.left, monitor.whole.left);
    all.top = std::min(all.top, monitor.whole.top);
    all.right = std::max(all.right, monitor.whole.right);
    all.bottom = std::max(all.bottom, monitor.whole.bottom);
  }
  return all;
}

}  // namespace platform
