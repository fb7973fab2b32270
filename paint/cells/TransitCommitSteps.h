#pragma once
#include <algorithm>
#include <cstdint>

#include "paint/blend/LayerRowSteps.h"
#include "paint/blend/NormalCombiners.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/TransitCommitRow.h"
#include "paint/light/PaintGammaTable.h"

// The vector form of the commit's cell step for the normal combiners and
// the glaze, written once over a set of register operations (Ops) and
// compiled by each instruction-set unit with its own (TransitCommitRow.cpp
// for SSE4.2, TransitCommitRowAvx2.cpp for AVX2).
//
// Every register holds Ops::kLanes 32-bit lanes, one cell or one field of a
// cell each. Beside what the layer row steps ask of their Ops
// (LayerRowSteps.h), Ops gives LoadCells and StoreCells (the colours and
// the second words of kLanes cells, in cell order), LoadCoverage (kLanes
// 16-bit values, widened), LookupByte (the byte at each lane's offset in a
// table), Divide (the quotient of two non-negative ints below 2^24,
// truncated), and the float steps SubtractFloats, MinFloats, MaxFloats (the
// second operand where the first is NaN), Less and LessOrEqual (masks,
// false for NaN), SelectFloats(mask, a, b) and RoundToInt (to the nearest,
// ties to even).

namespace transit_commit_steps {

using layer_row_steps::Reg;
using layer_row_steps::SChannels;

// CommitWeightOf at every lane. Clamping the float before rounding gives
// what clamping the int after it gives, beyond the int range and for NaN
// too.
template <class Ops>
[[gnu::always_inline]] inline Reg<Ops> WeightsOf(const SCommitWeightCurve& curve,
                                                 Reg<Ops> coverage) {
  using F = typename Ops::Floats;
  const auto set = [](float value) { return Ops::SetFloats(value); };
  const F v = Ops::ToFloats(coverage);
  F weight;
  if (!curve.envelopeOn) {
    weight = Ops::DivideFloats(Ops::MultiplyFloats(v, set(curve.opacity)), set(kCoveragePerWeight));
  } else {
    const F u = Ops::DivideFloats(v, set(65535.0f));
    const F one = set(1.0f);
    const F attack =
        Ops::DivideFloats(Ops::SubtractFloats(u, set(curve.start)), set(curve.attackSpan));
    const F decay = Ops::SubtractFloats(
        one, Ops::MultiplyFloats(Ops::DivideFloats(Ops::SubtractFloats(u, set(curve.holdEnd)),
                                                   set(curve.decaySpan)),
                                 set(curve.sustainDrop)));
    // The earliest piece that holds u wins, as in the scalar chain.
    F factor = set(curve.sustain);
    factor = Ops::SelectFloats(Ops::Less(u, set(curve.decayEnd)), decay, factor);
    factor = Ops::SelectFloats(Ops::Less(u, set(curve.holdEnd)), one, factor);
    factor = Ops::SelectFloats(Ops::Less(u, set(curve.attackEnd)), attack, factor);
    weight = Ops::MultiplyFloats(Ops::MultiplyFloats(set(curve.opacity), factor), set(256.0f));
    weight = Ops::SelectFloats(Ops::LessOrEqual(u, set(curve.start)), set(0.0f), weight);
  }
  return Ops::RoundToInt(Ops::MinFloats(Ops::MaxFloats(weight, set(0.0f)), set(256.0f)));
}

// What every register of a row shares: the stroke in lanes.
template <class Ops>
struct SStrokeLanes {
  explicit SStrokeLanes(const STransitStroke& stroke)
      : weights(stroke.weights),
        alpha(Ops::Set(static_cast<int>(stroke.colour >> 24))),
        rgb(Ops::Set(static_cast<int>(stroke.colour & 0x00FFFFFFu))),
        channels(layer_row_steps::ChannelsOf<Ops>(rgb)),
        shine(Ops::Set(static_cast<int>(stroke.shine))),
        metallic(Ops::Set(static_cast<int>(stroke.metallic))),
        keepAlpha(stroke.keepAlpha != 0),
        combiner(stroke.combiner) {}

