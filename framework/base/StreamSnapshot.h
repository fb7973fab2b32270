#pragma once
#include <optional>

#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"

class tCStream;

// A memory copy of a whole stream, taken with one read, for the readers of
// resource and string files: they parse many small records, which in memory
// costs no file access each.
class tCStreamSnapshot {
 public:
  // The streams these readers accept: an open disk file, or a memory stream
  // over a block of its own.
  static bool CanTake(tCStream* source);

  // 6 for a stream CanTake refuses, 5 when the copy finds no memory, else
  // the read's code. The source is left behind what was read.
  int Take(tCStream* source);

  // The copy, positioned at its start; null before a successful Take.
  tCMemFile* GetStream() { return m_stream ? &*m_stream : nullptr; }

 private:
  CMemBlock m_block;
  std::optional<tCMemFile> m_stream;
};
