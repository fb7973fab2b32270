// Reads arbitrary bytes as a layer record into a paint layer or a group
// entry, as a painting file, an undo body or a paste would. Whatever the
// bytes, the read must end with a result and leave a layer whose values lie
// in their ranges; a record that reads cleanly must write again.
#include <cstddef>
#include <cstdint>

#include "framework/base/FileTypeList.h"
#include "framework/base/Progress.h"
#include "fuzz/FuzzInput.h"
#include "paint/Layer.h"
#include "paint/LayerReadContext.h"

namespace {

void CheckRanges(const CLayerBase& layer) {
  FUZZ_CHECK(layer.GetBlendMode() >= 0 && layer.GetBlendMode() <= 27);
  FUZZ_CHECK(layer.GetBumpBlendMode() >= 0 && layer.GetBumpBlendMode() <= 2);
  FUZZ_CHECK(layer.GetOpacity() >= 0.0f && layer.GetOpacity() <= 1.0f);
  FUZZ_CHECK(layer.GetName().GetLength() <= 250);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int codecs = BuildCodecTables();
  (void)codecs;
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  SetLayerReadContext({input.Option(1) ? 0 : -1, SLayerReadContext::kCurrentFormat});
  tCProgress progress(100, tCString(), 0);
  CLayer paint;
  CLayerBase group;
  group.SetKind(CLayerBase::kKindGroupOpen);
  CLayerBase& layer = input.Option(0) ? static_cast<CLayerBase&>(group) : paint;
  const int result = layer.ReadRecord(&stream, stream.GetLength(), &progress);
  CheckRanges(layer);
  if (result == 0) {
    tCMemFile copy;
    FUZZ_CHECK(layer.Write(&copy, 1, 0, nullptr, &progress) == 0);
  }
  return 0;
}
