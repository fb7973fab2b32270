// Reads arbitrary bytes as a string file into a table, with and without
// replacing and keeping keys, looks texts up and reads the file straight
// from the stream as the key lookup of a single text does.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/base/StringTable.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();

  // The first record's id and key, when there is one, make the lookups
  // hit at least sometimes.
  int32_t id = 0;
  if (size >= 5) std::memcpy(&id, data + 1, 4);
  const tCString key(u"key");

  tCStringTable table;
  table.SetKeepKeys(input.Option(1));
  table.Load(&stream, input.Option(0));
  const int count = table.GetCount();
  tCString text;
  for (int part = 0; part < 3; ++part) table.GetString(text, id, part);
  table.GetStringByKey(text, key);
  if (table.SetString(id, u"replaced") == 0) {
    FUZZ_CHECK(table.GetString(text, id, 0) == 0 && text == u"replaced");
  }
  FUZZ_CHECK(table.GetCount() == count);

  table.Load(&stream, 1);
  FindStringInStream(text, &stream, key, input.Option(2));
  delete tCStringTable::Create(&stream, input.Option(1));
  return 0;
}
