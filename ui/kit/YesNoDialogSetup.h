#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

// What the yes/no dialog is opened with: the request its answer names,
// its two texts and the string ids of its three button labels (-1 keeps a
// button's own label).
struct CTN3YesNoDialogSetup {
  int32_t requestId = -1;
  tCString title;
  tCString message;
  int32_t buttonLabelIds[3] = {-1, -1, -1};
  int secondButton = 0;
};
