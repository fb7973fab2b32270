// Reads arbitrary bytes as a size preset file, as the size dialogs read
// every file of the preset folders. Whatever the bytes, the values read lie
// within the size dialogs' limits (or keep their defaults), and what was
// read writes and reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "content/library/SizePreset.h"
#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzShippedStrings.h"

namespace {

struct SContext {
  SContext() {
    LoadShippedStrings(resources.GetStringTable());
    SetAppResources(&resources);
  }
  tCAppResources resources;
};

bool SideOrUnset(float side) {
  return side == -1.0f || (side >= CTN3SizePreset::kMinSide && side <= CTN3SizePreset::kMaxSide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SContext context;
  tCFuzzInput input(data, size);
  if (input.Option(0)) {
    IsSizePresetStream(&input.Stream());
    input.Stream().SeekToStart();
  }
  CTN3SizePreset read;
  read.LoadFromStream(&input.Stream());
  FUZZ_CHECK(SideOrUnset(read.width) && SideOrUnset(read.height));
  FUZZ_CHECK(read.resolution == -1.0f || (read.resolution >= CTN3SizePreset::kMinResolution &&
                                          read.resolution <= CTN3SizePreset::kMaxResolution));
  FUZZ_CHECK(read.units >= -1 && read.units <= CTN3SizePreset::kMaxUnits);

  tCMemFile written;
  FUZZ_CHECK(read.WriteToStream(&written) == 0);
  FUZZ_CHECK(written.SeekToStart() == 0);
  FUZZ_CHECK(IsSizePresetStream(&written) == 1);
  CTN3SizePreset again;
  FUZZ_CHECK(again.LoadFromStream(&written) == 0);
  FUZZ_CHECK(again.width == read.width && again.height == read.height &&
             again.resolution == read.resolution && again.units == read.units &&
             again.paneMode == read.paneMode);
  return 0;
}
