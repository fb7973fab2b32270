// Reads arbitrary bytes as the user's user-dirs.dirs. The documents folder
// then is empty or an absolute path without a trailing '/'. (The pictures
// folder is left out: it is made on the disk when missing.)
#include <stdlib.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "platform/SpecialFolders.h"

namespace {

const tCFuzzFolder& Folder() {
  static const tCFuzzFolder folder = [] {
    tCFuzzFolder made;
    setenv("HOME", made.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", made.Path().c_str(), 1);
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Folder().Write("user-dirs.dirs", data, size);
  const std::u16string documents = platform::SpecialFolderPath(platform::SpecialFolder::kDocuments);
  FUZZ_CHECK(documents.empty() || documents[0] == u'/');
  FUZZ_CHECK(documents.size() <= 1 || documents.back() != u'/');
  return 0;
}
