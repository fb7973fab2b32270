#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

class CMemBlock;
class CPaintingHost;
class tCMemFile;
struct SPaintingContents;

// Reading painting files. Nothing reaches the document before the whole
// file has passed: the header lines, every chunk of the stream, the
// document block (first, once, sides 50 to 32000), the layers (decoded
// outside the stack, at most 1000; a paint layer of another size is given
// the painting's and named after the load) and every value (finite
// numbers only).
// A file that fails changes nothing and answers 17 when it is damaged, 16
// when it is cut short and 5 when memory runs out.

// Checks and decodes the file held in data (format 2, or format 1 by its
// product line) into contents. With requireDocument the document block
// must come first; without, the painting's size is fallbackSize (the
// state of a recording carries no block).
int ParsePaintingData(tCMemFile* data, int requireDocument, int fallbackWidth,
                      int fallbackHeight, SPaintingContents* contents);

// Hands parsed contents to the host: new painting, layers, surface,
// settings, tools. Records an owner cannot use are named in
// contents->skipped.
int ApplyPaintingContents(CPaintingHost* host, tCMemFile* data, SPaintingContents* contents);

// Opens the painting file at path onto the host's document: one failure
// message through the host, and the document left as it was, when it does
// not pass. ToolSizeScale is 1.0 again on every exit.
int ReadPaintingFile(CPaintingHost* host, const tCString& name, const tCString& path);

// The same for a painting file already in memory.
int ReadPaintingData(CPaintingHost* host, tCMemFile* data, const tCString& name,
                     const tCString& path);

// The painting state a recording keeps, read onto the current painting
// with sizes scaled by the factor; a state of the whole painting makes a
// new painting of its own size first. The same checks first.
int LoadPaintingFromStream(CPaintingHost* host, tCMemFile* data, float scale);

// The whole file at path in memory, so that it is checked before any of it
// is applied: 0, 5 when memory runs out, or the file's failure.
int ReadWholeFile(const tCString& path, CMemBlock* block);
