#pragma once
#include <cstdint>
#include <type_traits>

#include "framework/imaging/BilinearRowKernels.h"
#include "paint/cells/PaintCell.h"

// The two split steps of CPaintCell::Bilerp (see PaintCellBilerpPasses.h)
// written once over the 32-bit lanes of L and compiled by each
// instruction-set unit with its own: four lanes in SSE4.1, eight in AVX2.
// Each runs whole registers from `from` and returns where it stopped.
//
// L gives Register, kLanes and the lane steps of SSse42Lanes (Load, Store,
// Set, And, Or, AndNot, Add, Subtract, Multiply, the shifts, Equal,
// Greater, SignOf and Mask), and besides: Abs; LoadColumnPairs(cells, left,
// right), the colours and second words of the cells at left[0..] and
// right[0..] as leftColours, leftWords, rightColours and rightWords;
// LerpBytes(a, b, w), LerpByWeight on every byte of a toward b at each
// lane's weight (0..255); and StoreCells(out, colours, words), the lanes
// as whole cells.
namespace paint_cell_bilerp_steps {

// The marks of a stepped row: the wet flags' weight in the low byte,
// kHoldsPaint where either cell holds paint, kNoneClear where neither has
// an alpha of 0.
constexpr uint32_t kHoldsPaint = 0x100;
constexpr uint32_t kNoneClear = 0x200;

// DepthStep on each lane: a toward b by f, the shift rounding toward minus
// infinity, kept to 16 bits.
template <class L, class Register>
[[gnu::always_inline]] inline Register DepthSteps(Register a, Register b, Register f) {
  const Register step = L::ShiftRightSigned(L::Multiply(L::Subtract(b, a), f), 8);
  return L::And(L::Add(a, step), L::Set(0xFFFF));
}

// LerpByWeight on each lane of values 0..255.
template <class L, class Register>
[[gnu::always_inline]] inline Register LerpSteps(Register p, Register q, Register t) {
  const Register difference = L::Subtract(q, p);
  const Register step = L::ShiftRight(L::Add(L::Multiply(L::Abs(difference), t), L::Set(127)), 8);
  return L::Add(p, L::SignOf(step, difference));
}

// The cells of one source row stepped toward the right at the columns,
// from column `from` on, into the colours, second words and marks;
// right[j] is left[j] or left[j] + 1, and cells holds one cell past the
// last column.
template <class L>
int StepAlongRow(const CPaintCell* cells, const int32_t* left, const int32_t* right,
                 const int32_t* weight, int from, int count, PixelARGB* colours, uint32_t* words,
                 uint32_t* marks) {
  using Register = typename L::Register;
  const Register alphaByte = L::Set(static_cast<int>(0xFF000000u));
  const Register zero = L::Set(0);
  const Register all = L::Set(-1);
  const Register low16 = L::Set(0xFFFF);
  const Register byte = L::Set(0xFF);
  const Register shineBits = L::Set(0xFE);
  const Register one = L::Set(1);
  int j = from;
  for (; j + L::kLanes <= count; j += L::kLanes) {
    const auto pairs = L::LoadColumnPairs(cells, left + j, right + j);
    const Register w = L::Load(weight + j);
    const Register stepped = L::LerpBytes(pairs.leftColours, pairs.rightColours, w);
    const Register leftClear = L::Equal(L::And(pairs.leftColours, alphaByte), zero);
    const Register rightClear = L::Equal(L::And(pairs.rightColours, alphaByte), zero);
    const Register neitherClear = L::AndNot(L::Or(leftClear, rightClear), all);
    const Register leftEmpty = L::And(leftClear, L::Equal(pairs.leftWords, zero));
    const Register rightEmpty = L::And(rightClear, L::Equal(pairs.rightWords, zero));
    const Register holds = L::AndNot(L::And(leftEmpty, rightEmpty), all);
    const Register depth =
        DepthSteps<L>(L::And(pairs.leftWords, low16), L::And(pairs.rightWords, low16), w);
    const auto shineOf = [&](Register v) { return L::And(L::ShiftRight(v, 16), shineBits); };
    const Register shine = LerpSteps<L>(shineOf(pairs.leftWords), shineOf(pairs.rightWords), w);
    const Register metal =
        LerpSteps<L>(L::ShiftRight(pairs.leftWords, 24), L::ShiftRight(pairs.rightWords, 24), w);
    // A wet flag weighs 255 - w on the left and w on the right.
    const auto wetOf = [&](Register v) { return L::Equal(L::And(L::ShiftRight(v, 16), one), one); };
    const Register wet = L::Add(L::And(wetOf(pairs.leftWords), L::Subtract(byte, w)),
                                L::And(wetOf(pairs.rightWords), w));
    const Register second = L::Or(L::Or(depth, L::ShiftLeft(shine, 16)), L::ShiftLeft(metal, 24));
    const Register marked = L::Or(
        wet, L::Or(L::And(holds, L::Set(kHoldsPaint)), L::And(neitherClear, L::Set(kNoneClear))));
    L::Store(colours + j, stepped);
    L::Store(words + j, second);
    L::Store(marks + j, marked);
  }
  return j;
}

// The weights toward the lower row of the lanes from position j on: one
// for the whole row, or one a position.
template <class L>
[[gnu::always_inline]] inline typename L::Register RowWeights(int wy, int) {
  return L::Set(wy);
}
template <class L>
[[gnu::always_inline]] inline typename L::Register RowWeights(const int32_t* wy, int j) {
  return L::Load(wy + j);
}

// Two stepped rows stepped toward each other at weight wy (0..255, or
// wy[j] at position j) into the cells of out from `from` on: a cell with
// no paint around it is empty. Where none of the four cells around is clear the colour is the
// plain step on every byte; the lanes whose colours are to be mixed from
// the four cells instead stop the run after their register, which is then
// left with those lanes' bits (from bit 0 for the register's first cell)
// in mixedLanes.
template <class L, class Weights>
int StepBetweenRows(const PixelARGB* upperColours, const uint32_t* upperWords,
                    const uint32_t* upperMarks, const PixelARGB* lowerColours,
                    const uint32_t* lowerWords, const uint32_t* lowerMarks, Weights wy, int from,
                    int count, CPaintCell* out, int& mixedLanes) {
  using Register = typename L::Register;
  const Register low16 = L::Set(0xFFFF);
  const Register byte = L::Set(0xFF);
  const Register shineBits = L::Set(0xFE);
  const Register one = L::Set(1);
  const Register holdsPaint = L::Set(kHoldsPaint);
  const Register noneClear = L::Set(kNoneClear);
  mixedLanes = 0;
  int j = from;
  // One weight for the row is set once; weights a position are loaded with
  // their lanes.
  constexpr bool kWeightsPerPosition = !std::is_same_v<Weights, int>;
  Register weight = RowWeights<L>(wy, j);
  Register rest = L::Subtract(byte, weight);
  while (j + L::kLanes <= count) {
    if constexpr (kWeightsPerPosition) {
      weight = RowWeights<L>(wy, j);
      rest = L::Subtract(byte, weight);
    }
    const Register upperColour = L::Load(upperColours + j);
    const Register lowerColour = L::Load(lowerColours + j);
    const Register upperWord = L::Load(upperWords + j);
    const Register lowerWord = L::Load(lowerWords + j);
    const Register upperMark = L::Load(upperMarks + j);
    const Register lowerMark = L::Load(lowerMarks + j);
    const Register painted = L::Equal(L::And(L::Or(upperMark, lowerMark), holdsPaint), holdsPaint);
    const Register allCovered =
        L::Equal(L::And(L::And(upperMark, lowerMark), noneClear), noneClear);
    const Register colours = L::And(L::LerpBytes(upperColour, lowerColour, weight), allCovered);
    const Register depth =
        DepthSteps<L>(L::And(upperWord, low16), L::And(lowerWord, low16), weight);
    const auto byteOf = [&](Register v, int shift) {
      return L::And(L::ShiftRight(v, shift), byte);
    };
    const Register shine = LerpSteps<L>(byteOf(upperWord, 16), byteOf(lowerWord, 16), weight);
    const Register metal =
        LerpSteps<L>(L::ShiftRight(upperWord, 24), L::ShiftRight(lowerWord, 24), weight);
    const Register wet = L::Add(L::Multiply(L::And(upperMark, byte), rest),
                                L::Multiply(L::And(lowerMark, byte), weight));
    // The sums stay below 2^17: a signed comparison is as good as unsigned.
    const Register wetFlag = L::And(L::Greater(wet, L::Set(0x8000)), one);
    const Register wetShine = L::Or(L::And(shine, shineBits), wetFlag);
    const Register second = L::And(
        L::Or(L::Or(depth, L::ShiftLeft(wetShine, 16)), L::ShiftLeft(L::And(metal, byte), 24)),
        painted);
    L::StoreCells(out + j, colours, second);
    j += L::kLanes;
    mixedLanes = L::Mask(L::AndNot(allCovered, painted));
    if (mixedLanes) break;
  }
  return j;
}

}  // namespace paint_cell_bilerp_steps
