#pragma once
#include <atomic>
#include <cstdint>

#include "platform/Streamer.h"

class tCStream;

// Hands a framework stream to the image codecs, both ways. The codecs see
// the stream from its position when the streamer was made: that point is
// their position 0, and nothing before it can be reached.
class CStreamer final : public platform::IStream {
 public:
  // The stream is not owned; null gives a streamer that does nothing.
  explicit CStreamer(tCStream* stream);
  virtual ~CStreamer() = default;
  CStreamer(const CStreamer&) = delete;
  CStreamer& operator=(const CStreamer&) = delete;

  uint32_t AddRef() override;
  uint32_t Release() override;
  // Reads at most what is left before the end; 0 bytes at the end.
  int Read(void* buffer, uint32_t count, uint32_t* bytesRead) override;
  int Write(const void* buffer, uint32_t count, uint32_t* bytesWritten) override;
  // kStreamInvalidFunction for a position the stream refuses or one before
  // the origin.
  int Seek(int64_t move, int origin, uint64_t* newPosition) override;
  int Stat(platform::StreamStat* stat) override;

  int64_t GetOrigin() const { return m_origin; }
  // The code of the stream's first refused write, or 0: a codec only hears
  // that the write failed, not why.
  int GetWriteFailure() const { return m_writeFailure; }

 private:
  std::atomic<uint32_t> m_references{1};
  tCStream* m_stream;
  int64_t m_origin = 0;
  // A position past the stream's end that a seek asked for, or -1.
  int64_t m_pastEnd = -1;
  int m_writeFailure = 0;
  platform::StreamStat m_stat;
};
