#pragma once
// The vector forms of the renderer's run steps, written once over a set
// of register operations (Ops) and compiled by each instruction-set unit
// with its own: RendererRunSteps.cpp for SSE4.2, RendererRunStepsAvx2.cpp
// for AVX2. Ops gives Register, kLanes (32-bit lanes), Load and Store
// (unaligned), Set, LoadCells (a register of cells' colours and second
// words), And, Or, Add, Subtract, Multiply (low 32 bits), Min, Max
// (signed), ShiftLeft, ShiftRight (logical, 32-bit lanes) and the 16-bit
// lane steps Subtract16, Add16, Multiply16 (low 16 bits), ShiftRight16.
#include <cstdint>
#include <limits>

#include "paint/cells/PaintCell.h"

namespace render_band::run_steps {

// MixAttributes of a register of words: the gloss and the metal byte of
// p, each in its own 16-bit lane, moved toward q's by w/256 (w in both
// lanes of a word), rounded down. Only the low byte of the result counts,
// and that byte of the shifted step comes from bits 8-15 of the product,
// which the low 16 bits of the product hold whatever its sign.
template <class Ops>
typename Ops::Register MixAttributes(typename Ops::Register p, typename Ops::Register q,
                                     typename Ops::Register w) {
  const auto step = Ops::ShiftRight16(Ops::Multiply16(Ops::Subtract16(q, p), w), 8);
  return Ops::And(Ops::Add16(p, step), Ops::Set(0x00FF00FF));
}

// A weight 0..256 in both 16-bit lanes of each word.
template <class Ops>
typename Ops::Register BothLanes(typename Ops::Register w) {
  return Ops::Or(w, Ops::ShiftLeft(w, 16));
}

// One register of cells' heights at the opacity combined into the heights
// below them.
template <class Ops>
typename Ops::Register HeightsOver(int depthMode, typename Ops::Register colour,
                                   typename Ops::Register second, typename Ops::Register opacity,
                                   typename Ops::Register below) {
  constexpr int kLimit = std::numeric_limits<int32_t>::max();
  const auto weight = Ops::ShiftRight(Ops::Multiply(Ops::ShiftRight(colour, 24), opacity), 8);
  // At most 65535 x 256: no lane leaves 32 bits.
  const auto value = Ops::Multiply(Ops::And(second, Ops::Set(0xFFFF)), weight);
  // The sum saturates at the limit; the larger needs no bound.
  const auto combined =
      depthMode == 2 ? Ops::Add(Ops::Min(below, Ops::Subtract(Ops::Set(kLimit), value)), value)
                     : Ops::Max(below, value);
  return Ops::Max(combined, Ops::Set(-kLimit));
}

// One register of cells' gloss and metal moved into the attributes below
// them, over the paper's where the cells are thin.
template <class Ops>
typename Ops::Register AttributesOver(typename Ops::Register colour, typename Ops::Register second,
                                      typename Ops::Register paper, typename Ops::Register opacity,
                                      typename Ops::Register below) {
  const auto alpha = Ops::ShiftRight(colour, 24);
  const auto wide = Ops::Add(Ops::Multiply(alpha, Ops::Set(257)), Ops::ShiftRight(alpha, 1));
  const auto gloss = Ops::And(Ops::ShiftRight(second, 16), Ops::Set(0xFE));
  const auto metal = Ops::ShiftRight(second, 24);
  const auto own = Ops::Or(Ops::ShiftLeft(gloss, 16), metal);
  const auto effective = MixAttributes<Ops>(paper, own, BothLanes<Ops>(Ops::ShiftRight(wide, 8)));
  const auto weight = BothLanes<Ops>(Ops::ShiftRight(Ops::Multiply(wide, opacity), 16));
  return MixAttributes<Ops>(below, effective, weight);
}

template <class Ops>
int CombineRunHeights(int depthMode, const CPaintCell* cells, int count, uint32_t a,
                      int32_t* heights) {
  using R = typename Ops::Register;
  if (depthMode != 0 && depthMode != 2) return 0;
  const R opacity = Ops::Set(static_cast<int>(a));
  const int whole = count - count % Ops::kLanes;
  for (int i = 0; i < whole; i += Ops::kLanes) {
    R colour, second;
    Ops::LoadCells(cells + i, &colour, &second);
    Ops::Store(heights + i,
               HeightsOver<Ops>(depthMode, colour, second, opacity, Ops::Load(heights + i)));
  }
  return whole;
}

template <class Ops>
int MixRunAttributes(uint32_t paperAttribute, const CPaintCell* cells, int count, uint32_t a,
                     uint32_t* attributes) {
  using R = typename Ops::Register;
  const R paper = Ops::Set(static_cast<int>(paperAttribute));
  const R opacity = Ops::Set(static_cast<int>(a));
  const int whole = count - count % Ops::kLanes;
  for (int i = 0; i < whole; i += Ops::kLanes) {
    R colour, second;
    Ops::LoadCells(cells + i, &colour, &second);
    Ops::Store(attributes + i,
               AttributesOver<Ops>(colour, second, paper, opacity, Ops::Load(attributes + i)));
  }
  return whole;
}

template <class Ops>
int CombineRunHeightsAndAttributes(int depthMode, uint32_t paperAttribute,
                                   const CPaintCell* cells, int count, uint32_t a,
                                   int32_t* heights, uint32_t* attributes) {
  using R = typename Ops::Register;
  if (depthMode != 0 && depthMode != 2) return 0;
  const R paper = Ops::Set(static_cast<int>(paperAttribute));
  const R opacity = Ops::Set(static_cast<int>(a));
  const int whole = count - count % Ops::kLanes;
  for (int i = 0; i < whole; i += Ops::kLanes) {
    R colour, second;
    Ops::LoadCells(cells + i, &colour, &second);
    Ops::Store(heights + i,
               HeightsOver<Ops>(depthMode, colour, second, opacity, Ops::Load(heights + i)));
    Ops::Store(attributes + i,
               AttributesOver<Ops>(colour, second, paper, opacity, Ops::Load(attributes + i)));
  }
  return whole;
}

}  // namespace render_band::run_steps
