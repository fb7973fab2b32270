// The oil brush's nib: loaded with paint at pen-down, and at every piece
// each bristle lays from its reserve and picks up the paint under it.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "framework/imaging/ProcessorFeatures.h"
#include "framework/imaging/ValueNoiseRows.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/blend/PaintLerp.h"
#include "tools/OilPaintNew.h"
#include "tools/OilPaintPickupLanes.h"
#include "tools/base/ByteShares.h"
#include "tools/base/CellRounding.h"
#include "tools/base/UnitClamp.h"

namespace {

uint32_t AlphaByte(PixelARGB colour) { return colour >> 24; }
PixelARGB WithAlpha(PixelARGB colour, uint32_t alpha) {
  // The clamp keeps an alpha above 255 from spilling out of the top byte; the colour bits pass
  // through untouched.
  return (std::min(alpha, 255u) << 24) | (colour & 0xFFFFFFu);
}
// The colour's alpha scaled by factor / 256, as the top byte of the product.
PixelARGB ScaleAlpha(PixelARGB colour, uint32_t factor) {
  // A factor of 256 leaves the alpha as it is, and 128 turns 200 into 100. Shifting the colour
  // down first keeps the product within 32 bits, which holds only for factors up to 256.
  return WithAlpha(colour, (((colour >> 8) * factor) >> 24) & 0xFFu);
}
// Thinned paint keeps this share of its alpha (0..255).
uint32_t ThinnedShare(float thinners, float reach) {
  // Thinners of 0.5 or less give 255; at 1 with a reach of 0.95 the share is 0.05 * 255, rounded
  // to 13. Callers add 1, so that 255 becomes the factor 256 that changes nothing.
  return static_cast<uint32_t>(
      std::clamp(RoundCellValue((1.0f - (2.0f * thinners - 1.0f) * reach) * 255.0f), 0, 255));
}
uint32_t ClampWord(float value) {
  return static_cast<uint32_t>(std::clamp(RoundCellValue(value), 0, 0xFFFF));
}

// The sample's shine and metallic move toward the cell's by weight / 256,
// or take them when the sample held no paint.
void TakeAttributes(SPaintSample* sample, const CPaintCell& cell, uint32_t weight, bool empty) {
  const uint32_t shine = cell.GetShine();
  if (empty) {
    sample->value6 = shine;
    sample->value7 = cell.metallic;
    return;
  }
  sample->value6 = Lerp8(sample->value6, shine, weight);
  sample->value7 = Lerp8(sample->value7, cell.metallic, weight);
}

}  // namespace

void COilPaintNew::BuildNibProfile() {
  PixelARGB paint = 0;
  GetPaintColour(&paint);
  if (thinners > 0.5f) paint = ScaleAlpha(paint, ThinnedShare(thinners, 0.95f) + 1);
  const uint32_t alpha = AlphaByte(paint);
  // The square makes light loads much smaller: 0.5 gives 13750 and 1 gives 55000, both within the
  // 16 bits the reserve has.
  const uint32_t reserve = ClampWord(loading * loading * 55000.0f);
  const uint32_t metallic =
      static_cast<uint32_t>(std::clamp(RoundCellValue(GetMetallicValue() * 255.0f), 0, 255));
  for (SPaintSample& sample : NewHd.paint) {
    if (loading != 0.0f) {
      // A brush that was not cleaned keeps most of its old paint.
      sample.colour = settingsChanged ? paint
                                      : g_paintColourMixer.MixPaintColour(sample.colour, paint,
                                                                          50.0f / 255.0f);
      if (!autoClean && AlphaByte(sample.colour) < alpha) {
        // Mixing can leave a bristle fainter than the new paint, so its alpha is raised to the
        // paint's. A bristle with no alpha has no colour worth keeping and takes the paint whole.
        sample.colour = AlphaByte(sample.colour) == 0 ? paint : WithAlpha(sample.colour, alpha);
      }
    } else if (autoClean || settingsChanged) {
      // With nothing loaded, an uncleaned brush whose settings stand skips this and starts with
      // the colours its bristles already held.
      sample.colour = 0;
    }
    // The high word holds the reserve and the low word the depth laid, which starts at zero.
    sample.depthLoad = reserve << 16;
    sample.value6 = 250;
    sample.value7 = metallic;
  }
}

