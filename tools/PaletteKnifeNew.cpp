// The palette knife's settings, its record, its properties and the answers
// that differ between the blade's modes and the smudging ones.
#include "tools/PaletteKnifeNew.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Stream.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

namespace {

// The settings the record carries, read whole before any is kept, so that
// a record cut short changes nothing.
struct SKnifeRecord {
  // ReadSettings fills this struct by position from the current settings, so the fields and that
  // initialiser must keep the same order.
  int32_t mode;
  float blurAmount, carry;
  // In record order: edgeWidth, fleckSize, fleckCount, fleckSoftness, travel. ReadSettings copies
  // them back by index.
  float scatter[5];
  float loading;
  int32_t autoClean, followPen;
  float bladeAngle;
};

// The value is clamped even when the read fails; the caller then returns before keeping it.
int ReadUnit(tCStream* stream, float* value) {
  const int result = stream->ReadFloat(value);
  *value = ClampUnit(*value);
  return result;
}

// Any nonzero number in the record becomes 1, so the stored flags are 0 or 1.
int ReadFlag(tCStream* stream, int32_t* flag) {
  const int result = stream->ReadLong(flag);
  *flag = *flag != 0;
  return result;
}

}  // namespace

CPaletteKnifeNew::CPaletteKnifeNew() {
  toolId = kToolId;
  // The smudge part's own defaults come with the knife's.
  mode = 0;
  edgeWidth = 1.0f;
  fleckSize = 0.5f;
  fleckCount = 0.0f;
  fleckSoftness = 0.5f;
  travel = 0.5f;
  autoClean = 1;
}

CPaletteKnifeNew::~CPaletteKnifeNew() = default;

// With loading 0 and autoClean 1, BuildNibProfile clears the samples' colour, so a knife at its
// defaults starts bare and moves only paint it meets. The profiles are not rebuilt in this body.
int CPaletteKnifeNew::ResetToDefaults() {
  mode = 0;
  blurAmount = 0.1f;
  carry = 0.2f;
  edgeWidth = 1.0f;
  fleckSize = 0.5f;
  fleckCount = 0.0f;
  fleckSoftness = 0.5f;
  travel = 0.5f;
  loading = 0.0f;
  autoClean = 1;
  fixedNibAngle = 0;
  bladeAngle = 0.0f;
  return CToolBase::ResetToDefaults();
}

// Pressure moves only a fifth of the variable part: the factor is 0.8 at pressure 0 and 1 at
// pressure 1. At size 0 the blade has its least length whatever the pressure.
float CPaletteKnifeNew::GetNibSize(float pressure) {
  if (!Blade()) return CSmudgeNew::GetNibSize(pressure);
  return kBladeLeast + (kBladeMost - kBladeLeast) * size * (10.0f * pressure + 40.0f) / 50.0f;
}

// The order is the one ReadSettings expects: twelve values of four bytes, 48 in all. After the
// first failure nothing more is written, and that error is returned.
int CPaletteKnifeNew::WriteSettings(tCStream* stream) {
  int result = stream->WriteLong(mode);
  for (float value :
       {blurAmount, carry, edgeWidth, fleckSize, fleckCount, fleckSoftness, travel, loading}) {
    if (result == 0) result = stream->WriteFloat(value);
  }
  if (result == 0) result = stream->WriteLong(autoClean);
  if (result == 0) result = stream->WriteLong(fixedNibAngle);
  if (result == 0) result = stream->WriteFloat(bladeAngle);
  return result;
}

