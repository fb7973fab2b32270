#pragma once
#include <cstdint>

#include "framework/base/Result.h"

// The framework result of a filter's error code, reported to the user with
// the filter's own text (ANSI, may be null) when it is not success.
tCResult FilterErrorToResult(int16_t code, const char* text);

// Thrown by a run after an exception escaped the module, once the module
// is closed: the host's own, so that nothing of the module is touched when
// it is caught.
struct SFilterModuleThrew {};
