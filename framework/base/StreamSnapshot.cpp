#include "framework/base/StreamSnapshot.h"

#include <climits>
#include <cstdint>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"

bool tCStreamSnapshot::CanTake(tCStream* source) {
  int64_t position = 0;
  // A closed file and a memory stream without a block cannot tell where
  // they are.
  return source && source->GetKind() != kStreamMemoryBorrowed &&
         source->GetPosition64(&position) == kResultSuccess;
}

int tCStreamSnapshot::Take(tCStream* source) {
  m_stream.reset();
  if (!CanTake(source)) return kResultBadParameter;
  if (const int result = source->SeekToStart()) return result;
  const int64_t length = source->GetLength();
  // A memory block is sized by an int.
  if (length < 0 || length > INT_MAX) return kResultOutOfMemory;
  if (!m_block.Resize(static_cast<int>(length), 0)) return kResultOutOfMemory;
  if (const int result = source->ReadExact(m_block.GetBuffer(), length)) return result;
  m_stream.emplace(&m_block);
  return kResultSuccess;
}