// Takes the noise of the whole nib at once and hands out one entry, so the other bristles of a
// sweep only index the array. The values are kept while travel, seed and frequency stay the same.
float COilPaintNew::StreakNoise(int index) {
  // The travel product wraps as an unsigned word, as it does after many
  // strokes.
  const uint32_t travel = noiseOffset * 256u;
  const bool rowsKept = streaksTaken && random.s0 == streakSeed && noiseFrequency == streakFrequency;
  if (!rowsKept || travel != streakTravel) {
    // The travel crosses a lattice column only every dozen steps or so:
    // until then the bristles' rows keep their edges.
    const auto x = static_cast<int32_t>(travel);
    // The rows depend on seed and frequency, so the lattice column is worth asking about only when
    // both are unchanged.
    if (!rowsKept || !streakRows.Holds(&random, x)) {
      int32_t rows[SStrokeInputState::kPaintSamples];
      for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
        // Bristles lie one frequency step apart: at 28400, bristle 2 reads row 56800.
        rows[i] = RoundCellValue(static_cast<float>(i) * noiseFrequency);
      }
      streakRows.Take(&random, x, rows, SStrokeInputState::kPaintSamples);
    }
    alignas(16) int32_t values[SStrokeInputState::kPaintSamples];
    streakRows.At(x, values);
    // Four divisions at once rather than each waiting on the last.
    static_assert(SStrokeInputState::kPaintSamples % 4 == 0);
    for (int i = 0; i < SStrokeInputState::kPaintSamples; i += 4) {
      const __m128 value = _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(values + i)));
      _mm_storeu_ps(streakNoise + i, _mm_div_ps(value, _mm_set1_ps(65535.0f)));
    }
    streakTravel = travel;
    streakSeed = random.s0;
    streakFrequency = noiseFrequency;
    streaksTaken = true;
  }
  return streakNoise[index];
}

void COilPaintNew::PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) {
  PickUpWithStreak(cell, sample, index, StreakNoise(index));
}

// Settles first how much paint is laid and left, then the bristle's new colour, then stores both.
// The cell is only read. PickUpNothingAvx2 repeats these float steps for a null or bare cell, so a
// change to their arithmetic or order has to be made there too, or the two forms give different
// samples.
void COilPaintNew::PickUpWithStreak(CPaintCell* cell, SPaintSample* sample, int index, float n) {
  const float p = NewHd.point.pressure;
  // A script may set any thinners; past 0..1 the alpha grown back from
  // the cell outgrows int arithmetic.
  const float T = ClampUnit(thinners);
  const float A = nibProfile[index].first;
  const float B = nibProfile[index].second;
  // The reserve is stored in units of 20, which brings it to the scale the wet paint is compared
  // on below.
  const float reserve = static_cast<float>(sample->GetLoad16() * 20u);
  // Thinners lift the streak noise toward 1 and so even out the streaks: noise 0.2 becomes 0.36 at
  // thinners 0.25 and 0.84 at 1. Metallic paint then closes up to half of the gap that remains.
  float b = n + (1.0f - n) * T * 0.8f;
  const float metal = sample->value7 <= 255u ? kShareOf255[sample->value7]
                                             : static_cast<float>(sample->value7) / 255.0f;
  b = b + metal / 2.0f * (1.0f - b);
  const float t2 = std::min(1.0f, 2.0f * T);
  // At full pressure this is 1600 for thinners 0.25, and 600 from 0.5 upward, where t2 stops at 1.
  const float most = p * 2000.0f * (1.3f - t2);
  auto layFrom = [&](float available) {
    const float v = std::min(most, available * B);
    // With pressure 1, b 0.36 and v 1600 this lays 0.86 * 0.36 * 1600, or 495. The factor before v
    // can reach 1.5, hence the second limit.
    return RoundCellValue(std::min(most, (p * b + 0.5f) * b * v));
  };

  int laid = 0;
  float left = 0.0f;
  if (!cell) {
    laid = layFrom(reserve);
    left = std::max(0.0f, reserve - static_cast<float>(laid));
  } else {
    const uint32_t cellAlpha = AlphaByte(cell->colour);
    // A depth of 300 counts as 25600. With the dry setting on, no cell counts as wet.
    const float wet = cell->GetWet() && !dry ? static_cast<float>(cell->depth * 256u / 3u) : 0.0f;
    const float k = b * 0.8f + 0.2f;
    const int qB = RoundCellValue(k * B * static_cast<float>(cellAlpha));
    const int qA = RoundCellValue(k * A * static_cast<float>(cellAlpha));
    // Strong thinners drain this much more from the bristle without laying it: 125 at pressure 1,
    // thinners 0.75 and noise 0.5.
    const float h = T > 0.5f ? static_cast<float>(RoundCellValue(p * (2.0f * T - 1.0f) * n * 500.0f)) : 0.0f;
    if (reserve > wet) {
      laid = layFrom(reserve - wet);
      left = std::max(0.0f, reserve - static_cast<float>(laid) - h);
    } else {
      laid = layFrom(reserve + wet);
      // Where the canvas holds at least as much as the bristle, the paint laid comes out of the
      // wet paint and the rest of that joins the reserve. With reserve 10000, wet 25600 and 849
      // laid, 34751 is left, so the bristle refills.
      left = std::max(0.0f, wet - static_cast<float>(laid) - h) + reserve;
    }

    PixelARGB colour = sample->colour;
    const uint32_t before = AlphaByte(colour);
    PixelARGB picked = cell->colour;
    const bool dryOnDry = loading == 0.0f && wet == 0.0f;
    if (dryOnDry && qB != 0) {
      // The limit of 256 keeps the factor 256 - j from going below zero before it turns unsigned.
      const int j = std::clamp(RoundCellValue(T * static_cast<float>(qB)), 0, 256);
      picked = ScaleAlpha(picked, static_cast<uint32_t>(256 - j));
      colour = g_paintColourMixer.Mix(colour, picked);
      TakeAttributes(sample, *cell, static_cast<uint32_t>(j), before == 0);
    } else if (wet > 0.0f && qB != 0) {
      const int64_t W = static_cast<int64_t>(wet), rho = static_cast<int64_t>(reserve);
      // The fuller the bristle against the wet paint, the less it picks up. With qB 200, wet 25600
      // over reserve 10000 gives 161. Any wet depth comes to at least 85, so neither divisor is
      // zero.
      int64_t s = W > rho ? qB - (qB * rho / W) / 2 : std::min<int64_t>(255, qB - (qB * W / (W + rho)) / 2);
      s = std::clamp<int64_t>(s, 0, 255);
      picked = WithAlpha(picked, static_cast<uint32_t>(s));
      colour = g_paintColourMixer.Mix(colour, picked);
      TakeAttributes(sample, *cell, static_cast<uint32_t>(s), before == 0);
    }
    const uint32_t after = AlphaByte(colour);
    if (laid > 0 && after != 0) {
      if (dryOnDry && left == 0.0f) {
        // An unloaded brush that has run out takes its alpha from the cell beneath, which makes it
        // fully transparent over a bare one.
        colour = WithAlpha(colour, static_cast<uint32_t>(std::min(
                                       255, RoundCellValue(k * A * static_cast<float>(cellAlpha)))));
      } else if (T > 0.5f && static_cast<int>(after) <= qA) {
        // The share grows with the thinners and the cell's alpha: thinners 0.75 and qA 200 mix in
        // 20 / 255.
        colour = g_paintColourMixer.MixPaintColour(
            colour, picked, (2.0f * T - 1.0f) * static_cast<float>(qA) / 5.0f / 255.0f);
        if (loading > 0.0f) {
          PixelARGB paint = 0;
          GetPaintColour(&paint);
          paint = ScaleAlpha(paint, ThinnedShare(T, 0.9f) + 1);
          colour = g_paintColourMixer.MixPaintColour(colour, paint, 40.0f / 255.0f);
        }
      }
    } else if (static_cast<int>(before) > qB) {
      // A bristle that lays nothing fades 7 percent of the way to qB at each piece: 200 over a qB
      // of 100 becomes 193.
      colour = WithAlpha(colour, static_cast<uint32_t>(std::min(
                                     255, RoundCellValue(static_cast<float>(qB) * 0.07f +
                                                             static_cast<float>(before) * 0.93f))));
    } else if (static_cast<int>(after) <= qA) {
      // An empty bristle has no colour of its own, so it takes the cell's before its alpha grows
      // toward qA by the thinners' share.
      if (after == 0) colour = cell->colour & 0xFFFFFFu;
      const int grown = RoundCellValue(T * static_cast<float>(qA - static_cast<int>(after)));
      colour = WithAlpha(colour, static_cast<uint32_t>(std::max(0, static_cast<int>(after) + grown)));
    }
    sample->colour = colour;
  }

  const uint32_t depth = static_cast<uint32_t>(std::clamp(laid, 0, 0xFFFF));
  if (loading == 1.0f) {
    sample->SetDepth(depth);  // a fully loaded brush never runs dry
  } else {
    // Back to units of 20, rounded down: 34751 is kept as 1737, and anything under 20 leaves the
    // bristle empty.
    const uint32_t kept = std::min(static_cast<uint32_t>(left) / 20u, 0xFFFFu);
    sample->depthLoad = (kept << 16) | depth;
  }
}

