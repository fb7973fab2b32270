// Loads a text list from arbitrary bytes as a resource file, by the first
// record's id; option bit 0 reads the file's directory first (which gives
// the entries' layout by the file's version). A load answers, never
// crashes, and the list's rows read back.
#include <cstddef>
#include <cstdint>

#include "framework/text/TextList.h"
#include "fuzz/FuzzRecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCFuzzRecordFile file(input, data, size);
  CTextList list;
  list.LoadFromResourceId(file.Id(), &input.Stream(), file.Directory(), nullptr);
  for (int row = 0; row < list.GetCount(); ++row) {
    list.GetString(row);
    list.GetValue(row);
  }
  FUZZ_CHECK(list.GetValue(list.GetCount()) == -1);
  return 0;
}
