// The palette knife's blade in modes 0 and 1: its two profiles, the paint
// it is loaded with at pen-down, the paint each of its samples takes up
// and the paint it lays into each cell under it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/base/Easing.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "framework/imaging/ValueNoise.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/blend/PaintLerp.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/PaletteKnifePickupLanes.h"
#include "tools/base/CellRounding.h"
#include "tools/base/GrainSample.h"
#include "tools/base/NibPaintRead.h"

namespace {

int Round(float value) { return RoundCellValue(value); }
// The sum is taken in unsigned arithmetic, so an offset that carries the noise place past the
// integer range wraps round instead of being a signed overflow.
int32_t Wrapped(uint32_t base, int offset) {
  return static_cast<int32_t>(base + static_cast<uint32_t>(offset));
}
// The cap matters before the shift: an alpha of 256 would otherwise be shifted out of the word and
// come back as 0.
PixelARGB WithAlpha(PixelARGB colour, uint32_t alpha) {
  return (std::min(alpha, 255u) << 24) | (colour & 0xFFFFFFu);
}
// The blade's frayed caps fall off as this bell along the blade.
float Bell(float u) {
  // The bell is 1 at u = 0, about 0.22 at 0.5 and about 0.002 at 1, and the same on either side of
  // 0.
  const float x = 3.5f * u;
  return std::exp(-x * x / 2.0f);
}
// The reserve half of a sample's paint word holds a twentieth of the
// knife's reserve, within its 16 bits.
uint32_t ReserveWord(int64_t reserve) {
  // PickUpPaint multiplies the stored half by 20 again, so each round trip drops a remainder of up
  // to 19: 590 is kept as 29 and read back as 580.
  return static_cast<uint32_t>(std::clamp<int64_t>(reserve / 20, 0, 0xFFFF));
}

}  // namespace

// Each sample gets a pair: PickUpPaint uses the first to weigh a dry wall and the second to scale
// what is laid and taken up. Mode, size and bladeAngle all feed the tables, so a change to one of
// them shows only after this has run again.
int CPaletteKnifeNew::RebuildTables() {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  const float c = std::min(size, 1.0f);
  for (int i = 0; i < kSamples; ++i) {
    float a = 0.0f, b = 0.0f;
    if (mode == 1) {
      // Laid from one edge of the blade.
      const float x = static_cast<float>(i) / kSamples;
      const float bend = 0.95f * x * x;
      a = 0.95f * BiasCurve(bend * bend, 0.9f);
      b = 0.95f - bend;
    } else {
      // Sample places run evenly about 59.5, so samples 0 and 119 lie at -0.94 and 0.94. There t
      // is about 0.019, and it rises to about 0.9025 in the middle; it would reach 0 at 0.95.
      const float u = 0.94f * (static_cast<float>(i) - 59.5f) / 59.5f;
      const float t = 0.9025f - u * u;
      a = BiasCurve(t, 0.94f);
      b = 1.0f - 0.95f * BiasCurve(t, 0.12f * c + 0.85f);
    }
    nibProfile[i] = {a, b};
  }
  // The edges come from the finished profile, so this stays after the loop. LayDabRun hands both
  // to the same read, and they must describe the same blade.
  nibEdges.Take(nibProfile);
  // The base turns the blade by the angle's fraction of a turn.
  nibAngle = std::isfinite(bladeAngle) ? bladeAngle - std::floor(bladeAngle) : 0.0f;
  return 0;
}

// Zeroing samplesLeft lets the next sweep try the lanes again, since the count belonged to the
// paint carried before.
void CPaletteKnifeNew::BuildNibProfile() {
  samplesLeft = 0;
  PixelARGB paint = 0;
  GetPaintColour(&paint);
  const uint32_t alpha = AlphaOf(paint);
  const uint32_t metallic =
      static_cast<uint32_t>(std::clamp(Round(GetMetallicValue() * 255.0f), 0, 255));
  // The loading counts by its square: 0.5 gives 2500, which PickUpPaint reads as a reserve of
  // 50000.
  const uint32_t reserve =
      static_cast<uint32_t>(std::clamp(Round(loading * loading * 10000.0f), 0, 0xFFFF));
  for (SPaintSample& sample : NewHd.paint) {
    // With loading, changed settings replace the carried colour and unchanged ones mix the paint
    // into it. Without loading, the colour is cleared if either autoClean or settingsChanged is
    // set.
    if (loading != 0.0f || (!autoClean && !settingsChanged)) {
      // Without loading and cleaning the blade keeps what it carried.
      if (loading != 0.0f) {
        sample.colour = settingsChanged ? paint
                                        : g_paintColourMixer.MixPaintColour(sample.colour, paint,
                                                                            50.0f / 255.0f);
        // An uncleaned blade is brought up to at least the paint's alpha. A sample with no alpha
        // has no colour worth keeping, so it takes the paint whole.
        if (!autoClean && AlphaOf(sample.colour) < alpha) {
          sample.colour = AlphaOf(sample.colour) == 0 ? paint : WithAlpha(sample.colour, alpha);
        }
      }
    } else {
      sample.colour = 0;
    }
    // The reserve fills the upper half of the word; the lower half, the depth laid, starts at 0
    // until PickUpPaint sets it.
    sample.depthLoad = reserve << 16;
    sample.value6 = 250;
    sample.value7 = metallic;
  }
}

