// Reads arbitrary bytes as a tool preset file, as a preset found in a
// content folder or a package is read: header only (lists and checks) when
// the first byte is odd, else whole. Whatever the bytes, the read must end
// with one of its results, allocate nothing the bytes do not hold, keep
// only settings that lay in the bytes and none from a header-only read.
#include <cstddef>
#include <cstdint>

#include "content/presets/ToolPreset.h"
#include "framework/base/MemFile.h"
#include "fuzz/FuzzAllocationCap.h"
#include "fuzz/FuzzInput.h"
#include "ui/manager/UIManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CTN3UIManager* ui = [] {
    auto* manager = new CTN3UIManager();
    SetUIManager(manager);
    return manager;
  }();
  (void)ui;
  if (size == 0) return 0;
  tCFuzzAllocationCap cap;
  const int headerOnly = data[0] & 1;
  tCFuzzInput input(data + 1, size - 1);
  tCMemFile& stream = input.Stream();
  CTN3ToolPreset preset;
  const int result = preset.ReadStream(&stream, headerOnly);
  FUZZ_CHECK(result == 0 || result == 6 || result == 16 || result == 24);
  FUZZ_CHECK(stream.GetPosition() >= 0 && stream.GetPosition() <= stream.GetLength());
  if (tCMemFile* settings = preset.GetSettingsData())
    FUZZ_CHECK(settings->GetDataSize() <= static_cast<int64_t>(size));
  if (result != 0 || headerOnly) {
    FUZZ_CHECK(!headerOnly || preset.GetSettingsData() == nullptr);
    return 0;
  }
  FUZZ_CHECK(preset.IsSettingsLoaded() == 1);
  return 0;
}
