#pragma once
#include <cstdint>

class tCStream;
class tCString;

// The strings inside a record's data (image-list entries, names a record
// refers to): UTF-16 units ended by a zero unit, the same in memory and on
// disk. The reader stops at the zero, which it consumes and does not keep,
// or fails with 16 at recordEnd when no zero comes first; a line end is an
// ordinary unit. The writer appends the zero unit even to an empty text.
int ReadRecordString(tCStream* stream, int64_t recordEnd, tCString* text);
int WriteRecordString(tCStream* stream, const tCString& text);
