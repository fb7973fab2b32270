#pragma once
#include "framework/imaging/ImageImport.h"

class tCChunkWalker;
class tCString;
class CImageBase;

// The first line of a text chunk, trimmed of tabs, spaces and line ends at
// both ends: the package and record texts are single lines. A zero inside
// stays, for the name checks to see.
int ReadTextLine(tCChunkWalker& walk, tCString* out);

// Decodes the chunk's picture into the image, a picture outside the sides
// refused from its header; 24 when it cannot be held or decoded.
int ReadPreviewChunk(tCChunkWalker& walk, CImageBase* image, const ImageSideBounds& sides);
