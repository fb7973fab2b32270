// Reads arbitrary bytes as a painting file (option bit 0: as a recording's
// painting state, which carries no document block). A file either passes
// whole and is applied, or is refused with the document untouched; what is
// applied must lie within the file's limits and, when not too large, write
// again.
#include <cstddef>
#include <cstdint>

#include "document/PaintingContents.h"
#include "document/PaintingReader.h"
#include "document/PaintingWriter.h"
#include "framework/base/FileTypeList.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPaintingHost.h"
#include "paint/Layer.h"
#include "paint/ToolSizeScale.h"
#include "paint/textlayer/TextLayer.h"
#include "paint/cells/PaintCellMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int codecs = BuildCodecTables();
  (void)codecs;
  static const bool textLayers = (RegisterTextLayerCreator(), true);
  (void)textLayers;
  tCFuzzInput input(data, size);
  tCFuzzPaintingHost host;
  CLayerBase* before = host.layers.GetLayer(0);
  const int result = input.Option(0) ? LoadPaintingFromStream(&host, &input.Stream(), 1.0f)
                                     : ReadPaintingData(&host, &input.Stream(), tCString(), tCString());
  FUZZ_CHECK(ToolSizeScale == 1.0f);
  if (result != 0) {
    FUZZ_CHECK(host.layers.GetLayerCount() == 1 && host.layers.GetLayer(0) == before);
    return 0;
  }
  FUZZ_CHECK(host.layers.GetLayerCount() <= 1000);
  FUZZ_CHECK(host.size.x >= 50 || input.Option(0));
  // Paint of another size than the painting's is fitted to it.
  for (int i = 0; i < host.layers.GetLayerCount(); ++i) {
    auto* paint = dynamic_cast<CLayer*>(host.layers.GetLayer(i));
    const tCRect painting(0, 0, host.size.x, host.size.y);
    FUZZ_CHECK(!paint || paint->GetPaintCellMap()->GetBounds() == painting);
  }
  // A few bytes may open a painting of some hundred million cells, whose
  // write would hold up the fuzzing of the reader for minutes: the write
  // again is checked on paintings below this size only.
  constexpr int64_t kMostCellsWrittenAgain = int64_t{1} << 24;
  if (int64_t{host.size.x} * host.size.y * host.layers.GetLayerCount() > kMostCellsWrittenAgain)
    return 0;
  tCMemFile copy;
  FUZZ_CHECK(WritePaintingStream(&host, &copy, 0xFFFF) == 0);
  return 0;
}
