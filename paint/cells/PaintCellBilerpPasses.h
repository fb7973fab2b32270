#pragma once
#include <smmintrin.h>

#include <cstdint>
#include <vector>

#include "framework/imaging/BilinearRowKernels.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellBilerpSteps.h"
#include "paint/blend/VectorLanesSse42.h"

// CPaintCell::Bilerp split into a step along each source row and a step
// between two stepped rows. Bilerp's second word, and its colour where no
// cell around is clear, are exact steps on one axis and then the other, so
// the split gives the same bits, while a source row that several
// destination rows read is stepped along once. Four cells at a time in
// SSE4.1, which it needs, eight in AVX2 where the processor has it.

// A source row stepped toward the right at a row of columns: cell j lies
// between left[j] and right[j] at weight[j] (0..255).
struct SPaintCellColumns {
  std::vector<int32_t> left, right, weight;

  // Lanes come in fours: the columns are padded with copies of the last.
  void Pad() {
    while (left.size() % 4 != 0) {
      left.push_back(left.back());
      right.push_back(right.back());
      weight.push_back(weight.back());
    }
  }
  int PaddedCount() const { return static_cast<int>(left.size()); }
};

// One stepped row: the colour stepped on every byte (kept where neither
// cell is clear), depth | shine << 16 | metallic << 24, and the marks: the
// wet flags' weight in the low byte, kHoldsPaint where either cell holds
// paint, kNoneClear where neither has an alpha of 0.
struct SPaintCellSteppedRow {
  static constexpr uint32_t kHoldsPaint = paint_cell_bilerp_steps::kHoldsPaint;
  static constexpr uint32_t kNoneClear = paint_cell_bilerp_steps::kNoneClear;

  std::vector<PixelARGB> colours;
  std::vector<uint32_t> words;
  std::vector<uint32_t> marks;
};

// The lanes the steps run in: four in SSE4.1 on every processor, eight in
// AVX2 where the processor has it, the rest of a row then in fours.
enum class EPaintCellBilerpLanes { kFour, kEight };
inline EPaintCellBilerpLanes BestPaintCellBilerpLanes() {
  static const EPaintCellBilerpLanes best =
      ProcessorHasAvx2() ? EPaintCellBilerpLanes::kEight : EPaintCellBilerpLanes::kFour;
  return best;
}

// The eight-lane forms of the steps (PaintCellBilerpPassesAvx2.cpp), as
// paint_cell_bilerp_steps gives them.
int StepAlongRowAvx2(const CPaintCell* cells, const int32_t* left, const int32_t* right,
                     const int32_t* weight, int count, PixelARGB* colours, uint32_t* words,
                     uint32_t* marks);
// Weights is int (one weight for the row) or const int32_t* (one a
// position); both are instantiated there.
template <class Weights>
int StepBetweenRowsAvx2(const PixelARGB* upperColours, const uint32_t* upperWords,
                        const uint32_t* upperMarks, const PixelARGB* lowerColours,
                        const uint32_t* lowerWords, const uint32_t* lowerMarks, Weights wy,
                        int from, int count, CPaintCell* out, int& mixedLanes);

namespace paint_cell_bilerp_passes_detail {

// The byte operations bilinear_row_kernels::LerpBytes takes, on SSE4.1.
struct SByteOps {
  using Register = __m128i;
  static Register Words(int value) { return _mm_set1_epi16(static_cast<short>(value)); }
  static Register And(Register a, Register b) { return _mm_and_si128(a, b); }
  static Register AndNot(Register mask, Register b) { return _mm_andnot_si128(mask, b); }
  static Register Xor(Register a, Register b) { return _mm_xor_si128(a, b); }
  static Register Select(Register mask, Register a, Register b) {
    return _mm_blendv_epi8(b, a, mask);
  }
  static constexpr bool kBlendsBytes = true;
  static Register MultiplyWords(Register a, Register b) { return _mm_mullo_epi16(a, b); }
  static Register AddWords(Register a, Register b) { return _mm_add_epi16(a, b); }
  static Register ShiftRight8(Register a) { return _mm_srli_epi16(a, 8); }
  static Register EqualBytes(Register a, Register b) { return _mm_cmpeq_epi8(a, b); }
  static constexpr bool kMasksBytes = false;
  static Register Subtract(Register a, Register b) { return _mm_sub_epi8(a, b); }
  static Register Max(Register a, Register b) { return _mm_max_epu8(a, b); }
  static Register Min(Register a, Register b) { return _mm_min_epu8(a, b); }
};

// The split steps' four lanes.
struct SBilerpLanes : SSse42Lanes {
  static Register Abs(Register a) { return _mm_abs_epi32(a); }
  struct SColumnPairs {
    Register leftColours, leftWords, rightColours, rightWords;
  };
  // Each lane loads its left cell and the one after it at once, a row's
  // end included: rows hold one cell more than they use.
  static SColumnPairs LoadColumnPairs(const CPaintCell* cells, const int32_t* left,
                                      const int32_t* right) {
    const auto pairAt = [cells](int32_t column) {
      return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + column)));
    };
    __m128 a = pairAt(left[0]), b = pairAt(left[1]), c = pairAt(left[2]), d = pairAt(left[3]);
    _MM_TRANSPOSE4_PS(a, b, c, d);
    // A column whose right is itself, at the row's end or before its start.
    const __m128 itself = _mm_castsi128_ps(_mm_cmpeq_epi32(Load(left), Load(right)));
    return {_mm_castps_si128(a), _mm_castps_si128(b), _mm_castps_si128(_mm_blendv_ps(c, a, itself)),
            _mm_castps_si128(_mm_blendv_ps(d, b, itself))};
  }
  static Register LerpBytes(Register a, Register b, Register w) {
    return bilinear_row_kernels::LerpBytes<SByteOps>(a, b, Multiply(w, Set(0x10001)));
  }
  static void StoreCells(CPaintCell* out, Register colours, Register words) {
    Store(out, _mm_unpacklo_epi32(colours, words));
    Store(out + 2, _mm_unpackhi_epi32(colours, words));
  }
};

}  // namespace paint_cell_bilerp_passes_detail

