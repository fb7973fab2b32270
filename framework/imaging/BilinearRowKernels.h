#pragma once
#include <xmmintrin.h>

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
// Select(mask, a, b), AnyTransparent(a, b) (a pixel of either), EqualPixels,
// EqualBytes,
// MultiplyWords, AddWords and ShiftRight8 (16-bit lanes),
// SubtractSaturated, Subtract and Average (rounded up) on bytes, LoadPairs(row, columns): the left
// and right pixels of the column pairs as a Two of first and second, with
// plans[group] for the register group of columns where Ops plans its loads.

namespace bilinear_row_kernels {

// (d x w + 127) >> 8 on every byte, with each pixel's weight in both of
// its 16-bit lanes: the even bytes and the odd ones each take a multiply,
// and the products stay below 65536.
template <class Ops, class Register>
Register Step(Register distance, Register weights) {
  const Register lowBytes = Ops::Words(0x00FF);
  const Register rounding = Ops::Words(127);
  const Register even = Ops::ShiftRight8(
      Ops::AddWords(Ops::MultiplyWords(Ops::And(distance, lowBytes), weights), rounding));
  const Register odd = Ops::AndNot(
      lowBytes, Ops::AddWords(Ops::MultiplyWords(Ops::ShiftRight8(distance), weights), rounding));
  return Ops::Or(even, odd);
}

// LerpByWeight on every byte, p toward q: the step is made on the distance,
// as the scalar form makes it, and then added or taken away.
template <class Ops, class Register>
Register LerpBytes(Register p, Register q, Register weights) {
  const Register down = Ops::SubtractSaturated(p, q);
  const Register distance = Ops::Or(down, Ops::SubtractSaturated(q, p));
  const Register step = Step<Ops>(distance, weights);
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

// LerpBytes at the weight 128, the halfway point: the average rounded
// toward p, which is the rounded-up average less the odd bit where p < q.
template <class Ops, class Register>
Register LerpBytesHalfway(Register p, Register q) {
  const Register upToP = Ops::EqualBytes(Ops::SubtractSaturated(q, p), Ops::Zero());
  const Register odd = Ops::And(Ops::Xor(p, q), Ops::Words(0x0101));
  return Ops::Subtract(Ops::Average(p, q), Ops::AndNot(upToP, odd));
}

// The horizontal step of one source row: out[i] between row[columns[i]] and
// its right neighbour, lerp(left, right, i) giving the step of the pixels
// from i on; bothClear[i] all ones where both are transparent (written only
// when transparency is kept). plans holds what Ops::PlanPairs found for each
// register of columns, where Ops makes plans. The pixels of ahead (a row
// taken next, or null) at the same columns are asked into the cache.
template <class Ops, class Lerp>
int HorizontalRun(PixelARGB* out, uint32_t* bothClear, const PixelARGB* row, const PixelARGB* ahead,
                  const int32_t* columns, const uint8_t* plans, int count, bool keepTransparency,
                  Lerp lerp) {
  int i = 0;
  for (; i + Ops::kPixels <= count; i += Ops::kPixels) {
    if (ahead) _mm_prefetch(reinterpret_cast<const char*>(ahead + columns[i]), _MM_HINT_T0);
    auto [left, right] = Ops::LoadPairs(row, columns + i, plans, i / Ops::kPixels);
    if (keepTransparency) {
      if (Ops::AnyTransparent(left, right)) {
        const auto leftClear = TransparentLanes<Ops>(left);
        const auto rightClear = TransparentLanes<Ops>(right);
        Ops::Store(bothClear + i, Ops::And(leftClear, rightClear));
        BorrowColours<Ops>(left, right, leftClear, rightClear);
      } else {
        Ops::Store(bothClear + i, Ops::Zero());
      }
    }
    Ops::Store(out + i, lerp(left, right, i));
  }
  return i;
}

// HorizontalRun with each pixel's weight, or with all of them at 128 when
// halfway is set.
template <class Ops>
int HorizontalStep(PixelARGB* out, uint32_t* bothClear, const PixelARGB* row,
                   const PixelARGB* ahead, const int32_t* columns, const uint8_t* plans,
                   const uint32_t* weights, int count, bool keepTransparency, bool halfway) {
  using Register = typename Ops::Register;
  if (halfway) {
    return HorizontalRun<Ops>(
        out, bothClear, row, ahead, columns, plans, count, keepTransparency,
        [](Register p, Register q, int) { return LerpBytesHalfway<Ops>(p, q); });
  }
  return HorizontalRun<Ops>(out, bothClear, row, ahead, columns, plans, count, keepTransparency,
                            [weights](Register p, Register q, int i) {
                              return LerpBytes<Ops>(p, q, Ops::Load(weights + i));
                            });
}

// The vertical step between two kept rows, lerp giving the step of two
// registers; four transparent neighbours give 0 when transparency is kept.
// Streamed stores (out aligned on a register) bypass the cache, for
// destinations far larger than it.
template <class Ops, class Lerp>
int VerticalRun(PixelARGB* out, const PixelARGB* top, const PixelARGB* bottom,
                const uint32_t* topClear, const uint32_t* bottomClear, int count,
                bool keepTransparency, bool stream, Lerp lerp) {
  int i = 0;
  for (; i + Ops::kPixels <= count; i += Ops::kPixels) {
    auto first = Ops::Load(top + i);
    auto second = Ops::Load(bottom + i);
    // Only a transparent kept pixel borrows, and only a pair of them can
    // stand for four transparent neighbours.
    const bool anyClear = keepTransparency && Ops::AnyTransparent(first, second);
    if (anyClear) {
      BorrowColours<Ops>(first, second, TransparentLanes<Ops>(first),
                         TransparentLanes<Ops>(second));
    }
    auto result = lerp(first, second);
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

// VerticalRun with one weight for the whole run.
template <class Ops>
int VerticalStep(PixelARGB* out, const PixelARGB* top, const PixelARGB* bottom,
                 const uint32_t* topClear, const uint32_t* bottomClear, uint32_t weight, int count,
                 bool keepTransparency, bool stream) {
  using Register = typename Ops::Register;
  if (weight == 128) {
    return VerticalRun<Ops>(out, top, bottom, topClear, bottomClear, count, keepTransparency,
                            stream,
                            [](Register p, Register q) { return LerpBytesHalfway<Ops>(p, q); });
  }
  const Register weights = Ops::Words(static_cast<int>(weight));
  return VerticalRun<Ops>(
      out, top, bottom, topClear, bottomClear, count, keepTransparency, stream,
      [weights](Register p, Register q) { return LerpBytes<Ops>(p, q, weights); });
}

}  // namespace bilinear_row_kernels

// The steps compiled for AVX2 (BilinearRowKernelsAvx2.cpp), only for
// processors that have it (ProcessorHasAvx2).
// How each register of columns (count / 8 of them) is best loaded, for
// HorizontalStepAvx2.
void PlanPairsAvx2(uint8_t* plans, const int32_t* columns, int count);
int HorizontalStepAvx2(PixelARGB* out, uint32_t* bothClear, const PixelARGB* row,
                       const PixelARGB* ahead, const int32_t* columns, const uint8_t* plans,
                       const uint32_t* weights, int count, bool keepTransparency, bool halfway);
int VerticalStepAvx2(PixelARGB* out, const PixelARGB* top, const PixelARGB* bottom,
                     const uint32_t* topClear, const uint32_t* bottomClear, uint32_t weight,
                     int count, bool keepTransparency, bool stream);
