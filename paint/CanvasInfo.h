#pragma once
#include <cstdint>

class CImage8;

// The canvas surface settings exchanged between the layer stack, canvas
// presets and the new-painting dialog.
struct CCanvasInfo {
  // Paper colour, ARGB.
  uint32_t colour = 0xFFFFFFFAu;
  // Paper opacity 0..255.
  int opacity = 255;
  float grainScale = 0.5f;
  float grainDepth = 0.5f;
  float shine = 0.3f;
  float reflect = 0.0f;
  // The paper grain, or null; not owned.
  CImage8* grainImage = nullptr;
};
