// The crayon's cells eight at a time, as CCrayonNew's single cell works
// them out. Each step is inline here, beside its own call, so that the pass
// over a tip of one colour keeps what the steps hand on in registers.
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "tools/CrayonDabLanes.h"
#include "tools/DryStickLanesAvx2.h"
#include "tools/base/SampleWordsAvx2.h"

namespace {

[[gnu::always_inline]] inline bool CrayonCellsLanes(const SCrayonPiece& piece, const SDabRun& run,
                                                    int from, int lanes, SCrayonCells* cells) {
  // The tip's paint reads a point up to one sample per pixel.
  SDryStickLanes at(run, from, lanes, piece.profile, piece.reversed, 1.0f);
  const Floats a =
      piece.kind == kSegmentBody ? at.amount : ShapeCaps(piece.kind, at.amount, at.u, at.v, lanes);
  const Floats pu =
      _mm256_add_ps(All(piece.oldPressure), _mm256_mul_ps(All(piece.pressureRise), at.u));
  const Floats p2 = _mm256_mul_ps(pu, pu);
  const Floats q = at.GrainTerms(piece.oldMin, piece.newMin, piece.oldMax, piece.newMax, p2);
  if (!at.AllInRange()) return false;
  // The operands in the order that gives std::min's and std::max's answer.
  const Floats scrape = _mm256_min_ps(_mm256_mul_ps(_mm256_mul_ps(All(0.8f), p2), a), All(1.0f));
  const Floats e = _mm256_add_ps(All(piece.softEdge), _mm256_mul_ps(All(0.2f), p2));
  const Floats f = _mm256_max_ps(_mm256_sub_ps(e, _mm256_sub_ps(q, scrape)), _mm256_setzero_ps());
  _mm256_storeu_ps(cells->amount, a);
  _mm256_storeu_ps(cells->p2, p2);
  _mm256_storeu_ps(cells->e, e);
  _mm256_storeu_ps(cells->f, f);
  _mm256_storeu_ps(cells->scrape, scrape);
  _mm256_storeu_ps(cells->along, at.u);
  cells->points = at.points;
  // The single cell's tests: e != 0 holds for a NaN as well.
  const Floats zero = _mm256_setzero_ps();
  const Floats may = _mm256_and_ps(
      _mm256_and_ps(_mm256_cmp_ps(e, zero, _CMP_NEQ_UQ), _mm256_cmp_ps(f, zero, _CMP_GT_OQ)),
      _mm256_and_ps(_mm256_cmp_ps(a, zero, _CMP_GT_OQ),
                    _mm256_castsi256_ps(_mm256_andnot_si256(
                        _mm256_cmpeq_epi32(at.coverage, _mm256_setzero_si256()), at.valid))));
  cells->mayLay = _mm256_movemask_ps(may);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->pointAt), at.pointAt);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->spanLow), at.spanLow);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->spanHigh), at.spanHigh);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->before), at.spanBefore);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->first), at.spanFirst);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->end), at.spanEnd);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells->last), at.spanLast);
  _mm256_storeu_ps(cells->beforeShare, at.beforeShare);
  _mm256_storeu_ps(cells->lastShare, at.lastShare);
  return true;
}

[[gnu::always_inline]] inline bool CrayonLaidLanes(const SCrayonCells& cells,
                                                   const uint32_t alphas[kCrayonLanes],
                                                   const int* coverage, int reads, float most,
                                                   int32_t laid[kCrayonLanes]) {
  const Ints bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const Ints read = _mm256_cmpeq_epi32(_mm256_and_si256(All(reads), bits), bits);
  const Ints cover = _mm256_loadu_si256(reinterpret_cast<const Ints*>(coverage));
  // The product is the cell's unsigned one, and converts as it does, while
  // the coverage is above 0 and below 2^23.
  const Ints covered = _mm256_and_si256(_mm256_cmpgt_epi32(cover, _mm256_setzero_si256()),
                                        _mm256_cmpgt_epi32(All(1 << 23), cover));
  if (!_mm256_testc_si256(covered, read)) return false;
  const Ints alpha = _mm256_loadu_si256(reinterpret_cast<const Ints*>(alphas));
  const Floats strength =
      _mm256_mul_ps(ToFloat(_mm256_mullo_epi32(alpha, cover)), _mm256_loadu_ps(cells.amount));
  const Ints s = _mm256_srai_epi32(Round(strength), 8);
  const Floats share = _mm256_div_ps(
      _mm256_mul_ps(_mm256_mul_ps(ToFloat(s), _mm256_loadu_ps(cells.p2)), _mm256_loadu_ps(cells.f)),
      _mm256_loadu_ps(cells.e));
  // The operands in the order that gives std::min's answer.
  const Floats capped = _mm256_min_ps(share, All(most));
  const Ints inRange = _mm256_and_si256(RoundsAsACell(strength), RoundsAsACell(capped));
  if (!_mm256_testc_si256(inRange, read)) return false;
  _mm256_storeu_si256(reinterpret_cast<Ints*>(laid),
                      _mm256_and_si256(read, Clamp(Round(capped), 0, 255)));
  return true;
}

