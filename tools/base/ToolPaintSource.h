#pragma once
#include "framework/imaging/PixelARGB.h"

// Where the tools find the application's current colour and metallic value,
// which the backbone holds and registers here. The automatic painter writes
// both for each of its strokes and puts them back when its run ends,
// without announcing them to the interface.
class CToolPaintSource {
 public:
  virtual PixelARGB GetCurrentColour() = 0;
  // 0..1.
  virtual float GetCurrentMetallic() = 0;
  virtual void SetCurrentColour(PixelARGB colour) = 0;
  virtual void SetCurrentMetallic(float metallic) = 0;

 protected:
  ~CToolPaintSource() = default;
};

// Null unregisters; while nothing is registered the tools paint the start
// colour 0xFF6060FF with no metal.
void SetToolPaintSource(CToolPaintSource* source);
CToolPaintSource* GetToolPaintSource();
