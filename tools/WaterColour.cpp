// The watercolour's settings, its properties, its nib and the loading of
// the brush tile at pen-down.
#include "tools/WaterColour.h"

#include "framework/base/Stream.h"
#include "paint/cells/PaintCellTileNav.h"
#include "tools/base/CellRounding.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

// Both images get their fixed size once here. The nib's size never changes them, as a larger nib
// is scaled down into them.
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
  // Set again after the base's reset, so that the coverage blend mode stands whatever the base
  // leaves in blendMode.
  blendMode = kCoverageBlendMode;
  return result;
}

// The least nib grows with a replay's scale, as the size does.
float CWaterColour::GetNibSize(float pressure) {
  // At full pressure, size 0.5 and a minimum scale of 1 this gives 3 + 117 * 0.5 = 61.5 cells.
  const float least = GetMinNibSize();
  const float scaled = pressure * size;
  return least * GetNibMinimumScale() + (GetMaxNibSize() - least) * scaled;
}

// Overwrites the whole tile with one cell of thinned paint, so colours picked up earlier are lost.
// It runs when the settings changed, even with autoClean off.
void CWaterColour::BuildNibProfile() {
  // Without cleaning the brush keeps the colours it picked up.
  if (!settingsChanged && !autoClean) return;
  PixelARGB colour = 0;
  GetPaintColour(&colour);
  const float d = dilution;
  // Two straight pieces that meet at 0.6: w falls from 1 at d = 0 to 0.6 at d = 0.5, then to 0 at
  // d = 1.
  const float w = d < 0.5f ? 0.6f + 0.4f * (1.0f - 2.0f * d) : 0.6f * (2.0f - 2.0f * d);
  const uint32_t A = static_cast<uint32_t>(RoundCellValue(w * 255.0f));
  // Scales the colour's alpha by (A + 1) / 256, so A = 255 keeps it exactly. With w = 0.6, A is
  // 153 and an opaque colour gets alpha 153. The shift by 8 first keeps the product within 32
  // bits.
  const uint32_t alpha = ((colour >> 8) * (A + 1u)) >> 24;
  CPaintCell load{};
  load.colour = (alpha << 24) | (colour & 0xFFFFFFu);
  load.metallic = static_cast<uint8_t>(RoundCellValue(GetMetallicValue() * 255.0f));
  CPaintCellMap::CPaintCellTileNav nav(&brushTile);
  // If the tile cannot be reached it keeps its former paint, and the caller is not told.
  if (nav.IsValid()) nav.Fill(load);
}

// The order is the stored format and must match ReadSettings. The first failing write stops the
// rest and its code is returned.
int CWaterColour::WriteSettings(tCStream* stream) {
  int result = stream->WriteFloat(dilution);
  if (result == 0) result = stream->WriteFloat(loading);
  if (result == 0) result = stream->WriteLong(coverageMode);
  if (result == 0) result = stream->WriteLong(hardNib);
  if (result == 0) result = stream->WriteFloat(storedColourHold);
  return result;
}

// Fields are set as they are read, so a failure midway leaves the earlier ones changed.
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
  // A block that ends after hardNib is valid and leaves storedColourHold as it was.
  if (stream->GetPosition() - start < int64_t{length}) {
    if ((result = stream->ReadFloat(&value)) != 0) return result;
    storedColourHold = ClampUnit(value);
  }
  strength = 1.0f;
  return RebuildTables();
}

// Every write rebuilds the tables, whatever it changed.
ToolPropertyTable CWaterColour::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(RebuildToolTables),
      SettingRow<&CWaterColour::dilution>(kDilutionId, CToolProperty::kDial, RebuildToolTables),
      SettingRow<&CWaterColour::loading>(kLoadingId, CToolProperty::kDial, RebuildToolTables),
      // Kept as how much of the colour is let go; listed only without
      // coverage mode.
      {kColourHoldId, CToolProperty::kDial,
       [](const CToolBase& tool) {
         // A stored 0.7 shows as 0.3 on the dial, and the setter turns 0.3 back into 0.7.
         return 1.0f - static_cast<const CWaterColour&>(tool).storedColourHold;
       },
       [](CToolBase& tool, float value) {
         static_cast<CWaterColour&>(tool).storedColourHold = 1.0f - value;
       },
       RebuildToolTables,
       [](const CToolBase& tool) { return !static_cast<const CWaterColour&>(tool).coverageMode; }},
      SettingRow<&CWaterColour::hardNib>(kHardNibId, CToolProperty::kToggle, RebuildToolTables),
      {kCoverageModeId, CToolProperty::kToggle, ReadSetting<&CWaterColour::coverageMode>,
       [](CToolBase& tool, float value) {
         auto& water = static_cast<CWaterColour&>(tool);
         water.coverageMode = value != 0.0f;
         // Sent after the new mode is stored, because the colour hold's row is listed according to
         // coverageMode.
         water.SendToBackdrop(kMessagePropertyListChanged, &water, kCoverageModeId);
       },
       RebuildToolTables},
      AutoCleanRow(kAutoCleanId, RebuildToolTables),
      ActionRow(RebuildToolTables),
      SizeRow(RebuildToolTables),
  };
  return kRows;
}

int CWaterColour::BeginStroke(const SStrokeTarget& target, tCRect* dirty) {
  return ContinueStroke(target, dirty);
}

int CWaterColour::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  return ContinueStroke(target, dirty);
}
