#pragma once
#include <cstdint>

#include "framework/base/Stream.h"

class CMemBlock;

// A stream over the first data-size bytes of a growable memory block; the
// block keeps spare room so that runs of small writes reallocate rarely.
// Someone else may shrink a borrowed block, so the operations that read,
// extend or position the stream first clamp the data size to the block.
class tCMemFile : public tCStream {
 public:
  // Owns a new block of 2048 bytes; when that block cannot be made the
  // stream has none and answers 17 (or 6 where stated) to everything.
  tCMemFile();
  // Borrows the block, with all of its bytes as data.
  explicit tCMemFile(CMemBlock* block);
  ~tCMemFile() override;
  tCMemFile(const tCMemFile&) = delete;
  tCMemFile& operator=(const tCMemFile&) = delete;

  int ReadNarrowString(tCString* out) override;
  int ReadString(tCString* out) override;
  int ReadLine(tCString* out) override;
  int Read(void* buffer, int count) override;

  int WriteNarrowString(const tCString& text, int lineEnd) override;
  int WriteString(const tCString& text, int lineEnd) override;
  int Write(const void* buffer, int count) override;

  int SeekToStart() override;
  int SeekToEnd() override;
  int64_t GetPosition() override;
  int GetPosition64(int64_t* position) override;
  // Beyond the end the data grows to the position; the bytes between are
  // not cleared.
  int SetPosition(int64_t position) override;
  int IsEOF() override;
  int64_t GetLength() override;

  virtual int64_t GetDataSize();
  // Grows the data by count bytes (not cleared); the block gets 2048 bytes
  // of spare room whenever it runs full.
  virtual int Extend(int count);
  // Makes the block hold at least capacity bytes of data, so that writes up
  // to there need no growing; the data, its size and the position stay. A
  // block that large already is left alone.
  int Reserve(int64_t capacity);
  // Replaces destination's data by count bytes of this one, from the start
  // (fromPosition 0) or from the position (1); -1 takes all there is. The
  // destination ends at this stream's position.
  virtual int CopyTo(tCMemFile* destination, int fromPosition, int count);
  // Read, reporting how many bytes came; always 0.
  virtual int ReadCounted(void* buffer, int count, int* countRead);

  // Back to an empty stream with a block of 2048 bytes (a borrowed one too).
  void Reset();

  // The data bytes, for code that hands them on without a copy; null
  // without a block.
  const unsigned char* GetData() const;

 private:
  // Clamps the data size to the block and answers it.
  int64_t DataSize();
  int HasBuffer() const;
  // Resizes the block to size bytes and the spare room behind them.
  int GrowBlock(int64_t size);

  int64_t m_dataSize = 0;
  int64_t m_position = 0;
  int m_ownsBlock = 0;
  CMemBlock* m_block = nullptr;
};
