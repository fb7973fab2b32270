#pragma once

#include "framework/base/Geometry.h"

// The renderer's pending transform of the layer being moved, scaled or
// rotated; the paint-cell map hands it unchanged to its transform kernel.
// The first eight fields travel as one record (undo keeps them with a
// transform).
struct SLayerXFormState {
  static constexpr int kNoLayer = -2;

  SLayerXFormState() { Reset(); }
  void Reset() {
    angle = 0.0f;
    scaleX = 1.0f;
    scaleY = 1.0f;
    offsetX = 0.0f;
    offsetY = 0.0f;
    flipX = 0;
    flipY = 0;
    mode = 0;
    targetLayer = kNoLayer;
    relative = 0;
  }
  tCPointF GetOffset() const { return {offsetX, offsetY}; }

  // In turns.
  float angle;
  float scaleX;
  float scaleY;
  // In cells.
  float offsetX;
  float offsetY;
  // 0 not mirrored.
  int flipX;
  int flipY;
  // 1 asks that the layers under the transform become paint layers before
  // it is applied (the answer to the transform prompt sets it).
  int mode;
  // -2 no layer under transform, -1 every layer, else a stack index.
  int targetLayer;
  // Non-zero: the target layer's own centre is the pivot, and a selection
  // does not limit the transform.
  int relative;
};
