#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class CPSChannelDesc;
class tCCmdTarget;

// A filter's description of memory to read pixels into or write them
// from: rows rowBits apart, samples colBits apart, starting bitOffset bits
// into data, depth 8 or 16 bits per sample.
struct PixelMemoryDesc {
  void* data = nullptr;
  int32_t rowBits = 0;
  int32_t colBits = 0;
  int32_t bitOffset = 0;
  int32_t depth = 0;
};

// A read's source and destination rectangles: their ratio scales it.
struct PSScaling {
  tCRect sourceRect;
  tCRect destinationRect;
};

// The answers of the port transfers besides 0.
inline constexpr int32_t kPortBadParameter = 0x5061726D;  // 'Parm'
inline constexpr int32_t kPortNotBound = 0x66626172;      // 'fbar'
inline constexpr int32_t kPortOutOfMemory = -148;

// What the ports know of the run they serve; unbound outside a run.
struct SChannelPortRun {
  int bound = 0;
  // Bits per channel of the document, 8 or 16.
  int depth = 8;
  // The buffers' pixel format (0 gray 8, 1 gray 16, 2 RGB 8, 3 RGB 16).
  int pixelFormat = 2;
  int bitsPerPixel = 32;
  int bitsPerChannel = 8;
  // 1 when the working image has a transparency channel.
  int transparency = 1;
  int documentWidth = 0;
  int documentHeight = 0;
  // Sends the pixel requests to the layer stack.
  tCCmdTarget* sender = nullptr;

  static SChannelPortRun& Current();
};

// Ports a filter makes for its own use, in a process-wide table of at most
// 256 slots: null for a depth other than 8 or 16, a full table or no
// memory.
CPSChannelDesc* NewScratchChannel(const tCRect& rect, int depth);
// Deletes a port the filter made; ports of layers and of the merged image
// belong to the host and stay.
void DisposeCustomPort(CPSChannelDesc* port);
// Deletes every made port left at the end of a run.
void DisposeAllCustomPorts();

int32_t ReadScaledPixels(CPSChannelDesc* port, const tCRect* rect, const PSScaling* scaling,
                         const PixelMemoryDesc* memory);
int32_t WritePixelsToBaseLevel(CPSChannelDesc* port, const tCRect* rect,
                               const PixelMemoryDesc* memory);
