#include "paint/blend/LayerRowKernels.h"

#include <smmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "framework/imaging/ColourSpace.h"
#include "paint/LayerOpacity.h"
#include "paint/blend/ChunkLightAvx512.h"
#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/LayerRowModeSteps.h"
#include "paint/blend/VectorLanesSse42.h"

// Four pixels at a time in SSE4.2, or eight in AVX2 with FMA where the
// processor has both; the per-pixel combiners finish the row.

namespace layer_row_steps {

const SWideGammaTable& WideGammaTable() {
  static const SWideGammaTable wide = [] {
    SWideGammaTable table{};
    for (int i = 0; i < 256; ++i) table.toLinear[i] = g_paintGammaTable.toLinear[i];
    for (int i = 0; i < 4096; ++i) table.fromLinear[i] = g_paintGammaTable.fromLinear[i];
    return table;
  }();
  return wide;
}

SLinearLightTable MadeLinearLightTable() {
  constexpr float kByteToUnit = 0.003921568859368563f;
  SLinearLightTable made{};
  for (int i = 0; i < 256; ++i) {
    made.ofByte[i] = LinearFromSrgb(static_cast<float>(i) * kByteToUnit);
  }
  return made;
}

}  // namespace layer_row_steps

namespace {

struct Sse42 : SSse42Lanes {
  static constexpr int kPixels = 4;

  template <int Stride>
  static Register LoadColours(const uint32_t* at) {
    if constexpr (Stride == 1) {
      return Load(at);
    } else {
      const __m128 first = _mm_castsi128_ps(Load(at));
      const __m128 second = _mm_castsi128_ps(Load(at + 4));
      return _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    }
  }

  using OpaqueMix = layer_row_steps::SChannelMix<Sse42>;
  static OpaqueMix MixOntoOpaque(const layer_row_steps::SWideGammaTable& table, Register b,
                                 Register t) {
    return layer_row_steps::MixChannelsOntoOpaque<Sse42>(table, b, t);
  }
  static void MixPairOntoOpaque(const layer_row_steps::SWideGammaTable& table, Register b0,
                                Register t0, Register b1, Register t1, OpaqueMix* first,
                                OpaqueMix* second) {
    *first = MixOntoOpaque(table, b0, t0);
    *second = MixOntoOpaque(table, b1, t1);
  }
  static Register RgbOfMix(const layer_row_steps::SWideGammaTable& table, const OpaqueMix& mix) {
    return layer_row_steps::RgbOfChannelMix<Sse42>(table, mix);
  }
};

void LayByCombiner(tColourCombiner combiner, int mode, uint32_t op, uint32_t firstSeed,
                   const uint32_t* top, int stride, PixelARGB* row, int count) {
  for (int i = 0; i < count; ++i) {
    const PixelARGB c = ScaleAlpha(top[static_cast<ptrdiff_t>(i) * stride], op);
    if ((c >> 24) == 0) continue;
    if (mode == kBlendModeDissolve) DissolveSeed = firstSeed + static_cast<uint32_t>(i);
    combiner(&row[i], row[i], c, &g_paintGammaTable);
  }
}

// One pair in the first lane.
template <class Blend>
PixelARGB BlendedInOneLane(PixelARGB base, PixelARGB top, Blend blend) {
  using layer_row_steps::ChannelsOf;
  const layer_row_steps::SChannels<Sse42> blended =
      blend(ChannelsOf<Sse42>(Sse42::Set(static_cast<int>(base))),
            ChannelsOf<Sse42>(Sse42::Set(static_cast<int>(top))));
  return static_cast<PixelARGB>(_mm_cvtsi128_si32(layer_row_steps::PackRgb<Sse42>(blended)));
}

// The thread's normal combiner set as the mode asks, and the per-pixel
// combiner of the mode.
tColourCombiner SelectedCombiner(int mode) {
  SPaintCombiners pair;
  SelectLayerBlendMode(&pair, static_cast<unsigned>(mode), 2);
  return pair.colourCombiner;
}

}  // namespace

