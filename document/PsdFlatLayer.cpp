#include "document/PsdFlatLayer.h"

#include "document/PsdBytes.h"
#include "document/PsdChannelRows.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNav.h"

namespace {

constexpr int16_t kLayerChannelIds[] = {-1, 0, 1, 2};
// The name as a length byte and its text, 12 bytes in all.
constexpr char kBackgroundName[] =
    "\x0b"
    "Background ";
constexpr uint8_t kFlatLayerFlags = 8;

int PatchUInt32(tCStream* stream, int64_t position, uint32_t value) {
  const int64_t back = stream->GetPosition();
  if (const int result = stream->SetPosition(position)) return result;
  if (const int result = PsdWriteUInt32(stream, value)) return result;
  return stream->SetPosition(back);
}

}  // namespace

int PsdWriteFlatLayerRecord(tCStream* stream, const CImNav& nav, tCPsdIO::CLayerRecord* record) {
  record->bounds = {0, 0, nav.GetWidth(), nav.GetHeight()};
  if (record->channels.SetSize(4)) return kResultOutOfMemory;
  const int32_t bounds[] = {0, 0, nav.GetHeight(), nav.GetWidth()};  // top, left, bottom, right
  for (const int32_t side : bounds)
    if (const int result = PsdWriteInt32(stream, side)) return result;
  if (const int result = PsdWriteUInt16(stream, 4)) return result;
  for (int i = 0; i < 4; ++i) {
    PsdChannelInfo& channel = record->channels[i];
    channel.id = kLayerChannelIds[i];
    if (const int result = PsdWriteInt16(stream, channel.id)) return result;
    channel.lengthPosition = stream->GetPosition();
    if (const int result = PsdWriteUInt32(stream, 0)) return result;
  }
  const uint8_t blendFields[] = {record->opacity, 0, kFlatLayerFlags, 0};
  const int results[] = {
      PsdWriteUInt32(stream, kPsdBlockSignature),
      PsdWriteUInt32(stream, record->blendModeKey),
      stream->Write(blendFields, sizeof blendFields),
      // Extra data: empty layer mask, empty blending ranges, the name.
      PsdWriteUInt32(stream, 8 + sizeof kBackgroundName - 1),
      PsdWriteUInt32(stream, 0),
      PsdWriteUInt32(stream, 0),
      stream->Write(kBackgroundName, sizeof kBackgroundName - 1),
  };
  for (const int result : results)
    if (result) return result;
  return record->name.AssignNarrow(kBackgroundName + 1);
}

int PsdWriteLayerChannels(tCStream* stream, const CImNav& nav, tCPsdIO::CLayerRecord* record) {
  const int64_t rawSize = int64_t{nav.GetWidth()} * nav.GetHeight();
  for (int channel = kPsdChannelAlpha; channel <= kPsdChannelBlue; ++channel) {
    const int64_t packedSize = PsdPackedChannelSize(nav, channel);
    const int packed = packedSize < rawSize;
    PsdChannelInfo& info = record->channels[channel];
    info.length = static_cast<uint32_t>((packed ? packedSize : rawSize) + 2);
    if (const int result = PatchUInt32(stream, info.lengthPosition, info.length)) return result;
    if (const int result = PsdWriteUInt16(stream, packed ? 1 : 0)) return result;
    if (const int result = PsdWriteChannelData(stream, nav, channel, packed)) return result;
  }
  return kResultSuccess;
}
