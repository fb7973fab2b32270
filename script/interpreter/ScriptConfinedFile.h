#pragma once
#include <string>
#include <vector>

#include "framework/base/WideString.h"
#include "platform/ConfinedPath.h"

class tCFile;

// Opens a file a script names beneath the folders scripts may use (the
// painting's folder, the user's scripts folder), never elsewhere. Reading
// wants the file to exist; reading and writing creates a missing one, with
// an exclusive create, and never empties one that is there. Only regular
// files open. A path outside the roots fails as a missing file does, and
// the first of a run is told. True when the file adopted the opened stream.
bool OpenConfinedScriptFile(tCFile& file, const tCString& path, bool readOnly);

// A file opened for reading beneath the given roots as above, told to no
// one: kDone, kOutside for a path or link leading out, kMissing, or
// kFailed (also for anything but a regular file).
platform::ConfinedOutcome OpenConfinedFileForReading(tCFile& file, const tCString& path,
                                                     const std::vector<std::u16string>& roots);
