// Reads arbitrary bytes as a painting file's preview into a 32-bit or (option
// bit 0) an 8-bit image, with the codecs and the PSD hand-off that linking
// the document library brings, so that previews reach every decoder. The
// reader must answer, never crash, and never read a painting through its own
// preview.
#include <cstddef>
#include <cstdint>

#include "framework/imaging/PaintingPreview.h"
#include "fuzz/FuzzImage.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  const int64_t length = input.Stream().GetLength();
  tCFuzzImage target(input);
  CImageBase* image = target.Get();
  tCTNPtgIO reader;
  reader.Read(&input.Stream(), image);
  FUZZ_CHECK(input.Stream().GetLength() == length);
  input.Stream().SeekToStart();
  IsPaintingFile(&input.Stream());
  FUZZ_CHECK(input.Stream().GetPosition() == 0);
  return 0;
}
