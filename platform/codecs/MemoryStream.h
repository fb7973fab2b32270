#pragma once
#include <cstdint>
#include <vector>

#include "platform/Streamer.h"

namespace platform {

// A growable byte buffer as a codec stream, for data already in memory.
// Made on the stack; the reference count only has to stay balanced.
class MemoryStream final : public IStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

  uint32_t AddRef() override { return ++m_references; }
  uint32_t Release() override { return --m_references; }
  int Read(void* buffer, uint32_t count, uint32_t* bytesRead) override;
  int Write(const void* buffer, uint32_t count, uint32_t* bytesWritten) override;
  int Seek(int64_t move, int origin, uint64_t* newPosition) override;
  int Stat(StreamStat* stat) override;

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  uint32_t References() const { return m_references; }

 private:
  std::vector<uint8_t> m_bytes;
  uint64_t m_position = 0;
  uint32_t m_references = 1;
};

}  // namespace platform
