// Reads arbitrary bytes as an update file list, as the transfer manager
// reads a list the update server sent, and checks the names it would save
// under.
#include <cstddef>
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "fuzz/FuzzInput.h"
#include "update/Downloads.h"
#include "update/TNUTransferManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  CTNUTransferManager manager;
  const int result = manager.ReadFileList(input.Stream());
  FUZZ_CHECK(result >= 0);
  for (const CFileData& entry : manager.GetListedEntries()) {
    // A name taken from the list never leaves the download folder.
    tCString name;
    if (SafeDownloadName(entry.source, name) == 0) {
      FUZZ_CHECK(name.View().find_first_of(u"/\\") == std::u16string_view::npos);
      FUZZ_CHECK(name != u"." && name != u"..");
    }
  }
  return 0;
}
