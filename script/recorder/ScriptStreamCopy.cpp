/*
 * Moves a known number of bytes between two streams through one heap buffer, so the memory needed
 * stays at one piece however large the count is.
 */
#include "script/recorder/ScriptStreamCopy.h"

#include <algorithm>
#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"

int CopyStreamBytes(tCStream* from, tCStream* to, int64_t count, int piece) {
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[piece]);
  if (!buffer) return kResultOutOfMemory;
  while (count > 0) {
    // The last piece is cut to what is left: a count of 10 with a piece of 4 moves 4, 4 and 2
    // bytes.
    const int n = static_cast<int>(std::min<int64_t>(piece, count));
    if (const int read = from->ReadExact(buffer.get(), n)) return read;
    if (const int written = to->Write(buffer.get(), n)) return written;
    count -= n;
  }
  return kResultSuccess;
}
