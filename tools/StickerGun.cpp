// The sticker spray's settings: presets, properties, its sheet and the
// settings record. The stroke is in StickerGunSpray.cpp.
#include "tools/StickerGun.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/Chunks.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/Image.h"
#include "tools/base/SprayShadowSettings.h"
#include "tools/base/ToolProperty.h"

namespace {

// Keeps the spray's state between strokes and changes it through presets, backbone messages,
// numbered properties and a chunked settings record, which all end in the same member fields.
// Incoming weights, density and shadow numbers are clamped, and non-finite floats are dropped,
// before they reach those fields. Library sheets are held as a raw pointer beside a 16-byte id;
// the id is what lasts, and the pointer is looked up from it again when the library changes or a
// record is read. A single sticker is instead an image the tool owns, and replacing it clears
// singleSheet.
constexpr int PropertyId(int n) { return static_cast<int>(3000000000u + static_cast<unsigned>(n)); }

}  // namespace

// Virtual calls made here reach this class's own NowMilliseconds, so a derived test clock does not
// supply the first lastPlacement.
CStickerGun::CStickerGun() : CToolBase(kToolId) {
  ApplyPreset(0);
  lastPlacement = NowMilliseconds();
}

CStickerGun::~CStickerGun() { ForgetMadeSheets(); }

// The cast keeps the low 32 bits, so the clock wraps after about 49.7 days. Intervals must be
// taken as uint32_t differences, which stay right across one wrap.
uint32_t CStickerGun::NowMilliseconds() const {
  return static_cast<uint32_t>(GetMicroseconds() / 1000);
}

// The weights are cleared for every kind, so a preset never mixes with earlier variation settings.
// Kinds other than 0 and 1 then leave density, stepping and shadow as they were, but still reset
// the selected cell and the base tool.
int CStickerGun::ApplyPreset(int kind) {
  for (auto& row : coefficients) std::fill(std::begin(row), std::end(row), 0.0f);
  if (kind == 0 || kind == 1) {
    const bool tip = kind == 1;
    coefficients[stickerRow][inputRandom] = 1.0f;
    coefficients[stickerColumn][inputRandom] = 1.0f;
    coefficients[stickerScale][inputPressure] = 0.5f;
    // The spray turns each sticker at random by a quarter weight, while the tip follows the pen's
    // angle at full weight. The tip also drops scatter and shadow and steps by distance.
    coefficients[stickerRotation][inputRandom] = tip ? 0.0f : 0.25f;
    coefficients[stickerRotation][inputAngle] = tip ? 1.0f : 0.0f;
    coefficients[stickerHue][inputHue] = 1.0f;
    coefficients[stickerLightness][inputLightness] = 0.5f;
    coefficients[stickerSaturation][inputSaturation] = 1.0f;
    coefficients[stickerOpacity][inputAlpha] = 1.0f;
    coefficients[stickerScatter][inputRandom] = tip ? 0.0f : 0.5f;
    density = tip ? 0.95f : 0.5f;
    stepByDistanceOnly = tip ? 1 : 0;
    paintIntoLayer = tip ? 1 : 0;
    shadowEnabled = tip ? 0 : 1;
    shadowOffset = {2, 2};
    shadowColour = 0xFF000000u;
    shadowOpacity = 0.625f;
    shadowBlur = 4.0f;
  }
  selectedParameter = 0;
  selectedInput = 0;
  // The qualified call is needed: this class's own ResetToDefaults calls ApplyPreset(0), so an
  // unqualified call would recurse without end.
  return CToolBase::ResetToDefaults();
}

// Half the widest sticker, scaled by size, is added to a minimum of 4: a 100 wide sticker at size
// 0.5 gives 4 + 25 = 29. Without a sheet, size runs linearly from 4 to 200, so 0.5 gives 102. The
// pressure argument plays no part.
float CStickerGun::GetNibSize(float) {
  if (currentSheet)
    return 4.0f + size * static_cast<float>(currentSheet->GetMaxStickerSize().x) / 2.0f;
  return 4.0f + size * (200.0f - 4.0f);
}

// Denser means closer: nib 29 at density 0.5 gives 15.5, and density 1 still leaves a step of 1,
// so the spacing cannot fall to zero. Stepping by distance only ignores both and uses a fixed half
// unit.
float CStickerGun::GetDabSpacing(float nibSize) {
  return stepByDistanceOnly ? 0.5f : (1.0f - density) * nibSize + 1.0f;
}

