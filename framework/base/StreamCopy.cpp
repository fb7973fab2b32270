/*
 * Copies a stream through one heap buffer, reading and writing in turn until the length taken at
 * the start is reached or the source reports its end. The target is never positioned here, and
 * pieces already written stay there after a failure.
 */
#include "framework/base/StreamCopy.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"

namespace {

constexpr int64_t kPieceSize = 262144;

}  // namespace

int CopyStreamContents(tCStream* source, tCStream* target) {
  if (!source || !target) return kResultBadParameter;
  const int64_t length = source->GetLength();
  if (length < 0) return kResultReadWriteFailed;
  if (const int result = source->SeekToStart()) return result;
  if (length == 0) return kResultSuccess;
  // A source shorter than one piece gets a buffer of just its length.
  const std::unique_ptr<char[]> piece(new (std::nothrow) char[std::min(length, kPieceSize)]);
  if (!piece) return kResultOutOfMemory;
  // The length is 64-bit all the way, so a source past 2 GiB is copied whole.
  for (int64_t copied = 0; copied < length && !source->IsEOF();) {
    const int size = static_cast<int>(std::min(length - copied, kPieceSize));
    const int64_t before = source->GetPosition();
    if (const int result = source->Read(piece.get(), size)) return result;
    // The write uses what the position shows was read, not what was asked, so a short piece adds
    // no stale bytes.
    const int64_t got = source->GetPosition() - before;
    if (before < 0 || got <= 0 || got > size) return kResultReadWriteFailed;
    if (const int result = target->Write(piece.get(), static_cast<int>(got))) return result;
    copied += got;
  }
  return kResultSuccess;
}
