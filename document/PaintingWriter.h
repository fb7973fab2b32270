#pragma once
#include <cstdint>

class CPaintingHost;
class tCStream;
class tCString;

// Writes the painting file of the host's document: the header, then the
// records of the sections the mask selects (painting_file::kSection...).
// 0, or the code of the first failing write; what was written stays in the
// stream. Preview problems only leave the previews out. The document block
// carries name when one is given (a save under a new name), else the
// document's own.
int WritePaintingStream(CPaintingHost* host, tCStream* stream, uint32_t sections,
                        const tCString* name = nullptr);

// The thumbnail's size for a painting: the longer side at most 200, never
// enlarged.
void ThumbnailSize(int width, int height, int* thumbWidth, int* thumbHeight);
