#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "document/PsdBytes.h"
#include "document/PsdResolutionInfo.h"
#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

class CImageBase;
class tCStream;
struct PsdTextData;

// One channel of a layer record: its id (-1 transparency, 0, 1, 2 the
// colours), the length of its data, and where the writer left the length
// field to patch it once the data is written.
struct PsdChannelInfo {
  int16_t id = 0;
  uint32_t length = 0;
  int64_t lengthPosition = 0;
};

// The flat PSD codec: the merged picture of a grey or RGB file of 8 or 16
// bits per channel, raw or PackBits, read into an 8- or 32-bit image, and an
// image written as an 8-bit grey or RGB file. Made on the caller's stack
// for one call.
class tCPsdIO : public tCBaseObject {
 public:
  // One layer of a file's layer section.
  class CLayerRecord : public tCBaseObject {
   public:
    CLayerRecord();
    ~CLayerRecord() override;
    CLayerRecord(const CLayerRecord&) = delete;
    CLayerRecord& operator=(const CLayerRecord&) = delete;

    tCRect bounds;
    tCArray<PsdChannelInfo> channels{-1};
    uint32_t blendModeKey = PsdKey('n', 'o', 'r', 'm');
    uint32_t sectionType = 0;
    uint8_t opacity = 255;
    uint8_t flags = 0;
    tCString name;
    // The text of a type-tool block; null for a record without one.
    std::unique_ptr<PsdTextData> textData;
  };

  ~tCPsdIO() override = default;

  // Reads the file at the stream's position into the image, which takes the
  // document's size. 0; 6 without an image (or one neither 8 nor 32 bits);
  // 17 for a wrong signature or version, a side above 30000, more than 24
  // channels or sections that overrun the data; 10 for a colour mode other
  // than grey or RGB, a depth other than 8 or 16 or a side below 1; 16 for
  // data missing or damaged; 5 when the image cannot be locked; the
  // stream's or the image's code. A compression the codec does not know
  // leaves the image as resized (opaque black for 32 bits) and answers 0.
  // The image is resized only once the file's structure and the amount of
  // its data have been checked: a file refused for those leaves it as it
  // was; a packed row found damaged later leaves it partly filled.
  virtual int Read(tCStream* stream, CImageBase* image);
  // Read, also handing back the record of resolution resource 1005 when the
  // file holds a whole one (none otherwise); resolution may be null.
  int ReadWithResolution(tCStream* stream, CImageBase* image,
                         std::optional<PsdResolutionInfo>* resolution);
  // Writes the image from the stream's position: RGB (with a transparency
  // layer when any pixel is not opaque) for a 32-bit image, grey for an
  // 8-bit one. 0, also without writing for no image or one without pixels;
  // 5 when the pixels cannot be locked (as 8-bit grey, for any depth but
  // 32); 6 for a side above 30000, which no file can hold; the stream's, the
  // thumbnail resampling's or the thumbnail encoder's code. Nothing is
  // written before the pixels are locked.
  virtual int Write(tCStream* stream, CImageBase* image, const PsdResolutionInfo* resolution);
};

// Whether the stream holds "8BPS" at its position, which it keeps.
int IsPsdStream(tCStream* stream);
