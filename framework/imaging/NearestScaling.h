#pragma once

class CImageBase;
class CImNavBase;

// Scaling by nearest-neighbour sampling, the destination first. Destination
// pixel (j, i) takes source pixel ((j x sx) >> 16, (i x sy) >> 16), the
// steps being 16.16 fixed point (source side x 65536 / destination side);
// element sizes 1, 2 and 4 convert as ElementConversion.h says. Results as
// in ImageCopy.h; an empty source gives 6, there being nothing to sample.

// Equal sizes are a plain CopyImageNav.
int ScaleNavNearest(CImNavBase* destination, const CImNavBase* source);
// From an image in run-length form (its 32-bit or 8-bit store), read forward
// from the start of each source row; resamples even at equal size.
int ScaleCompressedNearest(CImNavBase* destination, CImageBase* source);
// A whole image into another, the source read compressed or plain; a
// destination in run-length form is decompressed and compressed again.
int ScaleImageNearest(CImageBase* destination, CImageBase* source);
