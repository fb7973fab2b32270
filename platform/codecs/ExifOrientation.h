#pragma once
#include <cstddef>
#include <cstdint>

// The way a photo is meant to be seen, as its EXIF data tells it: the
// orientation tag's value, 1 (as stored) to 8. Cameras and phones store a
// picture as the sensor took it and say here how it was held.

namespace platform {

// The orientation in the content of a JPEG APP1 segment (after its length
// field): 0 when the segment holds no EXIF data (it may be another
// kind's, such as XMP), 1 for EXIF data without the tag or with a value
// out of range or unreadable. Every offset is checked against the bytes
// present.
int ReadExifOrientation(const uint8_t* segment, size_t size);

}  // namespace platform
