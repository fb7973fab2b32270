// Reads arbitrary bytes as the canvas surface record of a painting file.
// Whatever the bytes, the read ends with a result, leaves the stream inside
// its data and the surface values finite and in range; a record that reads
// cleanly writes again and reads back to the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "framework/base/FileTypeList.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "fuzz/FuzzInput.h"
#include "paint/layers/LayerManager.h"

namespace {

void CheckValues(const CLayerManager& surface) {
  FUZZ_CHECK(surface.GetOpacity() >= 0.0f && surface.GetOpacity() <= 1.0f);
  FUZZ_CHECK(std::isfinite(surface.GetShine()) && std::isfinite(surface.GetReflect()));
  FUZZ_CHECK(std::isfinite(surface.GetDepth()) && std::isfinite(surface.GetScale()));
}

bool SameSurface(const CLayerManager& a, const CLayerManager& b) {
  return a.GetPaperColour() == b.GetPaperColour() && a.GetShine() == b.GetShine() &&
         a.GetReflect() == b.GetReflect() && a.GetOpacity() == b.GetOpacity() &&
         a.GetDepth() == b.GetDepth() && a.GetScale() == b.GetScale() &&
         a.GetSurfaceFlag() == b.GetSurfaceFlag() && !a.GetGrainImage() == !b.GetGrainImage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int codecs = BuildCodecTables();
  (void)codecs;
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  CLayerManager surface;
  const int result = surface.ReadSurfaceRecord(&stream);
  FUZZ_CHECK(stream.GetPosition() >= 0 && stream.GetPosition() <= stream.GetLength());
  CheckValues(surface);
  if (result != 0) return 0;
  tCMemFile copy;
  FUZZ_CHECK(surface.WriteSurfaceRecord(&copy, input.Option(0)) == 0);
  copy.SetPosition(0);
  CLayerManager again;
  FUZZ_CHECK(again.ReadSurfaceRecord(&copy) == 0);
  if (input.Option(0)) FUZZ_CHECK(SameSurface(surface, again));
  return 0;
}
