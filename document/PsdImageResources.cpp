#include "document/PsdImageResources.h"

#include "document/PsdBytes.h"
#include "document/PsdThumbnail.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"

namespace {

int WriteResolution(tCStream* data, const PsdResolutionInfo& info) {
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

}  // namespace

int PsdWriteImageResource(tCStream* stream, int id, CImageBase* image,
                          const PsdResolutionInfo* resolution) {
  tCMemFile data;
  if (const int result = WriteResourceData(&data, id, image, resolution)) return result;
  if (data.GetDataSize() % 2)
    if (const int result = data.WriteUInt8(0)) return result;
  const int64_t size = data.GetDataSize();
  if (const int result = PsdWriteUInt32(stream, kPsdBlockSignature)) return result;
  if (const int result = PsdWriteUInt16(stream, static_cast<uint16_t>(id))) return result;
  if (const int result = PsdWriteUInt16(stream, 0)) return result;
  if (const int result = PsdWriteUInt32(stream, static_cast<uint32_t>(size))) return result;
  if (size == 0) return kResultSuccess;
  return stream->Write(data.GetData(), static_cast<int>(size));
}
