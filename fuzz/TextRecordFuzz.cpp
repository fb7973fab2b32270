// Loads a text from arbitrary bytes as a resource file, by the first
// record's id or (option bit 1) by the name "text"; option bit 0 reads the
// file's directory first. A load answers and never crashes.
#include <cstddef>
#include <cstdint>

#include "framework/text/Text.h"
#include "fuzz/FuzzRecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCFuzzRecordFile file(input, data, size);
  CText text;
  if (input.Option(1)) {
    text.LoadFromResourceName(u"text", &input.Stream(), file.Directory());
  } else {
    text.LoadFromResourceId(file.Id(), &input.Stream(), file.Directory());
  }
  return 0;
}
