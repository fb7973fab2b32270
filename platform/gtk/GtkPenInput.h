#pragma once
#include <gdk/gdk.h>

#include "platform/TabletContext.h"
#include "platform/Window.h"

namespace platform::gtk {

// What GDK tells of a pen at one event. Tilts are GDK's normalised axes,
// -1 to 1 for the full lean of the device each way.
struct PenValues {
  double rootX = 0.0;
  double rootY = 0.0;
  bool hasPressure = false;
  double pressure = 0.0;
  double xTilt = 0.0;
  double yTilt = 0.0;
  bool eraser = false;
  bool tipDown = false;
};

// The lean GDK's tilt of 1 stands for, in degrees: the range pens report.
inline constexpr double kFullTiltDegrees = 64.0;

// The packet of the screen pen device (TabletContext.h): position in device
// units, pressure levels, the tilts as altitude above the surface and
// azimuth clockwise from screen up.
TabletPacket PenPacketOf(const PenValues& pen, const WindowRect& virtualScreen);

// What a GDK pointer event says of the device that sent it, as far as the
// pen's packet needs it.
struct GdkPenEvent {
  GdkEventType type = GDK_MOTION_NOTIFY;
  GdkModifierType state = static_cast<GdkModifierType>(0);
  GdkInputSource source = GDK_SOURCE_MOUSE;
  // GDK_DEVICE_TOOL_TYPE_UNKNOWN when the event names no tool.
  GdkDeviceToolType tool = GDK_DEVICE_TOOL_TYPE_UNKNOWN;
  double rootX = 0.0;
  double rootY = 0.0;
  bool hasPressure = false;
  double pressure = 0.0;
  double xTilt = 0.0;
  double yTilt = 0.0;
};

// True for an event of a pen or an eraser end, with its values.
bool PenValuesOf(const GdkPenEvent& event, PenValues& out);
bool ReadPenEvent(const GdkEvent* event, PenValues& out);

// A pen the display's seat already has becomes the tablet device at once,
// so that the tablet manager finds it when the program starts; a pen that
// comes later is made known by its first event.
void DeclareSeatPen(GdkDisplay* display);

}  // namespace platform::gtk
