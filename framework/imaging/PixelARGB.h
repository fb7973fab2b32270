#pragma once
#include <cstdint>

// One 32-bit pixel: alpha in bits 24 to 31, then red, green and blue, with
// straight (not premultiplied) colour. In memory the bytes are blue, green,
// red, alpha. Alpha 0 is fully transparent whatever the colour bits.
using PixelARGB = uint32_t;
