#pragma once
#include <xmmintrin.h>

#include <cstdint>

#include "framework/imaging/BilinearPairPlan.h"
#include "framework/imaging/PixelARGB.h"

// The two steps of CBilinearRowPairs, written once over a set of register
// operations (Ops) and compiled by each instruction-set unit with its own.
// Each works through whole registers of Ops::kPixels pixels and returns how
// many pixels it made; the caller finishes the rest.
//
// Ops gives kPixels and, on its registers of 32-bit pixels: Load and Store
// (unaligned), Stream (aligned, past the cache), Zero, Words(w) and
// Pixels(v) (every 16- or 32-bit lane), And, AndNot, Or, Xor,
// Select(mask, a, b) (the bytes of a where the mask's are set) and
// kBlendsBytes (whether Select is one instruction), AnyTransparent(a, b) (a
// pixel of either), EqualPixels, EqualBytes, MultiplyWords, AddWords and
// ShiftRight8 (16-bit lanes), kMultipliesBytes and, where it is set,
// MultiplyAddBytes(a, b) (unsigned bytes of a times signed bytes of b, each
// pair summed into a 16-bit lane), SubtractSaturated, Subtract, Max, Min and
// Average (rounded up) on unsigned bytes, kMasksBytes and, where it is set,
// AddWhereEqual(base, step, a, b) (base + step on the bytes where a equals
// b, base - step on the others), LoadWeights(source, i): the
// weights of a SourceRow's pixels from i on, each in both 16-bit halves of
// its pixel, and LoadPairs(source, i): the left and right pixels of the
// column pairs from pixel i of a SourceRow as a Two of first and second.

