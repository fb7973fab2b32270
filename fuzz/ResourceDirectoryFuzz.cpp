// Reads arbitrary bytes as a resource file. Whatever the reader takes in
// must point inside the data and be found again by its id and name.
#include <cstddef>
#include <cstdint>

#include "framework/base/ResourceDirectory.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCResourceDirectory directory;
  directory.Read(&input.Stream());
  const int64_t length = input.Stream().GetLength();
  for (int i = 0; i < directory.GetCount(); ++i) {
    const tCResourceDirectory::tCEntry& entry = directory.GetEntry(i);
    FUZZ_CHECK(entry.offset >= 0 && entry.offset < length);
    // The first entry of an id or name wins, so an earlier one may answer.
    const int byId = directory.FindById(entry.id);
    const int byName = directory.FindByName(entry.name);
    FUZZ_CHECK(byId >= 0 && byId <= entry.offset);
    FUZZ_CHECK(byName >= 0 && byName <= entry.offset);
  }
  return 0;
}
