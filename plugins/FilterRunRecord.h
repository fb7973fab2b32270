#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class CImageBase;

// What the filter host and the layer stack exchange around one filter run:
// the host asks the stack to prepare a layer (0xFF0010C1) and hands the
// result back (0xFF0010C3) in this record.
struct SFilterRunRecord {
  int64_t layerIndex = -1;
  int32_t filterId = -1;
  // 1: the destination is filled from the layer before the run.
  int32_t fillPlanes = 1;
  // The filter case's input handling before the run, its output handling
  // after it.
  int32_t handling = 0;
  // 1 when the result carries no transparency of its own.
  int32_t opaqueOutput = 0;
  // 1: the result is confined to the selection.
  int32_t maskResult = 1;
  int32_t planar = 0;
  // Set by the stack; the filter runs only when both are positive.
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t bitsPerChannel = 0;
  // An empty area is the whole image.
  tCRect area;
  int32_t selection = 0;
  float resolution = 72.0f;
  uint32_t foregroundColour = 0;
  uint32_t backgroundColour = 0;
  CImageBase* sourceImage = nullptr;
  CImageBase* destinationImage = nullptr;
};