  SCommitWeightCurve weights;
  Reg<Ops> alpha, rgb;
  SChannels<Ops> channels;  // of the stroke colour
  Reg<Ops> shine, metallic;
  bool keepAlpha;
  tColourCombiner combiner;
};

// Lerp8 at every lane.
template <class Ops>
Reg<Ops> Lerp8(Reg<Ops> from, Reg<Ops> to, Reg<Ops> weight) {
  return layer_row_steps::StepToward<Ops, 8, 127>(from, to, weight);
}

// The colours of the lanes mixed onto opaque paint by srcAlpha, from the
// lookups' tables: opaque, or with keepAlpha of the colours' alpha.
template <class Ops>
[[gnu::always_inline]] inline Reg<Ops> MixedFromTables(const uint8_t* tables, Reg<Ops> colours,
                                                       Reg<Ops> srcAlpha, bool keepAlpha) {
  const Reg<Ops> alphaByte = Ops::Set(static_cast<int>(0xFF000000u));
  const Reg<Ops> at = Ops::Multiply(srcAlpha, Ops::Set(CTransitCommitLookups::kMixBytes));
  const SChannels<Ops> channels = layer_row_steps::ChannelsOf<Ops>(colours);
  const auto entry = [&](Reg<Ops> value, int channel) {
    return Ops::LookupByte(tables, Ops::Add(at, Ops::Add(value, Ops::Set(256 * channel))));
  };
  const Reg<Ops> rgb =
      Ops::Or(Ops::Or(entry(channels.blue, 0), Ops::ShiftLeft(entry(channels.green, 1), 8)),
              Ops::ShiftLeft(entry(channels.red, 2), 16));
  return Ops::Or(rgb, keepAlpha ? Ops::And(colours, alphaByte) : alphaByte);
}

// The mix tables as far as this job knows them made: source alphas
// from..to.
template <class Ops>
struct SKnownMixes {
  explicit SKnownMixes(CTransitCommitLookups& source) : lookups(source) { Refresh(); }
  void Refresh() {
    const CTransitCommitLookups::SMadeMixes made = lookups.MadeMixes();
    tables = made.tables;
    from = Ops::Set(static_cast<int>(made.from));
    to = Ops::Set(static_cast<int>(made.to));
  }
  CTransitCommitLookups& lookups;
  const uint8_t* tables;
  Reg<Ops> from, to;
};

// The least (or, with kMost, the greatest) lane.
template <class Ops, bool kMost>
uint32_t Extreme(Reg<Ops> lanes) {
  alignas(32) uint32_t values[Ops::kLanes];
  Ops::Store(values, lanes);
  return kMost ? *std::max_element(values, values + Ops::kLanes)
               : *std::min_element(values, values + Ops::kLanes);
}

// The colours that the lanes mixing onto opaque paint take, the tables
// widened first when a lane's source alpha lies beyond them.
template <class Ops>
[[gnu::always_inline]] inline Reg<Ops> MixedOntoOpaque(SKnownMixes<Ops>& mixes, bool keepAlpha,
                                                       Reg<Ops> onOpaque, Reg<Ops> colours,
                                                       Reg<Ops> srcAlpha) {
  const Reg<Ops> outside = Ops::And(
      onOpaque, Ops::Or(Ops::Greater(mixes.from, srcAlpha), Ops::Greater(srcAlpha, mixes.to)));
  if (Ops::Mask(outside) != 0) {
    mixes.lookups.MixTables(Extreme<Ops, false>(Ops::Select(onOpaque, srcAlpha, Ops::Set(255))),
                            Extreme<Ops, true>(Ops::Select(onOpaque, srcAlpha, Ops::Set(0))));
    mixes.Refresh();
  }
  return MixedFromTables<Ops>(mixes.tables, colours, srcAlpha, keepAlpha);
}

// The combiners the vector steps lay: NormalOver, NormalOpaque, and one
// that takes the cell where the source is clear and the source where the
// cell is clear, whose other cells it combines one by one in their order.
enum class ECombine { kOpaque, kOver, kEitherSide };

// The lanes' cells through the stroke's combiner one by one, in their
// order, where through is set; laid elsewhere.
template <class Ops>
Reg<Ops> CombinedOneByOne(tColourCombiner combiner, Reg<Ops> through, Reg<Ops> colours,
                          Reg<Ops> sources, Reg<Ops> laid) {
  alignas(32) uint32_t cell[Ops::kLanes], source[Ops::kLanes], out[Ops::kLanes];
  Ops::Store(cell, colours);
  Ops::Store(source, sources);
  Ops::Store(out, laid);
  for (int lanes = Ops::Mask(through); lanes != 0; lanes &= lanes - 1) {
    const int i = __builtin_ctz(static_cast<unsigned>(lanes));
    combiner(&out[i], cell[i], source[i], &g_paintGammaTable);
  }
  return Ops::Load(out);
}

// The laid colours with the alpha of the cells' colours.
template <class Ops>
Reg<Ops> WithAlphaOf(Reg<Ops> colours, Reg<Ops> laid) {
  const Reg<Ops> alphaByte = Ops::Set(static_cast<int>(0xFF000000u));
  return Ops::Or(Ops::And(colours, alphaByte), Ops::AndNot(alphaByte, laid));
}

// The cell step for the kLanes cells under coverage. Cells whose weight is
// 0 stay as they are.
template <class Ops, ECombine kCombine>
[[gnu::always_inline]] inline void CommitRegister(const layer_row_steps::SWideGammaTable& table,
                                                  const SStrokeLanes<Ops>& stroke,
                                                  SKnownMixes<Ops>& mixes, Reg<Ops> coverage,
                                                  CPaintCell* cells) {
  using R = Reg<Ops>;
  const R zero = Ops::Set(0);
  const R full = Ops::Set(255);
  constexpr bool kOver = kCombine == ECombine::kOver;
  const R weight =
      Ops::AndNot(Ops::Equal(coverage, zero), WeightsOf<Ops>(stroke.weights, coverage));
  const R active = Ops::AndNot(Ops::Equal(weight, zero), Ops::Set(-1));
  if (Ops::Mask(active) == 0) return;
  R colours, seconds;
  Ops::LoadCells(cells, &colours, &seconds);
  const R cellAlpha = Ops::ShiftRight(colours, 24);
  const R srcAlpha = Ops::ShiftRight(Ops::Multiply(stroke.alpha, weight), 8);

  // Paint under a transparent cell has nothing to stand on:
  // min(depth, depth x alpha / weight).
  R depth = Ops::And(seconds, Ops::Set(0xFFFF));
  if (Ops::Mask(Ops::And(active, Ops::Greater(weight, cellAlpha))) != 0) {
    depth = Ops::Min(depth,
                     Ops::Divide(Ops::Multiply(depth, cellAlpha), Ops::Max(weight, Ops::Set(1))));
  }

  const R source = Ops::Or(Ops::ShiftLeft(srcAlpha, 24), stroke.rgb);
  R laid = colours;
  if constexpr (kCombine == ECombine::kEitherSide) {
    const R clearSource = Ops::Equal(srcAlpha, zero);
    laid = Ops::Select(clearSource, colours, source);
    const R through = Ops::AndNot(Ops::Or(clearSource, Ops::Equal(cellAlpha, zero)), active);
    if (Ops::Mask(through) != 0) {
      laid = CombinedOneByOne<Ops>(stroke.combiner, through, colours, source, laid);
    }
    if (stroke.keepAlpha) laid = WithAlphaOf<Ops>(colours, laid);
  } else {
    // The combiner's branches: the cell where the source is clear, the
    // source where it is opaque (or, over, the cell clear), else a mix.
    const R whole = Ops::Equal(srcAlpha, full);
    const R mixing = Ops::AndNot(Ops::Or(Ops::Equal(srcAlpha, zero), whole), active);
    R takesSource = whole;
    if constexpr (kOver) {
      const R clearCell = Ops::Equal(cellAlpha, zero);
      takesSource = Ops::Or(takesSource, Ops::And(mixing, clearCell));
      const R onPart = Ops::AndNot(Ops::Or(clearCell, Ops::Equal(cellAlpha, full)), mixing);
      if (Ops::Mask(onPart) != 0) {
        laid = Ops::Select(onPart,
                           layer_row_steps::OverPartlyCovered<Ops>(
                               table, layer_row_steps::ChannelsOf<Ops>(colours), stroke.channels,
                               srcAlpha, cellAlpha),
                           laid);
      }
    }
    laid = Ops::Select(takesSource, source, laid);
    if (stroke.keepAlpha) laid = WithAlphaOf<Ops>(colours, laid);
    // The mixed colours have their alpha already.
    const R onOpaque = kOver ? Ops::And(mixing, Ops::Equal(cellAlpha, full)) : mixing;
    if (Ops::Mask(onOpaque) != 0) {
      laid = Ops::Select(onOpaque,
                         MixedOntoOpaque<Ops>(mixes, stroke.keepAlpha, onOpaque, colours, srcAlpha),
                         laid);
    }
  }

  // Shine is cut to even after its step; a weight above half dries the cell.
  const R wetShine = Ops::template ByteOfEachLane<2>(seconds);
  const R even = Ops::Set(0xFE);
  const R shine = Ops::And(Lerp8<Ops>(Ops::And(wetShine, even), stroke.shine, weight), even);
  const R wet = Ops::AndNot(Ops::Greater(weight, Ops::Set(128)), Ops::And(wetShine, Ops::Set(1)));
  const R metallic = Lerp8<Ops>(Ops::ShiftRight(seconds, 24), stroke.metallic, weight);
  const R second = Ops::Or(Ops::Or(depth, Ops::ShiftLeft(Ops::Or(shine, wet), 16)),
                           Ops::ShiftLeft(metallic, 24));
  Ops::StoreCells(cells, Ops::Select(active, laid, colours), Ops::Select(active, second, seconds));
}

// Whole registers of a row. The mixes onto opaque paint are read from the
// lookups' tables (a gather of a mix costs less than the two of its way
// through linear light); a register that needs tables not yet made widens
// them first, which soon stops happening.
template <class Ops, ECombine kCombine>
int CommitRowAs(const STransitStroke& stroke, CTransitCommitLookups& lookups,
                const uint16_t* coverage, CPaintCell* cells, int count) {
  const layer_row_steps::SWideGammaTable& table = layer_row_steps::WideGammaTable();
  const SStrokeLanes<Ops> lanes(stroke);
  SKnownMixes<Ops> mixes(lookups);
  const Reg<Ops> zero = Ops::Set(0);
  const int whole = count - count % Ops::kLanes;
  for (int x = 0; x < whole; x += Ops::kLanes) {
    const Reg<Ops> values = Ops::LoadCoverage(coverage + x);
    if (Ops::Mask(Ops::Equal(values, zero)) == Ops::kAllLanes) continue;
    CommitRegister<Ops, kCombine>(table, lanes, mixes, values, cells + x);
  }
  return whole;
}

// Whole registers from the first cell for the combiners the vector steps
// lay (none for the others); returns how many cells were laid.
template <class Ops>
int CommitRow(const STransitStroke& stroke, CTransitCommitLookups& lookups,
              const uint16_t* coverage, CPaintCell* cells, int count) {
  if (stroke.combiner == NormalOver)
    return CommitRowAs<Ops, ECombine::kOver>(stroke, lookups, coverage, cells, count);
  if (stroke.combiner == NormalOpaque)
    return CommitRowAs<Ops, ECombine::kOpaque>(stroke, lookups, coverage, cells, count);
  if (TakesEitherSideWhereClear(stroke))
    return CommitRowAs<Ops, ECombine::kEitherSide>(stroke, lookups, coverage, cells, count);
  return 0;
}

}  // namespace transit_commit_steps
