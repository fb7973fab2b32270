// Reads arbitrary bytes as the members of a stencil record, as a painting
// file or an undo level would hand them over. Whatever the bytes, the read
// must end with a result and leave the stencil's values in the ranges its
// coverage and frame arithmetic rely on; a record that reads cleanly must
// write again and read back to the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "content/stencils/FrisketWidget.h"
#include "framework/base/FileTypeList.h"
#include "fuzz/FuzzInput.h"

namespace {

void CheckRanges(const CFrisketWidget& s) {
  FUZZ_CHECK(std::isfinite(s.scale) && s.scale >= s.GetLeastScale() && s.scale <= 100.0f);
  FUZZ_CHECK(s.aspect >= 0.1f && s.aspect <= 10.0f);
  FUZZ_CHECK(s.rotation >= 0.0f && s.rotation < 1.0f);
  FUZZ_CHECK(s.rulerLength >= 10.0f && s.rulerLength <= 10000.0f);
  FUZZ_CHECK(s.rulerUnitA >= 0 && s.rulerUnitA <= 3 && s.rulerUnitB >= 0 && s.rulerUnitB <= 3);
  FUZZ_CHECK(s.mode >= 0 && s.mode <= 2);
  FUZZ_CHECK(s.shape >= -1 && s.shape <= 2);
  FUZZ_CHECK(std::isfinite(s.position.x) && std::isfinite(s.position.y));
  FUZZ_CHECK(std::isfinite(s.pinOffset.x) && std::isfinite(s.pinOffset.y));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int codecs = BuildCodecTables();
  (void)codecs;
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  CFrisketWidget stencil;
  const int result = stencil.Read(&stream, stream.GetLength());
  CheckRanges(stencil);
  if (result == 0) {
    tCMemFile copy;
    FUZZ_CHECK(stencil.Write(&copy, 1) == 0);
    FUZZ_CHECK(copy.SetPosition(12) == 0);
    CFrisketWidget again;
    FUZZ_CHECK(again.Read(&copy, copy.GetLength() - 12) == 0);
    FUZZ_CHECK(again.scale == stencil.scale && again.rotation == stencil.rotation &&
               again.shape == stencil.shape && again.GetLevelCount() == stencil.GetLevelCount());
  }
  return 0;
}
