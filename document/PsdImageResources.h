#pragma once
#include <cstdint>
#include <optional>

#include "document/PsdResolutionInfo.h"

class CImageBase;
class tCStream;

// Image-resource ids the writer knows, and the resolution the reader looks for.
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

// The image-resource section a written file carries: its length, then the
// blocks 1005, 1037, 1034 and 1036 (the thumbnail of the image).
int PsdWriteImageResources(tCStream* stream, CImageBase* image,
                           const PsdResolutionInfo* resolution);

// The resolution record of resource 1005 in the image-resource section of
// that many bytes at the stream's position, when the section holds a whole
// one; the position is left anywhere within the section. Blocks that break
// the section's bounds end the search: the record is only ever extra
// information. 0, or the stream's code.
int PsdReadResolutionResource(tCStream* stream, uint32_t sectionLength,
                              std::optional<PsdResolutionInfo>* resolution);