[[gnu::always_inline]] inline bool CrayonPointShinesLanes(const SPaintSample* older,
                                                          const SPaintSample* newer,
                                                          const SCrayonCells& cells, int reads,
                                                          uint32_t shines[kCrayonLanes]) {
  const Ints bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const Ints read = _mm256_cmpeq_epi32(_mm256_and_si256(All(reads), bits), bits);
  const Floats scaled = _mm256_mul_ps(_mm256_loadu_ps(cells.along), All(255.0f));
  if (!_mm256_testc_si256(RoundsAsACell(scaled), read)) return false;
  const Ints a8 = Clamp(Round(scaled), 0, 255);
  const Ints at = _mm256_loadu_si256(reinterpret_cast<const Ints*>(cells.pointAt));
  const Ints f8 = _mm256_and_si256(at, All(255));
  // value6 is a sample's third word.
  static_assert(sizeof(SPaintSample) == 16 && offsetof(SPaintSample, value6) == 8);
  const Ints word = _mm256_add_epi32(_mm256_slli_epi32(_mm256_srli_epi32(at, 8), 2), All(2));
  const Ints next = _mm256_add_epi32(word, All(4));
  auto value6 = [&read](const SPaintSample* head, Ints words) {
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(head),
                                       words, read, 4);
  };
  // Four equal values blend to themselves: the point read's shortcut for
  // them gives the same.
  const Ints shine = Lerp8Lanes(Lerp8Lanes(value6(older, word), value6(older, next), f8),
                                Lerp8Lanes(value6(newer, word), value6(newer, next), f8), a8);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(shines), _mm256_and_si256(shine, All(0xFE)));
  return true;
}

// Lanes 4h..4h + 3 of v as doubles.
__m256d HalfOf(Ints v, int half) {
  return _mm256_cvtepi32_pd(half == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1));
}
__m256d HalfOf(const float* v, int half) { return _mm256_cvtps_pd(_mm_loadu_ps(v + 4 * half)); }

