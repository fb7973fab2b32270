#pragma once
#include <cairo.h>

#include "platform/DeviceContext.h"

namespace platform {

// The cairo drawing state of a context, for the backends that copy or
// print through it. Pixels changed by others since the last call are taken
// as they now are.
cairo_t* CairoOf(DeviceContext* context);

}  // namespace platform
