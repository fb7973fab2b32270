// Walks arbitrary bytes as a tagged-chunk sequence, reading each chunk in a
// way chosen by its tag and descending into chunks as containers. The walk
// must end, step only forward, stay inside its range and read nothing from
// outside the payload it is in.
#include <cstddef>
#include <cstdint>

#include "framework/base/ChunkWalker.h"
#include "framework/base/WideString.h"
#include "fuzz/FuzzInput.h"

namespace {

constexpr int kMaxDepth = 8;

void ReadPayload(tCChunkWalker& walk, int depth);

// Walks begin..end, checking what the walker promises.
void WalkRange(tCChunkWalker& walk, int64_t begin, int64_t end, int depth) {
  int64_t lastStart = begin - 1;
  int64_t lastEnd = begin;
  int64_t chunks = 0;
  while (walk.Next()) {
    FUZZ_CHECK(walk.PayloadStart() > lastStart);
    FUZZ_CHECK(walk.PayloadStart() == lastEnd + kChunkHeaderSize);
    FUZZ_CHECK(walk.Size() >= 0 && walk.PayloadEnd() <= end);
    FUZZ_CHECK(++chunks <= (end - begin) / kChunkHeaderSize);
    lastStart = walk.PayloadStart();
    lastEnd = walk.PayloadEnd();
    ReadPayload(walk, depth);
  }
  // A walk that ends without an error has used up its range exactly.
  if (!walk.Error()) FUZZ_CHECK(lastEnd == end);
}

void ReadPayload(tCChunkWalker& walk, int depth) {
  const int64_t end = walk.PayloadEnd();
  switch (static_cast<uint32_t>(walk.Tag()) % 8) {
    case 0:
      break;  // unknown: left to the walk
    case 1: {
      int32_t value = 0;
      walk.ReadValue(&value);
      break;
    }
    case 2: {
      double value = 0;
      walk.ReadValue(&value);
      break;
    }
    case 3: {
      tCString text;
      walk.ReadString(&text);
      break;
    }
    case 4: {
      uint8_t bytes[64];
      walk.ReadBytes(bytes, walk.Size() < 64 ? walk.Size() : 64);
      break;
    }
    case 5:
      if (depth < kMaxDepth) {
        tCChunkWalker inner = walk.Inner();
        WalkRange(inner, walk.PayloadStart(), end, depth + 1);
      }
      break;
    case 6: {
      tCPointF point;
      walk.ReadPointF(&point);
      walk.Skip();
      break;
    }
    case 7: {
      // Every byte inside the payload can be read, one by one.
      uint8_t byte = 0;
      while (walk.Remaining() > 0) FUZZ_CHECK(walk.ReadValue(&byte) == 0);
      break;
    }
  }
  FUZZ_CHECK(walk.PayloadEnd() == end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  stream.SetNarrowText(input.Option(0));
  tCChunkWalker walk(&stream);
  FUZZ_CHECK(walk.Error() == 0);
  WalkRange(walk, 0, stream.GetLength(), 0);
  return 0;
}
