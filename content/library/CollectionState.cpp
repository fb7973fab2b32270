/*
 * Turns a list of paths into string records nested in one chunk and back; the reader trims, drops
 * repeats and asks the caller about each path, while the writer stores the paths as given.
 */
#include "content/library/CollectionState.h"

#include <algorithm>

#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"

namespace {

constexpr tChar kBlanks[] = u"\t \n\r";

}  // namespace

void ReadRecentItemPaths(tCStream* payload, int limit,
                         const std::function<bool(const tCString&)>& keep) {
  std::vector<tCString> kept;
  tCChunkWalker walk(payload);
  // A limit of 0 or less reads nothing.
  while (static_cast<int>(kept.size()) < limit && walk.Next()) {
    if (walk.Tag() != kRecentItemRecordTag) continue;
    tCString path;
    if (walk.ReadString(&path)) break;
    path.Trim(kBlanks);
    // Only kept paths are compared, so a path that keep refused is offered again if it is
    // repeated.
    if (path.IsEmpty() || std::find(kept.begin(), kept.end(), path) != kept.end()) continue;
    if (keep(path)) kept.push_back(path);
  }
}

int WriteRecentItemPaths(tCStream* stream, int tag, const std::vector<tCString>& paths) {
  if (!stream) return kResultBadParameter;
  if (paths.empty()) return 0;
  // The records are gathered in memory first, so a record that fails returns before anything
  // reaches stream.
  tCMemFile records;
  for (const tCString& path : paths)
    if (const int result = WriteChunkString(&records, kRecentItemRecordTag, path)) return result;
  return WriteChunkData(stream, tag, records.GetData(), static_cast<int>(records.GetDataSize()));
}
