#pragma once
#include "framework/base/BaseObject.h"
#include "framework/imaging/ImageSaveOptions.h"

class CImageBase;
class tCStream;

// What a painting file starts with: the signature line, the format line and
// the format word. 2 for format 2 ("Tintora 2"), 1 for format 1 ("Tintora",
// "Dabwerks"); -1 for a good signature with an unknown format line or too
// little data behind it; -2 for a wrong signature or too little data for
// one. The stream is left behind the format word (behind what was read
// when the answer is negative).
int ReadPaintingHeader(tCStream* stream);
// Whether the data at the stream's position is a painting file; the
// position is kept.
bool IsPaintingFile(tCStream* stream);

// Reads a painting file as an image: its stored preview picture, without
// the layers. Made on the caller's stack for one call.
class tCTNPtgIO : public tCBaseObject {
 public:
  ~tCTNPtgIO() override = default;

  // Decodes the preview of the painting at the stream's position into the
  // image, which takes its size; a format-1 preview is laid over the
  // file's background colour. 0, also when the file holds no preview or
  // its chunks are damaged (the image is then unchanged); 6 without an
  // image, or when the preview is itself a painting file (it is never
  // decoded as one, so no painting can nest through its preview); 16 when
  // the data is no painting file; 5 when a lock fails; the decoder's code.
  virtual int Read(tCStream* stream, CImageBase* image);
  // A painting is never written as an image: 10.
  virtual int Write(tCStream* stream, CImageBase* image, const ImageResolution* resolution);
};