void CPaletteKnifeNew::PickUpPaintAcross(
    CPaintCell* const under[SStrokeInputState::kPaintSamples]) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  static const bool hasAvx2 = ProcessorHasAvx2();
  // Where the lanes left nearly every sample last time, as a blade carrying
  // one paint through another meets them, every one goes to the single
  // calls, which give the same samples.
  constexpr int kMostlyLeft = kSamples - kSamples / 8;
  // samplesLeft comes from the sweep before, so the choice lags by one sweep. The threshold is
  // seven eighths of the samples.
  if (!hasAvx2 || samplesLeft >= kMostlyLeft) {
    // The lanes would leave those that mix the paint they carry with
    // another.
    samplesLeft = 0;
    // The count is made before the base call because the pickup changes the carried colours. Once
    // it falls below the threshold, the next sweep goes back to the lanes.
    for (int g = 0; g < kSamples; ++g) {
      const PixelARGB carried = NewHd.paint[g].colour;
      samplesLeft += under[g] && AlphaOf(under[g]->colour) != 0 && AlphaOf(carried) != 0 &&
                     ((under[g]->colour ^ carried) & 0xFFFFFFu) != 0;
    }
    CToolBase::PickUpPaintAcross(under);
    return;
  }
  uint64_t left[2];
  PickUpInLanesAvx2({nibProfile, NewHd.point.pressure}, NewHd.paint, under, left);
  samplesLeft = __builtin_popcountll(left[0]) + __builtin_popcountll(left[1]);
  // The samples the lanes left, one at a time.
  for (int word = 0; word < 2; ++word) {
    // Each turn clears the lowest set bit, and the loop ends at 0, for which the bit count is
    // undefined. Bit 3 of left[1] is sample 67.
    for (uint64_t bits = left[word]; bits != 0; bits &= bits - 1) {
      const int g = 64 * word + __builtin_ctzll(bits);
      PickUpPaint(under[g], &NewHd.paint[g], g);
    }
  }
}

