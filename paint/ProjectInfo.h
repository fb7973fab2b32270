#pragma once
#include "framework/base/WideString.h"

struct CCanvasInfo;

// The description of a painting that a new canvas is set up from.
struct CProjectInfo {
  int width = 800;
  int height = 600;
  float dotsPerInch = 72.0f;
  // The tracing image's file; empty for none.
  tCString tracingPath;
  // The first layer's surface; null for the default one. Not owned.
  const CCanvasInfo* canvasInfo = nullptr;
};
