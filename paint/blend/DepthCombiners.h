#pragma once
#include "paint/blend/PaintCombiners.h"

// How the depth of a layer's cell combines with the depth below it, chosen
// by the layer's bump blend mode: 0 (and any other value) DepthMax,
// 1 DepthLerp, 2 DepthAdd.

// The larger depth; the weight is ignored.
int DepthMax(int baseDepth, int layerDepth, int weight);
// The base depth moved toward the layer depth by the weight (255 gives the
// layer depth exactly, 0 the base depth).
int DepthLerp(int baseDepth, int layerDepth, int weight);
// The sum, limited to 65535 so that deep paint never wraps round to
// shallow paint in the 16-bit cell; the weight is ignored.
int DepthAdd(int baseDepth, int layerDepth, int weight);

// Sets the pair's depth combiner for a bump blend mode; nothing else.
void SelectDepthCombiner(SPaintCombiners* combiners, int bumpBlendMode);
