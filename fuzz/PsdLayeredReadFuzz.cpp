// Reads arbitrary bytes as a layered PSD file onto a painting. A file
// either passes whole and replaces the painting, or is refused with the
// painting untouched; a painting opened keeps within the format's bounds,
// and the stream never grows or moves past its data.
#include <cstddef>
#include <cstdint>

#include "document/PsdLayeredRead.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPaintingHost.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/textlayer/TextLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Records with text become text layers.
  static const bool textLayers = (RegisterTextLayerCreator(), true);
  (void)textLayers;
  tCFuzzInput input(data, size);
  const int64_t length = input.Stream().GetLength();
  tCFuzzPaintingHost host;
  CLayerBase* before = host.layers.GetLayer(0);
  if (PsdReadLayeredPainting(&input.Stream(), &host) != 0) {
    FUZZ_CHECK(host.layers.GetLayerCount() == 1 && host.layers.GetLayer(0) == before);
  } else {
    FUZZ_CHECK(host.size.x >= 50 && host.size.x <= 30000);
    FUZZ_CHECK(host.size.y >= 50 && host.size.y <= 30000);
    FUZZ_CHECK(host.layers.GetLayerCount() >= 1 && host.layers.GetLayerCount() <= 32768);
    const tCRect painting(0, 0, host.size.x, host.size.y);
    for (int i = 0; i < host.layers.GetLayerCount(); ++i) {
      auto* paint = dynamic_cast<CLayer*>(host.layers.GetLayer(i));
      FUZZ_CHECK(!paint || paint->GetPaintCellMap()->GetBounds() == painting);
    }
  }
  FUZZ_CHECK(input.Stream().GetLength() == length);
  FUZZ_CHECK(input.Stream().GetPosition() <= length);
  return 0;
}
