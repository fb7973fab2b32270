// Reads arbitrary bytes as a layer adjustment's undo body head and record
// (message, size, record bytes) and as a replayed event's text. A size
// that is not the record's own is refused; an accepted record's values lie
// in their ranges and transform any colour without fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzInput.h"
#include "paint/undo/LayerAdjustmentSize.h"
#include "ui/dialogs/ColourAdjustment.h"
#include "ui/dialogs/ReplayText.h"

namespace {

bool InUnitRange(float value) { return std::isfinite(value) && value >= -1.0f && value <= 1.0f; }

void CheckRecord(const uint8_t* data, size_t size) {
  if (size < 8) return;
  uint32_t message = 0;
  int32_t recordSize = 0;
  std::memcpy(&message, data, 4);
  std::memcpy(&recordSize, data + 4, 4);
  const size_t left = size - 8;
  if (recordSize < 0 || static_cast<size_t>(recordSize) > left) return;
  const int sized = CheckLayerAdjustmentSize(message, recordSize);
  if (message == kMessageApplyColourAdjustment)
    FUZZ_CHECK((sized == 0) == (recordSize == kColourAdjustmentSize));
  SColourAdjustment adjustment;
  if (ReadColourAdjustment(data + 8, recordSize, adjustment) != 0) {
    FUZZ_CHECK(recordSize != kColourAdjustmentSize);
    return;
  }
  FUZZ_CHECK(InUnitRange(adjustment.contrast) && InUnitRange(adjustment.brightness));
  FUZZ_CHECK(InUnitRange(adjustment.saturation) && InUnitRange(adjustment.hueShift));
  for (uint32_t colour : {0u, 0xFFFFFFFFu, 0x80808080u, 0xFF123456u, 0x01FF0000u})
    FUZZ_CHECK((TransformColour(adjustment, 0.3f, colour) >> 24) == (colour >> 24));
}

void CheckText(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
  SColourAdjustment adjustment;
  ReadReplayReal(text, u"Contrast:", adjustment.contrast);
  ReadReplayReal(text, u"Hue Shift:", adjustment.hueShift);
  ReadReplayFlag(text, u"Flatten:", adjustment.flatten);
  ClampColourAdjustment(adjustment);
  FUZZ_CHECK(InUnitRange(adjustment.contrast) && InUnitRange(adjustment.hueShift));
  FUZZ_CHECK(adjustment.flatten == 0 || adjustment.flatten == 1);
  TransformColour(adjustment, 0.0f, 0xFF336699u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRecord(data, size);
  CheckText(data, size);
  return 0;
}
