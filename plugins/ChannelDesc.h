#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

// The channel descriptor the host hands a filter plug-in. A new descriptor
// has every field zero; the host's set-up of each channel then writes its
// bounds, tile size and tile origin.
struct ReadChannelDesc {
  ReadChannelDesc();

  int32_t minVersion;
  int32_t maxVersion;
  ReadChannelDesc* next;
  void* readPort;
  tCRect bounds;
  int32_t depth;
  tCPoint tileSize;
  tCPoint tileOrigin;
  char target;
  char shown;
  int16_t channelType;
  void* context;
  const char* name;
  void* writePort;
  uint32_t alphaId;
  const uint16_t* unicodeName;
};
