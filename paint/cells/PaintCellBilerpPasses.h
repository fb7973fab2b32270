#pragma once
#include <smmintrin.h>

#include <cstdint>
#include <vector>

#include "framework/imaging/BilinearRowKernels.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellRowBilerp.h"

// CPaintCell::Bilerp split into a step along each source row and a step
// between two stepped rows. Bilerp's second word, and its colour where no
// cell around is clear, are exact steps on one axis and then the other, so
// the split gives the same bits, while a source row that several
// destination rows read is stepped along once. Four cells a lane; needs
// SSE4.1.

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
  static constexpr uint32_t kHoldsPaint = 0x100;
  static constexpr uint32_t kNoneClear = 0x200;

  std::vector<PixelARGB> colours;
  std::vector<uint32_t> words;
  std::vector<uint32_t> marks;
};

namespace paint_cell_bilerp_passes_detail {

// The colours and second words of the cells at left[0..3] and right[0..3]
// of a row, in lanes. Each lane loads its left cell and the one after it
// at once, a row's end included: rows hold one cell more than they use.
struct SColumnPairs {
  __m128i leftColours, leftWords, rightColours, rightWords;
};
inline SColumnPairs LoadColumnPairs(const CPaintCell* cells, const int32_t* left,
                                    const int32_t* right) {
  const auto pairAt = [cells](int32_t column) {
    return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + column)));
  };
  __m128 a = pairAt(left[0]), b = pairAt(left[1]), c = pairAt(left[2]), d = pairAt(left[3]);
  _MM_TRANSPOSE4_PS(a, b, c, d);
  // A column whose right is itself, at the row's end or before its start.
  const __m128 itself =
      _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(left)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(right))));
  return {_mm_castps_si128(a), _mm_castps_si128(b), _mm_castps_si128(_mm_blendv_ps(c, a, itself)),
          _mm_castps_si128(_mm_blendv_ps(d, b, itself))};
}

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

// LerpByWeight on every byte of a toward b, at the weights w (0..255) of
// the four lanes.
inline __m128i LerpBytes(__m128i a, __m128i b, __m128i w) {
  return bilinear_row_kernels::LerpBytes<SByteOps>(a, b,
                                                   _mm_mullo_epi32(w, _mm_set1_epi32(0x10001)));
}

}  // namespace paint_cell_bilerp_passes_detail

// Steps the cells of one source row at the columns into out; right[j] is
// left[j] or left[j] + 1, and cells holds one cell past the last column.
inline void StepAlongRow(const CPaintCell* cells, const SPaintCellColumns& columns,
                         SPaintCellSteppedRow& out) {
  using namespace paint_cell_bilerp_passes_detail;
  using namespace paint_cell_row_bilerp_detail;
  const int count = columns.PaddedCount();
  out.colours.resize(static_cast<size_t>(count));
  out.words.resize(static_cast<size_t>(count));
  out.marks.resize(static_cast<size_t>(count));
  const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  const __m128i low16 = _mm_set1_epi32(0xFFFF);
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i shineBits = _mm_set1_epi32(0xFE);
  const __m128i one = _mm_set1_epi32(1);
  for (int j = 0; j < count; j += 4) {
    const auto [leftColours, leftWords, rightColours, rightWords] =
        LoadColumnPairs(cells, &columns.left[j], &columns.right[j]);
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&columns.weight[j]));
    const __m128i colours = LerpBytes(leftColours, rightColours, w);
    const __m128i leftClear = _mm_cmpeq_epi32(_mm_and_si128(leftColours, alphaByte), zero);
    const __m128i rightClear = _mm_cmpeq_epi32(_mm_and_si128(rightColours, alphaByte), zero);
    const __m128i neitherClear =
        _mm_andnot_si128(_mm_or_si128(leftClear, rightClear), _mm_set1_epi32(-1));
    const __m128i leftEmpty = _mm_and_si128(leftClear, _mm_cmpeq_epi32(leftWords, zero));
    const __m128i rightEmpty = _mm_and_si128(rightClear, _mm_cmpeq_epi32(rightWords, zero));
    const __m128i holds =
        _mm_andnot_si128(_mm_and_si128(leftEmpty, rightEmpty), _mm_set1_epi32(-1));
    const __m128i depth =
        DepthSteps(_mm_and_si128(leftWords, low16), _mm_and_si128(rightWords, low16), w);
    const auto shineOf = [&](__m128i v) { return _mm_and_si128(_mm_srli_epi32(v, 16), shineBits); };
    const __m128i shine = LerpSteps(shineOf(leftWords), shineOf(rightWords), w);
    const __m128i metal =
        LerpSteps(_mm_srli_epi32(leftWords, 24), _mm_srli_epi32(rightWords, 24), w);
    // A wet flag weighs 255 - w on the left and w on the right.
    const auto wetOf = [&](__m128i v) {
      return _mm_cmpeq_epi32(_mm_and_si128(_mm_srli_epi32(v, 16), one), one);
    };
    const __m128i wet = _mm_add_epi32(_mm_and_si128(wetOf(leftWords), _mm_sub_epi32(byte, w)),
                                      _mm_and_si128(wetOf(rightWords), w));
    const __m128i words =
        _mm_or_si128(_mm_or_si128(depth, _mm_slli_epi32(shine, 16)), _mm_slli_epi32(metal, 24));
    const __m128i marks = _mm_or_si128(
        wet, _mm_or_si128(
                 _mm_and_si128(holds, _mm_set1_epi32(SPaintCellSteppedRow::kHoldsPaint)),
                 _mm_and_si128(neitherClear, _mm_set1_epi32(SPaintCellSteppedRow::kNoneClear))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out.colours[j]), colours);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out.words[j]), words);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out.marks[j]), marks);
  }
}

