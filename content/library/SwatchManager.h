#pragma once
#include "ui/manager/UIBaseObject.h"

// The colour swatches kept for every painting.
// Stands in until its work comes: it is made and initialised with the
// interface and hears no message.
class CTN3SwatchManager : public CTN3UIBaseObject {
 public:
  int Init() { return 0; }
};
