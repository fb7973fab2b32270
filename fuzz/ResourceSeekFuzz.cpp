// Scans arbitrary bytes as a resource file for a record by type and id or
// (option bit 0) by name, from the start or (option bit 1) from the middle,
// as every resource load does. A record found lies inside the data, with
// the id or name asked for.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/base/ResourceObject.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  const int64_t length = stream.GetLength();
  // The first record's type and id, so that the scans hit at least sometimes.
  int32_t type = 0;
  int32_t id = 0;
  if (size >= 5) std::memcpy(&type, data + 1, 4);
  if (size >= 13) std::memcpy(&id, data + 9, 4);
  if (input.Option(1)) stream.SetPosition(length / 2);
  tCResourceObject resource;
  const tCString name(u"a");
  const int result = input.Option(0) ? resource.SeekByName(type, name, &stream)
                                     : resource.SeekById(type, id, &stream);
  if (result == 0) {
    FUZZ_CHECK(stream.GetPosition() >= 0 && stream.GetPosition() <= length);
    FUZZ_CHECK(input.Option(0) ? resource.GetName() == name : resource.GetId() == id);
  }
  FUZZ_CHECK(stream.GetLength() == length);
  return 0;
}