// Blocks of 4, 8, 12, 32 or 48 bytes end between groups and are accepted; settings beyond the end
// keep their present values. A block of 10 bytes ends inside the second float's group and returns
// 16. Bytes past 48 are left unread in the stream.
int CPaletteKnifeNew::ReadSettings(tCStream* stream, int length) {
  const int64_t start = stream->GetPosition();
  // A group is read while the block goes on, and only whole: a block that
  // ends inside one is not a record of ours (16).
  const auto next = [&](int64_t bytes) {
    // The answer is 1 for a group that fits, 0 at the block's end and -1 for a group cut short.
    const int64_t used = stream->GetPosition() - start;
    if (used >= int64_t{length}) return 0;
    return used + bytes <= int64_t{length} ? 1 : -1;
  };
  // Starting from the current settings is what lets a short record leave the later ones unchanged.
  SKnifeRecord r{
      mode,    blurAmount, carry,         {edgeWidth, fleckSize, fleckCount, fleckSoftness, travel},
      loading, autoClean,  fixedNibAngle, bladeAngle};
  if (length < 4) return 16;
  int result = stream->ReadLong(&r.mode);
  if (result != 0) return result;
  // Our writer never stores a negative mode: one reads as the first.
  r.mode = std::clamp(r.mode, 0, kModeCount - 1);
  // Once group is 0 it stays 0, since each later test asks for the next group only while it is
  // set. The remaining reads are then skipped without an error.
  int group = 0;
  if ((group = next(4)) < 0) return 16;
  if (group && (result = ReadUnit(stream, &r.blurAmount)) != 0) return result;
  if (group && (group = next(4)) < 0) return 16;
  if (group && (result = ReadUnit(stream, &r.carry)) != 0) return result;
  if (group && (group = next(20)) < 0) return 16;
  for (float& value : r.scatter) {
    if (group && (result = ReadUnit(stream, &value)) != 0) return result;
  }
  if (group && (group = next(16)) < 0) return 16;
  if (group) {
    if ((result = ReadUnit(stream, &r.loading)) != 0) return result;
    if ((result = ReadFlag(stream, &r.autoClean)) != 0) return result;
    if ((result = ReadFlag(stream, &r.followPen)) != 0) return result;
    if ((result = ReadUnit(stream, &r.bladeAngle)) != 0) return result;
  }
  // From here no read can fail, so the settings change together or not at all.
  mode = r.mode;
  blurAmount = r.blurAmount;
  carry = r.carry;
  edgeWidth = r.scatter[0];
  fleckSize = r.scatter[1];
  fleckCount = r.scatter[2];
  fleckSoftness = r.scatter[3];
  travel = r.scatter[4];
  loading = r.loading;
  autoClean = r.autoClean;
  fixedNibAngle = r.followPen;
  bladeAngle = r.bladeAngle;
  // The profiles depend on the mode and the blade angle just kept, so they are rebuilt last.
  return RebuildTables();
}

void CPaletteKnifeNew::SetMode(float value) {
  // No number keeps the mode.
  if (std::isnan(value)) return;
  // Clamping comes before the conversion, so infinities and large values land on an end mode. In
  // the default rounding a half goes to the even mode: 0.5 gives 0 and 1.5 gives 2.
  mode = static_cast<int>(std::rint(std::clamp(value, 0.0f, static_cast<float>(kModeCount - 1))));
  SendToBackdrop(kMessagePropertyListChanged, this, kModeId);
  // The tool pod shows the clean-blade state from it: the smudging modes
  // always start clean.
  int clean = autoClean || mode >= kModeDrag ? 1 : 0;
  // The message carries the address of a local, which is good only until this method returns. The
  // autoClean setting itself is not changed, so a blade mode chosen later shows it again.
  SendToBackdrop(kMessageAutoClean, this, PayloadOf(&clean));
}

// Begin, continue and end each ask Blade() afresh, so the mode must not cross between blade and
// smudging during a stroke: the later calls would go to a class that never began it.
int CPaletteKnifeNew::BeginStroke(const SStrokeTarget& target, tCRect* dirty) {
  return Blade() ? CToolBase::BeginStroke(target, dirty) : CSmudgeNew::BeginStroke(target, dirty);
}

int CPaletteKnifeNew::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  return Blade() ? CToolBase::ContinueStroke(target, dirty)
                 : CSmudgeNew::ContinueStroke(target, dirty);
}

int CPaletteKnifeNew::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  return Blade() ? CToolBase::EndStroke(target, dirty) : CSmudgeNew::EndStroke(target, dirty);
}

