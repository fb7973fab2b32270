#pragma once
#include "framework/base/Array.h"

class CLayerBase;

// The entries of a layer stack, index 0 the bottom: what row blending and
// merging walk. The stack owns the entries.
using CLayerArray = tCArray<CLayerBase*>;
