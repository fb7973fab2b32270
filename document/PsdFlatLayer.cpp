/*
 * Writes the single layer of a flat file in two steps that share one layer record. The record step
 * writes the bounds, channel ids and blend fields, puts zeros where the channel lengths belong and
 * notes those positions in the record. The channel step must follow with the same record and
 * stream: it codes the channels in parallel into separate memory files, then goes through them in
 * order, patching each length and appending the data. The stream therefore has to allow seeking
 * back.
 */
#include "document/PsdFlatLayer.h"

#include <cstdint>
#include <vector>

#include "document/PsdBytes.h"
#include "document/PsdChannelRows.h"
#include "document/PsdPackBits.h"
#include "framework/base/JobGroup.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNav.h"

namespace {

// Parallel to the shift table below: index 0 is alpha in both, then red, green, blue. Changing the
// order of one without the other would store colours under the wrong id.
constexpr int16_t kLayerChannelIds[] = {-1, 0, 1, 2};
// The name as a length byte and its text, 12 bytes in all.
constexpr char kBackgroundName[] =
    "\x0b"
    "Background ";
constexpr uint8_t kFlatLayerFlags = 8;
// Alpha, red, green, blue.
constexpr int kChannelShifts[] = {24, 16, 8, 0};

int PatchUInt32(tCStream* stream, int64_t position, uint32_t value) {
  // The write position is put back afterwards so that appending can go on. When a step fails, the
  // stream stays where that step left it.
  const int64_t back = stream->GetPosition();
  if (const int result = stream->SetPosition(position)) return result;
  if (const int result = PsdWriteUInt32(stream, value)) return result;
  return stream->SetPosition(back);
}

// One channel of a layer coded in memory: packed when that is smaller than
// raw.
struct SChannelData {
  // Borrowed, not owned: the view must outlive the job that reads it.
  const CImNav* nav = nullptr;
  int channel = 0;
  int packed = 0;
  // Carries the job's failure to the caller, as the job function itself returns 0 in each case.
  int result = 0;
  tCMemFile data;
};

// Each row is packed once: the packed rows are kept, and written when
// they and their lengths take less than the raw rows.
int EncodeChannel(intptr_t argument) {
  // The job argument is a pointer in integer form. A job changes nothing but this structure and
  // its own locals, so the channels need no lock between them.
  SChannelData& coded = *reinterpret_cast<SChannelData*>(argument);
  const CImNav& nav = *coded.nav;
  const int width = nav.GetWidth();
  const int height = nav.GetHeight();
  const int shift = kChannelShifts[coded.channel];
  std::vector<uint8_t> row(static_cast<size_t>(width));
  // Sized for the worst case because a row without repeats grows when packed.
  std::vector<uint8_t> packedRow(static_cast<size_t>(PsdWorstPackedRowSize(width)));
  std::vector<uint8_t> packed;
  std::vector<uint16_t> lengths(static_cast<size_t>(height));
  const auto extract = [&](int y) {
    const PixelARGB* pixels = nav.GetRow(y);
    // The cast keeps only the low byte after the shift: for 0x80FF4020 a shift of 16 leaves
    // 0x80FF, and red is 0xFF.
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(pixels[x] >> shift);
  };
  int64_t packedSize = 0;
  for (int y = 0; y < height; ++y) {
    extract(y);
    const int size = PackBitsEncodeRow(row.data(), width, packedRow.data(),
                                       static_cast<int>(packedRow.size()));
    // The file's row length has 16 bits; tCPsdIO::Write refuses sides above 30000, and PackBits
    // adds about one byte per 128, so the value fits.
    lengths[static_cast<size_t>(y)] = static_cast<uint16_t>(size);
    packed.insert(packed.end(), packedRow.begin(), packedRow.begin() + size);
    // The 2 is the row's entry in the length table, which counts against packing.
    packedSize += size + 2;
  }
  // A tie goes to raw. For 100 by 10 pixels raw takes 1000 bytes: rows packed to 98 bytes make
  // 1000 too and stay raw, rows of 97 make 990 and are packed.
  coded.packed = packedSize < int64_t{width} * height;
  if (coded.packed) {
    // The table of all row lengths comes before the first packed row, which is why the rows were
    // held back.
    for (const uint16_t length : lengths)
      if ((coded.result = PsdWriteUInt16(&coded.data, length))) return 0;
    coded.result = coded.data.Write(packed.data(), static_cast<int>(packed.size()));
    return 0;
  }
  for (int y = 0; y < height && !coded.result; ++y) {
    // The row buffer only holds the last row of the packing pass, so each one is extracted again.
    extract(y);
    coded.result = coded.data.Write(row.data(), width);
  }
  return 0;
}

}  // namespace

