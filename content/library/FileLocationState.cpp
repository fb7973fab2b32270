/*
 * Converts the remembered folders and save types to and from one settings chunk. Writing builds
 * each record in its own memory file, gathers the records into a payload and hands that to the
 * stream in one piece. Reading walks the payload and passes each complete record to the state's
 * setters, so when a kind is repeated in the data its last complete record wins.
 */
#include "content/library/FileLocationState.h"

#include <algorithm>

#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"

namespace {

// The first two tags tell records apart, the last two the fields inside a record. The numbers may
// repeat because each pair is compared at its own level.
constexpr int kTagLocation = 0;
constexpr int kTagExportType = 1;
constexpr int kTagKind = 0;
constexpr int kTagValue = 1;

constexpr tChar kBlanks[] = u"\t \n\r";

// A folder record with its kind and a path that is not blank.
bool ReadLocation(tCChunkWalker walk, CTN3FileLocation& location) {
  bool hasKind = false;
  tCString path;
  while (walk.Next()) {
    int32_t kind = 0;
    if (walk.Tag() == kTagKind && walk.ReadValue(&kind) == 0) {
      // Kinds are stored as int32, so large ones travel as negative numbers: 0xFF004101 is read as
      // -16760575 and this cast brings the same bits back.
      location.kind = static_cast<uint32_t>(kind);
      hasKind = true;
    } else if (walk.Tag() == kTagValue) {
      walk.ReadString(&path);
    }
  }
  // Trimmed before the test, so that a path of blanks alone drops the record instead of reaching
  // SetPath.
  path.Trim(kBlanks);
  return !walk.Error() && hasKind && !path.IsEmpty() && location.folder.SetPath(path) == 0;
}

// A type record with its kind and a type that is set.
bool ReadExportType(tCChunkWalker walk, CTN3FileExportType& exportType) {
  bool hasKind = false;
  bool hasType = false;
  while (walk.Next()) {
    int32_t value = 0;
    if (walk.Tag() == kTagKind && walk.ReadValue(&value) == 0) {
      exportType.kind = static_cast<uint32_t>(value);
      hasKind = true;
    } else if (walk.Tag() == kTagValue && walk.ReadValue(&value) == 0) {
      exportType.type = value;
      // Assigned rather than only set, so the last value field decides: 5 followed by -1 leaves
      // the type unset and the record is dropped.
      hasType = value != -1;
    }
  }
  return !walk.Error() && hasKind && hasType;
}

// One record as an inner chunk of the gathered payload.
int WriteRecord(tCMemFile& payload, int tag, tCMemFile& record) {
  return WriteChunkData(&payload, tag, record.GetData(), static_cast<int>(record.GetDataSize()));
}

}  // namespace

CTN3FileLocation* SFileLocationState::FindLocation(uint32_t kind) {
  auto found = std::find_if(locations.begin(), locations.end(),
                            [kind](const CTN3FileLocation& entry) { return entry.kind == kind; });
  // Points into the vector: adding a record for a new kind may move the elements, so the pointer
  // must not be kept across SetFolder.
  return found == locations.end() ? nullptr : &*found;
}

CTN3FileExportType* SFileLocationState::FindExportType(uint32_t kind) {
  auto found = std::find_if(exportTypes.begin(), exportTypes.end(),
                            [kind](const CTN3FileExportType& entry) { return entry.kind == kind; });
  return found == exportTypes.end() ? nullptr : &*found;
}

void SFileLocationState::SetFolder(uint32_t kind, const tCFolderRef& folder) {
  if (CTN3FileLocation* known = FindLocation(kind))
    known->folder = folder;
  else
    locations.push_back({kind, folder});
}

void SFileLocationState::SetExportType(uint32_t kind, FileTypeId type) {
  if (CTN3FileExportType* known = FindExportType(kind))
    known->type = type;
  else
    exportTypes.push_back({kind, type});
}

void ReadFileLocationState(tCStream* stream, SFileLocationState& state) {
  tCChunkWalker walk(stream);
  while (walk.Next()) {
    if (walk.Tag() == kTagLocation) {
      CTN3FileLocation location;
      if (ReadLocation(walk.Inner(), location)) state.SetFolder(location.kind, location.folder);
    } else if (walk.Tag() == kTagExportType) {
      CTN3FileExportType exportType;
      if (ReadExportType(walk.Inner(), exportType))
        state.SetExportType(exportType.kind, exportType.type);
    }
  }
}

int WriteFileLocationState(tCStream* stream, const SFileLocationState& state) {
  if (!stream) return kResultBadParameter;
  if (state.IsEmpty()) return 0;
  // Everything is gathered here first, so a record that fails returns before the stream has been
  // touched.
  tCMemFile payload;
  for (const CTN3FileLocation& location : state.locations) {
    tCMemFile record;
    if (WriteChunkInt32(&record, kTagKind, static_cast<int>(location.kind)) ||
        WriteChunkString(&record, kTagValue, location.folder.GetPath()) ||
        WriteRecord(payload, kTagLocation, record))
      return kResultCreateFailed;
  }
  for (const CTN3FileExportType& exportType : state.exportTypes) {
    tCMemFile record;
    if (WriteChunkInt32(&record, kTagKind, static_cast<int>(exportType.kind)) ||
        WriteChunkInt32(&record, kTagValue, exportType.type) ||
        WriteRecord(payload, kTagExportType, record))
      return kResultCreateFailed;
  }
  const int written = WriteChunkData(stream, SFileLocationState::kChunkTag, payload.GetData(),
                                     static_cast<int>(payload.GetDataSize()));
  return written ? kResultCreateFailed : 0;
}
