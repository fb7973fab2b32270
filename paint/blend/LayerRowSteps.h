#pragma once
#include <algorithm>
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/blend/PaintCombiners.h"
#include "paint/light/PaintGammaTable.h"

// The vector steps of BlendLayerRow, written once over a set of register
// operations (Ops) and compiled by each instruction-set unit with its own
// (LayerRowKernels.cpp for SSE4.2, LayerRowKernelsAvx2.cpp for AVX2).
//
// Every register holds Ops::kPixels 32-bit lanes, one pixel or one channel
// of a pixel each. Ops gives Load and Store (unaligned), LoadColours<stride>
// (every stride-th word), Set (every lane), Add, Subtract, Multiply (low 32
// bits), ShiftLeft, ShiftRight (logical) and ShiftRightSigned by a count,
// ByteOfEachLane<n> (byte n of every lane, the rest cleared), Min, Max
// (signed), And, Or, AndNot(mask, b), Equal, Greater (signed
// masks), Select(mask, a, b), SignOf(a, b) (a negated where b is
// negative), Divide (the quotient of two non-negative ints below 2^24,
// truncated), ToLinear and FromLinear (the gamma table's two directions at
// every lane), Mask (one bit per lane) and AllBitsSet(a, bits) (whether
// every lane of a holds all of bits), and the float steps: ToFloats,
// SetFloats, AddFloats, MultiplyFloats, DivideFloats, RoundToInt (to the
// nearest, ties to even) and TruncateToInt. The loops over opaque and
// clear bases also take the Ops' own form of the linear mix of a register
// of top colours over opaque base pixels: MixOntoOpaque(table, b, t) gives
// an OpaqueMix (MixChannelsOntoOpaque below, which also takes
// ByteOfEachLaneTimes257<n>, or any layout of the Ops' choosing),
// MixPairOntoOpaque(table, b0, t0, b1, t1, &first, &second) the same for
// two registers at once, and RgbOfMix(table, mix) the mixed colours, with
// anything in the alpha byte (the loop sets it).

