// Reads arbitrary bytes as the program's own layer clipboard format, as a
// paste does with what another program may have put there. Option bit 0
// lets text layers be made; bit 1 pastes into a small canvas, else a wide
// one. Whatever the bytes, the read must end with a result, and a layer
// only on success, no larger than the canvas.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/base/FileTypeList.h"
#include "fuzz/FuzzInput.h"
#include "paint/Layer.h"
#include "paint/layers/LayerClipboard.h"
#include "paint/textlayer/TextLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int codecs = BuildCodecTables();
  (void)codecs;
  tCFuzzInput input(data, size);
  if (input.Option(0)) RegisterTextLayerCreator();
  const tCPoint canvas = input.Option(1) ? tCPoint(64, 48) : tCPoint(4096, 256);
  tCMemFile& stream = input.Stream();
  CLayerBase* read = nullptr;
  const int result = ReadClipboardLayer(stream.GetData(), static_cast<size_t>(stream.GetLength()),
                                        canvas, &read);
  std::unique_ptr<CLayerBase> layer(read);
  FUZZ_CHECK((result == 0) == (layer != nullptr));
  if (auto* paint = dynamic_cast<CLayer*>(layer.get())) {
    FUZZ_CHECK(paint->GetWidth() <= canvas.x && paint->GetHeight() <= canvas.y);
    tCMemFile copy;
    FUZZ_CHECK(paint->Write(&copy, 0, 0, nullptr, nullptr) == 0);
  }
  return 0;
}
