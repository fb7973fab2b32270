// Reads arbitrary bytes as a filter module file: the ELF section table, the
// description section and the properties of every description found. Every
// part read lies inside the file.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "plugins/ModuleSections.h"
#include "plugins/PSFilter.h"
#include "plugins/PiPLResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  for (const SModuleResource& resource : ReadModuleResources(file)) {
    FUZZ_CHECK(resource.bytes.data() >= data &&
               resource.bytes.data() + resource.bytes.size() <= data + size);
    CPSFilter filter;
    filter.CheckPiPL(resource.bytes);
    for (const uint32_t key : {pipl::kCategory, pipl::kName, pipl::kEntryPoint})
      FUZZ_CHECK(CPSFilter::ReadPiPLString(resource.bytes, key).GetLength() <=
                 static_cast<int>(resource.bytes.size()));
  }
  // The same bytes as one description on their own.
  CPSFilter filter;
  filter.CheckPiPL(file);
  return 0;
}