[[gnu::always_inline]] inline int CrayonSpanShinesLanes(const SCrayonShineSums& shineSums,
                                                        const SPaintSample* older,
                                                        const SPaintSample* newer,
                                                        const SCrayonCells& cells, int reads,
                                                        uint32_t shines[kCrayonLanes]) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  auto load = [](const int32_t* from) {
    return _mm256_loadu_si256(reinterpret_cast<const Ints*>(from));
  };
  const Ints bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const Ints read = _mm256_cmpeq_epi32(_mm256_and_si256(All(reads), bits), bits);
  auto* into = reinterpret_cast<Ints*>(shines);
  // Where every span read lies within one run of samples alike in both
  // heads, of one shine in both, each reads that shine, as the single
  // cell's read of one paint finds it.
  const int from = LeastOf(Select(read, load(cells.spanLow), All(kLast)));
  const int to = MostOf(Select(read, load(cells.spanHigh), All(0)));
  if (from >= 0 && to <= kLast && from <= to && shineSums.sameFrom[to] <= from &&
      newer[from].value6 == older[from].value6) {
    const Ints shine = All(static_cast<int>(newer[from].value6 & 0xFEu));
    _mm256_storeu_si256(into, Select(read, shine, _mm256_loadu_si256(into)));
    return reads;
  }
  // Each lane's before, first, end and last, kept to the samples. A span
  // without whole samples adds those of first..first - 1: none.
  const Ints before = Clamp(load(cells.before), 0, kLast);
  const Ints first = Clamp(load(cells.first), 0, kLast + 1);
  const Ints end = Clamp(_mm256_max_epi32(load(cells.end), first), 0, kLast + 1);
  const Ints last = Clamp(load(cells.last), 0, kLast);
  auto gather = [](const uint32_t* from, Ints at) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(from), at, 4);
  };
  // Both heads' shines at the edges and summed over the whole samples, the
  // newer's in the low halves: no half carries into the other.
  const Ints edgeBefore = gather(shineSums.sample, before);
  const Ints edgeLast = gather(shineSums.sample, last);
  const Ints wholes = _mm256_sub_epi32(gather(shineSums.upTo, end), gather(shineSums.upTo, first));
  auto newerOf = [](Ints v) { return _mm256_and_si256(v, All(0xFFFF)); };
  auto olderOf = [](Ints v) { return _mm256_srli_epi32(v, 16); };
  // Lanes 4h..4h + 3's summed shine of a head, as AverageNibShine adds it:
  // the edge before, the whole samples, the edge after. Every term and sum
  // is exact.
  auto summed = [&](int half, auto head) {
    const __m256d edge = _mm256_add_pd(
        _mm256_setzero_pd(), _mm256_mul_pd(HalfOf(head(edgeBefore), half), HalfOf(cells.beforeShare, half)));
    return _mm256_add_pd(_mm256_add_pd(edge, HalfOf(head(wholes), half)),
                         _mm256_mul_pd(HalfOf(head(edgeLast), half), HalfOf(cells.lastShare, half)));
  };
  // Every sample counts 1: the whole samples' count is end - first.
  const Ints count = _mm256_sub_epi32(end, first);
  auto countOf = [&](int half) {
    const __m256d edge = _mm256_add_pd(_mm256_setzero_pd(), HalfOf(cells.beforeShare, half));
    return _mm256_add_pd(_mm256_add_pd(edge, HalfOf(count, half)), HalfOf(cells.lastShare, half));
  };
  // The newer and older quotients blended by each lane's weight.
  auto blended = [&](int half, __m256d counts) {
    const __m256d n = _mm256_div_pd(summed(half, newerOf), counts);
    const __m256d o = _mm256_div_pd(summed(half, olderOf), counts);
    const __m256d u = _mm256_sub_pd(_mm256_set1_pd(1.0), HalfOf(cells.along, half));
    return _mm256_add_pd(n, _mm256_mul_pd(u, _mm256_sub_pd(o, n)));
  };
  const __m256d lowCount = countOf(0), highCount = countOf(1);
  const __m256d low = blended(0, lowCount);
  const __m256d high = blended(1, highCount);
  const __m256d zero = _mm256_setzero_pd();
  const int counted = _mm256_movemask_pd(_mm256_cmp_pd(lowCount, zero, _CMP_NEQ_UQ)) |
                      (_mm256_movemask_pd(_mm256_cmp_pd(highCount, zero, _CMP_NEQ_UQ)) << 4);
  // To floats first, then to the nearest whole number, ties to even.
  const Floats level = _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low));
  const int done = counted & reads;
  _mm256_storeu_si256(into, Select(_mm256_cmpeq_epi32(_mm256_and_si256(All(done), bits), bits),
                                   _mm256_and_si256(Clamp(Round(level), 0, 255), All(0xFE)),
                                   _mm256_loadu_si256(into)));
  return done;
}

