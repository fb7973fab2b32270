// Reads arbitrary bytes as a brush file, as a damaged or hostile one would
// arrive: option bit 0 set decodes the bytes as the PackBits rows of a
// small tip instead. The stream never grows, every tip read is within the
// size limit, and the results are only the reader's own.
#include <cstddef>
#include <cstdint>

#include "framework/imaging/Image.h"
#include "fuzz/FuzzInput.h"
#include "plugins/brushes/AbrBrushes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  const int64_t length = stream.GetLength();
  if (input.Option(0)) {
    CImage8 image(17, 9);
    const int result = DecodeAbrPackBits(&stream, &image);
    FUZZ_CHECK(result == 0 || result == 16);
  } else {
    tCArray<SAbrBrushTip> tips;
    const int result = ReadAbrBrushes(&stream, &tips);
    FUZZ_CHECK(result == 0 || result == 5 || result == 16 || result == 17);
    for (int i = 0; i < tips.GetCount(); ++i) {
      const CImage8* image = tips[i].image;
      if (!image) continue;
      FUZZ_CHECK(image->GetWidth() >= 1 && image->GetWidth() <= kAbrLargestSide + 2);
      FUZZ_CHECK(image->GetHeight() >= 1 && image->GetHeight() <= kAbrLargestSide + 2);
    }
  }
  FUZZ_CHECK(stream.GetLength() == length);
  return 0;
}
