// Reads arbitrary bytes from a file on the disk as a string file and as a
// resource file, as the program reads its own: the readers must answer over
// a disk stream as over a memory one, never crash, and what the resource
// directory takes in points inside the file.
#include <cstddef>
#include <cstdint>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/StringTable.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tCFuzzFolder folder;
  const uint8_t options = size > 0 ? data[0] : 0;
  tCString path;
  path.AssignNarrow(folder.Write("input", size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0).c_str());
  const tCFRef reference(path);
  tCFile file;
  FUZZ_CHECK(file.OpenExisting(&reference, kFileRead) == 0);
  const int64_t length = file.GetLength();

  tCStringTable table;
  table.SetKeepKeys(options & 2);
  table.Load(&file, options & 1);
  tCString text;
  file.SetPosition(0);
  FindStringInStream(text, &file, tCString(u"key"), options & 4 ? 1 : 0);
  file.SetPosition(0);
  delete tCStringTable::Create(&file, options & 2);

  file.SetPosition(0);
  tCResourceDirectory directory;
  directory.Read(&file);
  for (int i = 0; i < directory.GetCount(); ++i)
    FUZZ_CHECK(directory.GetEntry(i).offset >= 0 && directory.GetEntry(i).offset < length);
  return 0;
}
