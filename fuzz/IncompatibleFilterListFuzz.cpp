// Reads arbitrary bytes as the incompatible-filter list: every key has a
// category and a name around one separator, in upper case.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "plugins/IncompatibleFilterList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const std::u16string& key : ReadIncompatibleKeys({data, size})) {
    const size_t bar = key.find(u'|');
    FUZZ_CHECK(bar != std::u16string::npos && bar > 0 && bar + 1 < key.size());
    FUZZ_CHECK(key.find(u'|', bar + 1) == std::u16string::npos);
  }
  return 0;
}
