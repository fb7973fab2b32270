#pragma once

#include "framework/base/Geometry.h"

// The renderer's transform of the layer being moved, scaled or rotated; the
// paint-cell map hands it unchanged to its transform kernel.
struct SLayerXFormState {
  static constexpr int kNoLayer = -2;

  SLayerXFormState() { Reset(); }
  void Reset() {
    angle = 0.0f;
    xScale = 1.0f;
    yScale = 1.0f;
    xOffset = 0.0f;
    yOffset = 0.0f;
    xFlip = 0;
    yFlip = 0;
    mode = 0;
    layerIndex = kNoLayer;
    flags = 0;
  }
  tCPointF GetOffset() const { return {xOffset, yOffset}; }

  // In turns.
  float angle;
  float xScale;
  float yScale;
  // In cells.
  float xOffset;
  float yOffset;
  // 0 not mirrored.
  int xFlip;
  int yFlip;
  // 1 asks that the layers under the transform become paint layers before
  // it is applied (the answer to the transform prompt sets it); the eighth
  // word of the record that undo keeps with a transform.
  int mode;
  // -2 no layer under transform, -1 every layer, else a stack index.
  int layerIndex;
  // 0 while a selection limits the transform to the selected cells.
  int flags;
};
