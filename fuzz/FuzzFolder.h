#pragma once
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

// A folder of the run's own under the temporary folder, for readers that
// take their data from a file: each input is written to the file before the
// reader runs. The folder is made once and left for the run's end.
class tCFuzzFolder {
 public:
  tCFuzzFolder() {
    std::string pattern = "/tmp/tintora-fuzz-XXXXXX";
    if (mkdtemp(pattern.data())) m_path = pattern;
  }

  const std::string& Path() const { return m_path; }

  // The file below the folder, holding the bytes; its path.
  std::string Write(const std::string& below, const uint8_t* data, size_t size) const {
    const std::string path = m_path + "/" + below;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
  }

 private:
  std::string m_path;
};
