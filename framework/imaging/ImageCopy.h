#pragma once

class CImageBase;
class CImNavBase;

// The pixel movers: copies between navigators and images of the same size,
// converting element sizes of 1, 2 and 4 bytes as ElementConversion.h says.
// The destination comes first. Each returns 0 (also when there was nothing
// to do), 6 for a bad argument (before any pixel is written), 5 when an
// image-level copy cannot make a navigator, or the code of a compress or
// decompress step.

// All of the source into the destination; both valid and of equal size.
// Within one image, overlapping areas copy as if the source had been read
// first.
int CopyImageNav(CImNavBase* destination, const CImNavBase* source);

// The plain row copy of two navigators with the same element size, top row
// first. A destination in run-length form is refused.
int CopyNavRows(CImNavBase* destination, const CImNavBase* source);

// The area two images have in common, from their top-left corners (each
// navigator moved by its own image's origin). A source in run-length form is
// read without expanding it; a destination in run-length form is
// decompressed for the copy and compressed again.
int CopyImage(CImageBase* destination, CImageBase* source);

// Fills a navigator from an image in run-length form, row by row from the
// image's top-left: a 4-byte destination from a 32-bit image, a 1-byte one
// from an 8-bit image; other destination sizes copy nothing.
int CopyCompressedToNav(CImNavBase* destination, CImageBase* source);
