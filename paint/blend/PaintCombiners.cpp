/*
 * Defines the default pair here, so the header needs no combiner declarations.
 */
#include "paint/blend/PaintCombiners.h"

#include "paint/blend/DepthCombiners.h"
#include "paint/blend/NormalCombiners.h"

SPaintCombiners::SPaintCombiners() : colourCombiner(NormalOpaque), depthCombiner(DepthMax) {}
