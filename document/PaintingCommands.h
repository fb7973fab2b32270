#pragma once

#include "framework/base/WideString.h"

class CPaintingHost;

// The document operations behind saving, opening and exporting.

// The file type of layered PSD files.
inline constexpr int kPsdFileType = 9;

// Saves the painting whole or not at all, as a painting file or, for the
// PSD type, as a layered PSD file: the file is written beside the target
// and put in its place in one step, so a failure leaves the old file as it
// was. Only a saved painting takes the name ("Untitled" for an empty one)
// and path. 0, or the writer's or the disk's failure.
int SavePainting(CPaintingHost* host, const tCString& name, const tCString& path, int fileType);

// Writes the painting whole to the path as SavePainting does, and touches
// nothing of the document: its name, file, recent files and modified flag
// stay, and no failure is shown. 0, 6 without a path, or the failure.
int WritePaintingCopy(CPaintingHost* host, const tCString& path);

// Opens a painting file (either format) or a layered PSD file; the document
// stays as it was when the file does not pass, and the host reports the
// failure with the path.
int OpenPainting(CPaintingHost* host, const tCString& name, const tCString& path);

// Writes the flattened painting as an image file of the type.
int ExportPainting(CPaintingHost* host, const tCString& path, int fileType);
