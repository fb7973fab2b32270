#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/base/MemFile.h"

// The fuzzer's bytes: the first one chooses among a target's ways of
// reading, the rest is the data, put into a memory stream of its own (the
// kind the resource and string readers take) and positioned at its start.
class tCFuzzInput {
 public:
  tCFuzzInput(const uint8_t* data, size_t size) {
    if (size > 0) {
      m_options = data[0];
      ++data;
      --size;
    }
    if (size > 0) m_stream.Write(data, static_cast<int>(size));
    m_stream.SeekToStart();
  }

  bool Option(int bit) const { return (m_options >> bit) & 1; }
  tCMemFile& Stream() { return m_stream; }

 private:
  uint8_t m_options = 0;
  tCMemFile m_stream;
};

// A broken promise of a reader: stop the run so the fuzzer keeps the input.
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) std::abort(); \
  } while (0)
