#include "document/PsdLayerRecords.h"

#include <cstdlib>
#include <new>
#include <string>

#include "document/PsdBytes.h"
#include "document/PsdHeader.h"
#include "document/PsdTypeTool.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/WideString.h"

namespace {

constexpr int kMostChannelsPerRecord = 1000;
constexpr uint32_t kSectionKey = PsdKey('l', 's', 'c', 't');
constexpr uint32_t kUnicodeNameKey = PsdKey('l', 'u', 'n', 'i');
// Section type, signature and key.
constexpr uint32_t kSectionWithKey = 12;
constexpr uint32_t kPassThroughKey = PsdKey('p', 'a', 's', 's');

int64_t Remaining(tCStream* stream, int64_t end) { return end - stream->GetPosition(); }

// A length field and that many bytes, within the end.
int SkipCounted(tCStream* stream, int64_t end) {
  uint32_t length = 0;
  if (const int result = PsdReadValue(stream, &length)) return result;
  if (length > Remaining(stream, end)) return kResultInvalidFile;
  return PsdSkip(stream, length);
}

// A length byte and its text, the field padded to a multiple of 4 bytes.
int ReadPascalName(tCStream* stream, int64_t end, tCString* name) {
  uint8_t length = 0;
  if (const int result = stream->ReadExactValue(&length)) return result;
  const int64_t field = (length + 1 + 3) / 4 * 4 - 1;
  if (field > Remaining(stream, end)) return kResultInvalidFile;
  char text[255];
  if (const int result = stream->ReadExact(text, length)) return result;
  if (const int result = name->AssignNarrowBytes(text, length)) return result;
  return PsdSkip(stream, field - length);
}

int ReadSection(tCStream* stream, uint32_t length, tCPsdIO::CLayerRecord* record) {
  if (length < 4) return kResultSuccess;
  if (const int result = PsdReadValue(stream, &record->sectionType)) return result;
  if (length < kSectionWithKey) {
    record->blendModeKey = kPassThroughKey;
    return kResultSuccess;
  }
  uint32_t signature = 0;
  uint32_t key = 0;
  if (const int result = PsdReadValue(stream, &signature)) return result;
  if (const int result = PsdReadValue(stream, &key)) return result;
  if (signature == kPsdBlockSignature) record->blendModeKey = key;
  return kResultSuccess;
}

// A type-tool block, kept as it stands and read from the copy. A record
// may carry both forms: the text of the last one that reads wins, and the
// kept copy holds every block that came with a text, in file order. A
// block whose text cannot be read adds no text: without any the layer
// opens from its pixels.
void ReadTypeTool(tCStream* stream, int64_t start, uint32_t length, uint32_t key,
                  tCPsdIO::CLayerRecord* record) {
  constexpr int64_t kBlockHeader = 12;
  const int64_t size = kBlockHeader + int64_t{length};
  tCMemFile raw;
  if (raw.CopyFrom(stream, start, size) != kResultSuccess || raw.GetDataSize() != size) return;
  tCPsdIO::CLayerRecord scratch;
  const bool read = raw.SetPosition(kBlockHeader) == kResultSuccess &&
                    PsdReadTypeTool(&raw, &scratch, key) == kResultSuccess && scratch.textData &&
                    scratch.textData->text.text.GetLength() > 0;
  std::unique_ptr<tCMemFile> kept;
  if (record->textData) kept = std::move(record->textData->rawBlock);
  if (read) record->textData = std::move(scratch.textData);
  if (!record->textData) return;
  if (!kept) kept.reset(new (std::nothrow) tCMemFile);
  if (!kept || kept->SeekToEnd() || kept->Write(raw.GetData(), static_cast<int>(size))) {
    kept.reset();  // a copy short of a block would write back less than came
  }
  record->textData->rawBlock = std::move(kept);
}

// The additional blocks up to the end of the record's extra data. A block
// that is not signed or does not fit ends them, as the format's readers do.
int ReadBlocks(tCStream* stream, int64_t end, tCPsdIO::CLayerRecord* record) {
  constexpr int64_t kBlockHeader = 12;
  while (Remaining(stream, end) >= kBlockHeader) {
    const int64_t start = stream->GetPosition();
    uint32_t signature = 0;
    uint32_t key = 0;
    uint32_t length = 0;
    if (const int result = PsdReadValue(stream, &signature)) return result;
    if (const int result = PsdReadValue(stream, &key)) return result;
    if (const int result = PsdReadValue(stream, &length)) return result;
    if (signature != kPsdBlockSignature || length > end - start - kBlockHeader) break;
    if (key == kSectionKey) {
      if (const int result = ReadSection(stream, length, record)) return result;
    } else if (key == kUnicodeNameKey && length >= 4) {
      // A damaged name keeps the length-prefixed one.
      PsdReadUnicodeString(stream, &record->name, (length - 4) / 2);
    } else if (key == kPsdTypeToolKey || key == kPsdOldTypeToolKey) {
      ReadTypeTool(stream, start, length, key, record);
    }
    if (const int result = stream->SetPosition(start + kBlockHeader + length)) return result;
  }
  return kResultSuccess;
}

int ReadRecord(tCStream* stream, int64_t end, int mode, tCPsdIO::CLayerRecord* record) {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  uint16_t channels = 0;
  const int sides[] = {PsdReadValue(stream, &top), PsdReadValue(stream, &left),
                       PsdReadValue(stream, &bottom), PsdReadValue(stream, &right),
                       PsdReadValue(stream, &channels)};
  for (const int result : sides)
    if (result) return result;
  if (left <= right && top <= bottom) record->bounds = {left, top, right, bottom};
  if (channels > kMostChannelsPerRecord) return kResultInvalidFile;
  if (record->channels.SetSize(channels)) return kResultOutOfMemory;
  for (int i = 0; i < channels; ++i) {
    PsdChannelInfo& channel = record->channels[i];
    if (const int result = PsdReadValue(stream, &channel.id)) return result;
    if (const int result = PsdReadValue(stream, &channel.length)) return result;
    if (channel.length > stream->GetLength()) return kResultInvalidFile;
    if (mode == kPsdModeGrey && channel.id == 0) channel.id = 3;
  }
  uint32_t signature = 0;
  uint8_t fields[4] = {};  // opacity, clipping, flags, filler
  uint32_t extraLength = 0;
  if (const int result = PsdReadValue(stream, &signature)) return result;
  // What follows an unsigned record cannot be found: the records are damaged.
  if (signature != kPsdBlockSignature) return kResultInvalidFile;
  if (const int result = PsdReadValue(stream, &record->blendModeKey)) return result;
  if (const int result = stream->ReadExact(fields, sizeof fields)) return result;
  record->opacity = fields[0];
  record->flags = fields[2];
  if (const int result = PsdReadValue(stream, &extraLength)) return result;
  const int64_t extra = stream->GetPosition();
  if (extraLength > end - extra) return kResultInvalidFile;
  const int64_t extraEnd = extra + extraLength;
  if (extraLength != 0) {
    if (const int result = SkipCounted(stream, extraEnd)) return result;  // layer mask
    if (const int result = SkipCounted(stream, extraEnd)) return result;  // blending ranges
    if (const int result = ReadPascalName(stream, extraEnd, &record->name)) return result;
    if (const int result = ReadBlocks(stream, extraEnd, record)) return result;
  }
  return stream->SetPosition(extraEnd);
}

}  // namespace

