#pragma once
#include "framework/base/FileTypeList.h"
#include "framework/imaging/ImageSaveOptions.h"

class CImageBase;
class CMemBlock;
class tCFRef;
class tCStream;

// Reading framework images from the data at a stream's position; the kind
// of data is told by its content, never by a name. The image is resized to
// the picture. Results: 0; 5 when memory or the pixel lock fails; 6 for data
// that is no image we read, a picture beyond the size bounds (or larger than
// its data could hold), an image of 24 or 64 bits, or a reference without a
// path; 14 when the file cannot be opened; 16 for damaged or cut-short
// data; the PSD codec's and the painting reader's own codes.

// 9 for PSD, 12 for a painting file, the readable codec kind, or 0; the
// position is kept.
FileTypeId DetectImageType(tCStream* stream);
int IsLoadableImage(tCStream* stream);

// The resolution, which may be null, is filled for codec kinds and PSD
// files; a direction without a stated resolution from 1 to 10000 dots per
// inch gets 72.
int LoadImageFromStream(tCStream* stream, CImageBase* image, ImageResolution* resolution);
// The same entry point under its second name.
int LoadImage(tCStream* stream, CImageBase* image, ImageResolution* resolution);
int LoadImageFromFile(const tCFRef* file, CImageBase* image, ImageResolution* resolution);
// The sides an importer takes: a picture outside them is refused with 6
// from its header, before its pixels are decoded (a PSD or painting file,
// read whole, is measured after reading and then not kept).
struct ImageSideBounds {
  int smallest = 1;
  int largest = 65535;
  // The most bytes the picture may take as 32-bit pixels; 0 for no bound
  // beyond the sides.
  int64_t largestBytes = 0;
};
int LoadImageWithin(tCStream* stream, CImageBase* image, ImageResolution* resolution,
                    const ImageSideBounds& bounds);
// Reads the caller's block in place.
int LoadImageFromMemory(CMemBlock* block, CImageBase* image, ImageResolution* resolution);