// Indices outside the matrix are moved to its nearest edge, so row 12 writes row 9. Callers that
// must not touch a neighbouring cell check first, as ExchangeVariation does.
void CStickerGun::SetVariation(float value, int parameter, int input) {
  // std::clamp would let a NaN through, and it would then spread into every sum over this row.
  if (!std::isfinite(value)) return;
  coefficients[std::clamp(parameter, 0, kParameterCount - 1)]
              [std::clamp(input, 0, kInputCount - 1)] = std::clamp(value, -1.0f, 1.0f);
}

float CStickerGun::GetVariation(int parameter, int input) const {
  return coefficients[std::clamp(parameter, 0, kParameterCount - 1)]
                     [std::clamp(input, 0, kInputCount - 1)];
}

// Sheets.

CStickerSheet* CStickerGun::LookUpSheet(const uint8_t* id, int index) const {
  // Without an id the record keeps its initial sheetId and the index is left to choose the sheet.
  // The query's return code is dropped, so callers go by the pointer.
  StickerSheetLookup lookup;
  lookup.index = index;
  if (id) std::memcpy(lookup.sheetId, id, sizeof lookup.sheetId);
  const_cast<CStickerGun*>(this)->QueryBackbone(CStickerManager::kQuerySheetObject,
                                                const_cast<CStickerGun*>(this),
                                                PayloadOf(&lookup));
  return lookup.sheet;
}

void CStickerGun::UseSheet(CStickerSheet* sheet) {
  SendToBackbone(CStickerManager::kMessageUseSheet, this, PayloadOf(sheet));
}

// Runs when the library changes and when the tables are rebuilt. A failed count query returns its
// code and leaves both the id and the pointer as they were.
int CStickerGun::RefreshSheetList() {
  int count = 0;
  if (const int asked = QueryBackbone(CStickerManager::kQuerySheetCount, this, PayloadOf(&count)))
    return asked;
  // An empty library clears the id as well as the pointer, so the earlier choice is not remembered
  // for when sheets come back.
  if (count < 1) {
    std::fill(std::begin(sheetId), std::end(sheetId), uint8_t{0});
    currentSheet = nullptr;
    return kResultSuccess;
  }
  // Looked up again by id every time, so that a reload never leaves the
  // tool on a deleted sheet.
  CStickerSheet* sheet = LookUpSheet(sheetId, 0);
  if (!sheet) sheet = LookUpSheet(nullptr, 0);
  currentSheet = sheet;
  // The id follows the sheet really found. After a fallback to the first sheet, the settings
  // record therefore names that one and no longer the missing one.
  if (sheet) std::memcpy(sheetId, sheet->GetId(), sizeof sheetId);
  else std::fill(std::begin(sheetId), std::end(sheetId), uint8_t{0});
  return kResultSuccess;
}

// The payload differs by code: for a preset it is the kind itself, for the shadow and the
// variation cell it is a pointer to a record that is read or filled in according to set.
int CStickerGun::OnToolMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case kMessageLibraryChanged:
      return RefreshSheetList();
    case kMessageApplyPreset:
      // The tool's own preset messages are ignored, and so is a request that only asks (set 0).
      if (set && sender != this) return ApplyPreset(static_cast<int>(payload));
      return 0;
    case SSprayShadowSettings::kMessage:
      return ExchangeShadow(PointerOf<SSprayShadowSettings>(payload), set);
    case kMessageVariation:
      return ExchangeVariation(PointerOf<SVariationCell>(payload), set);
    default:
      return 0;
  }
}

// A cell outside the matrix is refused rather than taken for its edge.
int CStickerGun::ExchangeVariation(SVariationCell* cell, int set) {
  if (!cell || cell->row < 0 || cell->row >= kParameterCount || cell->column < 0 ||
      cell->column >= kInputCount)
    return kResultBadParameter;
  // Setting clamps without writing back: a cell value of 1.5 is stored as 1 while the caller's
  // record still says 1.5. A non-finite value changes nothing and still returns 0.
  if (set)
    SetVariation(cell->value, cell->row, cell->column);
  else
    cell->value = GetVariation(cell->row, cell->column);
  return 0;
}

