#pragma once
#include <cstdint>

#include "platform/Window.h"

namespace platform {

// The rectangle clipped to (0, 0, width, height); empty when nothing is left.
WindowRect ClipToSize(const WindowRect& rect, int width, int height);

// Moves the pixels of the source rectangle by (dx, dy) inside a buffer of
// 32-bit pixels (stride in pixels), as a window copies within itself: the
// source and the destination are both clipped to the buffer, and an overlap
// of the two is copied as if through a second buffer.
void ScrollPixels(uint32_t* pixels, int width, int height, int stride, const WindowRect& source,
                  int dx, int dy);

}  // namespace platform
