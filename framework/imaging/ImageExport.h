#pragma once
#include "framework/base/FileTypeList.h"
#include "framework/imaging/ImageSaveOptions.h"

class CImageBase;
class tCFRef;
class tCStream;
class tCString;

// Writing framework images in file formats, from the stream's position on.
// 32-bit images keep their alpha where the format has it; 16- and 8-bit
// images are written as grey (16-bit grey where the format has it). Results:
// 0; 5 when the pixels cannot be locked; 6 for an image in run-length form
// (decompress first), an unknown kind or format name, a painting as the
// target, a depth other than 8, 16 or 32, or a reference without a path;
// 14 when the file cannot be opened; 16 when the encoder fails; the PSD
// codec's own codes.

// The format by name: "PNG", "TIFF", "JPG", "jpeg", "psd", ...
int SaveImageToStream(tCStream* stream, CImageBase* image, const tCString& formatName,
                      const ImageSaveOptions& options);
// The same entry point under its second name.
int SaveImageWithEncoder(tCStream* stream, CImageBase* image, const tCString& formatName,
                         const ImageSaveOptions& options);
int SaveImageToStreamAsType(tCStream* stream, CImageBase* image, FileTypeId type,
                            const ImageSaveOptions& options);
// The image is encoded completely before the file is opened, so a failing
// encoder never leaves a damaged file behind.
int SaveImageToFile(const tCFRef* file, CImageBase* image, FileTypeId type,
                    const ImageSaveOptions& options);
// The writer behind the others, for one kind.
int EncodeImage(tCStream* stream, CImageBase* image, const tCFTypeEntry& entry,
                const ImageSaveOptions& options);

// The image as one tagged chunk (tag, 64-bit size, encoded image) in the
// named format with the default options; the stream is left after it.
// 6 for a null stream.
int WriteChunkImage(tCStream* stream, int tag, CImageBase* image, const tCString& formatName);