int CStickerGun::ExchangeShadow(SSprayShadowSettings* shadow, int set) {
  if (!shadow) return kResultBadParameter;
  if (!set) {
    *shadow = {shadowEnabled, shadowColour, shadowOpacity, shadowBlur, shadowOffset.x,
               shadowOffset.y};
    return 0;
  }
  // Any non-zero value becomes 1, so the flag that is handed back or written to a record is 0 or
  // 1.
  shadowEnabled = shadow->enabled ? 1 : 0;
  shadowColour = shadow->colour;
  // Values the editor never gives keep what the tool had.
  if (std::isfinite(shadow->opacity)) shadowOpacity = std::clamp(shadow->opacity, 0.0f, 1.0f);
  if (std::isfinite(shadow->blur)) shadowBlur = std::clamp(shadow->blur, 0.0f, 50.0f);
  shadowOffset = {std::clamp(shadow->offsetX, -50, 50), std::clamp(shadow->offsetY, -50, 50)};
  // Sent once the last field is stored, so a listener that asks for the shadow in reply gets the
  // complete new one. Asking alone sends nothing.
  SendToBackbone(kMessageSettingsChanged, this, 0);
  return 0;
}

// Properties.

int CStickerGun::ListProperties(tCArray<CToolProperty*>* list) {
  if (!list) return 0;
  // The rows give the order in which the properties are listed. Numbers 138 to 140, the selected
  // row, the selected input and their weight, have no row here, though SetProperty and GetProperty
  // answer them.
  static constexpr struct {
    int n;
    int kind;
  } kRows[] = {{137, CToolProperty::kStickerSheets}, {141, CToolProperty::kDial},
               {142, CToolProperty::kToggle},        {143, CToolProperty::kToggle},
               {144, CToolProperty::kToggle},        {98, CToolProperty::kAction},
               {99, CToolProperty::kAction},         {65, CToolProperty::kAction},
               {100, CToolProperty::kSizeDial}};
  for (const auto& row : kRows) {
    // The sum passes the largest int and wraps: 137 becomes -1294967159, the same value as
    // kSheetId, so listed ids compare equal to the constants.
    auto* property = new (std::nothrow) CToolProperty(PropertyId(row.n), row.kind);
    if (!property) return kResultOutOfMemory;
    if (list->Add(property) != kResultSuccess) {
      // The list did not take this one, so it is freed here. Those added earlier stay in the list
      // for the caller to deal with.
      delete property;
      return kResultOutOfMemory;
    }
  }
  return 0;
}

// Returns 0 for unknown ids and refused values alike, so a caller that needs to know what was
// stored has to read it back with GetProperty.
int CStickerGun::SetProperty(int id, float x) {
  if (!std::isfinite(x)) return 0;
  if (id == kSheetId) {
    // The value is a position in the library, rounded to a whole number. If no sheet is found
    // there, the current sheet and id stay.
    if (CStickerSheet* sheet = LookUpSheet(nullptr, static_cast<int>(std::lround(x)))) {
      currentSheet = sheet;
      std::memcpy(sheetId, sheet->GetId(), sizeof sheetId);
    }
  } else if (id == kDensityId) {
    density = std::clamp(x, 0.0f, 1.0f);
  } else if (id == kTimedStepsId) {
    // The property says timed steps are on while the field says they are off, so the sense is
    // reversed: exactly 1 stores 0, and any other value stores 1. GetProperty reverses it back.
    stepByDistanceOnly = x == 1.0f ? 0 : 1;
  } else if (id == kShadowId) {
    shadowEnabled = x != 0.0f;
  } else if (id == kPaintIntoLayerId) {
    paintIntoLayer = x != 0.0f;
  } else if (id == kSelectedParameterId) {
    selectedParameter = std::clamp(static_cast<int>(std::lround(x)), 0, kParameterCount - 1);
  } else if (id == kSelectedInputId) {
    selectedInput = std::clamp(static_cast<int>(std::lround(x)), 0, kInputCount - 1);
  } else if (id == kVariationId) {
    // Writes the cell picked by the two selection properties, so those have to be set before the
    // weight.
    SetVariation(x, selectedParameter, selectedInput);
  } else if (id == PropertyId(100)) {
    SetSize(x);
  }
  return 0;
}

