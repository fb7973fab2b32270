// Reads arbitrary bytes as the content of a JPEG APP1 segment, as a photo's
// EXIF data is read for the way it is meant to be seen: the reader must
// answer with no EXIF data (0) or an orientation (1 to 8), never crash or
// read past the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/FuzzInput.h"
#include "platform/codecs/ExifOrientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the bytes given, so that the sanitizer sees a read past them.
  std::unique_ptr<uint8_t[]> segment(new uint8_t[size]);
  if (size > 0) std::memcpy(segment.get(), data, size);
  const int orientation = platform::ReadExifOrientation(segment.get(), size);
  FUZZ_CHECK(orientation >= 0 && orientation <= 8);
  return 0;
}
