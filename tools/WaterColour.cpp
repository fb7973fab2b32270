// The watercolour's settings, its properties, its nib and the loading of
// the brush tile at pen-down.
#include "tools/WaterColour.h"

#include "framework/base/Stream.h"
#include "paint/PaintCellTileNav.h"
#include "tools/base/CellRounding.h"
#include "tools/base/ListedProperties.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/UnitClamp.h"

CWaterColour::CWaterColour() : CToolBase(kToolId) {
  blendMode = kCoverageBlendMode;
  brushTile.Resize(SWetNibBox::kImageSide, SWetNibBox::kImageSide);
  wetnessMask.Resize(SWetNibBox::kImageSide, SWetNibBox::kImageSide);
}

CWaterColour::~CWaterColour() = default;

int CWaterColour::ResetToDefaults() {
  dilution = 0.5f;
  loading = 1.0f;
  storedColourHold = 0.5f;
  hardNib = 0;
  coverageMode = 0;
  autoClean = 1;
  const int result = CToolBase::ResetToDefaults();
  blendMode = kCoverageBlendMode;
  return result;
}

// The least nib grows with a replay's scale, as the size does.
float CWaterColour::GetNibSize(float pressure) {
  const float least = GetMinNibSize();
  const float scaled = pressure * size;
  return least * GetNibMinimumScale() + (GetMaxNibSize() - least) * scaled;
}

void CWaterColour::BuildNibProfile() {
  // Without cleaning the brush keeps the colours it picked up.
  if (!settingsChanged && !autoClean) return;
  PixelARGB colour = 0;
  GetPaintColour(&colour);
  const float d = dilution;
  const float w = d < 0.5f ? 0.6f + 0.4f * (1.0f - 2.0f * d) : 0.6f * (2.0f - 2.0f * d);
  const uint32_t A = static_cast<uint32_t>(RoundCellValue(w * 255.0f));
  const uint32_t alpha = ((colour >> 8) * (A + 1u)) >> 24;
  CPaintCell load{};
  load.colour = (alpha << 24) | (colour & 0xFFFFFFu);
  load.metallic = static_cast<uint8_t>(RoundCellValue(GetMetallicValue() * 255.0f));
  CPaintCellMap::CPaintCellTileNav nav(&brushTile);
  if (nav.IsValid()) nav.Fill(load);
}

int CWaterColour::WriteSettings(tCStream* stream) {
  int result = stream->WriteFloat(dilution);
  if (result == 0) result = stream->WriteFloat(loading);
  if (result == 0) result = stream->WriteLong(coverageMode);
  if (result == 0) result = stream->WriteLong(hardNib);
  if (result == 0) result = stream->WriteFloat(storedColourHold);
  return result;
}

int CWaterColour::ReadSettings(tCStream* stream, int length) {
  const int64_t start = stream->GetPosition();
  float value = 0.0f;
  int32_t word = 0;
  int result = stream->ReadFloat(&value);
  if (result != 0) return result;
  dilution = ClampUnit(value);
  if ((result = stream->ReadFloat(&value)) != 0) return result;
  loading = ClampUnit(value);
  if ((result = stream->ReadLong(&word)) != 0) return result;
  coverageMode = word != 0;
  if ((result = stream->ReadLong(&word)) != 0) return result;
  hardNib = word != 0;
  if (stream->GetPosition() - start < int64_t{length}) {
    if ((result = stream->ReadFloat(&value)) != 0) return result;
    storedColourHold = ClampUnit(value);
  }
  strength = 1.0f;
  return RebuildTables();
}

int CWaterColour::ListProperties(tCArray<CToolProperty*>* list) {
  if (!list) return 0;
  int result = AddListedProperties(list, {
      {CToolProperty::kMousePressureId, CToolProperty::kDial},
      {kDilutionId, CToolProperty::kDial},
      {kLoadingId, CToolProperty::kDial},
  });
  if (result == 0 && !coverageMode) {
    result = AddListedProperties(list, {{kColourHoldId, CToolProperty::kDial}});
  }
  if (result == 0) {
    result = AddListedProperties(list, {
        {kHardNibId, CToolProperty::kToggle},
        {kCoverageModeId, CToolProperty::kToggle},
        {kAutoCleanId, CToolProperty::kToggle},
        {CToolProperty::kActionId, CToolProperty::kAction},
        {CToolProperty::kSizeId, CToolProperty::kSizeDial},
    });
  }
  return result;
}

int CWaterColour::SetProperty(int id, float value) {
  switch (id) {
    case CToolProperty::kMousePressureId:
      SetMousePressure(value);
      break;
    case kDilutionId:
      dilution = value;
      break;
    case kLoadingId:
      loading = value;
      break;
    case kColourHoldId:
      storedColourHold = 1.0f - value;
      break;
    case kHardNibId:
      hardNib = value != 0.0f;
      break;
    case kCoverageModeId:
      coverageMode = value != 0.0f;
      // The colour hold is listed only without coverage mode.
      SendToBackdrop(kMessagePropertyListChanged, this, id);
      break;
    case kAutoCleanId:
      SetAutoClean(value != 0.0f);
      break;
    case CToolProperty::kSizeId:
      SetSize(value);
      break;
    default:
      break;
  }
  RebuildTables();
  return 0;
}

float CWaterColour::GetProperty(int id) {
  switch (id) {
    case CToolProperty::kMousePressureId:
      return GetMousePressure();
    case kDilutionId:
      return dilution;
    case kLoadingId:
      return loading;
    case kColourHoldId:
      return 1.0f - storedColourHold;
    case kHardNibId:
      return hardNib ? 1.0f : 0.0f;
    case kCoverageModeId:
      return coverageMode ? 1.0f : 0.0f;
    case kAutoCleanId:
      return GetAutoClean() ? 1.0f : 0.0f;
    case CToolProperty::kSizeId:
      return GetSize();
    default:
      return 0.0f;
  }
}

int CWaterColour::BeginStroke(const SStrokeTarget& target, tCRect* dirty) {
  return ContinueStroke(target, dirty);
}

int CWaterColour::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  return ContinueStroke(target, dirty);
}
