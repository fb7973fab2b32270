/*
 * Writes and reads the image-resource blocks of a PSD. Writing works from the inside out: a
 * block's data goes to a memory file, the finished blocks gather in a second one, and only then is
 * the length that stands in front known. Reading walks the blocks by their lengths until it finds
 * a whole resolution record, and takes a malformed block as the end of the search, not as an
 * error.
 */
#include "document/PsdImageResources.h"

#include <algorithm>

#include "document/PsdBytes.h"
#include "document/PsdThumbnail.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"

namespace {

int WriteResolution(tCStream* data, const PsdResolutionInfo& info) {
  // The braces run the six writes from left to right, which fixes the field order. All are tried
  // even after a failure, and the first error is returned.
  const int results[] = {
      PsdWriteInt32(data, info.horizontalResolution),
      PsdWriteInt16(data, info.horizontalUnit),
      PsdWriteInt16(data, info.widthUnit),
      PsdWriteInt32(data, info.verticalResolution),
      PsdWriteInt16(data, info.verticalUnit),
      PsdWriteInt16(data, info.heightUnit),
  };
  for (const int result : results)
    if (result) return result;
  return kResultSuccess;
}

int WriteZeros(tCStream* data, int count) {
  for (int i = 0; i < count; ++i)
    if (const int result = data->WriteUInt8(0)) return result;
  return kResultSuccess;
}

// Ten bytes in all: 2 + 2 + 4 + 2.
int WritePrintFlags(tCStream* data) {
  if (const int result = PsdWriteUInt16(data, 1)) return result;
  if (const int result = WriteZeros(data, 2)) return result;
  if (const int result = PsdWriteUInt32(data, 0)) return result;
  return PsdWriteUInt16(data, 2);
}

int WriteResourceData(tCStream* data, int id, CImageBase* image,
                      const PsdResolutionInfo* resolution) {
  switch (id) {
    case kPsdResourceResolution:
      // Without a record the defaults of PsdResolutionInfo are written, so the block still has its
      // 16 bytes.
      return WriteResolution(data, resolution ? *resolution : PsdResolutionInfo{});
    case kPsdResource1011:
      return WriteZeros(data, 8);
    case kPsdResource1034:
      return WriteZeros(data, 1);
    case kPsdResourceThumbnail:
      return PsdWriteThumbnailData(data, image);
    case kPsdResourceGlobalAngle:
      return PsdWriteUInt32(data, 30);
    case kPsdResource1044:
      return PsdWriteUInt32(data, 0);
    case kPsdResourcePrintFlags:
      return WritePrintFlags(data);
    default:
      return kResultSuccess;
  }
}

// The six fields, big-endian, as the writer puts them.
int ReadResolution(tCStream* data, PsdResolutionInfo* info) {
  // The order must stay that of WriteResolution.
  const int results[] = {
      PsdReadValue(data, &info->horizontalResolution),
      PsdReadValue(data, &info->horizontalUnit),
      PsdReadValue(data, &info->widthUnit),
      PsdReadValue(data, &info->verticalResolution),
      PsdReadValue(data, &info->verticalUnit),
      PsdReadValue(data, &info->heightUnit),
  };
  for (const int result : results)
    if (result) return result;
  return kResultSuccess;
}

// The six fields take 4 + 2 + 2 + 4 + 2 + 2 bytes.
constexpr int64_t kResolutionBytes = 16;

// The resources a written file carries, in this order.
constexpr int kWrittenResources[] = {kPsdResourceResolution, kPsdResourceGlobalAngle,
                                     kPsdResource1034, kPsdResourceThumbnail};

}  // namespace

int PsdReadResolutionResource(tCStream* stream, uint32_t sectionLength,
                              std::optional<PsdResolutionInfo>* resolution) {
  const int64_t end = stream->GetPosition() + sectionLength;
  // Signature, id, an empty name with its pad byte and the data length.
  constexpr int64_t kFewestBlockBytes = 12;
  while (end - stream->GetPosition() >= kFewestBlockBytes) {
    uint32_t signature = 0;
    uint16_t id = 0;
    uint8_t nameLength = 0;
    uint32_t length = 0;
    if (const int result = PsdReadValue(stream, &signature)) return result;
    if (const int result = PsdReadValue(stream, &id)) return result;
    if (const int result = stream->ReadExactValue(&nameLength)) return result;
    if (signature != kPsdBlockSignature) return kResultSuccess;
    // The name and its length byte take an even number of bytes.
    const int64_t nameBytes = nameLength % 2 ? nameLength : nameLength + 1;
    // The 4 is the length field behind the name. A name of 4 letters needs a pad byte, so 5 bytes
    // are skipped; one of 3 is even with its length byte and skips 3.
    if (nameBytes + 4 > end - stream->GetPosition()) return kResultSuccess;
    if (const int result = stream->SetPosition(stream->GetPosition() + nameBytes)) return result;
    if (const int result = PsdReadValue(stream, &length)) return result;
    const int64_t data = stream->GetPosition();
    if (length > end - data) return kResultSuccess;
    // A longer block is taken by its first 16 bytes; a shorter one is passed over and the search
    // goes on.
    if (id == kPsdResourceResolution && length >= kResolutionBytes) {
      // Read into a local, so that a failure half way leaves the caller's value as it was.
      PsdResolutionInfo info;
      if (const int result = ReadResolution(stream, &info)) return result;
      *resolution = info;
      return kResultSuccess;
    }
    // The data is padded to an even length.
    if (const int result = stream->SetPosition(std::min(data + length + length % 2, end)))
      return result;
  }
  return kResultSuccess;
}

int PsdWriteImageResource(tCStream* stream, int id, CImageBase* image,
                          const PsdResolutionInfo* resolution) {
  // An error in making the data leaves the stream untouched.
  tCMemFile data;
  if (const int result = WriteResourceData(&data, id, image, resolution)) return result;
  // The pad byte joins the data before the size is taken, so the length field counts it: the
  // single byte of resource 1034 is written with length 2.
  if (data.GetDataSize() % 2)
    if (const int result = data.WriteUInt8(0)) return result;
  const int64_t size = data.GetDataSize();
  if (const int result = PsdWriteUInt32(stream, kPsdBlockSignature)) return result;
  if (const int result = PsdWriteUInt16(stream, static_cast<uint16_t>(id))) return result;
  // The zero length byte of the name and its pad byte in one.
  if (const int result = PsdWriteUInt16(stream, 0)) return result;
  if (const int result = PsdWriteUInt32(stream, static_cast<uint32_t>(size))) return result;
  if (size == 0) return kResultSuccess;
  return stream->Write(data.GetData(), static_cast<int>(size));
}

int PsdWriteImageResources(tCStream* stream, CImageBase* image,
                           const PsdResolutionInfo* resolution) {
  tCMemFile resources;
  // A resource that fails ends the work before anything reaches the stream.
  for (const int id : kWrittenResources)
    if (const int result = PsdWriteImageResource(&resources, id, image, resolution)) return result;
  const int64_t size = resources.GetDataSize();
  if (const int result = PsdWriteUInt32(stream, static_cast<uint32_t>(size))) return result;
  return size ? stream->Write(resources.GetData(), static_cast<int>(size)) : kResultSuccess;
}
