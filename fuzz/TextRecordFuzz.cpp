// Loads a text from arbitrary bytes as a resource file, by the first
// record's id or (option bit 1) by the name "text"; option bit 0 reads the
// file's directory first. A load answers and never crashes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/base/ResourceDirectory.h"
#include "framework/text/Text.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  tCResourceDirectory directory;
  tCResourceDirectory* entries = input.Option(0) && directory.Read(&stream) == 0 ? &directory : nullptr;
  stream.SeekToStart();
  int32_t id = 0;
  if (size >= 17) std::memcpy(&id, data + 13, 4);
  CText text;
  if (input.Option(1)) {
    text.LoadFromResourceName(u"text", &stream, entries);
  } else {
    text.LoadFromResourceId(id, &stream, entries);
  }
  return 0;
}