namespace layer_row_steps {

// Ints widened from the gamma table for the lookups.
struct SWideGammaTable {
  int32_t toLinear[256];
  int32_t fromLinear[4096];
};
const SWideGammaTable& WideGammaTable();

template <class Ops>
using Reg = typename Ops::Register;

template <class Ops>
Reg<Ops> ZeroOf() {
  return Ops::Set(0);
}

// Asks for a run's colours, which lie in another tile, so that they arrive
// while the run before is laid. Inlined: as a call, g++ takes a function of
// nothing but prefetches for one without effect and drops it.
template <int Stride>
[[gnu::always_inline]] inline void AskForRun(const SLayerRowRun& run) {
  const char* colours = reinterpret_cast<const char*>(run.top);
  const int bytes = run.count * Stride * static_cast<int>(sizeof(uint32_t));
  for (int line = 0; line < bytes; line += 64) __builtin_prefetch(colours + line);
}

// The three colour channels of a register of pixels, 0..255 in each lane.
template <class Ops>
struct SChannels {
  Reg<Ops> red, green, blue;
};

template <class Ops>
SChannels<Ops> ChannelsOf(Reg<Ops> pixels) {
  return {Ops::template ByteOfEachLane<2>(pixels), Ops::template ByteOfEachLane<1>(pixels),
          Ops::template ByteOfEachLane<0>(pixels)};
}

template <class Ops>
Reg<Ops> PackRgb(const SChannels<Ops>& c) {
  return Ops::Or(Ops::Or(Ops::ShiftLeft(c.red, 16), Ops::ShiftLeft(c.green, 8)), c.blue);
}

template <class Ops, class Rule>
[[gnu::always_inline]] inline SChannels<Ops> EachChannel(const SChannels<Ops>& base,
                                                         const SChannels<Ops>& top, Rule rule) {
  return {rule(base.red, top.red), rule(base.green, top.green), rule(base.blue, top.blue)};
}

template <class Ops>
Reg<Ops> Clamp255(Reg<Ops> v) {
  return Ops::Min(Ops::Max(v, Ops::Set(0)), Ops::Set(255));
}

// ScaleAlpha: the colour's bits above the blue times op, kept from bit 24.
template <class Ops>
Reg<Ops> ScaleAlpha(Reg<Ops> colours, Reg<Ops> op) {
  const Reg<Ops> scaled = Ops::Multiply(Ops::ShiftRight(colours, 8), op);
  return Ops::Or(Ops::And(scaled, Ops::Set(static_cast<int>(0xFF000000u))),
                 Ops::And(colours, Ops::Set(0x00FFFFFF)));
}

// from moved toward to by weight / 2^Shift, the size of the step rounded
// with Rounding added before the shift whichever way it goes: Lerp16
// (Shift 16, Rounding 0x7FFF) and LerpTruncated (8, 0). A step down takes
// the floor of the signed product with what rounds its size the same way,
// which spares the two sign steps of working on the size.
template <class Ops, int Shift, int Rounding>
Reg<Ops> StepToward(Reg<Ops> from, Reg<Ops> to, Reg<Ops> weight) {
  constexpr int kDownExtra = (1 << Shift) - 1 - 2 * Rounding;
  const Reg<Ops> distance = Ops::Subtract(to, from);
  const Reg<Ops> down = Ops::ShiftRightSigned(distance, 31);  // -1 for a step down
  Reg<Ops> rounding;
  if constexpr (kDownExtra == 1) {
    rounding = Ops::Subtract(Ops::Set(Rounding), down);
  } else {
    rounding = Ops::Add(Ops::Set(Rounding), Ops::And(down, Ops::Set(kDownExtra)));
  }
  const Reg<Ops> step =
      Ops::ShiftRightSigned(Ops::Add(Ops::Multiply(distance, weight), rounding), Shift);
  return Ops::Add(from, step);
}

template <class Ops>
Reg<Ops> Lerp16(Reg<Ops> from, Reg<Ops> to, Reg<Ops> weight) {
  return StepToward<Ops, 16, 0x7FFF>(from, to, weight);
}

template <class Ops>
Reg<Ops> LerpTruncated(Reg<Ops> from, Reg<Ops> to, Reg<Ops> weight) {
  return StepToward<Ops, 8, 0>(from, to, weight);
}

// NormalOver of a colour of the given alpha onto an opaque base: through
// linear light by alpha x 257.
template <class Ops>
[[gnu::always_inline]] inline Reg<Ops> LerpOntoOpaque(const SWideGammaTable& table,
                                                      const SChannels<Ops>& base,
                                                      const SChannels<Ops>& top, Reg<Ops> alpha) {
  const Reg<Ops> weight = Ops::Multiply(alpha, Ops::Set(257));
  const auto channel = [&](Reg<Ops> b, Reg<Ops> t) {
    return Ops::FromLinear(table,
                           Lerp16<Ops>(Ops::ToLinear(table, b), Ops::ToLinear(table, t), weight));
  };
  return Ops::Or(PackRgb<Ops>(EachChannel<Ops>(base, top, channel)),
                 Ops::Set(static_cast<int>(0xFF000000u)));
}

// NormalOver of a colour onto a partly covered base: both alphas count and
// the result takes their union; the quotient is made in floats and put
// right by its remainder.
template <class Ops>
[[gnu::always_inline]] inline Reg<Ops> OverPartlyCovered(const SWideGammaTable& table,
                                                         const SChannels<Ops>& base,
                                                         const SChannels<Ops>& top,
                                                         Reg<Ops> topAlpha, Reg<Ops> baseAlpha) {
  using R = Reg<Ops>;
  const R most = Ops::Set(0xFFFF);
  const R t = Ops::Multiply(topAlpha, Ops::Set(257));
  const R b = Ops::Multiply(baseAlpha, Ops::Set(257));
  const R united = Ops::Subtract(
      most, Ops::ShiftRight(Ops::Multiply(Ops::Subtract(most, b), Ops::Subtract(most, t)), 16));
  const R baseWeight = Ops::ShiftRight(Ops::Multiply(Ops::Subtract(Ops::Set(0x10000), t), b), 16);
  const auto channel = [&](R bc, R tc) {
    const R sum = Ops::Add(Ops::Multiply(Ops::ToLinear(table, tc), t),
                           Ops::Multiply(Ops::ToLinear(table, bc), baseWeight));
    R q = Ops::TruncateToInt(Ops::DivideFloats(Ops::ToFloats(sum), Ops::ToFloats(united)));
    const R rest = Ops::Subtract(sum, Ops::Multiply(q, united));
    // A mask lane is -1: adding it takes one away, subtracting it adds one.
    q = Ops::Add(q, Ops::Greater(ZeroOf<Ops>(), rest));
    q = Ops::Subtract(q, Ops::Greater(rest, Ops::Subtract(united, Ops::Set(1))));
    return Ops::FromLinear(table, Ops::Min(q, Ops::Set(4095)));
  };
  return Ops::Or(PackRgb<Ops>(EachChannel<Ops>(base, top, channel)),
                 Ops::ShiftLeft(Ops::ShiftRight(united, 8), 24));
}

// The linear mix of a register of top colours over opaque base pixels,
// channel by channel, as the Normal loop keeps it between its two passes:
// the weight is the top's alpha byte doubled.
template <class Ops>
struct SChannelMix {
  Reg<Ops> red, green, blue;
};

template <class Ops>
[[gnu::always_inline]] inline SChannelMix<Ops> MixChannelsOntoOpaque(const SWideGammaTable& table,
                                                                     Reg<Ops> b, Reg<Ops> t) {
  const Reg<Ops> weight = Ops::template ByteOfEachLaneTimes257<3>(t);
  const SChannels<Ops> base = ChannelsOf<Ops>(b);
  const SChannels<Ops> paint = ChannelsOf<Ops>(t);
  const auto mix = [&](Reg<Ops> bc, Reg<Ops> tc) {
    return Lerp16<Ops>(Ops::ToLinear(table, bc), Ops::ToLinear(table, tc), weight);
  };
  return {mix(base.red, paint.red), mix(base.green, paint.green), mix(base.blue, paint.blue)};
}

template <class Ops>
[[gnu::always_inline]] inline Reg<Ops> RgbOfChannelMix(const SWideGammaTable& table,
                                                       const SChannelMix<Ops>& mix) {
  return PackRgb<Ops>({Ops::FromLinear(table, mix.red), Ops::FromLinear(table, mix.green),
                       Ops::FromLinear(table, mix.blue)});
}

// What a mode sees of a register of pixels: both sides' channels and
// alphas, and whether any lane lies over a partly covered base.
template <class Ops>
struct SSides {
  SChannels<Ops> base, top;
  Reg<Ops> baseAlpha, topAlpha;
  bool anyPartBase;
};

// ShowTopThroughBase: the less of the base there is, the more the blended
// colour is the top's (no change over an opaque base). Inlined, so that the
// steps over an opaque base, which know there is none to show through, keep
// the blended channels in registers.
template <class Ops>
[[gnu::always_inline]] inline SChannels<Ops> ShowTopThroughBase(const SChannels<Ops>& blended,
                                                                const SSides<Ops>& sides) {
  if (!sides.anyPartBase) return blended;
  // A clear base (whose lanes take the top) counts as alpha 1, so that the
  // weight stays within 256 and the channels within 0..255.
  const Reg<Ops> alpha = Ops::Max(sides.baseAlpha, Ops::Set(1));
  const Reg<Ops> weight =
      Ops::ShiftRight(Ops::Multiply(Ops::Subtract(Ops::Set(256), alpha), Ops::Set(0x810101)), 23);
  return EachChannel<Ops>(blended, sides.top,
                          [&](Reg<Ops> m, Reg<Ops> t) { return LerpTruncated<Ops>(m, t, weight); });
}

// The channel rules of the separable modes, rule(base, top), as the scalar
// functions give them; every result lies in 0..255.
template <class Ops>
struct SChannelRules {
  using R = Reg<Ops>;
  static R Full() { return Ops::Set(255); }
  static R Multiply(R b, R t) { return Ops::ShiftRight(Ops::Multiply(t, b), 8); }
  static R Screen(R b, R t) {
    return Ops::Subtract(
        Full(),
        Ops::ShiftRight(Ops::Multiply(Ops::Subtract(Full(), t), Ops::Subtract(Full(), b)), 8));
  }
  // The rounded hard-light forms; upper picks the half.
  static R RoundedLight(R b, R t, R upper) {
    const R high = Ops::Subtract(
        Full(), Ops::ShiftRight(
                    Ops::Multiply(Ops::Subtract(Ops::Set(256), t), Ops::Subtract(Full(), b)), 7));
    const R low = Ops::ShiftRight(Ops::Multiply(b, Ops::Add(t, Ops::Set(1))), 7);
    return Ops::Select(upper, high, low);
  }
  static R UpperHalf(R c) { return Ops::Greater(c, Ops::Set(127)); }
  static R Overlay(R b, R t) { return RoundedLight(b, t, UpperHalf(b)); }
  static R HardLight(R b, R t) { return RoundedLight(b, t, UpperHalf(t)); }
  static R SoftLight(R b, R t) {
    const R s = Ops::ShiftRight(Ops::Multiply(Ops::Add(b, Ops::Set(1)), b), 8);
    return Ops::Subtract(
        b, Ops::ShiftRightSigned(
               Ops::Multiply(Ops::Subtract(b, s), Ops::Subtract(Ops::Set(128), t)), 7));
  }
  static R Difference(R b, R t) {
    const R d = Ops::Subtract(t, b);
    return Ops::SignOf(d, d);
  }
  static R Exclusion(R b, R t) {
    return Ops::Subtract(Ops::Add(t, b), Ops::ShiftRight(Ops::Multiply(t, b), 7));
  }
  // A quotient whose divisor may be 0 where the caller takes another value.
  static R SafeDivide(R n, R d) { return Ops::Divide(n, Ops::Max(d, Ops::Set(1))); }
  static R ColourDodge(R b, R t) {
    const R q = SafeDivide(Ops::ShiftLeft(b, 8), Ops::Subtract(Full(), t));
    return Ops::Select(Ops::Equal(t, Full()), Full(), Ops::Min(q, Full()));
  }
  static R ColourBurn(R b, R t) {
    const R q = SafeDivide(Ops::ShiftLeft(Ops::Subtract(Full(), b), 8), t);
    const R burnt = Ops::Max(Ops::Subtract(Full(), q), Ops::Set(0));
    return Ops::AndNot(Ops::Equal(t, Ops::Set(0)), burnt);
  }
  static R LinearBurn(R b, R t) { return Clamp255<Ops>(Ops::Subtract(Ops::Add(b, t), Full())); }
  static R LinearDodge(R b, R t) { return Ops::Min(Ops::Add(b, t), Full()); }
  static R VividLight(R b, R t) {
    const R burn = Clamp255<Ops>(
        Ops::Subtract(Full(), SafeDivide(Ops::ShiftLeft(Ops::Subtract(Full(), b), 7), t)));
    const R dodge = Clamp255<Ops>(SafeDivide(Ops::ShiftLeft(b, 7), Ops::Subtract(Full(), t)));
    const R low = Ops::AndNot(Ops::Equal(t, Ops::Set(0)), burn);
    const R high = Ops::Select(Ops::Equal(t, Full()), Full(), dodge);
    return Ops::Select(UpperHalf(t), high, low);
  }
  static R LinearLight(R b, R t) {
    return Clamp255<Ops>(Ops::Subtract(Ops::Add(b, Ops::ShiftLeft(t, 1)), Full()));
  }
  static R PinLight(R b, R t) {
    const R twice = Ops::ShiftLeft(t, 1);
    return Ops::Select(UpperHalf(t), Ops::Max(b, Ops::Subtract(twice, Full())), Ops::Min(b, twice));
  }
  static R HardMix(R b, R t) {
    return Ops::AndNot(Ops::Greater(Ops::Subtract(Full(), b), t), Full());
  }
};

// The blended colour of a mode before it is laid over the base: its rule
// on each channel.
template <class Ops, class Rule>
struct SByChannel {
  Rule rule;
  SChannels<Ops> operator()(const SSides<Ops>& sides, Reg<Ops>*) const {
    return ShowTopThroughBase<Ops>(EachChannel<Ops>(sides.base, sides.top, rule), sides);
  }
};

template <class Ops, class Rule>
SByChannel<Ops, Rule> ByChannel(Rule rule) {
  return {rule};
}

// Normal: the top itself.
template <class Ops>
struct SNormal {
  SChannels<Ops> operator()(const SSides<Ops>& sides, Reg<Ops>*) const { return sides.top; }
};

// Glaze: the base darkened by the paint's complement plus a quarter of its
// alpha, shown through where the base is thin, then moved toward the paint
// by a weight of its alpha (the scalar form's single-precision steps, in
// the same order).
template <class Ops>
struct SGlaze {
  SChannels<Ops> operator()(const SSides<Ops>& sides, Reg<Ops>*) const {
    using R = Reg<Ops>;
    const R alpha = sides.topAlpha;
    const R quarter = Ops::ShiftRight(alpha, 2);
    const R full = Ops::Set(255);
    const R k = Ops::RoundToInt(Ops::DivideFloats(
        Ops::ToFloats(alpha),
        Ops::AddFloats(Ops::MultiplyFloats(Ops::ToFloats(Ops::Subtract(full, alpha)),
                                           Ops::SetFloats(0.004040404222905636f)),
                       Ops::SetFloats(1.0f))));
    const R weight = Ops::ShiftRight(Ops::Multiply(k, Ops::Set(0x810101)), 23);
    const SChannels<Ops> darkened = EachChannel<Ops>(sides.base, sides.top, [&](R b, R t) {
      return Ops::Subtract(b, Ops::Min(b, Ops::Add(Ops::Subtract(full, t), quarter)));
    });
    return EachChannel<Ops>(ShowTopThroughBase<Ops>(darkened, sides), sides.top,
                            [&](R m, R t) { return LerpTruncated<Ops>(m, t, weight); });
  }
};

// The lanes whose result is known before the linear mix, in this order: a
// clear top leaves the base, a clear base takes the top, a lane the mode
// keeps leaves the base, and an opaque top lays the blended colour itself;
// the other lanes take the mix.
template <class Ops>
[[gnu::always_inline]] inline Reg<Ops> KnownLanes(Reg<Ops> b, Reg<Ops> t, Reg<Ops> keep) {
  using R = Reg<Ops>;
  const R topAlpha = Ops::ShiftRight(t, 24);
  const R clearTop = Ops::Equal(topAlpha, ZeroOf<Ops>());
  const R clearBase = Ops::Equal(Ops::ShiftRight(b, 24), ZeroOf<Ops>());
  const R opaqueTop = Ops::Equal(topAlpha, Ops::Set(255));
  return Ops::Or(Ops::Or(clearTop, clearBase), Ops::Or(keep, opaqueTop));
}

// What the known lanes hold.
template <class Ops>
[[gnu::always_inline]] inline Reg<Ops> KnownValues(Reg<Ops> b, Reg<Ops> t, Reg<Ops> blendedRgb,
                                                   Reg<Ops> keep) {
  using R = Reg<Ops>;
  const R clearTop = Ops::Equal(Ops::ShiftRight(t, 24), ZeroOf<Ops>());
  const R clearBase = Ops::Equal(Ops::ShiftRight(b, 24), ZeroOf<Ops>());
  const R blended = Ops::Or(blendedRgb, Ops::Set(static_cast<int>(0xFF000000u)));
  return Ops::Select(Ops::Or(clearTop, Ops::AndNot(clearBase, keep)), b,
                     Ops::Select(clearBase, t, blended));
}

// One register of top colours t laid over the row's pixels b, some lanes
// over a partly covered base. Kept out of the row loop, so that the loop
// over the opaque canvas keeps its registers.
template <class Ops, class Blend>
[[gnu::noinline]] Reg<Ops> LayRegisterOverPartlyCovered(const Blend& blend,
                                                        const SWideGammaTable& table, Reg<Ops> b,
                                                        Reg<Ops> t) {
  using R = Reg<Ops>;
  const R full = Ops::Set(255);
  const R topAlpha = Ops::ShiftRight(t, 24);
  const R baseAlpha = Ops::ShiftRight(b, 24);
  const SSides<Ops> sides{ChannelsOf<Ops>(b), ChannelsOf<Ops>(t), baseAlpha, topAlpha, true};
  R keep = ZeroOf<Ops>();
  const SChannels<Ops> blended = blend(sides, &keep);
  const R partBase = Ops::AndNot(
      Ops::Or(Ops::Equal(baseAlpha, ZeroOf<Ops>()), Ops::Equal(baseAlpha, full)), Ops::Set(-1));
  const R laid =
      Ops::Select(partBase, OverPartlyCovered<Ops>(table, sides.base, blended, topAlpha, baseAlpha),
                  LerpOntoOpaque<Ops>(table, sides.base, blended, topAlpha));
  return Ops::Select(KnownLanes<Ops>(b, t, keep), KnownValues<Ops>(b, t, PackRgb<Ops>(blended), keep),
                     laid);
}

// The registers of a run that lie over an opaque or clear base, laid in
// two passes (the blended colours and their linear mixes, then the way
// back from linear light) so that the processor overlaps the long chains
// of many registers rather than waiting on those of one.
template <class Ops>
struct SOpaqueChunk {
  static constexpr int kPixels = 64;
  static constexpr int kRegisters = kPixels / Ops::kPixels;
  // By waiting register.
  typename Ops::OpaqueMix mixed[kRegisters];
  // Only for the registers with known lanes.
  alignas(32) uint32_t known[kPixels];
  alignas(32) uint32_t knownMask[kPixels];
  int waiting[kRegisters];
  bool anyKnown[kRegisters];
  int waitingCount = 0;
};

// A mode that reads what it needs of a chunk's pixels in a pass of its own
// before the chunk's registers are blended (the colour and luminosity
// modes' light, looked up pixel by pixel): Prepare(top, Stride, row, count)
// then AtSlot(sides, keep, slot), slot the register's first pixel within
// the chunk.
template <class Blend, int Stride>
concept PreparesChunks = requires(const Blend& blend, const uint32_t* top, PixelARGB* row) {
  blend.template Prepare<Stride>(top, row, 0);
};

// Lays count colours of top (every Stride-th word) over row with blend, a
// register at a time, ending as NormalOver does, as far as they fill whole
// registers; the caller lays the rest.
template <class Ops, int Stride, class Blend>
void LayRow(const Blend& blend, uint32_t op, const uint32_t* top, PixelARGB* row, int count) {
  using R = Reg<Ops>;
  using Chunk = SOpaqueChunk<Ops>;
  const R opRegister = Ops::Set(static_cast<int>(op));
  const R alphaByte = Ops::Set(static_cast<int>(0xFF000000u));
  const SWideGammaTable& table = WideGammaTable();
  const int whole = count - count % Ops::kPixels;
  Chunk chunk;
  for (int first = 0; first < whole; first += Chunk::kPixels) {
    const int registers = std::min(Chunk::kRegisters, (whole - first) / Ops::kPixels);
    chunk.waitingCount = 0;
    if constexpr (PreparesChunks<Blend, Stride>) {
      blend.template Prepare<Stride>(top + first * Stride, row + first, registers * Ops::kPixels);
    }
    for (int r = 0; r < registers; ++r) {
      const int at = first + r * Ops::kPixels;
      const R colours = Ops::template LoadColours<Stride>(top + at * Stride);
      // At full opacity the scaling gives the colours themselves.
      const R t = op == 256 ? colours : ScaleAlpha<Ops>(colours, opRegister);
      if (Ops::Mask(Ops::Equal(Ops::And(t, alphaByte), ZeroOf<Ops>())) == Ops::kAllLanes) continue;
      const R b = Ops::Load(row + at);
      const R baseAlpha = Ops::And(b, alphaByte);
      const R clearOrOpaque =
          Ops::Or(Ops::Equal(baseAlpha, ZeroOf<Ops>()), Ops::Equal(baseAlpha, alphaByte));
      if (Ops::Mask(clearOrOpaque) != Ops::kAllLanes) {
        Ops::Store(row + at, LayRegisterOverPartlyCovered<Ops>(blend, table, b, t));
        continue;
      }
      const int slot = r * Ops::kPixels;
      const R topAlpha = Ops::ShiftRight(t, 24);
      const SSides<Ops> sides{ChannelsOf<Ops>(b), ChannelsOf<Ops>(t), Ops::ShiftRight(b, 24),
                              topAlpha, false};
      R keep = ZeroOf<Ops>();
      SChannels<Ops> blended;
      if constexpr (PreparesChunks<Blend, Stride>) {
        blended = blend.AtSlot(sides, &keep, slot);
      } else {
        blended = blend(sides, &keep);
      }
      // The blended colours under the top's alpha, mixed as Normal mixes
      // them; the known lanes' mixes are left unused.
      const R blendedRgb = PackRgb<Ops>(blended);
      chunk.mixed[chunk.waitingCount] =
          Ops::MixOntoOpaque(table, b, Ops::Or(blendedRgb, Ops::And(t, alphaByte)));
      const R knownMask = KnownLanes<Ops>(b, t, keep);
      const int knownLanes = Ops::Mask(knownMask);
      // A register of opaque paint, say, takes none of its mix: it is laid
      // at once, without the way back from linear light.
      if (knownLanes == Ops::kAllLanes) {
        Ops::Store(row + at, KnownValues<Ops>(b, t, blendedRgb, keep));
        continue;
      }
      const bool anyKnown = knownLanes != 0;
      if (anyKnown) {
        Ops::Store(chunk.known + slot, KnownValues<Ops>(b, t, blendedRgb, keep));
        Ops::Store(chunk.knownMask + slot, knownMask);
      }
      chunk.anyKnown[chunk.waitingCount] = anyKnown;
      chunk.waiting[chunk.waitingCount++] = r;
    }
    for (int k = 0; k < chunk.waitingCount; ++k) {
      const int slot = chunk.waiting[k] * Ops::kPixels;
      R laid = Ops::Or(Ops::RgbOfMix(table, chunk.mixed[k]), alphaByte);
      if (chunk.anyKnown[k]) {
        laid = Ops::Select(Ops::Load(chunk.knownMask + slot), Ops::Load(chunk.known + slot), laid);
      }
      Ops::Store(row + first + slot, laid);
    }
  }
}

// Normal over an opaque or clear base (a canvas row, a group's row), in
// fewer steps than LayRow: both alphas are tested at once, and the linear
// mix takes the Ops' own steps and layout. Lanes of clear or opaque tops
// and of clear bases take base or top; a register of them alone leaves the
// mix out, and one of clear tops leaves the row. The rest is mixed in two
// passes as in LayRow, over runs of a tile's width, which is what
// BlendPaintRow hands over. A register with a partly covered base goes
// through the general register step. Inlined into the loop over the runs,
// which thus sets its constants up once.
template <class Ops, int Stride, class Scale>
[[gnu::always_inline]] inline void LayNormalRun(Scale scale, const SWideGammaTable& table,
                                                const uint32_t* top, PixelARGB* row, int count) {
  using R = Reg<Ops>;
  constexpr int kChunk = 128;
  constexpr int kRegisters = kChunk / Ops::kPixels;
  const R alphaByte = Ops::Set(static_cast<int>(0xFF000000u));
  const int whole = count - count % Ops::kPixels;
  typename Ops::OpaqueMix mixed[kRegisters];
  // The lanes of clear or opaque tops and of clear bases among the mixed
  // registers, and what they lay.
  alignas(32) uint32_t edgeValues[kChunk];
  alignas(32) uint32_t edgeMask[kChunk];
  int slots[kRegisters];
  bool anyEdge[kRegisters];
  for (int first = 0; first < whole; first += kChunk) {
    const int registers = std::min(kRegisters, (whole - first) / Ops::kPixels);
    int waiting = 0;
    R pendingBase = ZeroOf<Ops>();
    R pendingTop = ZeroOf<Ops>();
    for (int r = 0; r < registers; ++r) {
      const int at = first + r * Ops::kPixels;
      const R t = scale(Ops::template LoadColours<Stride>(top + at * Stride));
      const R b = Ops::Load(row + at);
      // Alpha 255 and 0 carry the top byte to 0 and 1.
      R edge = Ops::Equal(Ops::ShiftRight(Ops::Add(t, Ops::Set(0x01000000)), 25), ZeroOf<Ops>());
      if (!Ops::AllBitsSet(b, alphaByte)) {
        // A clear base takes the top, or keeps itself under a clear top, as
        // an opaque base does under a clear or opaque top.
        const R baseAlpha = Ops::And(b, alphaByte);
        const R clearBase = Ops::Equal(baseAlpha, ZeroOf<Ops>());
        if (Ops::Mask(Ops::Or(clearBase, Ops::Equal(baseAlpha, alphaByte))) != Ops::kAllLanes) {
          if (Ops::Mask(Ops::Equal(Ops::And(t, alphaByte), ZeroOf<Ops>())) != Ops::kAllLanes) {
            Ops::Store(row + at, LayRegisterOverPartlyCovered<Ops>(SNormal<Ops>{}, table, b, t));
          }
          continue;
        }
        edge = Ops::Or(edge, clearBase);
      }
      const int edges = Ops::Mask(edge);
      if (edges != 0) {
        const R clear = Ops::Equal(Ops::And(t, alphaByte), ZeroOf<Ops>());
        const R edgeLaid = Ops::Select(clear, b, t);
        if (edges == Ops::kAllLanes) {
          if (Ops::Mask(clear) != Ops::kAllLanes) Ops::Store(row + at, edgeLaid);
          continue;
        }
        Ops::Store(edgeValues + waiting * Ops::kPixels, edgeLaid);
        Ops::Store(edgeMask + waiting * Ops::kPixels, edge);
      }
      // Mixed two at a time, so that the Ops may share steps between them.
      if (waiting % 2 == 1) {
        Ops::MixPairOntoOpaque(table, pendingBase, pendingTop, b, t, &mixed[waiting - 1],
                               &mixed[waiting]);
      }
      pendingBase = b;
      pendingTop = t;
      anyEdge[waiting] = edges != 0;
      slots[waiting++] = r;
    }
    if (waiting % 2 == 1) {
      mixed[waiting - 1] = Ops::MixOntoOpaque(table, pendingBase, pendingTop);
    }
    for (int k = 0; k < waiting; ++k) {
      const int slot = k * Ops::kPixels;
      R laid = Ops::Or(Ops::RgbOfMix(table, mixed[k]), alphaByte);
      if (anyEdge[k]) {
        laid = Ops::Select(Ops::Load(edgeMask + slot), Ops::Load(edgeValues + slot), laid);
      }
      Ops::Store(row + first + slots[k] * Ops::kPixels, laid);
    }
  }
}

// The whole registers of every run, the next run's colours asked for while
// one is laid.
template <class Ops, int Stride, class Scale>
void LayNormalRunsScaled(Scale scale, const SLayerRowRun* runs, int runCount, PixelARGB* row) {
  const SWideGammaTable& table = WideGammaTable();
  for (int k = 0; k < runCount; ++k) {
    if (k + 1 < runCount) AskForRun<Stride>(runs[k + 1]);
    LayNormalRun<Ops, Stride>(scale, table, runs[k].top, row + runs[k].start, runs[k].count);
  }
}

// At full opacity the scaling gives the colours themselves, so the loop is
// chosen once for the runs rather than the choice made for every register.
template <class Ops, int Stride>
void LayNormalRuns(uint32_t op, const SLayerRowRun* runs, int runCount, PixelARGB* row) {
  using R = Reg<Ops>;
  if (op == 256) {
    return LayNormalRunsScaled<Ops, Stride>([](R c) { return c; }, runs, runCount, row);
  }
  const R opRegister = Ops::Set(static_cast<int>(op));
  LayNormalRunsScaled<Ops, Stride>([&](R c) { return ScaleAlpha<Ops>(c, opRegister); }, runs,
                                   runCount, row);
}

}  // namespace layer_row_steps
