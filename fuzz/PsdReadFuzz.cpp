// Reads arbitrary bytes as a flat PSD file into an 8-bit (option bit 0) or
// a 32-bit image. The reader must answer, never crash; a picture it accepts
// has the file's sides within the format's bounds, and the stream never
// grows or moves past its data.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "document/PsdIO.h"
#include "fuzz/FuzzImage.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  const int64_t length = input.Stream().GetLength();
  tCFuzzImage target(input);
  CImageBase* image = target.Get();
  tCPsdIO codec;
  std::optional<PsdResolutionInfo> resolution;
  if (codec.ReadWithResolution(&input.Stream(), image, &resolution) == 0 && image->HasPixels()) {
    FUZZ_CHECK(image->GetWidth() >= 1 && image->GetWidth() <= 30000);
    FUZZ_CHECK(image->GetHeight() >= 1 && image->GetHeight() <= 30000);
  }
  FUZZ_CHECK(input.Stream().GetLength() == length);
  FUZZ_CHECK(input.Stream().GetPosition() <= length);
  return 0;
}