float CStickerGun::GetProperty(int id) {
  if (id == kSheetId) {
    // The inverse of setting the sheet: the stored id is turned back into a library position by
    // the manager, so the answer follows the library's present order.
    StickerSheetQuery query;
    std::memcpy(query.sheetId, sheetId, sizeof sheetId);
    QueryBackbone(CStickerManager::kQuerySheet, this, PayloadOf(&query));
    return static_cast<float>(query.index);
  }
  if (id == kDensityId) return density;
  if (id == kTimedStepsId) return stepByDistanceOnly ? 0.0f : 1.0f;
  if (id == kShadowId) return static_cast<float>(shadowEnabled);
  if (id == kPaintIntoLayerId) return static_cast<float>(paintIntoLayer);
  if (id == kSelectedParameterId) return static_cast<float>(selectedParameter);
  if (id == kSelectedInputId) return static_cast<float>(selectedInput);
  if (id == kVariationId) return GetVariation(selectedParameter, selectedInput);
  if (id == PropertyId(100)) return GetSize();
  return 0.0f;
}

// The settings record.

int CStickerGun::WriteSettings(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  int result = WriteChunkData(stream, static_cast<int>(kChunkSheetId), sheetId, sizeof sheetId);
  // Both counts must come before the coefficients, because the reader uses them to walk the
  // matrix.
  if (!result) result = WriteChunkInt32(stream, static_cast<int>(kChunkParameterCount), kParameterCount);
  if (!result) result = WriteChunkInt32(stream, static_cast<int>(kChunkInputCount), kInputCount);
  if (!result) result = stream->WriteUInt32(kChunkCoefficients);
  // The length is fixed in advance: each row is a 4-byte tag and 14 pairs of tag and float, 4 + 14
  // x 8 = 116 bytes, so ten rows make 1160. A change to the loops below has to change this sum
  // too.
  if (!result) result = stream->WriteInt64(kParameterCount * (4 + kInputCount * 8));
  for (int p = 0; p < kParameterCount && !result; ++p) {
    result = stream->WriteUInt32(kTagParameter + static_cast<uint32_t>(p));
    for (int i = 0; i < kInputCount && !result; ++i) {
      result = stream->WriteUInt32(kTagInput + static_cast<uint32_t>(i));
      if (!result) result = stream->WriteFloat(coefficients[p][i]);
    }
  }
  if (!result) result = WriteChunkFloat(stream, static_cast<int>(kChunkDensity), density);
  if (!result) result = WriteChunkInt32(stream, static_cast<int>(kChunkDistanceOnly), stepByDistanceOnly);
  if (!result) result = WriteChunkInt32(stream, static_cast<int>(kChunkPaintIntoLayer), paintIntoLayer);
  if (!result) result = WriteChunkInt32(stream, static_cast<int>(kChunkShadowEnabled), shadowEnabled);
  if (!result) result = WriteChunkPoint(stream, static_cast<int>(kChunkShadowOffset), shadowOffset);
  if (!result) result = WriteChunkUInt32(stream, static_cast<int>(kChunkShadowColour), shadowColour);
  if (!result) result = WriteChunkFloat(stream, static_cast<int>(kChunkShadowOpacity), shadowOpacity);
  if (!result) result = WriteChunkFloat(stream, static_cast<int>(kChunkShadowBlur), shadowBlur);
  // No chunk is written without a single sticker, and ReadSettings takes that absence to mean
  // there is none.
  if (!result && singleSticker) result = WriteSingleSticker(stream);
  return result;
}

// Needs singleSticker to be set. The name goes out as 16-bit units with no terminator, its length
// following from the chunk size.
int CStickerGun::WriteSingleSticker(tCStream* stream) {
  int result = WriteChunkData(stream, static_cast<int>(kChunkSingleStickerName),
                              singleStickerName.GetText(), singleStickerName.GetLength() * 2);
  const int width = singleSticker->GetWidth(), height = singleSticker->GetHeight();
  if (!result) result = stream->WriteUInt32(kChunkSingleSticker);
  // Two 4-byte sides and one byte per pixel: a 200 x 100 sticker gives 20008. ReadSingleSticker
  // insists on exactly this sum.
  if (!result) result = stream->WriteInt64(8 + int64_t{width} * height);
  if (!result) result = stream->WriteInt32(width);
  if (!result) result = stream->WriteInt32(height);
  uint8_t* pixels = nullptr;
  if (!result && singleSticker->LockAllPixels(&pixels)) result = kResultOutOfMemory;
  // An error here means the pixels were not locked, either because a write failed first or because
  // the lock did, so leaving without an unlock is right.
  if (result) return result;
  const int pitch = singleSticker->GetRowBytes();
  // Rows are written at their visible width, leaving out any padding that the image's pitch adds.
  for (int y = 0; y < height && !result; ++y) result = stream->Write(pixels + int64_t{y} * pitch, width);
  singleSticker->UnlockAllPixels();
  return result;
}

