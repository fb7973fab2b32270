#pragma once
#include <cstdint>

namespace platform::gtk {

// The window images are straight-alpha 0xAARRGGBB words; cairo wants the
// same word layout with the colour multiplied by alpha. A window without
// per-pixel alpha ignores the image's alpha, as a plain window shows only
// the colour of what is copied into it, so those pixels become opaque.
void ConvertRowForCairo(const uint32_t* source, uint32_t* target, int width, bool perPixelAlpha);

}  // namespace platform::gtk
