// Reads a light record from arbitrary bytes. A read answers and never
// crashes or loops; what it accepted writes out as a record it reads again.
#include <cstddef>
#include <cstdint>

#include "framework/base/MemFile.h"
#include "framework/widgets/Light.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  CLight light;
  if (light.Read(&input.Stream()) != 0) return 0;
  tCMemFile again;
  FUZZ_CHECK(light.Write(&again) == 0);
  again.SeekToStart();
  CLight copy;
  FUZZ_CHECK(copy.Read(&again) == 0);
  FUZZ_CHECK(copy.GetColour() == light.GetColour());
  ResetLighting();
  return 0;
}
