#include <cmath>

#include "platform/Monitors.h"
#include "platform/TabletContext.h"
#include "platform/headless/HeadlessBackend.h"

namespace platform::headless {

namespace {

// Orientation in tenths of a degree: 3600 a turn, 900 upright.
constexpr int kTenthsPerTurn = 3600;
constexpr int kUpright = 900;
constexpr uint32_t kTipButton = 0x1;
constexpr uint32_t kEraserCursor = 1;

TabletAxis Axis(int maximum, uint32_t resolution) {
  TabletAxis axis;
  axis.maximum = maximum;
  axis.resolution = resolution;
  return axis;
}

}  // namespace

void HeadlessBackend::AttachPen(bool attached) {
  if (!attached) {
    SetTabletDevice(nullptr);
    return;
  }
  const WindowRect screen = GetVirtualScreen();
  TabletDevice device;
  device.x = Axis((screen.right - screen.left) * kPenUnitsPerPixel, 0);
  device.y = Axis((screen.bottom - screen.top) * kPenUnitsPerPixel, 0);
  device.pressure = Axis(kPenPressureLevels, 0);
  device.hasOrientation = true;
  device.orientation[0] = Axis(kTenthsPerTurn - 1, kTenthsPerTurn << 16);
  device.orientation[1] = Axis(kUpright, kTenthsPerTurn << 16);
  device.orientation[2] = Axis(kTenthsPerTurn - 1, kTenthsPerTurn << 16);
  // The tip is button 0; its pressure is read from the pressure axis.
  device.pressureButton = 0;
  device.buttonMap = {0, 1, 2};
  device.pressureRelease = 0;
  device.pressurePress = kPenPressureLevels;
  SetTabletDevice(&device);
}

void HeadlessBackend::InjectPen(WindowHandle window, const PenStep& step) {
  if (!step.inProximity) {
    if (m_penTipDown) InjectMouseButton(window, 0, false, step.x, step.y);
    m_penTipDown = false;
    return;
  }
  const bool tipDown = step.pressure > 0.0f;
  if (tipDown != m_penTipDown)
    InjectMouseButton(window, 0, tipDown, step.x, step.y);
  else
    InjectMouseMove(window, step.x, step.y);
  m_penTipDown = tipDown;

  const WindowRect client = GetClientScreenRect(window);
  const WindowRect screen = GetVirtualScreen();
  TabletPacket packet;
  packet.status = step.eraser ? kTabletStatusInverted : 0;
  packet.cursor = step.eraser ? kEraserCursor : 0;
  packet.buttons = tipDown ? kTipButton : 0;
  packet.x = (client.left + step.x - screen.left) * kPenUnitsPerPixel;
  packet.y = (client.top + step.y - screen.top) * kPenUnitsPerPixel;
  packet.normalPressure =
      static_cast<uint32_t>(std::lround(std::fmin(std::fmax(step.pressure, 0.0f), 1.0f) *
                                        kPenPressureLevels));
  packet.altitude = static_cast<int32_t>(std::lround(step.tilt * kUpright));
  packet.azimuth = static_cast<int32_t>(std::lround(step.rotation * kTenthsPerTurn)) %
                   kTenthsPerTurn;
  PostTabletPacket(packet);
}

void HeadlessBackend::InjectTouch(WindowHandle window, const TouchStep& step) {
  DeliverTouch(window, step.id, step.phase, step.x * 100, step.y * 100);
}

}  // namespace platform::headless
