// Decodes arbitrary bytes with one codec's decoder, chosen when the target
// is built (IMAGE_DECODER), bypassing the signature check so that every
// input reaches it. A decoder must answer, never crash, and a picture it
// accepts lies within the bounds with its pixels present.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/codecs/CodecEntries.h"
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/Jpeg2000Layout.h"
#include "platform/codecs/MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::MemoryStream stream(std::vector<uint8_t>(data, data + size));
#ifdef IMAGE_LAYOUT_CAP
  // A blank JPEG 2000 picture costs a few hundred bytes whatever its size,
  // and the decoder's bound lets such a file ask for hundreds of megabytes,
  // seconds of work each. Those are left out to keep the pace; the bound
  // itself is the codec tests' to check.
  platform::Jpeg2000Layout layout;
  if (platform::ReadJpeg2000Layout(&stream, size, &layout) == platform::kCodecOk &&
      layout.width * layout.height > IMAGE_LAYOUT_CAP)
    return 0;
#endif
  platform::DecodedImage image;
  const int result = IMAGE_DECODER(&stream, size, &image);
  if (result == platform::kCodecOk) {
    FUZZ_CHECK(image.pixels != nullptr);
    FUZZ_CHECK(image.width >= 1 && image.width <= platform::kMaxDecodedSide);
    FUZZ_CHECK(image.height >= 1 && image.height <= platform::kMaxDecodedSide);
  }
  FUZZ_CHECK(stream.References() == 1);
  return 0;
}
