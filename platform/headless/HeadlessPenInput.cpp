/*
 * Turns pen and touch steps into mouse input, tablet packets and touch contacts. A pen step in
 * proximity first moves the pointer or changes the left button, then posts a packet. The tip state
 * kept between steps decides which, so a button event comes only when the tip changes.
 */
#include <algorithm>
#include <cmath>

#include "platform/Monitors.h"
#include "platform/TabletContext.h"
#include "platform/headless/HeadlessBackend.h"

namespace platform::headless {

void HeadlessBackend::AttachPen(bool attached) {
  if (!attached) {
    SetTabletDevice(nullptr);
    return;
  }
  const TabletDevice device = ScreenPenDevice(GetVirtualScreen());
  SetTabletDevice(&device);
}

void HeadlessBackend::InjectPen(WindowHandle window, const PenStep& step) {
  if (!step.inProximity) {
    // A pen lifted away with its tip down releases the left button first, so the button does not
    // stay held.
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
  packet.cursor = step.eraser ? kPenEraserCursor : 0;
  packet.buttons = tipDown ? kPenTipButton : 0;
  // Packets count from the virtual screen's corner, which can be negative. With the client area at
  // 100, a step at 20 and the screen's left at -1920, this is 2040 pixels before scaling.
  packet.x = (client.left + step.x - screen.left) * kPenUnitsPerPixel;
  packet.y = (client.top + step.y - screen.top) * kPenUnitsPerPixel;
  packet.normalPressure = static_cast<uint32_t>(
      std::lround(std::clamp(step.pressure, 0.0f, 1.0f) * kPenPressureLevels));
  packet.altitude = static_cast<int32_t>(std::lround(step.tilt * kPenUpright));
  // The remainder is taken after rounding, so a rotation of 1.0 gives 0.
  packet.azimuth =
      static_cast<int32_t>(std::lround(step.rotation * kPenTenthsPerTurn)) % kPenTenthsPerTurn;
  PostTabletPacket(packet);
}

void HeadlessBackend::InjectTouch(WindowHandle window, const TouchStep& step) {
  DeliverTouch(window, step.id, step.phase, step.x * 100, step.y * 100);
}

}  // namespace platform::headless