namespace bilinear_row_kernels {

// The even bytes of low and the odd bytes of high, whose even bytes are
// to go (low's odd bytes are 0).
template <class Ops, class Register>
[[gnu::always_inline]] inline Register JoinBytes(Register low, Register high) {
  if constexpr (Ops::kBlendsBytes) {
    return Ops::Select(Ops::Words(0x00FF), low, high);
  } else {
    return Ops::Or(low, Ops::AndNot(Ops::Words(0x00FF), high));
  }
}

// (d x w + 127) >> 8 on every byte, with each pixel's weight in both of
// its 16-bit lanes: the even bytes and the odd ones each take a multiply,
// and the products stay below 65536.
template <class Ops, class Register>
[[gnu::always_inline]] inline Register Step(Register distance, Register weights) {
  const Register lowBytes = Ops::Words(0x00FF);
  const Register rounding = Ops::Words(127);
  const Register even = Ops::ShiftRight8(
      Ops::AddWords(Ops::MultiplyWords(Ops::And(distance, lowBytes), weights), rounding));
  const Register odd =
      Ops::AddWords(Ops::MultiplyWords(Ops::ShiftRight8(distance), weights), rounding);
  return JoinBytes<Ops>(even, odd);
}

// LerpByWeight on every byte, p toward q, step(distance) giving the step
// of each byte's distance: the step is made on the distance, as the scalar
// form makes it, and then added or taken away.
template <class Ops, class Register, class StepOf>
[[gnu::always_inline]] inline Register LerpBytesBy(Register p, Register q, StepOf step) {
  const Register high = Ops::Max(p, q);
  const Register made = step(Ops::Subtract(high, Ops::Min(p, q)));
  // Rising where q >= p, where the step is added.
  if constexpr (Ops::kMasksBytes) {
    return Ops::AddWhereEqual(p, made, high, q);
  } else {
    // All ones where rising: p - ((made ^ rising) - rising) is then p + made.
    const Register rising = Ops::EqualBytes(high, q);
    return Ops::Subtract(p, Ops::Subtract(Ops::Xor(made, rising), rising));
  }
}

template <class Ops, class Register>
[[gnu::always_inline]] inline Register LerpBytes(Register p, Register q, Register weights) {
  return LerpBytesBy<Ops>(p, q, [&](Register d) { return Step<Ops>(d, weights); });
}

// (d x w + rounding) >> 8 on every byte for a weight below 128, which the
// byte multiply-add takes as a signed byte: it multiplies the even bytes
// and the odd ones without masking them apart first.
template <class Ops, class Register>
[[gnu::always_inline]] inline Register StepBySmallWeight(Register distance, Register evenWeights,
                                                         Register oddWeights, Register rounding) {
  const Register even =
      Ops::ShiftRight8(Ops::AddWords(Ops::MultiplyAddBytes(distance, evenWeights), rounding));
  const Register odd = Ops::AddWords(Ops::MultiplyAddBytes(distance, oddWeights), rounding);
  return JoinBytes<Ops>(even, odd);
}

// LerpBytes for one weight other than 128 through StepBySmallWeight, given
// the weight below 128: w itself, or for w above 128 (kFromQ) 256 - w,
// stepping from q toward p and rounding the half up where the step toward
// q rounds it down, which gives the same bytes.
template <class Ops, bool kFromQ>
struct SmallWeightLerp {
  using Register = typename Ops::Register;
  explicit SmallWeightLerp(int small)
      : evenWeights(Ops::Words(small)),
        oddWeights(Ops::Words(small << 8)),
        rounding(Ops::Words(kFromQ ? 128 : 127)) {}
  [[gnu::always_inline]] Register operator()(Register p, Register q) const {
    const auto step = [&](Register d) {
      return StepBySmallWeight<Ops>(d, evenWeights, oddWeights, rounding);
    };
    return kFromQ ? LerpBytesBy<Ops>(q, p, step) : LerpBytesBy<Ops>(p, q, step);
  }
  Register evenWeights, oddWeights, rounding;
};

template <class Ops, class Register>
[[gnu::always_inline]] inline Register TransparentLanes(Register pixels) {
  return Ops::EqualPixels(Ops::And(pixels, Ops::Pixels(static_cast<int>(0xFF000000u))),
                          Ops::Zero());
}

// BorrowColours on every pair of first and second, given their transparent
// lanes.
template <class Ops, class Register>
[[gnu::always_inline]] inline void BorrowColours(Register& first, Register& second,
                                                 Register firstClear, Register secondClear) {
  const Register colour = Ops::Pixels(0x00FFFFFF);
  first = Ops::Select(firstClear, Ops::And(second, colour), first);
  second = Ops::Select(secondClear, Ops::And(first, colour), second);
}

// LerpBytes at the weight 128, the halfway point: the average rounded
// toward p, which is the rounded-up average less the odd bit where p < q.
template <class Ops, class Register>
[[gnu::always_inline]] inline Register LerpBytesHalfway(Register p, Register q) {
  const Register upToP = Ops::EqualBytes(Ops::SubtractSaturated(q, p), Ops::Zero());
  const Register odd = Ops::And(Ops::Xor(p, q), Ops::Words(0x0101));
  return Ops::Subtract(Ops::Average(p, q), Ops::AndNot(upToP, odd));
}

// One register of the horizontal step that has a transparent pixel, where
// transparency is kept: left toward right, lerp giving the step of the
// pixels from i on. Where a made pixel is transparent, anyClear is set and
// bothClear[i..] is all ones where both are transparent; registers without
// a transparent pixel take lerp alone and leave both as they were (see
// RowStep).
template <class Ops, class Lerp>
[[gnu::always_inline]] inline typename Ops::Register ClearPairStep(typename Ops::Two pairs,
                                                                   uint32_t* bothClear,
                                                                   bool& anyClear, int i,
                                                                   Lerp lerp) {
  auto [left, right] = pairs;
  const auto leftClear = TransparentLanes<Ops>(left);
  const auto rightClear = TransparentLanes<Ops>(right);
  BorrowColours<Ops>(left, right, leftClear, rightClear);
  const auto made = lerp(left, right, i);
  // Only a transparent pixel of the pair can make one, and the both-clear
  // lanes are read only where a made pixel is transparent.
  if (Ops::AnyTransparent(made, made)) {
    anyClear = true;
    Ops::Store(bothClear + i, Ops::And(leftClear, rightClear));
  }
  return made;
}

// One register of the vertical step between kept pixels, lerp giving the
// step; four transparent neighbours give 0 when transparency is kept.
template <class Ops, bool kKeepTransparency, class Lerp>
[[gnu::always_inline]] inline typename Ops::Register RowStep(typename Ops::Register first,
                                                             typename Ops::Register second,
                                                             const uint32_t* topClear,
                                                             const uint32_t* bottomClear,
                                                             Lerp lerp) {
  // Only a transparent kept pixel borrows, and only a pair of them can
  // stand for four transparent neighbours. A kept pixel is transparent only
  // when a pixel of its pair is, so the both-clear lanes of transparent
  // kept pixels are those of their own rows.
  if (!kKeepTransparency || !Ops::AnyTransparent(first, second)) return lerp(first, second);
  const auto firstClear = TransparentLanes<Ops>(first);
  const auto secondClear = TransparentLanes<Ops>(second);
  BorrowColours<Ops>(first, second, firstClear, secondClear);
  const auto fourClear = Ops::And(Ops::And(firstClear, secondClear),
                                  Ops::And(Ops::Load(topClear), Ops::Load(bottomClear)));
  return Ops::AndNot(fourClear, lerp(first, second));
}

// Streamed stores (out aligned on a register) bypass the cache, for
// destinations far larger than it.
template <class Ops, bool kStream>
[[gnu::always_inline]] inline void StoreOut(PixelARGB* out, typename Ops::Register value) {
  if constexpr (kStream)
    Ops::Stream(out, value);
  else
    Ops::Store(out, value);
}

// Where the kernels read a source row: its pixels, the columns and weights,
// and where Ops plans its loads, the plan of each register of columns from
// the run's start (PairPlan for AVX2, WidePairPlan for AVX-512). Runs are
// padded to whole registers of the widest form (kPlannedPixels).
// Ops::LoadPairs asks the pixels of ahead (the row taken next, or this one)
// at the same columns into the cache.
struct SourceRow {
  static constexpr int kPlannedPixels = WidePairPlan::kPixels;
  // How far past the pixels it makes the horizontal step loads.
  static constexpr int kLoadedAhead = 2 * kPlannedPixels;
  const PixelARGB* row;
  const PixelARGB* ahead;
  const int32_t* columns;
  const PairPlan* plans;
  const uint8_t* weights;
  // Each weight in both 16-bit halves of its pixel, where Ops plans.
  const uint32_t* spreadWeights;
};

// Calls visit with the horizontal step: each pixel's weight, or all of them
// at 128 when halfway is set.
template <class Ops, class Visit>
int WithPairLerp(const SourceRow& source, bool halfway, Visit visit) {
  using Register = typename Ops::Register;
  if (halfway)
    return visit([](Register p, Register q, int) { return LerpBytesHalfway<Ops>(p, q); });
  return visit([&source](Register p, Register q, int i) {
    return LerpBytes<Ops>(p, q, Ops::LoadWeights(source, i));
  });
}

// Calls visit with the vertical step of one weight for the whole run.
template <class Ops, class Visit>
int WithRowLerp(uint32_t weight, Visit visit) {
  using Register = typename Ops::Register;
  if (weight == 128)
    return visit([](Register p, Register q) { return LerpBytesHalfway<Ops>(p, q); });
  if constexpr (Ops::kMultipliesBytes) {
    const int w = static_cast<int>(weight);
    if (w > 128) return visit(SmallWeightLerp<Ops, true>(256 - w));
    return visit(SmallWeightLerp<Ops, false>(w));
  } else {
    const Register weights = Ops::Words(static_cast<int>(weight));
    return visit([weights](Register p, Register q) { return LerpBytes<Ops>(p, q, weights); });
  }
}

// Calls visit with the flag as its template argument, so that each loop is
// compiled without the test.
template <class Visit>
int WithFlag(bool flag, Visit visit) {
  return flag ? visit.template operator()<true>() : visit.template operator()<false>();
}

// The horizontal step of one source row into made (and bothClear and
// anyClear, as ClearPairStep sets them), count being whole registers; the
// source's columns go on for kLoadedAhead pixels past them.
template <class Ops>
int HorizontalStep(PixelARGB* made, uint32_t* bothClear, bool& anyClear, SourceRow source,
                   int count, bool keepTransparency, bool halfway) {
  return WithPairLerp<Ops>(source, halfway, [&](auto pairLerp) {
    return WithFlag(keepTransparency, [&]<bool kKeep>() {
      // A local flag, which the pixel stores cannot reach, stays in a register.
      bool clear = false;
      if (count == 0) return 0;
      // Each register's pairs are loaded two registers ahead of its step:
      // their loads wait on its plan's, and would otherwise hold up the
      // steps.
      auto pairs = Ops::LoadPairs(source, 0);
      auto second = Ops::LoadPairs(source, Ops::kPixels);
      const auto take = [&](int i) {
        const auto next = Ops::LoadPairs(source, i + 2 * Ops::kPixels);
        const auto taken = pairs;
        pairs = second;
        second = next;
        return taken;
      };
      for (int i = 0; i < count; i += Ops::kPixels) {
        const auto taken = take(i);
        const auto [left, right] = taken;
        // Each way takes a step of its own, so that the usual one, without
        // a transparent pixel, keeps no copies of the pixels for the other.
        if (kKeep && Ops::AnyTransparent(left, right)) {
          Ops::Store(made + i, ClearPairStep<Ops>(taken, bothClear, clear, i, pairLerp));
        } else {
          Ops::Store(made + i, pairLerp(left, right, i));
        }
      }
      if (clear) anyClear = true;
      return count;
    });
  });
}

// Register i of the vertical step.
template <class Ops, bool kKeep, bool kStream, class Lerp>
[[gnu::always_inline]] inline void RowRegister(PixelARGB* out, const PixelARGB* top,
                                               const PixelARGB* bottom, const uint32_t* topClear,
                                               const uint32_t* bottomClear, int i, Lerp lerp) {
  StoreOut<Ops, kStream>(out + i, RowStep<Ops, kKeep>(Ops::Load(top + i), Ops::Load(bottom + i),
                                                      topClear + i, bottomClear + i, lerp));
}

// Register i of the vertical steps of two rows between the same kept rows:
// the pixels are loaded once, and what both steps take from them alone
// (their order, distance and transparency) is made once.
template <class Ops, bool kKeep, bool kStream, class Lerp, class NextLerp>
[[gnu::always_inline]] inline void RowRegisterPair(PixelARGB* out, PixelARGB* nextOut,
                                                   const PixelARGB* top, const PixelARGB* bottom,
                                                   const uint32_t* topClear,
                                                   const uint32_t* bottomClear, int i, Lerp lerp,
                                                   NextLerp nextLerp) {
  const auto first = Ops::Load(top + i);
  const auto second = Ops::Load(bottom + i);
  const auto made = RowStep<Ops, kKeep>(first, second, topClear + i, bottomClear + i, lerp);
  const auto nextMade =
      RowStep<Ops, kKeep>(first, second, topClear + i, bottomClear + i, nextLerp);
  StoreOut<Ops, kStream>(out + i, made);
  StoreOut<Ops, kStream>(nextOut + i, nextMade);
}

// row(i) for each register of a run of count pixels from one register's
// width on; returns how many pixels it made.
template <class Ops, bool kStream, class Row>
[[gnu::always_inline]] inline int OverRegisters(int count, Row row) {
  int i = 0;
  for (; i + Ops::kPixels <= count; i += Ops::kPixels) row(i);
  // Each pixel depends on its own column alone, so a last register that
  // overlaps the one before ends the run without single pixels. Streamed
  // runs are whole lines, which never leave a part.
  if (!kStream && i < count && i > 0) {
    row(count - Ops::kPixels);
    i = count;
  }
  return i;
}

// The vertical step between two kept rows into out: all of it from one
// register's width on.
template <class Ops>
int VerticalStep(PixelARGB* out, const PixelARGB* top, const PixelARGB* bottom,
                 const uint32_t* topClear, const uint32_t* bottomClear, uint32_t weight, int count,
                 bool keepTransparency, bool stream) {
  return WithRowLerp<Ops>(weight, [&](auto rowLerp) {
    return WithFlag(keepTransparency, [&]<bool kKeep>() {
      return WithFlag(stream, [&]<bool kStream>() {
        // Copies that no pixel store can reach stay in registers.
        const auto lerp = rowLerp;
        PixelARGB* const to = out;
        const PixelARGB* const upper = top;
        const PixelARGB* const lower = bottom;
        const uint32_t* const upperClear = topClear;
        const uint32_t* const lowerClear = bottomClear;
        return OverRegisters<Ops, kStream>(count, [&](int i) {
          RowRegister<Ops, kKeep, kStream>(to, upper, lower, upperClear, lowerClear, i, lerp);
        });
      });
    });
  });
}

// VerticalStep into out at weight and into nextOut at nextWeight, between
// the same kept rows, in one sweep of them.
template <class Ops>
int VerticalStepPair(PixelARGB* out, PixelARGB* nextOut, const PixelARGB* top,
                     const PixelARGB* bottom, const uint32_t* topClear,
                     const uint32_t* bottomClear, uint32_t weight, uint32_t nextWeight, int count,
                     bool keepTransparency, bool stream) {
  return WithRowLerp<Ops>(weight, [&](auto rowLerp) {
    return WithRowLerp<Ops>(nextWeight, [&](auto nextRowLerp) {
      return WithFlag(keepTransparency, [&]<bool kKeep>() {
        return WithFlag(stream, [&]<bool kStream>() {
          // Copies that no pixel store can reach stay in registers.
          const auto lerp = rowLerp;
          const auto nextLerp = nextRowLerp;
          PixelARGB* const to = out;
          PixelARGB* const nextTo = nextOut;
          const PixelARGB* const upper = top;
          const PixelARGB* const lower = bottom;
          const uint32_t* const upperClear = topClear;
          const uint32_t* const lowerClear = bottomClear;
          return OverRegisters<Ops, kStream>(count, [&](int i) {
            RowRegisterPair<Ops, kKeep, kStream>(to, nextTo, upper, lower, upperClear,
                                                 lowerClear, i, lerp, nextLerp);
          });
        });
      });
    });
  });
}

}  // namespace bilinear_row_kernels

