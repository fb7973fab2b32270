// Reads arbitrary bytes as the clipboard's bitmap into a 32-bit or (option
// bit 0) an 8-bit image. The reader must answer, never crash, and a bitmap
// it accepts has filled the image.
#include <cstddef>
#include <cstdint>

#include "framework/app/ClipboardBitmap.h"
#include "fuzz/FuzzImage.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tCFuzzInput input(data, size);
  tCFuzzImage target(input);
  CImageBase* image = target.Get();
  if (ReadClipboardBitmap(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0, image) == 0)
    FUZZ_CHECK(image->HasPixels());
  return 0;
}
