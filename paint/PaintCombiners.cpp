/*
 * Defaults a fresh pair to NormalOpaque for colour and DepthMax for depth.
 */
#include "paint/PaintCombiners.h"

#include "paint/DepthCombiners.h"
#include "paint/NormalCombiners.h"

SPaintCombiners::SPaintCombiners() : colourCombiner(NormalOpaque), depthCombiner(DepthMax) {}
