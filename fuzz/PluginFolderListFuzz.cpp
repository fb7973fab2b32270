// Reads arbitrary bytes as the settings' list of extra plug-in folders;
// what was read, written again and read back, gives the same paths.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "plugins/PluginFolderList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<tCString> paths = ReadFolderListPayload({data, size});
  FUZZ_CHECK(paths.size() <= size / 2);
  const std::vector<uint8_t> again = WriteFolderListPayload(paths);
  const std::vector<tCString> reread = ReadFolderListPayload(again);
  FUZZ_CHECK(reread.size() == paths.size());
  for (size_t i = 0; i < paths.size(); ++i) FUZZ_CHECK(reread[i].View() == paths[i].View());
  return 0;
}
