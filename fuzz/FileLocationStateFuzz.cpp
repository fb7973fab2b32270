// Reads arbitrary bytes as the file chooser's remembered state from the
// settings file, as a damaged or foreign file would arrive. Whatever the
// bytes, every record kept is whole (a folder path, a type that is set), a
// kind has at most one record of each sort, and what is written back reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <set>

#include "content/library/FileLocationState.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/MemFile.h"
#include "fuzz/FuzzInput.h"

namespace {

void CheckWhole(const SFileLocationState& state) {
  std::set<uint32_t> kinds;
  for (const CTN3FileLocation& location : state.locations) {
    FUZZ_CHECK(kinds.insert(location.kind).second);
    FUZZ_CHECK(!location.folder.GetPath().IsEmpty());
  }
  kinds.clear();
  for (const CTN3FileExportType& exportType : state.exportTypes) {
    FUZZ_CHECK(kinds.insert(exportType.kind).second);
    FUZZ_CHECK(exportType.type != -1);
  }
}

bool Same(const SFileLocationState& a, const SFileLocationState& b) {
  if (a.locations.size() != b.locations.size() || a.exportTypes.size() != b.exportTypes.size())
    return false;
  for (size_t i = 0; i < a.locations.size(); ++i)
    if (a.locations[i].kind != b.locations[i].kind ||
        a.locations[i].folder.GetPath() != b.locations[i].folder.GetPath())
      return false;
  for (size_t i = 0; i < a.exportTypes.size(); ++i)
    if (a.exportTypes[i].kind != b.exportTypes[i].kind ||
        a.exportTypes[i].type != b.exportTypes[i].type)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCMemFile stream;
  if (size > 0) stream.Write(data, static_cast<int>(size));
  stream.SeekToStart();
  SFileLocationState state;
  ReadFileLocationState(&stream, state);
  CheckWhole(state);

  tCMemFile written;
  FUZZ_CHECK(WriteFileLocationState(&written, state) == 0);
  if (state.IsEmpty()) {
    FUZZ_CHECK(written.GetDataSize() == 0);
    return 0;
  }
  FUZZ_CHECK(written.SetPosition(kChunkHeaderSize) == 0);
  SFileLocationState again;
  ReadFileLocationState(&written, again);
  FUZZ_CHECK(Same(state, again));
  return 0;
}
