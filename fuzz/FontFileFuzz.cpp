// Loads arbitrary bytes as the interface font file. A load answers, never
// crashes, and a font that loaded has a face that takes a size.
#include <cstddef>
#include <cstdint>

#include "framework/text/Font.h"
#include "framework/text/FontLibrary.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int library = InitFontLibrary();
  FUZZ_CHECK(library == 0);
  tCFuzzInput input(data, size);
  tCFont font;
  if (font.LoadFromFontFile(&input.Stream()) == 0) {
    FUZZ_CHECK(font.GetFace() != nullptr);
    font.SetPixelSize(12, 1.0f);
  } else {
    FUZZ_CHECK(font.GetFace() == nullptr);
  }
  return 0;
}
