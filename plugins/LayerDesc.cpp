/*
 * Starts a layer descriptor with null links and names, zero versions and the pixel-based flag set.
 */
#include "plugins/LayerDesc.h"

ReadLayerDesc::ReadLayerDesc()
    : minVersion(0),
      maxVersion(0),
      next(nullptr),
      compositeChannels(nullptr),
      transparencyChannel(nullptr),
      layerMask(nullptr),
      sheetId(0),
      name(nullptr),
      pixelBased(1),
      unicodeName(nullptr) {}