int PsdWriteFlatLayerRecord(tCStream* stream, const CImNav& nav, tCPsdIO::CLayerRecord* record) {
  record->bounds = {0, 0, nav.GetWidth(), nav.GetHeight()};
  if (record->channels.SetSize(4)) return kResultOutOfMemory;
  // Rows come before columns here, unlike in the rectangle above: a picture 640 wide and 480 high
  // writes 0, 0, 480, 640.
  const int32_t bounds[] = {0, 0, nav.GetHeight(), nav.GetWidth()};  // top, left, bottom, right
  for (const int32_t side : bounds)
    if (const int result = PsdWriteInt32(stream, side)) return result;
  if (const int result = PsdWriteUInt16(stream, 4)) return result;
  for (int i = 0; i < 4; ++i) {
    PsdChannelInfo& channel = record->channels[i];
    channel.id = kLayerChannelIds[i];
    if (const int result = PsdWriteInt16(stream, channel.id)) return result;
    // Taken just before the placeholder is written, so it points at the length field itself.
    channel.lengthPosition = stream->GetPosition();
    if (const int result = PsdWriteUInt32(stream, 0)) return result;
  }
  const uint8_t blendFields[] = {record->opacity, 0, kFlatLayerFlags, 0};
  // A braced list is evaluated from left to right, which fixes the order in the file. The later
  // writes still run after a failed one; the first failure is returned.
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
  // Skips the length byte, so the record's name holds the text alone.
  return record->name.AssignNarrow(kBackgroundName + 1);
}

int PsdWriteLayerChannels(tCStream* stream, const CImNav& nav, tCPsdIO::CLayerRecord* record) {
  // The four channels are coded side by side on the job group, each into
  // memory of its own, then written in their order.
  SChannelData channels[4];
  {
    // Declared after the channel array and in a scope of its own, so the group is gone before the
    // array is.
    tCJobGroup group;
    for (int channel = kPsdChannelAlpha; channel <= kPsdChannelBlue; ++channel) {
      channels[channel].nav = &nav;
      channels[channel].channel = channel;
      // A job that could not be posted is run here at once, so no channel is left uncoded.
      if (group.PostFunction(EncodeChannel, reinterpret_cast<intptr_t>(&channels[channel])))
        EncodeChannel(reinterpret_cast<intptr_t>(&channels[channel]));
    }
    // The results and data below may be read only after this wait.
    group.WaitAll();
  }
  for (int channel = kPsdChannelAlpha; channel <= kPsdChannelBlue; ++channel) {
    SChannelData& coded = channels[channel];
    // Checked in file order, so channels before the failed one are already in the stream.
    if (coded.result) return coded.result;
    PsdChannelInfo& info = record->channels[channel];
    const int64_t size = coded.data.GetDataSize();
    // The length includes the 2-byte compression code: 1000 bytes of data are recorded as 1002.
    info.length = static_cast<uint32_t>(size + 2);
    if (const int result = PatchUInt32(stream, info.lengthPosition, info.length)) return result;
    if (const int result = PsdWriteUInt16(stream, coded.packed ? 1 : 0)) return result;
    if (size)
      if (const int result = stream->Write(coded.data.GetData(), static_cast<int>(size)))
        return result;
  }
  return kResultSuccess;
}