void COilPaintNew::PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  if (!hasAvx2) {
    CToolBase::PickUpPaintAcross(under);
    return;
  }
  // Called for its effect alone: it brings streakNoise up to date for all bristles, which the
  // lanes and the single calls below read directly.
  StreakNoise(0);
  // The thinners as the cell by cell pickup uses them.
  const float T = ClampUnit(thinners);
  const float t2 = std::min(1.0f, 2.0f * T);
  const float p = NewHd.point.pressure;
  const SOilPickup pickup{nibProfile, streakNoise,     p,
                          T,          p * 2000.0f * (1.3f - t2), loading == 1.0f,
                          loading == 0.0f, dry};
  uint64_t left[2];
  PickUpNothingAvx2(pickup, NewHd.paint, under, left);
  // What the lanes leave, one bristle at a time, each with its streak
  // noise taken above.
  for (int word = 0; word < 2; ++word) {
    // Each round clears the lowest set bit, so bit 5 of word 1 is bristle 69. The lanes store such
    // a bristle back unchanged, and the single call starts from its sample as it was before the
    // sweep.
    for (uint64_t bits = left[word]; bits != 0; bits &= bits - 1) {
      const int g = 64 * word + __builtin_ctzll(bits);
      PickUpWithStreak(under[g], &NewHd.paint[g], g, streakNoise[g]);
    }
  }
}
