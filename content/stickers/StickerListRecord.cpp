// One placed sticker's record inside a sticker layer's sticker list: field
// chunks in a fixed order, each read back within its range whatever order
// the fields come in.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/stickers/StickerInstance.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "content/stickers/StickerRecordTags.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/Result.h"
#include "framework/base/Uuid.h"
#include "paint/LayerReadContext.h"

using namespace sticker_tags;

namespace {

constexpr int kIdBytes = 16;
constexpr int32_t kLargestIndex = 50000;
constexpr int32_t kLargestGridCell = 10000;

int Tag(uint32_t tag) { return static_cast<int>(tag); }

bool IsZero(const uint8_t* id) {
  return std::all_of(id, id + kIdBytes, [](uint8_t b) { return b == 0; });
}

// One value of a field; false for a field too short to hold it, which is
// passed over (a short read would end the whole record's walk).
template <class T>
bool Take(tCChunkWalker& field, T* value) {
  return field.Remaining() >= static_cast<int64_t>(sizeof(T)) && field.ReadValue(value) == 0;
}

bool TakePair(tCChunkWalker& field, int32_t* a, int32_t* b) { return Take(field, a) && Take(field, b); }
bool TakePair(tCChunkWalker& field, float* a, float* b) { return Take(field, a) && Take(field, b); }

// A float field within its range; one that is no number leaves the value.
void ReadClamped(tCChunkWalker& field, float* value, float low, float high) {
  float read = 0.0f;
  if (!Take(field, &read) || !std::isfinite(read)) return;
  *value = std::clamp(read, low, high);
}

}  // namespace

int StickerInstance::WriteRecord(tCStream* stream) const {
  if (!stream) return kResultBadParameter;
  CStickerSheetTable* table = CStickerSheetTable::Installed();
  CStickerSheet* sheet = table ? table->Resolve(params.sheet) : nullptr;
  // A sheet never saved has no id yet: it gets the one its first save
  // would give, so that the record can name it (the table learns it too).
  if (sheet && !sheet->HasId()) {
    uint8_t fresh[kIdBytes];
    if (CreateUuid(fresh) == 0) {
      sheet->SetId(fresh);
      table->Add(sheet);
    }
  }
  // The sheet's own id, else the one its number kept after it went.
  const uint8_t* id = sheet && sheet->HasId() ? sheet->GetId()
                      : table                 ? table->IdOf(params.sheet)
                                              : nullptr;
  if (!id || IsZero(id)) id = sheetId;
  if (IsZero(id)) return kResultSuccess;
  const SStickerParams& p = params;
  int result = WriteChunkData(stream, Tag(kSheetId), id, kIdBytes);
  const auto Int = [&](uint32_t tag, int value) {
    if (!result) result = WriteChunkInt32(stream, Tag(tag), value);
  };
  const auto Float = [&](uint32_t tag, float value) {
    if (!result) result = WriteChunkFloat(stream, Tag(tag), value);
  };
  Int(kIndex, p.stickerIndex);
  if (!result) result = WriteChunkPointF(stream, Tag(kPosition), {p.x, p.y});
  Float(kScale, p.scale);
  Float(kRotation, p.rotation);
  Float(kSize, p.size);
  Float(kHueShift, p.hueShift);
  Float(kLightnessShift, p.lightnessShift);
  Float(kSaturationShift, p.saturationShift);
  Float(kOpacity, p.opacity);
  Int(kFlipHorizontal, p.flipHorizontal);
  Int(kFlipVertical, p.flipVertical);
  if (!result) result = WriteChunkUInt32(stream, Tag(kShadowColour), p.shadowColour);
  Float(kShadowBlur, p.shadowBlur);
  if (!result)
    result = WriteChunkPoint(stream, Tag(kShadowOffset), {p.shadowOffsetX, p.shadowOffsetY});
  return result;
}

int StickerInstance::ReadRecord(tCChunkWalker& record) {
  params.Reset();
  params.stickerIndex = -1;
  gridRow = -1;
  gridColumn = -1;
  std::memset(sheetId, 0, sizeof sheetId);
  indexMended = 0;
  tCChunkWalker fields = record.Inner();
  while (fields.Next()) ReadField(fields);
  // A field that claims more than its record holds ends the record.
  return fields.Error() ? kResultReadWriteFailed : kResultSuccess;
}

void StickerInstance::ReadField(tCChunkWalker& field) {
  SStickerParams& p = params;
  switch (static_cast<uint32_t>(field.Tag())) {
    case kSheetId: {
      // A shorter id is padded with zeros, a longer one cut.
      std::memset(sheetId, 0, sizeof sheetId);
      field.ReadBytes(sheetId, std::min<int64_t>(field.Size(), kIdBytes));
      return;
    }
    case kIndex: {
      int32_t index = 0;
      if (!Take(field, &index)) return;
      indexMended = index < 0;
      p.stickerIndex = std::clamp(index, 0, kLargestIndex);
      return;
    }
    case kGridRow:
    case kGridColumn: {
      int32_t cell = 0;
      if (!Take(field, &cell)) return;
      (field.Tag() == Tag(kGridRow) ? gridRow : gridColumn) = std::clamp(cell, 0, kLargestGridCell);
      return;
    }
    case kPosition: {
      tCPointF at;
      if (!TakePair(field, &at.x, &at.y) || !std::isfinite(at.x) || !std::isfinite(at.y)) return;
      p.x = at.x;
      p.y = at.y;
      return;
    }
    case kScale: ReadClamped(field, &p.scale, 0.001f, 1000.0f); return;
    case kRotation: {
      float turns = 0.0f;
      if (!Take(field, &turns) || !std::isfinite(turns)) return;
      p.rotation = NormalisedTurn(turns);
      return;
    }
    case kSize: {
      float size = 0.0f;
      if (!Take(field, &size) || !std::isfinite(size)) return;
      p.size = std::clamp(size, 0.1f, 2000.0f) * ReadScaleFactor;
      return;
    }
    case kHueShift: ReadClamped(field, &p.hueShift, -1.0f, 1.0f); return;
    case kLightnessShift: ReadClamped(field, &p.lightnessShift, -1.0f, 1.0f); return;
    case kSaturationShift: ReadClamped(field, &p.saturationShift, -1.0f, 1.0f); return;
    // Never below 0: a negative alpha must not reach the blends.
    case kOpacity: ReadClamped(field, &p.opacity, 0.0f, 1.0f); return;
    case kFlipHorizontal:
    case kFlipVertical: {
      int32_t flag = 0;
      if (!Take(field, &flag)) return;
      (field.Tag() == Tag(kFlipHorizontal) ? p.flipHorizontal : p.flipVertical) = flag != 0;
      return;
    }
    case kShadowColour: Take(field, &p.shadowColour); return;
    case kShadowBlur: ReadClamped(field, &p.shadowBlur, 0.5f, 50.0f); return;
    case kShadowOffset: {
      tCPoint offset;
      if (!TakePair(field, &offset.x, &offset.y)) return;
      p.shadowOffsetX = std::clamp(offset.x, -20, 20);
      p.shadowOffsetY = std::clamp(offset.y, -20, 20);
      return;
    }
    default: return;
  }
}
