#pragma once
#include "ui/manager/UIBaseObject.h"

// The canvas presets and paper grains.
// Stands in until its work comes: it is made and initialised with the
// interface and hears no message.
class CTN3CanvasPresetManager : public CTN3UIBaseObject {
 public:
  int Init() { return 0; }
};