// The rows hold captureless functions that cast the tool to a knife, so this table may be used
// only with a CPaletteKnifeNew. The conditions read the live mode, which is why SetMode announces
// a changed property list.
ToolPropertyTable CPaletteKnifeNew::PropertyTable() const {
  using K = CPaletteKnifeNew;
  constexpr auto kBladeMode = [](const CToolBase& tool) {
    return static_cast<const K&>(tool).Blade() != 0;
  };
  constexpr auto kDragMode = [](const CToolBase& tool) {
    return static_cast<const K&>(tool).mode == kModeDrag;
  };
  constexpr auto kBlurMode = [](const CToolBase& tool) {
    return static_cast<const K&>(tool).mode == kModeBlur;
  };
  constexpr auto kScatterMode = [](const CToolBase& tool) {
    return static_cast<const K&>(tool).mode == kModeScatter;
  };
  static constexpr SToolPropertyRow kRows[] = {
      {kModeId, CToolProperty::kChoice,
       [](const CToolBase& tool) { return static_cast<float>(static_cast<const K&>(tool).mode); },
       [](CToolBase& tool, float value) { static_cast<K&>(tool).SetMode(value); },
       RebuildToolTables, nullptr,
       [](CToolProperty* property) {
         property->count = kModeCount;
         property->listId = kModeNamesList;
         property->imageListId = kModeImagesList;
       }},
      MousePressureRow(RebuildToolTables),
      {kLoadingId, CToolProperty::kDial, ReadSetting<&K::loading>, WriteSetting<&K::loading>,
       RebuildToolTables, kBladeMode},
      {kBladeAngleId, CToolProperty::kDial, ReadSetting<&K::bladeAngle>,
       WriteSetting<&K::bladeAngle>, RebuildToolTables,
       [](const CToolBase& tool) {
         // The angle applies only to a blade whose angle is fixed, so this condition depends on
         // the flag that the kFollowPenId row writes.
         const auto& knife = static_cast<const K&>(tool);
         return knife.Blade() && knife.fixedNibAngle;
       }},
      {kAutoCleanId, CToolProperty::kToggle,
       [](const CToolBase& tool) { return tool.GetAutoClean() ? 1.0f : 0.0f; },
       [](CToolBase& tool, float value) { tool.SetAutoClean(value != 0.0f); }, RebuildToolTables,
       kBladeMode},
      {kFollowPenId, CToolProperty::kToggle, ReadSetting<&K::fixedNibAngle>,
       [](CToolBase& tool, float value) {
         // This row has its own writer because the flag also decides the blade angle row's
         // condition, so the property list must be announced as changed after the flag is set.
         auto& knife = static_cast<K&>(tool);
         knife.fixedNibAngle = value != 0.0f;
         knife.SendToBackdrop(kMessagePropertyListChanged, &knife, kFollowPenId);
       },
       RebuildToolTables, kBladeMode},
      {kCarryId, CToolProperty::kDial, ReadSetting<&K::carry>, WriteSetting<&K::carry>,
       RebuildToolTables, kDragMode},
      {kEdgeWidthId, CToolProperty::kDial, ReadSetting<&K::edgeWidth>, WriteSetting<&K::edgeWidth>,
       RebuildToolTables, kScatterMode},
      {kFleckSizeId, CToolProperty::kDial, ReadSetting<&K::fleckSize>, WriteSetting<&K::fleckSize>,
       RebuildToolTables, kScatterMode},
      {kFleckCountId, CToolProperty::kDial, ReadSetting<&K::fleckCount>,
       WriteSetting<&K::fleckCount>, RebuildToolTables, kScatterMode},
      {kFleckSoftnessId, CToolProperty::kDial, ReadSetting<&K::fleckSoftness>,
       WriteSetting<&K::fleckSoftness>, RebuildToolTables, kScatterMode},
      {kTravelId, CToolProperty::kDial, ReadSetting<&K::travel>, WriteSetting<&K::travel>,
       RebuildToolTables, kScatterMode},
      {kBlurAmountId, CToolProperty::kDial, ReadSetting<&K::blurAmount>,
       WriteSetting<&K::blurAmount>, RebuildToolTables, kBlurMode},
      ActionRow(RebuildToolTables),
      SizeRow(RebuildToolTables),
  };
  // The rows are static, so they outlive the call whether or not the returned table copies them.
  return kRows;
}
