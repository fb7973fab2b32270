#pragma once
#include "ui/manager/UIBaseObject.h"

// The colour pickers made from the user's images.
// Stands in until its work comes: it is made and initialised with the
// interface and hears no message.
class CTN3CustomPickerManager : public CTN3UIBaseObject {
 public:
  int Init() { return 0; }
};
