#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// The two steps of CBilinearRowPairs, written once over a set of register
// operations (Ops) and compiled by each instruction-set unit with its own.
// Each works through whole registers of Ops::kPixels pixels and returns how
// many pixels it made; the caller finishes the rest.
//
// Ops gives kPixels and, on its registers of 32-bit pixels: Load and Store
// (unaligned), Stream (aligned, past the cache), Zero, Words(w) and
// Pixels(v) (every 16- or 32-bit lane), And, AndNot, Or, Xor,
// Select(mask, a, b), AnyLane(mask), EqualPixels, EqualBytes,
// SubtractSaturated and Subtract (bytes), Step(distance, low, high): the
// bytes (d x w + 127) >> 8 with the weights in 16-bit lanes, low for the
// bytes the register's low unpack takes and high for the others;
// LoadPairs(row, columns): the left and right pixels of the column pairs;
// LoadWeights(weights): the low and high weights of the pixels' 4 x 16-bit
// entries; both give a Two of first and second.

namespace bilinear_row_kernels {

// LerpByWeight on every byte, p toward q: the step is made on the distance,
// as the scalar form makes it, and then added or taken away.
template <class Ops, class Register>
Register LerpBytes(Register p, Register q, Register weightsLow, Register weightsHigh) {
  const Register down = Ops::SubtractSaturated(p, q);
  const Register distance = Ops::Or(down, Ops::SubtractSaturated(q, p));
  const Register step = Ops::Step(distance, weightsLow, weightsHigh);
  // All ones where q >= p: p - ((step ^ rising) - rising) is then p + step.
  const Register rising = Ops::EqualBytes(down, Ops::Zero());
  return Ops::Subtract(p, Ops::Subtract(Ops::Xor(step, rising), rising));
}

template <class Ops, class Register>
Register TransparentLanes(Register pixels) {
  return Ops::EqualPixels(Ops::And(pixels, Ops::Pixels(static_cast<int>(0xFF000000u))),
                          Ops::Zero());
}

// BorrowColours on every pair of first and second, given their transparent
// lanes.
template <class Ops, class Register>
void BorrowColours(Register& first, Register& second, Register firstClear, Register secondClear) {
  const Register colour = Ops::Pixels(0x00FFFFFF);
  first = Ops::Select(firstClear, Ops::And(second, colour), first);
  second = Ops::Select(secondClear, Ops::And(first, colour), second);
}

// The horizontal step of one source row: out[i] between row[columns[i]] and
// its right neighbour; bothClear[i] all ones where both are transparent
// (written only when transparency is kept).
template <class Ops>
int HorizontalStep(PixelARGB* out, uint32_t* bothClear, const PixelARGB* row,
                   const int32_t* columns, const uint64_t* weights, int count,
                   bool keepTransparency) {
  int i = 0;
  for (; i + Ops::kPixels <= count; i += Ops::kPixels) {
    auto [left, right] = Ops::LoadPairs(row, columns + i);
    if (keepTransparency) {
      const auto leftClear = TransparentLanes<Ops>(left);
      const auto rightClear = TransparentLanes<Ops>(right);
      Ops::Store(bothClear + i, Ops::And(leftClear, rightClear));
      if (Ops::AnyLane(Ops::Or(leftClear, rightClear)))
        BorrowColours<Ops>(left, right, leftClear, rightClear);
    }
    const auto [low, high] = Ops::LoadWeights(weights + i);
    Ops::Store(out + i, LerpBytes<Ops>(left, right, low, high));
  }
  return i;
}

// The vertical step between two kept rows with one weight; four transparent
// neighbours give 0 when transparency is kept. Streamed stores (out aligned
// on a register) bypass the cache, for destinations far larger than it.
template <class Ops>
int VerticalStep(PixelARGB* out, const PixelARGB* top, const PixelARGB* bottom,
                 const uint32_t* topClear, const uint32_t* bottomClear, uint32_t weight, int count,
                 bool keepTransparency, bool stream) {
  const auto weights = Ops::Words(static_cast<int>(weight));
  int i = 0;
  for (; i + Ops::kPixels <= count; i += Ops::kPixels) {
    auto first = Ops::Load(top + i);
    auto second = Ops::Load(bottom + i);
    // Only a transparent kept pixel borrows, and only a pair of them can
    // stand for four transparent neighbours.
    bool anyClear = false;
    if (keepTransparency) {
      const auto firstClear = TransparentLanes<Ops>(first);
      const auto secondClear = TransparentLanes<Ops>(second);
      anyClear = Ops::AnyLane(Ops::Or(firstClear, secondClear));
      if (anyClear) BorrowColours<Ops>(first, second, firstClear, secondClear);
    }
    auto result = LerpBytes<Ops>(first, second, weights, weights);
    if (anyClear) {
      result = Ops::AndNot(Ops::And(Ops::Load(topClear + i), Ops::Load(bottomClear + i)), result);
    }
    if (stream)
      Ops::Stream(out + i, result);
    else
      Ops::Store(out + i, result);
  }
  return i;
}

}  // namespace bilinear_row_kernels

// Whether the processor (and the system) run AVX2; asked in a unit compiled
// without it.
bool ProcessorHasAvx2();
// The steps compiled for AVX2 (BilinearRowKernelsAvx2.cpp), only for
// processors that have it.
int HorizontalStepAvx2(PixelARGB* out, uint32_t* bothClear, const PixelARGB* row,
                       const int32_t* columns, const uint64_t* weights, int count,
                       bool keepTransparency);
int VerticalStepAvx2(PixelARGB* out, const PixelARGB* top, const PixelARGB* bottom,
                     const uint32_t* topClear, const uint32_t* bottomClear, uint32_t weight,
                     int count, bool keepTransparency, bool stream);