// Eight cells laid as the single cell lays them with a tip of one colour
// and metallic value (colour's RGB, metallic) and the lanes' shines by the
// alphas laid, then scraped by the lanes' shares; the lanes that lay part
// of the tip over paint left as they were (bit k for lane k, returned), or
// -1, leaving every cell, where a scrape rounds beyond the range the lanes
// round as a cell does.
[[gnu::always_inline]] inline int CrayonLayOneColourLanes(const SCrayonCells& cells,
                                                          const int32_t laid[kCrayonLanes],
                                                          PixelARGB colour, uint32_t metallic,
                                                          const uint32_t shines[kCrayonLanes],
                                                          CPaintCell* const* at, int lanes) {
  static_assert(sizeof(CPaintCell) == 8 && offsetof(CPaintCell, depth) == 4);
  // Each cell's eight bytes, cells 0..3 and 4..7; lanes beyond the cells
  // as bare paper, which takes nothing.
  auto cell = [at, lanes](int k) {
    uint64_t word = 0;
    if (k < lanes) std::memcpy(&word, at[k], sizeof word);
    return static_cast<long long>(word);
  };
  const Ints low = _mm256_setr_epi64x(cell(0), cell(1), cell(2), cell(3));
  const Ints high = _mm256_setr_epi64x(cell(4), cell(5), cell(6), cell(7));
  // The colours and second words of cells 0..7, in order.
  constexpr int kInOrder = _MM_SHUFFLE(3, 1, 2, 0);
  // The pick is an immediate: it comes as a type, so that every compiler
  // sees a constant.
  auto take = [&](auto pick) {
    return _mm256_permute4x64_epi64(
        _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(low), _mm256_castsi256_ps(high),
                                              decltype(pick)::value)),
        kInOrder);
  };
  const Ints colours = take(std::integral_constant<int, _MM_SHUFFLE(2, 0, 2, 0)>{});
  const Ints seconds = take(std::integral_constant<int, _MM_SHUFFLE(3, 1, 3, 1)>{});
  // The scrape: d - clamp(round(scrape * d), 0, d), nothing from bare paper.
  const Ints depth = _mm256_and_si256(seconds, All(0xFFFF));
  const Floats scraped = _mm256_mul_ps(_mm256_loadu_ps(cells.scrape), ToFloat(depth));
  if (!_mm256_testc_si256(RoundsAsACell(scraped), All(-1))) return -1;
  const Ints kept = _mm256_sub_epi32(
      depth, _mm256_min_epi32(_mm256_max_epi32(Round(scraped), _mm256_setzero_si256()), depth));
  // The deposit straight onto bare paper, or of an opaque alpha.
  const Ints s2 = _mm256_loadu_si256(reinterpret_cast<const Ints*>(laid));
  const Ints zero = _mm256_setzero_si256();
  const Ints lays = _mm256_xor_si256(_mm256_cmpeq_epi32(s2, zero), All(-1));
  const Ints straight = _mm256_and_si256(
      lays, _mm256_or_si256(_mm256_cmpeq_epi32(s2, All(255)),
                            _mm256_cmpeq_epi32(_mm256_srli_epi32(colours, 24), zero)));
  const Ints laidColour =
      _mm256_or_si256(_mm256_slli_epi32(s2, 24), All(static_cast<int>(colour & 0xFFFFFFu)));
  // The shine set and the wet flag cleared, the metallic byte laid.
  const Ints laidSecond = _mm256_or_si256(
      _mm256_slli_epi32(
          _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const Ints*>(shines)), All(0xFE)),
          16),
      All(static_cast<int>(metallic << 24)));
  const Ints blendedLanes = _mm256_andnot_si256(straight, lays);
  const int blended = _mm256_movemask_ps(_mm256_castsi256_ps(blendedLanes));
  const Ints newColours = Select(straight, laidColour, colours);
  // Lanes left to the single cell keep their depth too.
  const Ints newSeconds =
      Select(blendedLanes, seconds,
             _mm256_or_si256(
                 Select(straight, laidSecond, _mm256_andnot_si256(All(0xFFFF), seconds)), kept));
  // Back to cells: pairs 0, 1, 4, 5 | 2, 3, 6, 7 interleaved.
  const Ints c = _mm256_permute4x64_epi64(newColours, kInOrder);
  const Ints w = _mm256_permute4x64_epi64(newSeconds, kInOrder);
  alignas(32) uint64_t laidCells[kCrayonLanes];
  _mm256_store_si256(reinterpret_cast<Ints*>(laidCells), _mm256_unpacklo_epi32(c, w));
  _mm256_store_si256(reinterpret_cast<Ints*>(laidCells + 4), _mm256_unpackhi_epi32(c, w));
  for (int k = 0; k < lanes; ++k) std::memcpy(at[k], &laidCells[k], sizeof laidCells[k]);
  return blended;
}

}  // namespace

