/*
 * Adapts a framework stream to the codecs' stream interface, shifting positions so that the place
 * where the stream stood at construction becomes 0. Reads and writes go straight to the wrapped
 * stream and move its position. A seek past the end is only noted in m_pastEnd: reads then return
 * no bytes, and the next write carries the move out. Lifetime is governed by the reference count,
 * which starts at 1 for the creator.
 */
#include "framework/imaging/Streamer.h"

#include <ctime>

#include "framework/base/Stream.h"

CStreamer::CStreamer(tCStream* stream) : m_stream(stream) {
  m_stat.createdSeconds = static_cast<int64_t>(std::time(nullptr));
  if (!m_stream) return;
  m_origin = m_stream->GetPosition();
  if (m_origin < 0) m_origin = 0;
  const int64_t length = m_stream->GetLength();
  // Size and time are fixed here, so Stat reports the length at construction even after later
  // writes.
  m_stat.size = length > m_origin ? static_cast<uint64_t>(length - m_origin) : 0;
}

uint32_t CStreamer::AddRef() { return ++m_references; }

uint32_t CStreamer::Release() {
  // The result of the atomic decrement is kept in a local because the object may be gone after it;
  // only the call that reaches 0 deletes.
  const uint32_t left = --m_references;
  if (left == 0) delete this;
  return left;
}

int CStreamer::Read(void* buffer, uint32_t count, uint32_t* bytesRead) {
  if (!m_stream) return platform::kStreamOk;
  if (m_pastEnd >= 0) {
    if (bytesRead) *bytesRead = 0;
    return platform::kStreamOk;
  }
  const int64_t position = m_stream->GetPosition();
  const int64_t left = m_stream->GetLength() - position;
  const int64_t n = left < int64_t{count} ? left : int64_t{count};
  if (position < 0) return platform::kStreamFailed;
  if (n <= 0) {
    if (bytesRead) *bytesRead = 0;
    return platform::kStreamOk;
  }
  // A stream's reads count in int.
  const int step = n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
  if (m_stream->Read(buffer, step) != 0) return platform::kStreamFailed;
  // The count comes from how far the position moved, so a short read is reported as such.
  if (bytesRead) *bytesRead = static_cast<uint32_t>(m_stream->GetPosition() - position);
  return platform::kStreamOk;
}

int CStreamer::Write(const void* buffer, uint32_t count, uint32_t* bytesWritten) {
  if (!m_stream) return platform::kStreamOk;
  if (count > INT32_MAX) return platform::kStreamFailed;
  // Only a write makes the stream reach a position past its end.
  if (m_pastEnd >= 0) {
    // Reaching the position lengthens the stream. If that is refused, m_pastEnd stays set and the
    // next write tries again.
    if (m_stream->SetPosition(m_pastEnd) != 0) return platform::kStreamFailed;
    m_pastEnd = -1;
  }
  if (const int result = m_stream->Write(buffer, static_cast<int>(count))) {
    // Later failures don't replace the first code, which is the one GetWriteFailure hands out.
    if (!m_writeFailure) m_writeFailure = result;
    return platform::kStreamFailed;
  }
  if (bytesWritten) *bytesWritten = count;
  return platform::kStreamOk;
}

int CStreamer::Seek(int64_t move, int origin, uint64_t* newPosition) {
  if (!m_stream) return platform::kStreamOk;
  // An origin that is neither current nor end counts from m_origin. The sums use the stream's own
  // positions: with m_origin 100, a move of 30 from the start gives target 130 and reports 30,
  // while a target of 99 is refused.
  int64_t base = m_origin;
  if (origin == platform::kStreamSeekCurrent) base = m_pastEnd >= 0 ? m_pastEnd : m_stream->GetPosition();
  else if (origin == platform::kStreamSeekEnd) base = m_stream->GetLength();
  int64_t target = 0;
  if (base < 0 || __builtin_add_overflow(base, move, &target) || target < m_origin)
    return platform::kStreamInvalidFunction;
  // A position past the end is only remembered: moving the stream there
  // would lengthen it (a memory stream grows to reach it), and a reader
  // must never change what it reads.
  const bool pastEnd = target > m_stream->GetLength();
  if (!pastEnd && m_stream->SetPosition(target) != 0) return platform::kStreamInvalidFunction;
  m_pastEnd = pastEnd ? target : -1;
  if (newPosition) *newPosition = static_cast<uint64_t>(target - m_origin);
  return platform::kStreamOk;
}

int CStreamer::Stat(platform::StreamStat* stat) {
  if (m_stream && stat) *stat = m_stat;
  return platform::kStreamOk;
}
