#pragma once
#include "framework/base/WideString.h"

// What the script input form is opened with: the field description and
// the script's variables it names (a tCArray of variable pointers, which
// belong to the running script).
struct SScriptInputRequest {
  tCString description;
  void* values = nullptr;
};
