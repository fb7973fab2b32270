// Compiled with AVX2 enabled and without contraction (see CMakeLists.txt):
// only called where the processor has it. The pencil's graphite in eight
// cells at a time. Each lane takes the float steps of the
// cell-by-cell form in its order, so it rounds as that form does; the cells
// whose colour must be blended onto paint already there, and any group
// whose values stray beyond what the lanes round as that form does, are
// left to the cell-by-cell form.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "tools/PencilPiece.h"
#include "tools/base/ByteShares.h"
#include "tools/base/DabRun.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/NibSpanLanesAvx2.h"
#include "tools/base/StrokeInputState.h"

namespace {

constexpr int kLanes = 8;
constexpr int kSamples = SStrokeInputState::kPaintSamples;
constexpr int kLastSample = kSamples - 1;
// The profile reads a point up to this many samples per pixel, as the
// cell-by-cell form does.
constexpr float kPointLimit = 1.7f;

static_assert(sizeof(SNibProfileSample) == 2 * sizeof(float));


// A narrow nib: the place between two samples.
Floats PointCover(const float* profile, Floats centre) {
  const Ints g = Clamp(Round(_mm256_mul_ps(_mm256_sub_ps(centre, All(0.5f)), All(256.0f))), 0,
                       kLastSample * 256 - 1);
  const Ints index = _mm256_srai_epi32(g, 8);
  const Floats fraction =
      _mm256_i32gather_ps(kShareOf255.data(), _mm256_and_si256(g, All(255)), 4);
  const Floats a = ProfileAt(profile, index);
  const Floats b = ProfileAt(profile, _mm256_add_epi32(index, All(1)));
  return _mm256_add_ps(a, _mm256_mul_ps(fraction, _mm256_sub_ps(b, a)));
}

// A wide nib: the average of the samples the cell covers.
Floats AverageCover(const float* profile, Floats centre, Floats perPixel) {
  return _mm256_add_ps(_mm256_setzero_ps(),
                       SpanProfileAverage(profile, NibSpanLanes(centre, perPixel), perPixel));
}

// The nib profile at the across positions for nibs of the widths.
Floats NibCover(const float* profile, Floats position, Floats width) {
  const Floats perPixel = _mm256_div_ps(All(static_cast<float>(kSamples)), width);
  const Floats centre = _mm256_mul_ps(position, All(static_cast<float>(kLastSample)));
  const Floats point = _mm256_cmp_ps(perPixel, All(kPointLimit), _CMP_LE_OQ);
  const int points = _mm256_movemask_ps(point);
  if (points == 0xFF) return PointCover(profile, centre);
  const Floats average = AverageCover(profile, centre, perPixel);
  if (points == 0) return average;
  return Select(point, PointCover(profile, centre), average);
}

// One end of the grain range moved from a toward b by T / 256, rounded.
Ints GrainLanes(int a, int b, Ints T) {
  const Ints half = All(127);
  if (a > b) {
    return _mm256_sub_epi32(
        All(a),
        _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(All(a - b), T), half), 8));
  }
  return _mm256_add_epi32(
      All(a),
      _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(All(b - a), T), half), 8));
}

// The first count (0..4) of the four cells in a register into the cells
// from at, without a store that a later read of them would wait on.
void StoreCells(CPaintCell* at, Ints four, int count) {
  if (count == 4) {
    _mm256_storeu_si256(reinterpret_cast<Ints*>(at), four);
    return;
  }
  __m128i pair = _mm256_castsi256_si128(four);
  if (count >= 2) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pair);
    pair = _mm256_extracti128_si256(four, 1);
    at += 2;
    count -= 2;
  }
  if (count == 1) _mm_storel_epi64(reinterpret_cast<__m128i*>(at), pair);
}

// Lanes whose value the processor rounds to a whole number as the cell
// rounding does: below 2^31 in size (and not NaN).
int Tame(Floats value) {
  const Floats size = _mm256_andnot_ps(All(-0.0f), value);
  return _mm256_movemask_ps(_mm256_cmp_ps(size, All(2147483648.0f), _CMP_LT_OQ));
}

}  // namespace

