#pragma once
#include <string>
#include <vector>

#include "framework/base/Geometry.h"

// The graduations and numbers of one long edge of a ruler, in image
// pixels: where each tick runs and where each number is centred, so that
// drawing them is a matter of lines and labels.
struct SRulerTick {
  tCPointF base;
  tCPointF end;
};

struct SRulerLabel {
  std::string text;
  tCPointF centre;
};

struct SRulerEdge {
  tCPointF start;      // the corner the scale is measured from
  tCPointF along;      // unit vector along the edge
  tCPointF into;       // unit vector into the ruler
};

struct SRulerScaleInput {
  int unit = 0;              // 0 pixels, 1 inches, 2 millimetres, 3 centimetres; others as 0
  float zoom = 1.0f;
  float sizeFactor = 1.0f;   // stencil scale times zoom
  float markedLength = 10.0f;  // pixels
  float thickness = 65.0f;     // pixels
  float dotsPerInch = 75.0f;
  int width = 0;               // of the image
  int height = 0;
  float halfDigitHeight = 0.0f;
};

struct SRulerScale {
  float step = 0.0f;         // in the unit, between numbered ticks
  float halfSpacing = 0.0f;  // pixels between neighbouring ticks
  std::vector<SRulerTick> ticks;
  std::vector<SRulerLabel> labels;
};

// The step chosen so that numbered ticks stand at least 20 pixels apart.
float RulerStep(float leastStep);
// The tick lengths of a ruler of that thickness.
float RulerLongTick(float thickness);
float RulerShortTick(float thickness);
SRulerScale LayOutRulerScale(const SRulerScaleInput& input, const SRulerEdge& edge);
