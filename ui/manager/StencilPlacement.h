#pragma once
#include "framework/base/Geometry.h"

class tCStream;

// A stencil picture and where it goes: the record the stencil stream
// command takes in place of a bare stream when the stencil is to be
// placed, as when it is dragged out of the stencil pane and dropped.
struct StencilPlacement {
  tCStream* stream = nullptr;
  // A point of the canvas view; -1 where new stencils go, -2 under the
  // pointer.
  tCPoint place{-1, -1};
};