int CStickerGun::ReadSingleSticker(tCStream* stream, int64_t length) {
  int32_t width = 0, height = 0;
  if (const int result = stream->ReadExactValue(&width)) return result;
  if (const int result = stream->ReadExactValue(&height)) return result;
  // Checked before anything is allocated, so a damaged header cannot ask for a huge image. The
  // length has to match the sides exactly.
  if (width < 1 || height < 1 || width > kLargestSingleSticker || height > kLargestSingleSticker ||
      length != 8 + int64_t{width} * height)
    return kResultReadWriteFailed;
  auto image = std::unique_ptr<CImage8>(new (std::nothrow) CImage8(width, height));
  uint8_t* pixels = nullptr;
  if (!image || !image->HasPixels() || image->LockAllPixels(&pixels)) return kResultOutOfMemory;
  const int pitch = image->GetRowBytes();
  int result = kResultSuccess;
  for (int y = 0; y < height && !result; ++y) result = stream->ReadExact(pixels + int64_t{y} * pitch, width);
  image->UnlockAllPixels();
  if (!result) {
    // The old sticker is replaced only after all rows have arrived. Clearing singleSheet makes the
    // next stroke build a sheet from the new image.
    singleSticker = std::move(image);
    singleSheet = nullptr;
  }
  return result;
}

int CStickerGun::LoadStickerFromImage(CImage8* image, const tCString& name) {
  if (!image || !image->HasPixels()) return kResultBadParameter;
  const int width = image->GetWidth(), height = image->GetHeight();
  // The tool keeps its own copy, so the caller's image may change or go afterwards. Until both
  // locks succeed the present sticker is untouched.
  auto copy = std::unique_ptr<CImage8>(new (std::nothrow) CImage8(width, height));
  uint8_t* from = nullptr;
  uint8_t* to = nullptr;
  if (!copy || !copy->HasPixels() || copy->LockAllPixels(&to)) return kResultOutOfMemory;
  if (image->LockAllPixels(&from)) {
    copy->UnlockAllPixels();
    return kResultOutOfMemory;
  }
  // Copied row by row because the two images may have different pitches.
  for (int y = 0; y < height; ++y)
    std::memcpy(to + int64_t{y} * copy->GetRowBytes(), from + int64_t{y} * image->GetRowBytes(),
                static_cast<size_t>(width));
  image->UnlockAllPixels();
  copy->UnlockAllPixels();
  singleSticker = std::move(copy);
  singleStickerName = name;
  singleSheet = nullptr;
  return kResultSuccess;
}

int CStickerGun::ReadSettings(tCStream* stream, int length) {
  if (!stream || length < 0) return kResultBadParameter;
  // With the counts at zero, a coefficients chunk that comes before its counts reads no rows.
  // Fields whose chunk is absent keep the value the tool had.
  readParameterCount = 0;
  readCoefficientCount = 0;
  // A record without a single sticker leaves the spray without one.
  singleSticker.reset();
  singleStickerName.Empty();
  singleSheet = nullptr;
  const int64_t start = stream->GetPosition();
  const int64_t end = start + length;
  if (stream->GetLength() < end) return kResultReadWriteFailed;
  int64_t at = start;
  // A chunk header is 12 bytes, a 4-byte tag and an 8-byte size. Fewer bytes than that at the end
  // are passed over.
  while (at + 12 <= end) {
    uint32_t tag = 0;
    int64_t size = 0;
    if (const int result = stream->ReadExactValue(&tag)) return result;
    if (const int result = stream->ReadExactValue(&size)) return result;
    // A size that reaches past the record ends the walk, keeping what was read so far. With end
    // 100 and at 20, anything above 68 stops it.
    if (size < 0 || size > end - (at + 12)) break;
    // The chunk's own result is dropped. The jump to the next header below does not depend on how
    // much was consumed, so unknown, longer or failed chunks do not disturb the ones after them.
    ReadSettingsChunk(stream, tag, size);
    at += 12 + size;
    if (const int result = stream->SetPosition(at)) return result;
  }
  // Leaves the stream just behind the record even when the walk stopped early, so the caller can
  // go on with what follows.
  if (const int result = stream->SetPosition(end)) return result;
  // Unlike RefreshSheetList, this does not try the first library sheet or rewrite sheetId, so the
  // id from the record is kept even if no sheet answers to it.
  currentSheet = LookUpSheet(sheetId, 0);
  return kResultSuccess;
}

