// Reads arbitrary bytes as a collection's recent items from the settings
// file, as a damaged or foreign file would arrive. Whatever the bytes, at
// most the limit of paths is kept, each once and without surrounding
// blanks, a keeper that refuses some paths is offered others, and what is
// written back reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/library/CollectionState.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/MemFile.h"
#include "fuzz/FuzzInput.h"

namespace {

constexpr int kLimit = 10;
constexpr int kTag = static_cast<int>(0xFF003701u);

bool IsBlank(tChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::vector<tCString> ReadKept(tCStream* stream, bool refuseOdd) {
  std::vector<tCString> kept;
  int offered = 0;
  ReadRecentItemPaths(stream, kLimit, [&](const tCString& path) {
    FUZZ_CHECK(!path.IsEmpty() && !IsBlank(path.View().front()) && !IsBlank(path.View().back()));
    FUZZ_CHECK(std::find(kept.begin(), kept.end(), path) == kept.end());
    if (refuseOdd && ++offered % 2 == 1) return false;
    kept.push_back(path);
    return true;
  });
  FUZZ_CHECK(static_cast<int>(kept.size()) <= kLimit);
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  const std::vector<tCString> kept = ReadKept(&input.Stream(), input.Option(0));

  tCMemFile written;
  FUZZ_CHECK(WriteRecentItemPaths(&written, kTag, kept) == 0);
  if (kept.empty()) {
    FUZZ_CHECK(written.GetDataSize() == 0);
    return 0;
  }
  FUZZ_CHECK(written.SetPosition(kChunkHeaderSize) == 0);
  FUZZ_CHECK(ReadKept(&written, false) == kept);
  return 0;
}
