// Loads arbitrary bytes as an image of any kind, the kind told by the
// content (each codec, PSD, a painting's preview), into a 32-bit or (option
// bit 0) an 8-bit image, as a dropped or opened file is read. The load must
// answer, never crash, and a picture it reports has pixels.
#include <cstddef>
#include <cstdint>

#include "framework/imaging/ImageImport.h"
#include "fuzz/FuzzImage.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  const int64_t length = input.Stream().GetLength();
  tCFuzzImage target(input);
  CImageBase* image = target.Get();
  const FileTypeId kind = DetectImageType(&input.Stream());
  FUZZ_CHECK(input.Stream().GetPosition() == 0);
  ImageResolution resolution;
  const int result = LoadImageFromStream(&input.Stream(), image, &resolution);
  // A painting without a preview is read as a painting with no picture.
  if (result == 0 && kind != kFileTypePainting) FUZZ_CHECK(image->HasPixels());
  if (result == 0) FUZZ_CHECK(kind != kFileTypeNone);
  FUZZ_CHECK(input.Stream().GetLength() == length);
  return 0;
}
