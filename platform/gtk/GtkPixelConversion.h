#pragma once
#include <cstdint>

namespace platform::gtk {

// The window images are straight-alpha 0xAARRGGBB words; cairo wants the
// same word layout with the colour multiplied by alpha. A window without
// per-pixel alpha ignores the image's alpha, as a plain window shows only
// the colour of what is copied into it, so those pixels become opaque.
void ConvertRowForCairo(const uint32_t* source, uint32_t* target, int width, bool perPixelAlpha);

// A window's opacity (0 to 255) is not left to the display, which shows it
// only under a compositor: it is multiplied into every channel of the
// premultiplied pixels, which stay premultiplied.
void ApplyOpacityToRow(const uint32_t* source, uint32_t* target, int width, uint32_t opacity);

}  // namespace platform::gtk
