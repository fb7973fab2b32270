#pragma once
#include <cstdint>
#include <vector>

#include "platform/Messages.h"
#include "platform/Window.h"

namespace platform {

// A tablet context in the customary shape of the tablet interface the pen
// code is written against: nine calls, information queries by category and
// index, and packets kept in a ring per context that the window hears of
// by a posted message. Every call answers 0 while no pen device exists. The
// display backend describes the device and hands in what the pen does.

typedef uintptr_t TabletContextHandle;

// A packet arrived: wParam its serial number, lParam the context.
inline constexpr uint32_t kMessageTabletPacket = 0x7FF0;
// The cursor or device information changed.
inline constexpr uint32_t kMessageTabletInfoChange = 0x7FF6;

// Information categories and indices.
inline constexpr uint32_t kTabletInfoInterface = 0;
inline constexpr uint32_t kTabletInfoDefaultSystemContext = 4;
inline constexpr uint32_t kTabletInfoDevices = 100;  // + device index
inline constexpr uint32_t kTabletDeviceX = 12;
inline constexpr uint32_t kTabletDeviceY = 13;
inline constexpr uint32_t kTabletDeviceNormalPressure = 15;
inline constexpr uint32_t kTabletDeviceOrientation = 17;  // three axes
inline constexpr uint32_t kTabletInfoCursors = 200;       // + cursor index
inline constexpr uint32_t kTabletCursorButtonMap = 7;     // 32 bytes
inline constexpr uint32_t kTabletCursorPressureButton = 9;  // 1 byte
inline constexpr uint32_t kTabletCursorPressureMarks = 10;  // two uint32: release, press

// Status bit of a packet: the cursor is the eraser end.
inline constexpr uint32_t kTabletStatusInverted = 0x10;
// Context options: the system cursor follows, packets come as messages.
inline constexpr uint32_t kTabletOptionSystem = 0x1;
inline constexpr uint32_t kTabletOptionMessages = 0x4;

struct TabletAxis {
  int32_t minimum = 0;
  int32_t maximum = 0;
  uint32_t units = 0;
  // Units per turn (orientation) or per unit of length, 16.16 fixed point.
  uint32_t resolution = 0;
};

struct TabletContextRecord {
  char name[40] = {};
  uint32_t options = 0;
  uint32_t status = 0;
  uint32_t messageBase = kMessageTabletPacket;
  uint32_t device = 0;
  uint32_t packetData = 0;
  uint32_t packetMode = 0;
  uint32_t moveMask = 0;
  uint32_t buttonDownMask = 0;
  uint32_t buttonUpMask = 0;
  int32_t inOriginX = 0;
  int32_t inOriginY = 0;
  int32_t inExtentX = 0;
  int32_t inExtentY = 0;
  int32_t outOriginX = 0;
  int32_t outOriginY = 0;
  int32_t outExtentX = 0;
  int32_t outExtentY = 0;
};

// All values absolute; x and y in output units of the context, y growing
// downward.
struct TabletPacket {
  uint32_t status = 0;
  uint32_t cursor = 0;
  uint32_t buttons = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t normalPressure = 0;
  int32_t tangentPressure = 0;
  int32_t azimuth = 0;
  int32_t altitude = 0;
  int32_t twist = 0;
  int32_t pitch = 0;
  int32_t roll = 0;
  int32_t yaw = 0;
};

// What the backend knows of the pen device. Positions it hands in are in
// device units (0 to the axis maximum, y growing downward).
struct TabletDevice {
  TabletAxis x;
  TabletAxis y;
  TabletAxis pressure;
  bool hasOrientation = false;
  TabletAxis orientation[3];  // azimuth, altitude, twist
  // Every cursor (tip, eraser) has the same buttons.
  uint8_t pressureButton = 0;
  std::vector<uint8_t> buttonMap;
  uint32_t pressureRelease = 0;
  uint32_t pressurePress = 0;
  // A driver that answers queries but opens no context, as one whose tablet
  // is held by another session.
  bool refusesContexts = false;
};

// The smallest ring of packets a context keeps.
inline constexpr int kTabletMinimumQueue = 100;

uint32_t WTInfoA(uint32_t category, uint32_t index, void* out);
TabletContextHandle WTOpenA(WindowHandle window, const TabletContextRecord* record, bool enable);
bool WTClose(TabletContextHandle context);
// Takes up to count of the oldest packets (into out when given); the number
// taken.
int WTPacketsGet(TabletContextHandle context, int count, TabletPacket* out);
// The packet of that serial; it and all older ones leave the ring. False
// when the ring no longer holds it.
bool WTPacket(TabletContextHandle context, uint32_t serial, TabletPacket* out);
bool WTEnable(TabletContextHandle context, bool enable);
bool WTOverlap(TabletContextHandle context, bool toTop);
bool WTGetA(TabletContextHandle context, TabletContextRecord* out);
bool WTQueueSizeSet(TabletContextHandle context, int size);

// The pen device the display backends describe: it spans the virtual
// screen at 10 units a pixel, has 1024 pressure levels read from the axis
// while the tip (button 0) is down, and orientation in tenths of a degree
// (3600 a turn, 900 upright).
inline constexpr int kPenUnitsPerPixel = 10;
inline constexpr int kPenPressureLevels = 1023;
inline constexpr int kPenTenthsPerTurn = 3600;
inline constexpr int kPenUpright = 900;
inline constexpr uint32_t kPenTipButton = 0x1;
// The cursor index of the eraser end.
inline constexpr uint32_t kPenEraserCursor = 1;
TabletDevice ScreenPenDevice(const WindowRect& virtualScreen);

// For backends. Null: no pen device (open contexts stay, and hear nothing).
void SetTabletDevice(const TabletDevice* device);
bool HasTabletDevice();
// Puts the packet (x and y in device units) into the ring of every open,
// enabled context and posts the packet message to its window.
void PostTabletPacket(const TabletPacket& packet);

}  // namespace platform
