#pragma once
#include "paint/blend/LayerRowHslSteps.h"
#include "paint/blend/LayerRowLabSteps.h"
#include "paint/blend/LayerRowSteps.h"

// Which vector steps lay which blend mode.

namespace layer_row_steps {

// The whole registers of every run laid with blend, the next run's colours
// asked for while one is laid: the register's width in pixels.
template <class Ops, int Stride, class Blend>
int LayRuns(const Blend& blend, uint32_t op, const SLayerRowRun* runs, int runCount,
            PixelARGB* row) {
  for (int k = 0; k < runCount; ++k) {
    if (k + 1 < runCount) AskForRun<Stride>(runs[k + 1]);
    LayRow<Ops, Stride>(blend, op, runs[k].top, row + runs[k].start, runs[k].count);
  }
  return Ops::kPixels;
}

// The vector form of every mode it has one for (all but dissolve) over
// the whole registers of every run: the register's width in pixels, or 0
// for a mode without one, which lays nothing.
template <class Ops, int Stride>
int LayRunsByMode(int mode, uint32_t op, const SLayerRowRun* runs, int runCount, PixelARGB* row) {
  using Rules = SChannelRules<Ops>;
  const auto lay = [&](const auto& blend) {
    return LayRuns<Ops, Stride>(blend, op, runs, runCount, row);
  };
  const auto by = [&](auto rule) { return lay(ByChannel<Ops>(rule)); };
  using R = Reg<Ops>;
  switch (mode) {
    case 1: return by([](R b, R t) { return Ops::Min(b, t); });
    case 2: return by([](R b, R t) { return Ops::Max(b, t); });
    case 3: return lay(SHue<Ops>{});
    case 4: return lay(SSaturation<Ops>{});
    case 5: return lay(SColour<Ops>{});
    case 6: return lay(SLuminosity<Ops>{});
    case 9: return 0;
    case 7:
    case 25: return by([](R b, R t) { return Rules::Multiply(b, t); });
    case 8:
    case 23: return by([](R b, R t) { return Rules::Screen(b, t); });
    case 10: return by([](R b, R t) { return Rules::Overlay(b, t); });
    case 11: return by([](R b, R t) { return Rules::HardLight(b, t); });
    case 12: return by([](R b, R t) { return Rules::SoftLight(b, t); });
    case 13: return by([](R b, R t) { return Rules::Difference(b, t); });
    case 14: return by([](R b, R t) { return Rules::Exclusion(b, t); });
    case 15: return by([](R b, R t) { return Rules::ColourDodge(b, t); });
    case 16: return by([](R b, R t) { return Rules::ColourBurn(b, t); });
    case 17:
    case 24: return by([](R b, R t) { return Rules::LinearBurn(b, t); });
    case 18: return by([](R b, R t) { return Rules::LinearDodge(b, t); });
    case 19: return by([](R b, R t) { return Rules::VividLight(b, t); });
    case 20: return by([](R b, R t) { return Rules::LinearLight(b, t); });
    case 21: return by([](R b, R t) { return Rules::PinLight(b, t); });
    case 22: return by([](R b, R t) { return Rules::HardMix(b, t); });
    case 27: return lay(SGlaze<Ops>{});
    default: LayNormalRuns<Ops, Stride>(op, runs, runCount, row); return Ops::kPixels;
  }
}

template <class Ops>
int LayRunsSteps(int mode, uint32_t op, const SLayerRowRun* runs, int runCount, int stride,
                 PixelARGB* row) {
  return stride == 2 ? LayRunsByMode<Ops, 2>(mode, op, runs, runCount, row)
                     : LayRunsByMode<Ops, 1>(mode, op, runs, runCount, row);
}

}  // namespace layer_row_steps

// The steps compiled for AVX2 with FMA (LayerRowKernelsAvx2.cpp), only for
// processors that have both. They compute both directions of the gamma
// table rather than read them; the check holds the formulas against every
// entry.
bool GammaFormulaMatchesTableAvx2();
// The Normal mix's steps toward a value in 16-bit lanes against Lerp16, at
// every distance and every weight of a top alpha 1..254 (the others take no
// mix).
bool HalfWordStepMatchesLerp16Avx2();
// The L*a*b* steps' quotient by a divisor against the division, for every
// float from firstBits to endBits (exclusive; both multiples of 8) as bits;
// both forms are odd in x, so the negative ones follow.
bool QuotientMatchesDivisionAvx2(float divisor, uint32_t firstBits, uint32_t endBits);
// The AVX2 colour rows' byte of a linear value by a polynomial against
// ByteOfLight's formula, every stride-th float from firstBits to endBits
// (exclusive) as bits: endBits where every lane the polynomial is sure of
// has the formula's byte, else the bits of the first register that has
// another.
uint32_t LightBytePolynomialMatchesFormulaAvx2(uint32_t firstBits, uint32_t endBits,
                                               uint32_t stride);
// The first pass of the colour and luminosity rows over a chunk of 64
// pixels by AVX-512's byte permutes against the pixel loop, in both modes:
// whether every value the later passes read is the same, bit for bit.
bool ChunkLightAvx512MatchesPixelLoop(const uint32_t* top, int stride, const PixelARGB* row);
int LayRunsStepsAvx2(int mode, uint32_t op, const SLayerRowRun* runs, int runCount, int stride,
                     PixelARGB* row);