namespace layer_row_steps {

// Built from the formula one value at a time: a bucket's byte at its
// start, a binary search for its step where its last value gives more, and
// about that the values that give neither the byte below the step nor the
// one above. The roots round apart only within a few values of a step.
SLightByteTable MadeLightByteTable() {
  using T = SLightByteTable;
  const auto byteOf = [](int bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return _mm_cvtsi128_si32(
        SLabSteps<Sse42, false>::ByteOfLightByFormula(Sse42::SetFloats(value)));
  };
  constexpr int kNearStep = 256;
  SLightByteTable made{};
  made.entry[0] = T::kNoStep;
  for (int i = 0; i < T::kBuckets; ++i) {
    const int start = T::kFirstBits + (i << T::kBucketShift);
    const int end = start + T::kNoStep;
    const int atStart = byteOf(start);
    uint32_t step = T::kNoStep;
    uint32_t unsure = 0;
    if (byteOf(end - 1) > atStart) {
      int low = start + 1, high = end - 1;
      while (low < high) {
        const int middle = low + (high - low) / 2;
        if (byteOf(middle) > atStart) {
          high = middle;
        } else {
          low = middle + 1;
        }
      }
      int first = low, last = low;
      for (int bits = std::max(start + 1, low - kNearStep); bits < low; ++bits) {
        if (byteOf(bits) != atStart) {
          first = bits;
          break;
        }
      }
      for (int bits = std::min(end - 1, low + kNearStep); bits > low; --bits) {
        if (byteOf(bits) != atStart + 1) {
          last = bits + 1;
          break;
        }
      }
      step = static_cast<uint32_t>(first - start);
      unsure = static_cast<uint32_t>(std::min(last - first, 255));
    }
    made.entry[i + 1] = static_cast<uint32_t>(atStart) << 24 | unsure << 16 | step;
  }
  made.entry[T::kBuckets + 1] = static_cast<uint32_t>(byteOf(T::kEndBits)) << 24 | T::kNoStep;
  return made;
}

}  // namespace layer_row_steps

// The per-pixel combiners keep the formula, against which the kernels'
// table is held.
PixelARGB LabColourOf(PixelARGB base, PixelARGB top) {
  return BlendedInOneLane(base, top, layer_row_steps::SLabSteps<Sse42, false>::Colour);
}

PixelARGB LabLuminosityOf(PixelARGB base, PixelARGB top) {
  return BlendedInOneLane(base, top, layer_row_steps::SLabSteps<Sse42, false>::Luminosity);
}

// Here, where every processor the binaries run on may ask.
bool ChunkLightAvx512Usable() {
  static const bool usable = __builtin_cpu_supports("avx512f") &&
                             __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vbmi");
  return usable;
}

ELayerRowKernels BestLayerRowKernels() {
  static const ELayerRowKernels best =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
              GammaFormulaMatchesTableAvx2() ? ELayerRowKernels::kAvx2
                                                                       : ELayerRowKernels::kSse42;
  return best;
}

void BlendLayerRow(int mode, uint32_t op, uint32_t firstSeed, const uint32_t* top, int stride,
                   PixelARGB* row, int count, ELayerRowKernels kernels) {
  const SLayerRowRun run{top, 0, count};
  BlendLayerRuns(mode, op, firstSeed, &run, 1, stride, row, kernels);
}

void BlendLayerRuns(int mode, uint32_t op, uint32_t firstSeed, const SLayerRowRun* runs,
                    int runCount, int stride, PixelARGB* row, ELayerRowKernels kernels) {
  const tColourCombiner combiner = SelectedCombiner(mode);
  // The widest steps lay every run's whole registers at once; the narrower
  // ones and the per-pixel finish take what is left of each.
  int width = 0;
  if (kernels == ELayerRowKernels::kAvx2) {
    width = LayRunsStepsAvx2(mode, op, runs, runCount, stride, row);
  } else if (kernels == ELayerRowKernels::kSse42) {
    width = layer_row_steps::LayRunsSteps<Sse42>(mode, op, runs, runCount, stride, row);
  }
  for (int k = 0; k < runCount; ++k) {
    const SLayerRowRun& run = runs[k];
    const auto rest = [&](int done) {
      return SLayerRowRun{run.top + static_cast<ptrdiff_t>(done) * stride, run.start + done,
                          run.count - done};
    };
    int done = width > 0 ? run.count - run.count % width : 0;
    if (kernels == ELayerRowKernels::kAvx2 && done < run.count) {
      const SLayerRowRun tail = rest(done);
      const int narrower = layer_row_steps::LayRunsSteps<Sse42>(mode, op, &tail, 1, stride, row);
      if (narrower > 0) done += tail.count - tail.count % narrower;
    }
    if (done == run.count) continue;
    const SLayerRowRun left = rest(done);
    LayByCombiner(combiner, mode, op, firstSeed + static_cast<uint32_t>(left.start), left.top,
                  stride, row + left.start, left.count);
  }
}
