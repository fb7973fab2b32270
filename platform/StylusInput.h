#pragma once
#include <cstdint>

#include "platform/Messages.h"

namespace platform {

// The stylus source of a window in the shape of a real-time stylus with a
// synchronous plug-in. No Tablet PC pen service exists here, so the source
// carries touch contacts only: each contact is a stylus of its own, and a
// packet holds x and y in ink units (client position) and the status word.

struct StylusInfo {
  uint32_t stylusId = 0;
  bool inverted = false;
};

// Called by the source on the thread that delivers the contacts.
class StylusSyncPlugin {
 public:
  virtual ~StylusSyncPlugin() = default;
  virtual void StylusDown(const StylusInfo& info, int valuesPerPacket, const int32_t* packet) = 0;
  virtual void StylusUp(const StylusInfo& info) = 0;
  // bufferLength values in all, packetCount packets of equal length.
  virtual void Packets(const StylusInfo& info, int packetCount, int bufferLength,
                       const int32_t* packets) = 0;
};

// Ink units per client pixel of the touch source.
inline constexpr int kInkUnitsPerPixel = 100;

// No pen service of a Tablet PC exists on this platform.
inline bool IsTabletPc() { return false; }
// The pixel size converted to ink units.
inline void PixelToInkSpace(int& x, int& y) {
  x *= kInkUnitsPerPixel;
  y *= kInkUnitsPerPixel;
}

// The window's touch contacts go to the plug-in from now on; null detaches.
void AttachStylusPlugin(WindowHandle window, StylusSyncPlugin* plugin);

}  // namespace platform
