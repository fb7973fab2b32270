// Reads arbitrary bytes as the URI list of files dropped on a window, one
// URI a line. Every path taken is an absolute local path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/gtk/GtkDroppedFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  std::vector<const char*> uris;
  for (const std::string& line : lines) uris.push_back(line.c_str());
  uris.push_back(nullptr);
  for (const std::u16string& path : platform::gtk::LocalPathsOfUris(uris.data()))
    FUZZ_CHECK(!path.empty() && path[0] == u'/');
  return 0;
}
