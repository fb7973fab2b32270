#pragma once
#include "framework/base/WideString.h"

class tCStream;

// The text lines of resource and string files: UTF-16 little-endian units
// ending in CR LF, the same on disk and in memory.

// Reads one line with the wide line reader (a byte-order mark switches the
// byte order and is dropped) and returns it without its line end. A line
// that runs to the end of the data or stops at a zero unit has lost its line
// end: the record is damaged and the answer is 16.
int ReadResourceLine(tCStream* stream, tCString* line);

// False for a text holding a line end, a zero unit or a byte-order mark, which
// would not read back as written.
bool IsResourceLine(const tCString& text);

// Writes the text's units and CR LF and nothing else, so a memory stream
// gets no terminator either. 6 for a text that IsResourceLine refuses.
int WriteResourceLine(tCStream* stream, const tCString& text);
