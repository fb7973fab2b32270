#pragma once
#include <cstdint>

#include "framework/base/FileTypeList.h"

// What the file dialogs offer for each content kind (0xFF004101 to
// 0xFF004119): the program's own file type of the kind, the types an open
// dialog adds, and the name a save dialog proposes. One table, read by the
// file chooser and its tests alike.

// One of the program's own file types; its texts are string ids.
struct SProgramFileType {
  FileTypeId id;
  int description;  // interface text
  int extension;    // immutable text, with its full stop (or "*.ext")
  uint32_t typeCode;
};

enum class FileKindOffer {
  // The kind's own type; an open dialog adds the all-files filter.
  kOwnType,
  // The kind's own type alone, on both dialogs.
  kOwnTypeOnly,
  // No type of its own; an open dialog shows every file.
  kAnyFile,
  // The image types; an open dialog adds paintings and all images.
  kImages,
};

struct SFileKindRow {
  uint32_t kind;
  FileKindOffer offer;
  // The program's own type; null for none.
  const SProgramFileType* type;
  // The proposed save name: base-name text, then extension text; 0 for none.
  int baseName;
  int nameExtension;
};

// Null for a value outside the kinds.
const SFileKindRow* FindFileKind(uint32_t kind);