int CStickerGun::ReadSettingsChunk(tCStream* stream, uint32_t tag, int64_t length) {
  int32_t word = 0;
  float value = 0.0f;
  const auto readFloat = [&](float* into, float low, float high) {
    if (const int result = stream->ReadExactValue(&value)) return result;
    // A non-finite number is consumed but leaves the field alone, and counts as success.
    if (std::isfinite(value)) *into = std::clamp(value, low, high);
    return 0;
  };
  const auto readFlag = [&](int* into) {
    if (const int result = stream->ReadExactValue(&word)) return result;
    *into = word != 0;
    return 0;
  };
  switch (tag) {
    case kChunkSheetId: {
      uint8_t id[16] = {};
      // A shorter id is padded with zeros; bytes beyond 16 are left for the caller to skip.
      if (const int result = stream->ReadExact(id, std::min<int64_t>(length, 16))) return result;
      std::memcpy(sheetId, id, sizeof sheetId);
      return 0;
    }
    case kChunkParameterCount:
    case kChunkInputCount: {
      if (const int result = stream->ReadExactValue(&word)) return result;
      // A count outside 0 to 1000 becomes 0, so the coefficients chunk then sets nothing.
      const int count = word < 0 || word > 1000 ? 0 : word;
      (tag == kChunkParameterCount ? readParameterCount : readCoefficientCount) = count;
      return 0;
    }
    case kChunkCoefficients: {
      // The inner walk stays inside the chunk's declared length.
      int64_t left = length;
      for (int row = 0; row < readParameterCount && left >= 4; ++row) {
        uint32_t inner = 0;
        if (const int result = stream->ReadExactValue(&inner)) return result;
        left -= 4;
        // The subtraction is unsigned, so a tag below kTagParameter wraps to a huge number and the
        // one comparison refuses both sides. kTagParameter + 2 gives row 2.
        const uint32_t p = inner - kTagParameter;
        // A foreign row tag ends the chunk; rows already stored stay.
        if (p >= static_cast<uint32_t>(kParameterCount)) return 0;
        for (int k = 0; k < readCoefficientCount && left >= 8; ++k) {
          if (const int result = stream->ReadExactValue(&inner)) return result;
          if (const int result = stream->ReadExactValue(&value)) return result;
          left -= 8;
          const uint32_t i = inner - kTagInput;
          // Pairs for inputs this matrix lacks are read but not stored, which keeps the walk
          // aligned. In a record with 16 inputs per row, the last two are dropped.
          if (i < static_cast<uint32_t>(kInputCount) && std::isfinite(value))
            coefficients[p][i] = std::clamp(value, -1.0f, 1.0f);
        }
      }
      return 0;
    }
    case kChunkDensity: return readFloat(&density, 0.0f, 1.0f);
    case kChunkDistanceOnly: return readFlag(&stepByDistanceOnly);
    case kChunkShadowEnabled: return readFlag(&shadowEnabled);
    case kChunkPaintIntoLayer: return readFlag(&paintIntoLayer);
    case kChunkShadowOffset: {
      tCPoint offset;
      if (const int result = stream->ReadPoint(&offset)) return result;
      shadowOffset = {std::clamp(offset.x, -100, 100), std::clamp(offset.y, -100, 100)};
      return 0;
    }
    case kChunkShadowColour: {
      uint32_t colour = 0;
      if (const int result = stream->ReadExactValue(&colour)) return result;
      // The top byte is forced to FF, so 0x00336699 becomes 0xFF336699; the shadow's opacity is a
      // setting of its own.
      shadowColour = colour | 0xFF000000u;
      return 0;
    }
    case kChunkShadowOpacity: return readFloat(&shadowOpacity, 0.0f, 1.0f);
    case kChunkShadowBlur: return readFloat(&shadowBlur, 0.0f, 30.0f);
    case kChunkSingleStickerName: {
      // Two bytes make one unit, up to 1024 units: a 3000-byte name has 1500 units and is cut to
      // the first 1024.
      std::u16string units(static_cast<size_t>(std::clamp<int64_t>(length / 2, 0, 1024)), u'\0');
      if (const int result = stream->ReadExact(units.data(), static_cast<int64_t>(units.size()) * 2))
        return result;
      singleStickerName.Assign(units.data(), static_cast<int>(units.size()));
      return 0;
    }
    case kChunkSingleSticker: return ReadSingleSticker(stream, length);
    default: return 0;
  }
}
