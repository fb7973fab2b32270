#pragma once
#include "platform/codecs/PixelBuffer.h"

namespace platform {

// Turns a decoded picture from the way it was stored to the way it is meant
// to be seen, for an EXIF orientation (ExifOrientation.h): 2 mirrors it,
// 3 turns it half round, 4 flips it, 5 and 7 mirror it across a diagonal,
// 6 turns it a quarter clockwise and 8 a quarter anticlockwise; 5 to 8
// swap its sides and resolutions. Any other value leaves it as it is.
// kCodecOutOfMemory, the picture left as decoded, when no room can be had.
int TurnToOrientation(DecodedImage* image, int orientation);

}  // namespace platform