// Steps the cells of one source row at the count columns left, right and
// weight into colours, words and marks, as SPaintCellSteppedRow holds
// them; right[j] is left[j] or left[j] + 1, and cells holds one cell past
// the last column. count is a multiple of four.
inline void StepAlongRow(const CPaintCell* cells, const int32_t* left, const int32_t* right,
                         const int32_t* weight, int count, PixelARGB* colours, uint32_t* words,
                         uint32_t* marks,
                         EPaintCellBilerpLanes lanes = BestPaintCellBilerpLanes()) {
  int j = 0;
  if (lanes == EPaintCellBilerpLanes::kEight)
    j = StepAlongRowAvx2(cells, left, right, weight, count, colours, words, marks);
  paint_cell_bilerp_steps::StepAlongRow<paint_cell_bilerp_passes_detail::SBilerpLanes>(
      cells, left, right, weight, j, count, colours, words, marks);
}

// The same at the columns into out.
inline void StepAlongRow(const CPaintCell* cells, const SPaintCellColumns& columns,
                         SPaintCellSteppedRow& out,
                         EPaintCellBilerpLanes lanes = BestPaintCellBilerpLanes()) {
  const int count = columns.PaddedCount();
  out.colours.resize(static_cast<size_t>(count));
  out.words.resize(static_cast<size_t>(count));
  out.marks.resize(static_cast<size_t>(count));
  StepAlongRow(cells, columns.left.data(), columns.right.data(), columns.weight.data(), count,
               out.colours.data(), out.words.data(), out.marks.data(), lanes);
}

// Steps two stepped rows, given by their colours, words and marks, toward
// each other at weight wy (0..255; or wy[j] at position j when Weights is
// const int32_t*) into the count cells of out, a multiple of four: a cell
// with no paint around it is empty. Where none of the four cells around is
// clear, BilinearPixel borrows no colour and is the plain step on every
// byte; elsewhere the colour is mixed(j), the four cells' BilinearPixel.
template <class Weights, class Mixed>
void StepBetweenRows(const PixelARGB* upperColours, const uint32_t* upperWords,
                     const uint32_t* upperMarks, const PixelARGB* lowerColours,
                     const uint32_t* lowerWords, const uint32_t* lowerMarks, Weights wy, int count,
                     CPaintCell* out, Mixed mixed,
                     EPaintCellBilerpLanes lanes = BestPaintCellBilerpLanes()) {
  using Four = paint_cell_bilerp_passes_detail::SBilerpLanes;
  const auto run = [&](auto step, int from, int registerLanes) {
    int j = from;
    while (j + registerLanes <= count) {
      int mixedLanes = 0;
      j = step(j, mixedLanes);
      for (int k = 0; mixedLanes >> k; ++k) {
        if ((mixedLanes >> k) & 1) out[j - registerLanes + k].colour = mixed(j - registerLanes + k);
      }
    }
    return j;
  };
  int j = 0;
  if (lanes == EPaintCellBilerpLanes::kEight) {
    j = run(
        [&](int from, int& mixedLanes) {
          return StepBetweenRowsAvx2(upperColours, upperWords, upperMarks, lowerColours, lowerWords,
                                     lowerMarks, wy, from, count, out, mixedLanes);
        },
        0, 8);
  }
  run(
      [&](int from, int& mixedLanes) {
        return paint_cell_bilerp_steps::StepBetweenRows<Four>(upperColours, upperWords, upperMarks,
                                                              lowerColours, lowerWords, lowerMarks,
                                                              wy, from, count, out, mixedLanes);
      },
      j, Four::kLanes);
}

// The same for two SPaintCellSteppedRow, at one weight for the row, into
// their padded count of cells.
template <class Mixed>
void StepBetweenRows(const SPaintCellSteppedRow& upper, const SPaintCellSteppedRow& lower, int wy,
                     int count, CPaintCell* out, Mixed mixed,
                     EPaintCellBilerpLanes lanes = BestPaintCellBilerpLanes()) {
  StepBetweenRows(upper.colours.data(), upper.words.data(), upper.marks.data(),
                  lower.colours.data(), lower.words.data(), lower.marks.data(), wy, count, out,
                  mixed, lanes);
}
