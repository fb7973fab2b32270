#pragma once
#include <cstdint>

struct ReadChannelDesc;

// The layer descriptor the host hands a filter plug-in; each of the host's
// layer descriptors begins with one. A new descriptor is empty and pixel
// based; the host's layer set-up fills in versions, links, sheet id and names.
struct ReadLayerDesc {
  ReadLayerDesc();

  int32_t minVersion;
  int32_t maxVersion;
  ReadLayerDesc* next;
  ReadChannelDesc* compositeChannels;
  ReadChannelDesc* transparencyChannel;
  ReadChannelDesc* layerMask;
  int32_t sheetId;
  const char* name;
  char pixelBased;
  const uint16_t* unicodeName;
};
