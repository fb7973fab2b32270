#pragma once
#include <cstdint>

// The byte stream the image codecs read from and write to. The framework
// adapts its own streams to it, so that platform code never sees them.
// Results are kStreamOk or kStreamFailed; positions count from the point of
// the stream that the adapter presents as 0.

namespace platform {

inline constexpr int kStreamOk = 0;
inline constexpr int kStreamFailed = 1;
// A position the stream cannot take.
inline constexpr int kStreamInvalidFunction = 2;

enum StreamSeekOrigin : int {
  kStreamSeekSet = 0,
  kStreamSeekCurrent = 1,
  kStreamSeekEnd = 2,
};

struct StreamStat {
  // Bytes from position 0 to the end when the stream was made.
  uint64_t size = 0;
  // When the stream was made, in seconds since 1970.
  int64_t createdSeconds = 0;
};

class IStream {
 public:
  // The stream lives while anyone holds a reference; Release answers the
  // count left and deletes the stream (when it was made on the heap) at 0.
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  // bytesRead / bytesWritten may be null.
  virtual int Read(void* buffer, uint32_t count, uint32_t* bytesRead) = 0;
  virtual int Write(const void* buffer, uint32_t count, uint32_t* bytesWritten) = 0;
  virtual int Seek(int64_t move, int origin, uint64_t* newPosition) = 0;
  virtual int Stat(StreamStat* stat) = 0;

 protected:
  ~IStream() = default;
};

// Holds one reference for a scope.
class StreamReference {
 public:
  explicit StreamReference(IStream* stream) : m_stream(stream) { m_stream->AddRef(); }
  ~StreamReference() { m_stream->Release(); }
  StreamReference(const StreamReference&) = delete;
  StreamReference& operator=(const StreamReference&) = delete;

 private:
  IStream* m_stream;
};

}  // namespace platform
