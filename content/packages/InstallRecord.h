#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/WideString.h"

class CImage;
class tCStream;

// The install record of one installed package, one file in the
// installed-packages folder: chunk 7 the package identifier (always
// first), 5 the preview, 2 name, 3 author, 4 description, then one chunk 0
// per line: ">" and a group's display name, or the path an entry was meant
// for, "|", and the path it was written at.
inline constexpr uint32_t kInstalledPackagesKind = 0xFF004114u;
inline constexpr tChar kRecordGroupMark = u'>';
inline constexpr tChar kRecordPathSeparator[] = u"|";

// Reads into the outputs that are not null: texts replaced when present,
// lines appended. With only the name asked, the first name chunk ends it.
// 6 for no stream; 24 when a text or the preview cannot be read or decoded;
// a record cut short keeps what was read and answers 0.
int ReadInstallRecord(tCStream* stream, tCString* name, tCString* author, tCString* description,
                      CImage* preview, tCArray<tCString>* lines);

// The group kind of a folder and, for tool presets, the tool's command: 0
// (both -1 when it lies under no root); 2 below the tool-presets root when
// no tool matches, kind -1; 6 without the interface.
int ClassifyContentFolder(const tCString& folder, int32_t* kind, int32_t* value);