// Steps two stepped rows toward each other at weight wy (0..255) into the
// padded count of cells of out: a cell with no paint around it is empty.
// Where none of the four cells around is clear, BilinearPixel borrows no
// colour and is the plain step on every byte; elsewhere the colour is
// mixed(j), the four cells' BilinearPixel.
template <class Mixed>
void StepBetweenRows(const SPaintCellSteppedRow& upper, const SPaintCellSteppedRow& lower, int wy,
                     int count, CPaintCell* out, Mixed mixed) {
  using namespace paint_cell_bilerp_passes_detail;
  using namespace paint_cell_row_bilerp_detail;
  const __m128i weight = _mm_set1_epi32(wy);
  const __m128i low16 = _mm_set1_epi32(0xFFFF);
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i shineBits = _mm_set1_epi32(0xFE);
  const __m128i one = _mm_set1_epi32(1);
  const __m128i holdsPaint = _mm_set1_epi32(SPaintCellSteppedRow::kHoldsPaint);
  const __m128i noneClear = _mm_set1_epi32(SPaintCellSteppedRow::kNoneClear);
  const __m128i rest = _mm_sub_epi32(byte, weight);
  const auto load = [](const auto& values, int j) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&values[static_cast<size_t>(j)]));
  };
  for (int j = 0; j < count; j += 4) {
    const __m128i upperColours = load(upper.colours, j);
    const __m128i lowerColours = load(lower.colours, j);
    const __m128i upperWords = load(upper.words, j);
    const __m128i lowerWords = load(lower.words, j);
    const __m128i upperMarks = load(upper.marks, j);
    const __m128i lowerMarks = load(lower.marks, j);
    const __m128i painted = _mm_cmpeq_epi32(
        _mm_and_si128(_mm_or_si128(upperMarks, lowerMarks), holdsPaint), holdsPaint);
    const __m128i allCovered =
        _mm_cmpeq_epi32(_mm_and_si128(_mm_and_si128(upperMarks, lowerMarks), noneClear), noneClear);
    const __m128i colours =
        _mm_and_si128(LerpBytes(upperColours, lowerColours, weight), allCovered);
    const __m128i depth =
        DepthSteps(_mm_and_si128(upperWords, low16), _mm_and_si128(lowerWords, low16), weight);
    const auto byteOf = [&](__m128i v, int shift) {
      return _mm_and_si128(_mm_srli_epi32(v, shift), byte);
    };
    const __m128i shine = LerpSteps(byteOf(upperWords, 16), byteOf(lowerWords, 16), weight);
    const __m128i metal =
        LerpSteps(_mm_srli_epi32(upperWords, 24), _mm_srli_epi32(lowerWords, 24), weight);
    const __m128i wet = _mm_add_epi32(_mm_mullo_epi32(_mm_and_si128(upperMarks, byte), rest),
                                      _mm_mullo_epi32(_mm_and_si128(lowerMarks, byte), weight));
    // The sums stay below 2^17: a signed comparison is as good as unsigned.
    const __m128i wetFlag = _mm_and_si128(_mm_cmpgt_epi32(wet, _mm_set1_epi32(0x8000)), one);
    const __m128i wetShine = _mm_or_si128(_mm_and_si128(shine, shineBits), wetFlag);
    const __m128i words =
        _mm_and_si128(_mm_or_si128(_mm_or_si128(depth, _mm_slli_epi32(wetShine, 16)),
                                   _mm_slli_epi32(_mm_and_si128(metal, byte), 24)),
                      painted);
    auto* cells = reinterpret_cast<__m128i*>(out + j);
    _mm_storeu_si128(cells, _mm_unpacklo_epi32(colours, words));
    _mm_storeu_si128(cells + 1, _mm_unpackhi_epi32(colours, words));
    const int mixedLanes = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(allCovered, painted)));
    for (int k = 0; mixedLanes >> k; ++k) {
      if ((mixedLanes >> k) & 1) out[j + k].colour = mixed(j + k);
    }
  }
}
