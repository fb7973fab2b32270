#pragma once
#include "ui/manager/UIBaseObject.h"

// The tool presets, one collection per tool.
// Stands in until its work comes: it is made and initialised with the
// interface and hears no message.
class CTN3PresetManager : public CTN3UIBaseObject {
 public:
  int Init() { return 0; }
};
