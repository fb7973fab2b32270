// The crayon: its softness, the dome across its tip, its width, the tip
// loaded at pen-down and the colours each sample smears in as it moves.
#include "tools/CrayonNew.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/blend/PaintLerp.h"
#include "paint/cells/PaintCell.h"
#include "tools/CrayonPickupLanes.h"
#include "tools/base/CellRounding.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

namespace {

constexpr int kSamples = SStrokeInputState::kPaintSamples;
// The shine the tip's samples move toward.
constexpr uint32_t kWaxShine = 230;

// The colour's alpha scaled by factor / 256, as the top byte of the product.
PixelARGB ScaleAlpha(PixelARGB colour, uint32_t factor) {
  return ((((colour >> 8) * factor) >> 24) << 24) | (colour & 0xFFFFFFu);
}

uint32_t MetallicByte(float metallic) {
  return static_cast<uint32_t>(std::clamp(RoundCellValue(metallic * 255.0f), 0, 255));
}

}  // namespace

// The tip keeps the colours it smeared in from stroke to stroke, and the
// crayon offers no auto-clean toggle: nothing may clean it behind the
// painter's back, as a change of layer does to a tool that cleans itself.
CCrayonNew::CCrayonNew() : CToolBase(kToolId) {
  autoClean = 0;
  // A tip of one colour and metallic value is read for its shine alone.
  nibPaintSums.SumDepthsAloneForOneColour(true);
}

CCrayonNew::~CCrayonNew() = default;

int CCrayonNew::ResetToDefaults() {
  softness = 0.5f;
  return CToolBase::ResetToDefaults();
}

float CCrayonNew::GetNibSize(float pressure) {
  return dry_stick::NibSize(pressure, size, GetNibMinimumScale());
}

int CCrayonNew::WriteSettings(tCStream* stream) { return stream->WriteFloat(softness); }

// The dome depends on the size alone: nothing to rebuild. A block too short
// for the softness is refused whole, as a stream would give a short read
// as read.
int CCrayonNew::ReadSettings(tCStream* stream, int length) {
  if (length < static_cast<int>(sizeof(float))) return kResultReadWriteFailed;
  float value = 0.0f;
  const int result = stream->ReadFloat(&value);
  if (result != 0) return result;
  softness = ClampUnit(value);
  return 0;
}

int CCrayonNew::RebuildTables() {
  for (int i = 0; i < kSamples; ++i) {
    nibProfile[i].first = dry_stick::DomeAt(i);
    nibProfile[i].second = 0.0f;
  }
  return 0;
}

// The paint colour is loaded with the tip's old colour still mixed in; an
// empty tip simply takes it.
void CCrayonNew::BuildNibProfile() {
  PixelARGB paint = 0;
  GetPaintColour(&paint);
  const uint32_t metallic = MetallicByte(GetMetallicValue());
  const uint32_t shine = metallic * 25u / 256u + kWaxShine;
  for (SPaintSample& sample : NewHd.paint) {
    sample.colour = g_paintColourMixer.Mix(paint, ScaleAlpha(sample.colour, 181));
    sample.value7 = Lerp8(sample.value7, metallic, 180) & 0xFFu;
    sample.value6 = Lerp8(sample.value6, shine, 180) & 0xFFu;
    sample.depthLoad = 0;
  }
}

// What every sample of one sweep's pickup shares: the pressure's terms and
// the paint source's colour and metallic byte, read once for the sweep
// rather than sample by sample.
struct CCrayonNew::SPickup {
  PixelARGB paint;
  uint32_t metallic;
  // The share of the crossed colour smeared in, plus one.
  uint32_t taken;
  float p5;
};

CCrayonNew::SPickup CCrayonNew::PickupOf() {
  const float p = NewHd.point.pressure;
  const float smear = segmentKind == kSegmentStartCap ? 200.0f : 128.0f;
  SPickup pickup{0, MetallicByte(GetMetallicValue()),
                 static_cast<uint32_t>(std::clamp(RoundCellValue(smear * p), 0, 255)) + 1,
                 p * p * p * p * p};
  GetPaintColour(&pickup.paint);
  return pickup;
}

// The tip smears in what it crosses, most in the lead-in, and the paint
// colour refreshes it by pressure.
void CCrayonNew::PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) {
  if (cell) PickUp(PickupOf(), *cell, sample, index);
}

void CCrayonNew::PickUpPaintAcross(CPaintCell* const under[kSamples]) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  PickUpAcross(under, hasAvx2 ? EPickupForm::kAvx2 : EPickupForm::kSampleBySample);
}

void CCrayonNew::PickUpAcross(CPaintCell* const under[kSamples], EPickupForm form) {
  const SPickup pickup = PickupOf();
  // Each sample reads its own cell and changes nothing else: the order of
  // the samples does not matter, and the lanes may go first.
  static_assert(kSamples <= 128);
  uint64_t left[2] = {~uint64_t{0}, (uint64_t{1} << (kSamples - 64)) - 1};
  if (form == EPickupForm::kAvx2) {
    CrayonRefreshTipAvx2({nibProfile, pickup.paint, pickup.metallic, pickup.taken,
                          255.0f * pickup.p5, kWaxShine},
                         NewHd.paint, under, left);
  }
  for (int word = 0; word < 2; ++word) {
    for (uint64_t bits = left[word]; bits != 0; bits &= bits - 1) {
      const int i = 64 * word + __builtin_ctzll(bits);
      if (under[i]) PickUp(pickup, *under[i], &NewHd.paint[i], i);
    }
  }
}

[[gnu::always_inline]] inline void CCrayonNew::PickUp(const SPickup& pickup,
                                                      const CPaintCell& cell,
                                                      SPaintSample* sample, int index) {
  // The mixer leaves a colour as it is under one laid over by nothing, and
  // an opaque colour under its own RGB.
  auto mix = [](PixelARGB under, PixelARGB over) {
    if ((over >> 24) == 0 || ((under >> 24) == 255 && ((under ^ over) & 0xFFFFFFu) == 0)) {
      return under;
    }
    return g_paintColourMixer.Mix(under, over);
  };
  PixelARGB colour = mix(sample->colour, ScaleAlpha(cell.colour, pickup.taken));
  const int w =
      std::clamp(RoundCellValue(255.0f * pickup.p5 * nibProfile[index].first), 3, 255);
  const uint32_t weight = static_cast<uint32_t>(w) + 1;
  colour = mix(colour, ScaleAlpha(pickup.paint, weight));
  sample->value7 = Lerp8(sample->value7, pickup.metallic, weight) & 0xFFu;
  sample->value6 = Lerp8(sample->value6, kWaxShine, weight) & 0xFFu;
  sample->colour = colour;
}

ToolPropertyTable CCrayonNew::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(nullptr),
      SettingRow<&CCrayonNew::softness>(kSoftnessId, CToolProperty::kDial, nullptr),
      ActionRow(nullptr),
      SizeRow(nullptr),
  };
  return kRows;
}
