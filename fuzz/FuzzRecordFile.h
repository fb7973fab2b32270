#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/base/ResourceDirectory.h"
#include "fuzz/FuzzInput.h"

// The fuzzer's data read as a resource file: the id of its first record
// (which a load by id asks for), and its directory when option bit 0 asks
// for one, as the program reads it for its own files.
class tCFuzzRecordFile {
 public:
  tCFuzzRecordFile(tCFuzzInput& input, const uint8_t* data, size_t size) {
    if (size >= 13) std::memcpy(&m_id, data + 9, 4);
    if (input.Option(0) && m_directory.Read(&input.Stream()) == 0) m_entries = &m_directory;
    input.Stream().SeekToStart();
  }

  int32_t Id() const { return m_id; }
  // Null without a directory.
  tCResourceDirectory* Directory() { return m_entries; }

 private:
  int32_t m_id = 0;
  tCResourceDirectory m_directory;
  tCResourceDirectory* m_entries = nullptr;
};
