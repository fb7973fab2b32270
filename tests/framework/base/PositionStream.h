#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"

// A stream of a given length whose bytes are never stored: each read puts
// the position it started at in the piece's first eight bytes, and each
// write checks that it gets those pieces in order. So a copy of many
// gigabytes costs no memory and shows where every piece came from.
class PositionStream : public tCStream {
 public:
  explicit PositionStream(int64_t length, bool stalls = false)
      : tCStream(kStreamDiskFile), m_length(length), m_stalls(stalls) {}

  int Read(void* buffer, int count) override {
    if (m_position >= m_length) return kResultReadWriteFailed;
    if (count >= 8) std::memcpy(buffer, &m_position, 8);
    if (!m_stalls) m_position += std::min<int64_t>(count, m_length - m_position);
    return kResultSuccess;
  }
  int Write(const void* buffer, int count) override {
    int64_t from = -1;
    if (count >= 8) std::memcpy(&from, buffer, 8);
    if (count < 8 || from != m_position) return kResultReadWriteFailed;
    m_position += count;
    m_length = std::max(m_length, m_position);
    return kResultSuccess;
  }
  int SeekToStart() override { return SetPosition(0); }
  int SeekToEnd() override { return SetPosition(m_length); }
  int64_t GetPosition() override { return m_position; }
  int GetPosition64(int64_t* position) override {
    *position = m_position;
    return kResultSuccess;
  }
  int SetPosition(int64_t position) override {
    m_position = position;
    return kResultSuccess;
  }
  int IsEOF() override { return !m_stalls && m_position >= m_length; }
  int64_t GetLength() override { return m_length; }

  int ReadNarrowString(tCString*) override { return kResultNotImplemented; }
  int ReadString(tCString*) override { return kResultNotImplemented; }
  int ReadLine(tCString*) override { return kResultNotImplemented; }
  int WriteNarrowString(const tCString&, int) override { return kResultNotImplemented; }
  int WriteString(const tCString&, int) override { return kResultNotImplemented; }

 private:
  int64_t m_length;
  int64_t m_position = 0;
  bool m_stalls;
};
