/*
 * Turns GDK pointer events into tablet packets. ReadPenEvent collects what an event says,
 * PenValuesOf decides from that whether a pen sent it, and PenPacketOf computes position, pressure
 * and angles from the result. Only the first of these touches a live event; the other two work on
 * plain values. DeclareSeatPen stands apart from that path and registers a tablet device for a pen
 * the seat already has.
 */
#include "platform/gtk/GtkPenInput.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::gtk {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

int32_t Tenths(double degrees) { return static_cast<int32_t>(std::lround(degrees * 10.0)); }

}  // namespace

TabletPacket PenPacketOf(const PenValues& pen, const WindowRect& virtualScreen) {
  TabletPacket packet;
  packet.status = pen.eraser ? kTabletStatusInverted : 0;
  packet.cursor = pen.eraser ? kPenEraserCursor : 0;
  packet.buttons = pen.tipDown ? kPenTipButton : 0;
  // Positions count from the corner of the virtual screen, so a root coordinate left of or above
  // its origin still maps correctly.
  packet.x = static_cast<int32_t>(std::lround((pen.rootX - virtualScreen.left) * kPenUnitsPerPixel));
  packet.y = static_cast<int32_t>(std::lround((pen.rootY - virtualScreen.top) * kPenUnitsPerPixel));
  // A pen without a pressure axis presses fully while the tip is down.
  const double pressure = pen.hasPressure ? std::clamp(pen.pressure, 0.0, 1.0)
                                          : (pen.tipDown ? 1.0 : 0.0);
  packet.normalPressure = static_cast<uint32_t>(std::lround(pressure * kPenPressureLevels));
  const double leanX = std::tan(std::clamp(pen.xTilt, -1.0, 1.0) * kFullTiltDegrees / kDegrees);
  const double leanY = std::tan(std::clamp(pen.yTilt, -1.0, 1.0) * kFullTiltDegrees / kDegrees);
  // Each lean is a tangent, a sideways offset per unit of height, so the two combine as a right
  // angle does. A full xTilt alone gives 90 - 64 = 26 degrees, stored as 260.
  const double altitude = 90.0 - std::atan(std::hypot(leanX, leanY)) * kDegrees;
  packet.altitude = Tenths(altitude);
  // An upright pen points nowhere: azimuth 0.
  double azimuth = leanX == 0.0 && leanY == 0.0 ? 0.0 : std::atan2(leanX, -leanY) * kDegrees;
  // atan2 answers from -180 to 180: a lean to the left comes as -90 and becomes 270, stored as
  // 2700.
  if (azimuth < 0.0) azimuth += 360.0;
  // Rounding can reach a full turn: 359.97 gives 3600, which the remainder brings back to 0.
  packet.azimuth = Tenths(azimuth) % kPenTenthsPerTurn;
  return packet;
}

bool PenValuesOf(const GdkPenEvent& event, PenValues& out) {
  const bool eraser =
      event.source == GDK_SOURCE_ERASER || event.tool == GDK_DEVICE_TOOL_TYPE_ERASER;
  if (event.source != GDK_SOURCE_PEN && !eraser) return false;
  out = PenValues();
  out.eraser = eraser;
  out.rootX = event.rootX;
  out.rootY = event.rootY;
  out.hasPressure = event.hasPressure;
  out.pressure = event.pressure;
  out.xTilt = event.xTilt;
  out.yTilt = event.yTilt;
  // GDK's state holds the buttons from just before the event, so a press does not show its own
  // button yet and a release still does. Hence the type is asked first.
  out.tipDown = event.type == GDK_BUTTON_PRESS ||
                (event.type != GDK_BUTTON_RELEASE && (event.state & GDK_BUTTON1_MASK) != 0);
  return true;
}

bool ReadPenEvent(const GdkEvent* event, PenValues& out) {
  // The source device is the physical one; the event's own device may be the seat's merged
  // pointer, which does not tell a pen from a mouse.
  GdkDevice* device = gdk_event_get_source_device(event);
  if (!device) return false;
  GdkPenEvent pen;
  pen.type = gdk_event_get_event_type(event);
  gdk_event_get_state(event, &pen.state);
  pen.source = gdk_device_get_source(device);
  if (GdkDeviceTool* tool = gdk_event_get_device_tool(event))
    pen.tool = gdk_device_tool_get_tool_type(tool);
  gdk_event_get_root_coords(event, &pen.rootX, &pen.rootY);
  pen.hasPressure = gdk_event_get_axis(event, GDK_AXIS_PRESSURE, &pen.pressure);
  gdk_event_get_axis(event, GDK_AXIS_XTILT, &pen.xTilt);
  gdk_event_get_axis(event, GDK_AXIS_YTILT, &pen.yTilt);
  return PenValuesOf(pen, out);
}

void DeclareSeatPen(GdkDisplay* display) {
  GdkSeat* seat = gdk_display_get_default_seat(display);
  if (!seat) return;
  GList* devices = gdk_seat_get_slaves(seat, GDK_SEAT_CAPABILITY_ALL_POINTING);
  bool pen = false;
  for (GList* item = devices; item; item = item->next) {
    const GdkInputSource source = gdk_device_get_source(GDK_DEVICE(item->data));
    pen = pen || source == GDK_SOURCE_PEN || source == GDK_SOURCE_ERASER;
  }
  // The list is the caller's, the devices in it stay the seat's, so only the list is freed.
  g_list_free(devices);
  if (!pen) return;
  GdkScreen* screen = gdk_display_get_default_screen(display);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const WindowRect whole{0, 0, gdk_screen_get_width(screen), gdk_screen_get_height(screen)};
  G_GNUC_END_IGNORE_DEPRECATIONS
  const TabletDevice device = ScreenPenDevice(whole);
  SetTabletDevice(&device);
}

}  // namespace platform::gtk
