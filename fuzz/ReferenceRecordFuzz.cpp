// Reads arbitrary bytes as a reference window's record, at the stream's
// start or as a group's payload with a limit from the option byte. The
// reader must end, leave the stream inside its range and never take a
// placement the window cannot show.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "content/references/ReferenceWindow.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  const int64_t length = stream.GetLength();
  const int64_t limit = input.Option(0) ? length : length / 2;
  CTN2Reference window;
  window.ReadRecord(&stream, limit);
  FUZZ_CHECK(stream.GetPosition() <= length);
  FUZZ_CHECK(window.GetPendingZoom() >= 1.0f && std::isfinite(window.GetPendingZoom()));
  const tCPoint side = window.GetPendingSize();
  FUZZ_CHECK(side.x >= CTN2Reference::kSmallestSide && side.x <= CTN2Reference::kLargestSide);
  FUZZ_CHECK(side.y >= CTN2Reference::kSmallestSide && side.y <= CTN2Reference::kLargestSide);
  FUZZ_CHECK(std::isfinite(window.GetPendingCentre().x) && std::isfinite(window.GetPendingCentre().y));
  FUZZ_CHECK(std::isfinite(window.GetPendingPan().x) && std::isfinite(window.GetPendingPan().y));
  return 0;
}
