#pragma once
#include <cstdint>

class CTN3ResourceCategory;
class tCFile;
class tCStream;
class tCString;

// Swatch files: a UTF-16 signature line (the text of an immutable string,
// CR LF, and in memory a zero unit after it), then one swatch-set chunk.
inline constexpr uint32_t kSwatchFileKind = 0xFF004106u;
inline constexpr int kSwatchFileSignatureString = 281;
// The swatch set's version marker text.
inline constexpr int kSwatchSetMarkerString = 266;
// Longer than any signature: a first line this long is not one.
inline constexpr int kLongestSignatureLine = 256;

// The first line from the stream's start, trimmed, without its line end or
// the zero unit that may follow it: 0, 17 for a line longer than the limit
// (or none), else the stream's code.
int ReadSwatchFileSignature(tCStream* stream, tCString& line);
// The collection's filter: 1 for a file whose first line is the swatch
// file signature. The category is not looked at.
int IsSwatchFile(tCFile* file, CTN3ResourceCategory* category);
