#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/FileTypeList.h"
#include "framework/base/FolderRef.h"

class tCChunkWalker;
class tCStream;

// What the file chooser remembers between runs, as the settings file keeps
// it: one chunk whose payload is a run of records, the folders first (inner
// tag 0: int32 kind, string folder path), then the save types (inner tag 1:
// int32 kind, int32 type). Readers skip tags they do not know at both
// levels.

// The folder last used for a kind.
struct CTN3FileLocation {
  uint32_t kind = 0;
  tCFolderRef folder;
};

// The file type last saved as for a kind.
struct CTN3FileExportType {
  uint32_t kind = 0;
  FileTypeId type = 0;
};

struct SFileLocationState {
  static constexpr int kChunkTag = static_cast<int>(0xFF004100u);

  std::vector<CTN3FileLocation> locations;
  std::vector<CTN3FileExportType> exportTypes;

  bool IsEmpty() const { return locations.empty() && exportTypes.empty(); }
  // The record of the kind; null for none.
  CTN3FileLocation* FindLocation(uint32_t kind);
  CTN3FileExportType* FindExportType(uint32_t kind);
  // Replaces the kind's record or adds one, so that a kind has at most one.
  void SetFolder(uint32_t kind, const tCFolderRef& folder);
  void SetExportType(uint32_t kind, FileTypeId type);
};

// The records of the chunk's payload, from the stream's position to its
// end. The data is taken as damaged or foreign: a record that is incomplete
// or unreadable is dropped and the others kept, and damage in the run of
// records ends the reading with what came before it. Never fails.
void ReadFileLocationState(tCStream* stream, SFileLocationState& state);

// Appends the chunk to the stream; an empty state writes nothing. 0, 6 for
// a null stream, 24 when the chunk cannot be written (the stream then holds
// nothing of it).
int WriteFileLocationState(tCStream* stream, const SFileLocationState& state);
