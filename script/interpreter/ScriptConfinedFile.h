#pragma once
#include "framework/base/WideString.h"

class tCFile;

// Opens a file a script names beneath the folders scripts may use (the
// painting's folder, the user's scripts folder), never elsewhere. Reading
// wants the file to exist; reading and writing creates a missing one, with
// an exclusive create, and never empties one that is there. Only regular
// files open. A path outside the roots fails as a missing file does, and
// the first of a run is told. True when the file adopted the opened stream.
bool OpenConfinedScriptFile(tCFile& file, const tCString& path, bool readOnly);
