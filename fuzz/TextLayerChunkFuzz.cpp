// Reads arbitrary bytes as a text layer's record, as a painting file, an
// undo layer chunk or a paste would hand it over: the RTF text chunk, the
// box's placement and rotation among the paint layer's chunks. Whatever the
// bytes, the read ends with a result, the box stays finite, the text keeps
// within its limit, and a record that reads cleanly writes again in both
// forms.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "framework/base/Progress.h"
#include "fuzz/FuzzInput.h"
#include "paint/textlayer/TextLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  tCProgress progress(100, tCString(), 0);
  CTextLayer layer;
  layer.Resize(64 + input.Option(0) * 64, 48);
  const int result = layer.ReadRecord(&stream, stream.GetLength(), &progress);
  const tCPointF placement = layer.GetTextPlacement();
  FUZZ_CHECK(std::isfinite(placement.x) && std::isfinite(placement.y));
  FUZZ_CHECK(std::isfinite(layer.GetTextRotation()));
  FUZZ_CHECK(layer.GetWidget().GetRichText().text.GetLength() <= kMaxTextCharacters);
  if (result == 0) {
    tCMemFile full;
    FUZZ_CHECK(layer.Write(&full, 1, 0, nullptr, &progress) == 0);
    tCMemFile fixed;
    FUZZ_CHECK(layer.WriteRecord(&fixed) == 0);
    FUZZ_CHECK(layer.RenderIntoPaint({-8, -8, 200, 100}, 0, 0) == 0 ||
               layer.GetWidget().GetLineCount() == 0);
  }
  return 0;
}