// The steps compiled for AVX2 (BilinearRowKernelsAvx2.cpp), only for
// processors that have it (ProcessorHasAvx2).
int HorizontalStepAvx2(PixelARGB* made, uint32_t* bothClear, bool& anyClear,
                       const bilinear_row_kernels::SourceRow& source, int count,
                       bool keepTransparency, bool halfway);
int VerticalStepAvx2(PixelARGB* out, const PixelARGB* top, const PixelARGB* bottom,
                     const uint32_t* topClear, const uint32_t* bottomClear, uint32_t weight,
                     int count, bool keepTransparency, bool stream);
int VerticalStepPairAvx2(PixelARGB* out, PixelARGB* nextOut, const PixelARGB* top,
                         const PixelARGB* bottom, const uint32_t* topClear,
                         const uint32_t* bottomClear, uint32_t weight, uint32_t nextWeight,
                         int count, bool keepTransparency, bool stream);

// The same compiled for AVX-512 F and BW (BilinearRowKernelsAvx512.cpp),
// only for processors that have them (ProcessorHasAvx512), on registers of
// sixteen columns.
int HorizontalStepAvx512(PixelARGB* made, uint32_t* bothClear, bool& anyClear,
                         const bilinear_row_kernels::SourceRow& source, int count,
                         bool keepTransparency, bool halfway);
int VerticalStepAvx512(PixelARGB* out, const PixelARGB* top, const PixelARGB* bottom,
                       const uint32_t* topClear, const uint32_t* bottomClear, uint32_t weight,
                       int count, bool keepTransparency, bool stream);
int VerticalStepPairAvx512(PixelARGB* out, PixelARGB* nextOut, const PixelARGB* top,
                           const PixelARGB* bottom, const uint32_t* topClear,
                           const uint32_t* bottomClear, uint32_t weight, uint32_t nextWeight,
                           int count, bool keepTransparency, bool stream);