// The steps depend on their order: the old alpha is saved first, the depth word is settled before
// the take that tests it, and the final alpha is chosen from the colour after mixing. The cell's
// fields are read but not written; ComputeDab changes them.
void CPaletteKnifeNew::PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) {
  const float P = NewHd.point.pressure;
  const float k = 0.7f + 0.15f * (static_cast<float>(sample->value7) / 255.0f);
  const float cap = P * 2000.0f * 0.79999995f;
  // The cap applies to both the input and the result, because the factor can pass 1. At full
  // pressure it is 0.84 for k = 0.7 but about 1.15 for k = 0.85, with a cap of 1600.
  const auto lay = [&](float x) {
    return static_cast<int64_t>(Round(std::min(cap, (P * k + 0.5f) * k * std::min(cap, x))));
  };
  const float A = nibProfile[index].first, B = nibProfile[index].second;
  const int64_t R = 20 * int64_t{sample->GetLoad16()};
  const uint32_t oldAlpha = AlphaOf(sample->colour);
  // With no cell there is nothing to take up. At full pressure, with k = 0.7, B = 0.5 and a
  // reserve of 1000, 420 is laid and 580 stays, stored as 29.
  if (!cell) {
    const int64_t L = std::max<int64_t>(0, lay(static_cast<float>(R) * B));
    const int64_t rest = std::max<int64_t>(0, R - L);
    sample->depthLoad =
        (ReserveWord(rest) << 16) | static_cast<uint32_t>(std::min<int64_t>(L, 0xFFFF));
    if (rest > 0 && oldAlpha != 0) sample->colour = WithAlpha(sample->colour, 255);
    return;
  }
  const uint32_t cellAlpha = AlphaOf(cell->colour);
  const bool wet = cell->GetWet() != 0;
  // Wet depth is brought to the reserve's scale, so that W and R can be compared: a depth of 3
  // counts as 256.
  int64_t W = wet ? int64_t{cell->depth} * 256 / 3 : 0;
  int64_t take = Round(B * static_cast<float>(cellAlpha) * 0.7f);
  // Dry opaque paint stands as a wall the blade butts against.
  bool wall = false;
  if (W == 0 && cellAlpha >= 252) {
    // At full pressure, A = 0.95 and alpha 255 the wall counts as 30. It weighs in the comparison
    // below, but the wall flag leaves no reserve afterwards.
    W = Round(P * A * static_cast<float>(cellAlpha) / 8.0f);
    wall = true;
  }
  // This scales the faded alpha at the end: 256 leaves it as it is, 0 clears it on dry paint that
  // W counts.
  const int g = wet || W == 0 ? 256 : 0;
  int64_t L = 0, rest = 0;
  // A fuller blade lays from its surplus over the cell; otherwise both paints feed the lay and the
  // blade gains what is not laid. At full pressure, with k = 0.7, B = 0.5, R = 1000 and W = 2560,
  // it lays 1344 and keeps 2216.
  if (R > W) {
    L = lay(B * static_cast<float>(R - W));
    rest = wall ? 0 : std::max<int64_t>(0, R - L);
  } else {
    L = lay(B * static_cast<float>(R + W));
    rest = wall ? 0 : R + std::max<int64_t>(0, W - L);
  }
  L = std::clamp<int64_t>(L, 0, 0xFFFF);
  sample->depthLoad = (ReserveWord(rest) << 16) | static_cast<uint32_t>(L);
  if (sample->depthLoad == 0) take = Round(static_cast<float>(cellAlpha) * 0.5f * P);
  if (take != 0) {
    // Testing W == 0 first also keeps W + R from being a zero divisor. For a take of 100, W = 100
    // and R = 300 give 88; W = 300 and R = 100 use the next line and give 84.
    int64_t a = W == 0 ? take / 2 : std::min<int64_t>(255, take - (take * W / (W + R)) / 2);
    if (W > R) a = take - (take * R / W) / 2;
    const uint32_t taken = static_cast<uint32_t>(std::clamp<int64_t>(a, 0, 255));
    const PixelARGB cellColour = WithAlpha(cell->colour, taken);
    const uint32_t shine = cell->GetShine();
    if (oldAlpha == 0) {
      sample->colour = cellColour;
      sample->value6 = shine;
      sample->value7 = cell->metallic;
    } else {
      sample->colour = g_paintColourMixer.Mix(sample->colour, cellColour);
      sample->value6 = Lerp8Full(sample->value6, shine, taken);
      sample->value7 = Lerp8Full(sample->value7, cell->metallic, taken);
    }
  }
  // A sample that lays coloured paint becomes opaque. One that lays none drifts a tenth of the way
  // to the take: 200 with a take of 100 becomes 190, before g is applied.
  if (L > 0 && AlphaOf(sample->colour) != 0) {
    sample->colour = WithAlpha(sample->colour, 255);
  } else if (oldAlpha > take) {
    const int mixed = std::clamp(
        Round(0.1f * static_cast<float>(take) + 0.9f * static_cast<float>(oldAlpha)), 0, 255);
    sample->colour = WithAlpha(sample->colour, static_cast<uint32_t>((mixed * g) >> 8));
  }
}

