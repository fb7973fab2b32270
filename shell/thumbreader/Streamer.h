#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "shell/thumbreader/ThumbStream.h"

// The stream the extensions hand to the decoder and the scan: over a block
// of memory, or over an open file from the file's position at construction.
// Neither the memory nor the file is owned. Made with one reference; the
// last Release deletes it, so it is always made with new.
class CStreamer final : public IThumbStream {
 public:
  CStreamer(uint8_t* bytes, uint64_t size);
  explicit CStreamer(FILE* file);

  int32_t QueryInterface(const ThumbGuid& iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;

  int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Write(const void* buffer, uint32_t count, uint32_t* countWritten) override;
  int32_t Seek(int64_t offset, int origin, uint64_t* newPosition) override;
  int32_t SetSize(uint64_t size) override;
  int32_t CopyTo(IThumbStream*, uint64_t, uint64_t*, uint64_t*) override { return kThumbNotImplemented; }
  int32_t Commit(uint32_t) override { return kThumbNotImplemented; }
  int32_t Revert() override { return kThumbNotImplemented; }
  int32_t LockRegion(uint64_t, uint64_t, uint32_t) override { return kThumbNotImplemented; }
  int32_t UnlockRegion(uint64_t, uint64_t, uint32_t) override { return kThumbNotImplemented; }
  int32_t Stat(ThumbStreamStat* stat, uint32_t flags) override;
  int32_t Clone(IThumbStream**) override { return kThumbNotImplemented; }

 private:
  ~CStreamer() = default;
  void FillStat(uint64_t size);

  std::atomic<uint32_t> references_{1};
  ThumbStreamStat stat_;
  // Memory kind.
  uint8_t* bytes_ = nullptr;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
  // File kind.
  FILE* file_ = nullptr;
  int64_t start_ = 0;
};
