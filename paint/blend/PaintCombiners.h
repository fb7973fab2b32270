#pragma once
#include "framework/imaging/PixelARGB.h"
#include "paint/light/PaintGammaTable.h"

// How a colour is laid onto a colour: writes the result at out and returns
// out. The normal combiners and the layer blend modes share this shape.
typedef PixelARGB* (*tColourCombiner)(PixelARGB* out, PixelARGB base, PixelARGB top,
                                       const SPaintGammaTable* table);

// How a depth combines with the depth below it; weight is the layer cell's
// effective alpha 0..255.
typedef int (*tDepthCombiner)(int baseDepth, int layerDepth, int weight);

// The pair through which the stroke commit, row blending and merging
// combine colours and depths. A new pair lays colour opaquely and keeps the
// larger depth.
struct SPaintCombiners {
  SPaintCombiners();

  tColourCombiner colourCombiner;
  tDepthCombiner depthCombiner;
};
