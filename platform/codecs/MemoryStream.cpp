/*
 * Serves stream calls from a byte vector, with one position that reading, writing and seeking
 * share. Reads stop at the end and still succeed, so callers must look at the count. Writes
 * replace bytes in place and lengthen the vector when they pass its end.
 */
#include "platform/codecs/MemoryStream.h"

#include <cstring>

namespace platform {

int MemoryStream::Read(void* buffer, uint32_t count, uint32_t* bytesRead) {
  // Seek allows positions past the end, where nothing is left to read.
  const uint64_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
  const uint32_t n = left < count ? static_cast<uint32_t>(left) : count;
  if (n) std::memcpy(buffer, m_bytes.data() + m_position, n);
  m_position += n;
  if (bytesRead) *bytesRead = n;
  return kStreamOk;
}

int MemoryStream::Write(const void* buffer, uint32_t count, uint32_t* bytesWritten) {
  // Growing also fills any gap a seek left with zeros.
  if (m_position + count > m_bytes.size()) m_bytes.resize(m_position + count);
  if (count) std::memcpy(m_bytes.data() + m_position, buffer, count);
  m_position += count;
  if (bytesWritten) *bytesWritten = count;
  return kStreamOk;
}

int MemoryStream::Seek(int64_t move, int origin, uint64_t* newPosition) {
  int64_t base = 0;
  if (origin == kStreamSeekCurrent) base = static_cast<int64_t>(m_position);
  else if (origin == kStreamSeekEnd) base = static_cast<int64_t>(m_bytes.size());
  int64_t target = 0;
  if (__builtin_add_overflow(base, move, &target) || target < 0) return kStreamInvalidFunction;
  m_position = static_cast<uint64_t>(target);
  if (newPosition) *newPosition = m_position;
  return kStreamOk;
}

int MemoryStream::Stat(StreamStat* stat) {
  if (stat) stat->size = m_bytes.size();
  return kStreamOk;
}

}  // namespace platform
