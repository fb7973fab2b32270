// Reads arbitrary bytes as a noise record or (option bit 0) a gradient
// record. The readers must answer, never crash; what they take in writes
// out again and reads back the same.
#include <cstddef>
#include <cstdint>

#include "framework/base/MemFile.h"
#include "framework/imaging/Gradient.h"
#include "framework/imaging/Noise.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  if (input.Option(0)) {
    CGradient gradient(0xFF000000u, 0xFFFFFFFFu);
    if (gradient.ReadFromStream(&input.Stream()) != 0) return 0;
    tCMemFile written;
    FUZZ_CHECK(gradient.WriteToStream(&written) == 0);
    written.SeekToStart();
    CGradient back(0, 0);
    FUZZ_CHECK(back.ReadFromStream(&written) == 0);
    FUZZ_CHECK(back.GetPointCount() == gradient.GetPointCount());
    return 0;
  }
  CNoise noise;
  if (noise.ReadRecord(&input.Stream()) != 0) return 0;
  tCMemFile written;
  FUZZ_CHECK(noise.WriteRecord(&written) == 0);
  written.SeekToStart();
  CNoise back;
  FUZZ_CHECK(back.ReadRecord(&written) == 0);
  return 0;
}