void SCrayonShineSums::Build(const SPaintSample* older, const SPaintSample* newer) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  static_assert(kSamples % kCrayonLanes == 0);
  const Ints zero = _mm256_setzero_si256();
  const Ints places = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const Ints lastLane = All(7);
  // Each lane with the sums, or the most, of the lanes up to it: within
  // each half, then the low half's last into the high half.
  auto across = [](Ints v, auto step) {
    v = step(v, _mm256_slli_si256(v, 4));
    v = step(v, _mm256_slli_si256(v, 8));
    const Ints lowLast = _mm256_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3));
    return step(v, _mm256_permute2x128_si256(lowLast, lowLast, 0x08));
  };
  auto add = [](Ints a, Ints b) { return _mm256_add_epi32(a, b); };
  auto most = [](Ints a, Ints b) { return _mm256_max_epu32(a, b); };
  Ints sum = zero, runFrom = zero, beyond = zero;
  // Sample 0 starts a run: it counts as alike the one before it.
  Ints previous = All(static_cast<int>(newer[0].value6 | (older[0].value6 << 16)));
  upTo[0] = 0;
  for (int i = 0; i < kSamples; i += kCrayonLanes) {
    const Ints n = SSampleWords::Load(newer + i).value6;
    const Ints o = SSampleWords::Load(older + i).value6;
    beyond = _mm256_or_si256(beyond, _mm256_andnot_si256(All(0xFF), _mm256_or_si256(n, o)));
    const Ints words = _mm256_or_si256(n, _mm256_slli_epi32(o, 16));
    _mm256_storeu_si256(reinterpret_cast<Ints*>(sample + i), words);
    sum = add(across(words, add), sum);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(upTo + i + 1), sum);
    sum = _mm256_permutevar8x32_epi32(sum, lastLane);
    // A sample unlike the one before it starts a run.
    const Ints before = _mm256_blend_epi32(
        _mm256_permutevar8x32_epi32(words, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6)), previous, 1);
    const Ints starts = _mm256_andnot_si256(_mm256_cmpeq_epi32(words, before),
                                            _mm256_add_epi32(places, All(i)));
    runFrom = most(across(starts, most), runFrom);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(sameFrom + i), runFrom);
    runFrom = _mm256_permutevar8x32_epi32(runFrom, lastLane);
    previous = _mm256_permutevar8x32_epi32(words, lastLane);
  }
  ready = _mm256_testz_si256(beyond, beyond) != 0;
}

bool CrayonCellsAvx2(const SCrayonPiece& piece, const SDabRun& run, int from, int lanes,
                     SCrayonCells* cells) {
  return CrayonCellsLanes(piece, run, from, lanes, cells);
}

bool CrayonLaidAvx2(const SCrayonCells& cells, const uint32_t alphas[kCrayonLanes],
                    const int* coverage, int reads, float most, int32_t laid[kCrayonLanes]) {
  return CrayonLaidLanes(cells, alphas, coverage, reads, most, laid);
}

bool CrayonPointShinesAvx2(const SPaintSample* older, const SPaintSample* newer,
                           const SCrayonCells& cells, int reads, uint32_t shines[kCrayonLanes]) {
  return CrayonPointShinesLanes(older, newer, cells, reads, shines);
}

int CrayonSpanShinesAvx2(const SCrayonShineSums& shineSums, const SPaintSample* older,
                         const SPaintSample* newer, const SCrayonCells& cells, int reads,
                         uint32_t shines[kCrayonLanes]) {
  return CrayonSpanShinesLanes(shineSums, older, newer, cells, reads, shines);
}

int CrayonOneColourAvx2(const SCrayonPiece& piece, const SCrayonTip& tip, const SDabRun& run,
                        int from, int lanes, SCrayonCells* cells, uint32_t shines[kCrayonLanes],
                        int32_t laid[kCrayonLanes]) {
  if (!CrayonCellsLanes(piece, run, from, lanes, cells)) return -1;
  const int reads = cells->mayLay;
  int known = 0;
  if (const int points = reads & cells->points; points != 0) {
    if (!CrayonPointShinesLanes(tip.older, tip.newer, *cells, points, shines)) return -1;
    known |= points;
  }
  if (const int spans = reads & ~cells->points; spans != 0 && tip.shineSums) {
    known |= CrayonSpanShinesLanes(*tip.shineSums, tip.older, tip.newer, *cells, spans, shines);
  }
  if (known != reads) return -1;
  uint32_t alphas[kCrayonLanes];
  std::fill_n(alphas, kCrayonLanes, tip.colour >> 24);
  if (!CrayonLaidLanes(*cells, alphas, run.coverage + from, reads, tip.most, laid)) return -1;
  return CrayonLayOneColourLanes(*cells, laid, tip.colour, tip.metallic, shines, run.cells + from,
                                 lanes);
}
