// Loads a text list from arbitrary bytes as a resource file, by the first
// record's id; option bit 0 reads the file's directory first (which gives
// the entries' layout by the file's version). A load answers, never crashes,
// and the list's rows read back.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/base/ResourceDirectory.h"
#include "framework/text/TextList.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  tCResourceDirectory directory;
  const bool withDirectory = input.Option(0) && directory.Read(&stream) == 0;
  stream.SeekToStart();
  int32_t id = 0;
  if (size >= 17) std::memcpy(&id, data + 13, 4);
  CTextList list;
  list.LoadFromResourceId(id, &stream, withDirectory ? &directory : nullptr, nullptr);
  for (int row = 0; row < list.GetCount(); ++row) {
    list.GetString(row);
    list.GetValue(row);
  }
  FUZZ_CHECK(list.GetValue(list.GetCount()) == -1);
  return 0;
}
