/*
 * Zeroes the descriptor's numbers and pointers; bounds, tileSize and tileOrigin are left to their
 * types' default construction.
 */
#include "plugins/ChannelDesc.h"

ReadChannelDesc::ReadChannelDesc()
    : minVersion(0),
      maxVersion(0),
      next(nullptr),
      readPort(nullptr),
      depth(0),
      target(0),
      shown(0),
      channelType(0),
      context(nullptr),
      name(nullptr),
      writePort(nullptr),
      alphaId(0),
      unicodeName(nullptr) {}
