#pragma once
#include <cstdint>

#include "document/PsdResolutionInfo.h"

class CImageBase;
class tCStream;

// Image-resource ids the writer knows.
inline constexpr int kPsdResourceResolution = 1005;
inline constexpr int kPsdResource1011 = 1011;
inline constexpr int kPsdResource1034 = 1034;
inline constexpr int kPsdResourceThumbnail = 1036;
inline constexpr int kPsdResourceGlobalAngle = 1037;
inline constexpr int kPsdResource1044 = 1044;
inline constexpr int kPsdResourcePrintFlags = 10000;

// One image-resource block: "8BIM", the id, an empty name, the data length
// and the data padded to an even length. The resolution comes from the
// record, the thumbnail from the image (no data without one); an id the
// writer does not know gets no data. 0, or the stream's, the thumbnail
// encoder's or the resampling's code.
int PsdWriteImageResource(tCStream* stream, int id, CImageBase* image,
                          const PsdResolutionInfo* resolution);
