#pragma once
#include <cstdint>

namespace platform {

// A drawing context over pixels that somebody else owns, such as an
// image's own buffer: whatever is drawn through it lands in those pixels at
// once, and it never frees or moves them. Its owner deletes it before the
// pixels go.
struct DeviceContext;

// A context over rows of width elements, row y at pixels + y x rowBytes.
// The element kinds it can draw on: 32 bits (blue, green, red, alpha in
// memory; colour under partial alpha counts as multiplied by it, as for a
// layered window, and opaque pixels read the same either way), 16 bits
// (red 5, green 6, blue 5) and 8 bits (one coverage value). Null for any
// other kind, rows that are not a whole number of 4-byte words, or when
// the context cannot be made.
DeviceContext* CreateMemoryDeviceContext(uint8_t* pixels, int width, int height,
                                         int bitsPerElement, int rowBytes);
// Finishes every drawing step into the pixels, then frees the context;
// null does nothing.
void DeleteDeviceContext(DeviceContext* context);

}  // namespace platform
