#pragma once
#include "ui/manager/UIBaseObject.h"

// The floating reference images over the painting.
// Stands in until its work comes: it is made and initialised with the
// interface and hears no message.
class CTN3ReferenceManager : public CTN3UIBaseObject {
 public:
  int Init() { return 0; }
};
