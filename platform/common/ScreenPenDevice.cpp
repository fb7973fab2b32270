/*
 * Describes a pen whose position axes span the virtual screen, at kPenUnitsPerPixel units to the
 * pixel.
 */
#include "platform/TabletContext.h"

namespace platform {

namespace {

TabletAxis Axis(int maximum, uint32_t resolution) {
  TabletAxis axis;
  axis.maximum = maximum;
  axis.resolution = resolution;
  return axis;
}

}  // namespace

TabletDevice ScreenPenDevice(const WindowRect& virtualScreen) {
  // The count per turn sits in the upper 16 bits, leaving the lower 16 for a fraction, which is
  // zero here.
  constexpr uint32_t kPerTurn = static_cast<uint32_t>(kPenTenthsPerTurn) << 16;
  TabletDevice device;
  device.x = Axis((virtualScreen.right - virtualScreen.left) * kPenUnitsPerPixel, 0);
  device.y = Axis((virtualScreen.bottom - virtualScreen.top) * kPenUnitsPerPixel, 0);
  device.pressure = Axis(kPenPressureLevels, 0);
  device.hasOrientation = true;
  // Positions on this axis wrap, so the highest is one short of a full turn, which would be 0
  // again.
  device.orientation[0] = Axis(kPenTenthsPerTurn - 1, kPerTurn);
  device.orientation[1] = Axis(kPenUpright, kPerTurn);
  device.orientation[2] = Axis(kPenTenthsPerTurn - 1, kPerTurn);
  device.pressureButton = 0;
  device.buttonMap = {0, 1, 2};
  device.pressureRelease = 0;
  device.pressurePress = kPenPressureLevels;
  return device;
}

}  // namespace platform