// LayKnifeCellsAvx2 repeats the cell rules after the paint read and must give the same cell, so a
// change to a step, its float order or its rounding belongs in both. Jitter and frayed caps exist
// only here, because LayDabRun sends the lanes body pieces alone.
int CPaletteKnifeNew::ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2],
                                 float nibWidth, int coverage) {
  if (!Blade()) return 0;
  const float t = alongAcross[0], s = alongAcross[1];
  float across = nibReversed ? 1.0f - s : s;
  if (segmentKind == kSegmentDot) {
    const int jitter =
        ValueNoise2D(&random, Wrapped(noiseOffset, Round(500000.0f * t)), Round(1000000.0f * s));
    across = std::clamp(across + static_cast<float>(jitter - 32768) / 524287.0f, 0.0f, 1.0f);
  }
  CPaintCell C{};
  float cover = 0.0f;
  ReadNibPaint(&C, &cover, t, across, nibWidth);
  if (segmentKind != kSegmentBody) {
    float fray = 0.0f, low = 0.5f, high = 0.73f, m = 0.0f;
    if (segmentKind == kSegmentDot) {
      fray = static_cast<float>(
                 ValueNoise2D(&random, Wrapped(noiseOffset, Round(t * (0.8f * nibWidth + 40.0f))),
                              Round(20000.0f * s * nibWidth))) /
             65535.0f;
      // More loading frays a dot less: the lower bound falls from 0.4 with no loading to 0.1 at
      // full loading.
      low = 0.3f * (1.0f - loading) + 0.1f;
      high = low + 0.23f;
      m = Bell(t - 0.5f) + fray * low - 0.2f;
    } else {
      fray = static_cast<float>(ValueNoise2D(&random, Wrapped(noiseOffset, Round(40.0f * t)),
                                             Round(20000.0f * s * nibWidth))) /
             65535.0f;
      const bool ending = segmentKind == kSegmentEndCap || segmentKind == kSegmentClosingCap;
      // An ending cap fades as t grows, a starting one as t falls. At the faded end the bell is
      // about 0.002, so even a fray of 1 stays below 0.5 and lays nothing.
      m = (ending ? Bell(t) : Bell(1.0f - t)) + 0.475f * fray;
    }
    if (m <= low) {
      cover = 0.0f;
    } else if (m < high) {
      cover *= (m - low) / (high - low);
    }
  }
  const float e = static_cast<float>(coverage);
  int q = std::clamp(Round(cover * static_cast<float>(AlphaOf(C.colour)) * e) >> 8, 0, 255);
  // The wetness is read before SetWet below, so the scrape and the height use the cell's state
  // before this dab.
  const int wet = cell->GetWet() ? 256 : 0;

  const int T = Round(256.0f * Smoothstep(t));
  const int lowGrain = GrainStep(OldHd.grainMin, NewHd.grainMin, T);
  const int highGrain = GrainStep(OldHd.grainMax, NewHd.grainMax, T);
  int g = std::min(std::max(grain, lowGrain), highGrain);
  // Dry paint stands up from the paper with half its depth.
  g += (cell->depth * (256 - wet)) >> 9;

  const int D = Round(0.99f * static_cast<float>(C.depth));
  // The blade's depth fills from the low grain up, less on raised places: D = 1000 and q = 255
  // give 134, and a place 34 above the low grain gets 100.
  const int H = std::clamp(D * q / 1900 + lowGrain - g, 0, 0xFFFF);
  const float Pp =
      std::min(1.0f, OldHd.point.pressure + (NewHd.point.pressure - OldHd.point.pressure) * t);
  int depth = cell->depth;
  // Wet paint is scraped, never below 5 by the scrape.
  const int N = Round(static_cast<float>(depth + 280) * Pp * Pp * cover * static_cast<float>(q) *
                      e * static_cast<float>(wet) / 16777216.0f);
  depth -= std::min(std::max(0, depth - 5), std::max(0, N));
  // Only wet depth counts as already filling the height. With H = 100, q = 128 and a depth of 40,
  // a wet cell goes to 70 and a dry one to 90.
  const int O = (depth * wet) >> 8;
  // The depth stays a 16-bit height however much is laid on it.
  depth = std::min(0xFFFF, depth + ((std::max(0, H - O) * q) >> 8));
  cell->depth = static_cast<uint16_t>(depth);

  if (D > 32) {
    cell->SetWet(1);
  } else {
    const float a = static_cast<float>(D) / 32.0f;
    // At D = 32 the strength is unchanged; at D = 0 it becomes q * q * Rg / 256, so q = 128
    // halfway up the grain gives 32. The divisor of Rg is held to at least 1 for flat grain.
    const float V = static_cast<float>(q) + a * static_cast<float>(256 - q);
    const float Rg = static_cast<float>(g - lowGrain) /
                     static_cast<float>(std::max(1, std::max(g, highGrain) - lowGrain));
    q = std::clamp(Round(((1.0f - a) * V * Rg + a * V) * static_cast<float>(q)) >> 8, 0, 255);
    if (depth == 0 && D == 0 && AlphaOf(cell->colour) != 0) {
      const float P = OldHd.point.pressure + (NewHd.point.pressure - OldHd.point.pressure) * t;
      const int X = std::clamp(Round(P * cover * e / 20.0f), 0, 256);
      cell->colour = WithAlpha(
          cell->colour, static_cast<uint32_t>(GrainStep(static_cast<int>(AlphaOf(cell->colour)),
                                                        static_cast<int>(AlphaOf(C.colour)), X)));
    }
  }
  // At strength 0 the cell's paint is not mixed, though its depth and wetness are already settled
  // above.
  if (q != 0) {
    g_paintColourMixer.Deposit(*cell, WithAlpha(C.colour, static_cast<uint32_t>(q)),
                               static_cast<int>(C.GetShine()), C.metallic);
  }
  return 0;
}
