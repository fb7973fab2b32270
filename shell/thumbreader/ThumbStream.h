#pragma once
#include <cstdint>

#include "shell/thumbreader/ThumbInterface.h"

// What Stat reports of a stream.
struct ThumbStreamStat {
  int32_t type = 0;       // 2: a stream
  uint64_t size = 0;      // bytes
  int64_t modified = 0;   // nanoseconds since 1970
  int64_t created = 0;
  int64_t accessed = 0;
  uint32_t mode = 0;      // 0x40: shared for reading and writing
};

inline constexpr int32_t kThumbStreamType = 2;
inline constexpr uint32_t kThumbStreamMode = 0x40;

// Where a seek counts from.
inline constexpr int kSeekFromStart = 0;
inline constexpr int kSeekFromCurrent = 1;
inline constexpr int kSeekFromEnd = 2;

// The byte stream the extensions read a painting through.
class IThumbStream : public IThumbUnknown {
 public:
  virtual int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) = 0;
  virtual int32_t Write(const void* buffer, uint32_t count, uint32_t* countWritten) = 0;
  virtual int32_t Seek(int64_t offset, int origin, uint64_t* newPosition) = 0;
  virtual int32_t SetSize(uint64_t size) = 0;
  virtual int32_t CopyTo(IThumbStream* target, uint64_t count, uint64_t* countRead,
                         uint64_t* countWritten) = 0;
  virtual int32_t Commit(uint32_t flags) = 0;
  virtual int32_t Revert() = 0;
  virtual int32_t LockRegion(uint64_t offset, uint64_t count, uint32_t kind) = 0;
  virtual int32_t UnlockRegion(uint64_t offset, uint64_t count, uint32_t kind) = 0;
  virtual int32_t Stat(ThumbStreamStat* stat, uint32_t flags) = 0;
  virtual int32_t Clone(IThumbStream** copy) = 0;

 protected:
  ~IThumbStream() = default;
};

inline constexpr ThumbGuid kIidThumbStream = {
    0x7A3C0002, 0x54D1, 0x4B7E, {0x9E, 0x21, 0x6C, 0x0D, 0x3F, 0x52, 0x11, 0x02}};

// Position, seek and length on any stream, as the scan needs them: the
// position is 0, and the length 0, when the stream cannot tell.
uint64_t StreamTell(IThumbStream* stream);
int32_t StreamSeekTo(IThumbStream* stream, uint64_t position);
uint64_t StreamLength(IThumbStream* stream);