int PsdReadLayerRecords(tCStream* stream, const PsdLayerSectionLimits& limits, int mode,
                        PsdLayerRecordList* records, int* mergedAlpha) {
  int16_t signedCount = 0;
  if (const int result = PsdReadValue(stream, &signedCount)) return result;
  *mergedAlpha = signedCount < 0;
  const int count = std::abs(int{signedCount});
  // Claimed before any record is there to check: a few bytes must not
  // make the program set aside room for thousands of canvases.
  if (count * limits.cellsPerRecord > limits.cellBudget) return kResultOutOfMemory;
  records->clear();
  records->reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto record = std::unique_ptr<tCPsdIO::CLayerRecord>(new (std::nothrow) tCPsdIO::CLayerRecord);
    if (!record) return kResultOutOfMemory;
    if (const int result = ReadRecord(stream, limits.end, mode, record.get())) return result;
    records->push_back(std::move(record));
  }
  return kResultSuccess;
}

int PsdReadUnicodeString(tCStream* stream, tCString* text, uint32_t highestCount) {
  uint32_t count = 0;
  if (const int result = PsdReadValue(stream, &count)) return result;
  if (count > highestCount) return kResultReadWriteFailed;
  if (count == 0) return kResultSuccess;
  std::u16string units(count, u'\0');
  for (char16_t& unit : units) {
    uint16_t value = 0;
    if (const int result = PsdReadValue(stream, &value)) return result;
    unit = value;
  }
  const size_t end = units.find(u'\0');
  const int length = static_cast<int>(end == std::u16string::npos ? units.size() : end);
  return text->Assign(units.data(), length);
}