uint64_t PencilDabRunAvx2(const SPencilPiece& piece, const SNibProfileSample* nibProfile,
                          const SDabRun& run, const float* covers, uint16_t* left) {
  static_assert(SDabRun::kCapacity <= 64);
  uint64_t leftCells = 0;
  const float* profile = &nibProfile[0].first;
  const Floats alpha = All(static_cast<float>(piece.alpha));
  const Floats oldPressure = All(piece.oldPressure), pressureStep = All(piece.pressureStep);
  const Floats density = All(piece.density);
  const Floats one = All(1.0f);
  const Ints rgb = All(static_cast<int>(piece.colour & 0xFFFFFFu));
  // A cell that takes the colour as it is also takes the shine (its wet
  // flag cleared) and the metallic amount.
  const Ints laidUpper =
      All(static_cast<int>(((piece.shine & 0xFEu) << 16) | (piece.metal << 24)));

  for (int start = 0; start < run.count; start += kLanes) {
    const int n = run.count - start < kLanes ? run.count - start : kLanes;
    // Lanes past the run repeat its last cell; their results are dropped.
    const Ints lanes = _mm256_min_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), All(n - 1));
    auto floatsAt = [&](const float* at) {
      return _mm256_permutevar8x32_ps(_mm256_loadu_ps(at), lanes);
    };
    auto intsAt = [&](const int* at) {
      return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const Ints*>(at)),
                                         lanes);
    };
    // The (along, across) pairs of eight cells, split into two registers.
    const Floats pairsLow = _mm256_loadu_ps(run.alongAcross[start]);
    const Floats pairsHigh = _mm256_loadu_ps(run.alongAcross[start + 4]);
    // Split, the pairs' halves lie in the order 0 1 4 5 2 3 6 7.
    const Ints order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const Ints pairLanes = _mm256_permutevar8x32_epi32(order, lanes);
    const Floats t = _mm256_permutevar8x32_ps(
        _mm256_shuffle_ps(pairsLow, pairsHigh, _MM_SHUFFLE(2, 0, 2, 0)), pairLanes);
    Floats s = _mm256_permutevar8x32_ps(
        _mm256_shuffle_ps(pairsLow, pairsHigh, _MM_SHUFFLE(3, 1, 3, 1)), pairLanes);
    // The cells of a run mostly lie side by side in one tile row; of a
    // short group only those it has are read.
    CPaintCell* const* cells = run.cells + start;
    const bool sideBySide = cells[n - 1] == cells[0] + (n - 1);
    Ints colour, second;
    if (sideBySide) {
      const Ints words = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
      const Ints firstWords = _mm256_cmpgt_epi32(All(2 * n), words);
      const Ints nextWords = _mm256_cmpgt_epi32(All(2 * n - kLanes), words);
      const auto* at = reinterpret_cast<const float*>(cells[0]);
      const Floats first = _mm256_maskload_ps(at, firstWords);
      const Floats next = _mm256_maskload_ps(at + kLanes, nextWords);
      colour = _mm256_castps_si256(
          _mm256_permutevar8x32_ps(_mm256_shuffle_ps(first, next, _MM_SHUFFLE(2, 0, 2, 0)), order));
      second = _mm256_castps_si256(
          _mm256_permutevar8x32_ps(_mm256_shuffle_ps(first, next, _MM_SHUFFLE(3, 1, 3, 1)), order));
    } else {
      alignas(32) uint32_t words[2][kLanes];
      for (int k = 0; k < kLanes; ++k) {
        uint32_t cell[2];
        std::memcpy(cell, cells[k < n ? k : n - 1], sizeof cell);
        words[0][k] = cell[0];
        words[1][k] = cell[1];
      }
      colour = _mm256_load_si256(reinterpret_cast<const Ints*>(words[0]));
      second = _mm256_load_si256(reinterpret_cast<const Ints*>(words[1]));
    }
    if (piece.reversed) s = _mm256_sub_ps(one, s);
    Floats cover =
        covers ? floatsAt(covers + start) : NibCover(profile, s, floatsAt(run.widths + start));
    const Ints cellCoverage = intsAt(run.coverage + start);
    const Floats coverageF = ToFloat(cellCoverage);
    const Floats qValue = _mm256_mul_ps(_mm256_mul_ps(alpha, cover), coverageF);
    const Ints q = _mm256_srai_epi32(Round(qValue), 8);

    const Ints T = Round(_mm256_mul_ps(All(256.0f), t));
    const Ints high = GrainLanes(piece.oldMax, piece.newMax, T);
    const Ints low = GrainLanes(piece.oldMin, piece.newMin, T);
    const Ints g = _mm256_min_epi32(_mm256_max_epi32(intsAt(run.grain + start), low), high);

    Floats P = _mm256_add_ps(oldPressure, _mm256_mul_ps(pressureStep, t));
    P = _mm256_min_ps(_mm256_add_ps(P, _mm256_mul_ps(_mm256_mul_ps(P, density), All(0.5f))), one);
    const Ints flat = _mm256_cmpeq_epi32(high, low);
    const Floats rise =
        _mm256_div_ps(ToFloat(_mm256_add_epi32(_mm256_sub_epi32(g, low), All(3))),
                      ToFloat(_mm256_sub_epi32(high, low)));
    const Floats th =
        Select(_mm256_castsi256_ps(flat), _mm256_setzero_ps(),
               _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(P, All(0.25f)), All(0.75f)), rise));

    // Graphite flattens the paint it passes over.
    const Ints depth = _mm256_and_si256(second, All(0xFFFF));
    Floats amountValue = _mm256_mul_ps(ToFloat(_mm256_add_epi32(depth, All(280))), coverageF);
    amountValue = _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(amountValue, P), P), cover);
    amountValue = _mm256_div_ps(amountValue, All(240.0f));
    const Ints amount = _mm256_max_epi32(Round(amountValue), _mm256_setzero_si256());
    const Ints newDepth = _mm256_sub_epi32(depth, _mm256_min_epi32(depth, amount));

    cover = _mm256_mul_ps(cover, P);
    Floats v = _mm256_mul_ps(_mm256_mul_ps(ToFloat(q), cover), cover);
    const Floats thin = _mm256_cmp_ps(cover, th, _CMP_LT_OQ);
    v = Select(thin, _mm256_mul_ps(_mm256_mul_ps(cover, th), v), v);
    if (piece.small) v = _mm256_mul_ps(v, All(piece.smallFactor));
    const Floats u = _mm256_add_ps(_mm256_mul_ps(All(0.2f), P), All(0.2f));
    const Floats c = _mm256_mul_ps(
        _mm256_sub_ps(u, _mm256_div_ps(_mm256_sub_ps(th, _mm256_mul_ps(All(0.9f), cover)), u)), v);
    const Floats out = _mm256_add_ps(v, _mm256_mul_ps(_mm256_sub_ps(c, v), density));

    if ((Tame(qValue) & Tame(amountValue) & Tame(out)) != 0xFF) {
      for (int k = 0; k < n; ++k) left[start + k] = kPencilCellLeftWhole;
      leftCells |= ((uint64_t{1} << n) - 1) << start;
      continue;
    }
    const Ints A = Clamp(Round(out), 0, 255);

    // A cell without colour, or full alpha laid, takes the colour as it
    // is; a blend onto colour there is left to the caller.
    const Ints none = _mm256_cmpeq_epi32(A, _mm256_setzero_si256());
    const Ints bare = _mm256_cmpeq_epi32(_mm256_srli_epi32(colour, 24), _mm256_setzero_si256());
    const Ints full = _mm256_cmpeq_epi32(A, All(255));
    const Ints laid = _mm256_andnot_si256(none, _mm256_or_si256(bare, full));
    const Ints blended = _mm256_andnot_si256(_mm256_or_si256(none, laid), All(-1));
    const Ints newColour =
        _mm256_blendv_epi8(colour, _mm256_or_si256(_mm256_slli_epi32(A, 24), rgb), laid);
    const Ints upper =
        _mm256_blendv_epi8(_mm256_andnot_si256(All(0xFFFF), second), laidUpper, laid);
    const Ints newSecond = _mm256_or_si256(upper, newDepth);

    if (const int blends = _mm256_movemask_ps(_mm256_castsi256_ps(blended)) & ((1 << n) - 1)) {
      alignas(32) int32_t leftAlpha[kLanes];
      _mm256_store_si256(reinterpret_cast<Ints*>(leftAlpha), A);
      for (int k = 0; k < n; ++k) left[start + k] = static_cast<uint16_t>(leftAlpha[k]);
      leftCells |= static_cast<uint64_t>(blends) << start;
    }
    // Back into cell order: colour and second word side by side.
    const Ints lowHalves = _mm256_unpacklo_epi32(newColour, newSecond);
    const Ints highHalves = _mm256_unpackhi_epi32(newColour, newSecond);
    const Ints firstFour = _mm256_permute2x128_si256(lowHalves, highHalves, 0x20);
    const Ints nextFour = _mm256_permute2x128_si256(lowHalves, highHalves, 0x31);
    if (sideBySide) {
      StoreCells(cells[0], firstFour, n < 4 ? n : 4);
      StoreCells(cells[0] + 4, nextFour, n < 4 ? 0 : n - 4);
      continue;
    }
    alignas(32) uint64_t laidCells[kLanes];
    _mm256_store_si256(reinterpret_cast<Ints*>(laidCells), firstFour);
    _mm256_store_si256(reinterpret_cast<Ints*>(laidCells + 4), nextFour);
    for (int k = 0; k < n; ++k) std::memcpy(cells[k], &laidCells[k], sizeof(CPaintCell));
  }
  return leftCells;
}
