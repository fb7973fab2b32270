// Reads arbitrary bytes as an install record, as a damaged file in the
// installed-packages folder would arrive: in full, or for its name only.
// Either way the read ends with one of the record's codes.
#include <cstddef>
#include <cstdint>

#include "content/packages/InstallRecord.h"
#include "framework/base/Array.h"
#include "framework/imaging/Image.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCString name;
  tCString author;
  tCString description;
  CImage preview;
  tCArray<tCString> lines;
  const int full = ReadInstallRecord(&input.Stream(), &name, &author, &description,
                                     input.Option(0) ? &preview : nullptr, &lines);
  FUZZ_CHECK(full == 0 || full == 24 || full == 16 || full == 25 || full == 5);
  tCString first;
  const int nameOnly = ReadInstallRecord(&input.Stream(), &first, nullptr, nullptr, nullptr, nullptr);
  FUZZ_CHECK(nameOnly == 0 || nameOnly == 24 || nameOnly == 16 || nameOnly == 25 || nameOnly == 5);
  for (int i = 0; i < lines.GetCount(); ++i) FUZZ_CHECK(lines[i].GetLength() >= 0);
  return 0;
}
