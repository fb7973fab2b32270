// The deposit's numbers eight cells at a time: compiled with AVX2 (see
// CMakeLists.txt). Both branches of a choice are worked out in every lane
// and the lane's own taken; a lane past the piece reads nothing.

#include <algorithm>
#include <cstddef>

#include "paint/cells/PaintCell.h"
#include "tools/WaterColourDepositLanes.h"
#include "tools/WaterColourLanesAvx2.h"
#include "tools/base/LanesAvx2.h"

namespace {

// The bytes at index, 0 where not valid: one load where the eight lie one
// after another.
[[gnu::always_inline]] inline Ints ReadBytes(const uint8_t* row, Ints index, Ints valid) {
  // The run test needs all eight lanes valid, so the eight bytes loaded are just those asked for.
  // A run that wraps at the grain's right edge, or that the end of the piece cuts short, is read
  // lane by lane.
  if (RunsOn(index, valid)) {
    const uint8_t* start = row + _mm256_cvtsi256_si32(index);
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(start)));
  }
  return LoadLanes<uint8_t>(row, index, valid);
}

// A pixel's four channels in lanes of their own.
struct SChannels {
  Ints a, r, g, b;
};

[[gnu::always_inline]] inline SChannels Split(Ints pixels) {
  const Ints byte = All(0xFF);
  // Alpha needs no mask, as the logical shift brings in zeros above it.
  return {_mm256_srli_epi32(pixels, 24), _mm256_and_si256(_mm256_srli_epi32(pixels, 16), byte),
          _mm256_and_si256(_mm256_srli_epi32(pixels, 8), byte), _mm256_and_si256(pixels, byte)};
}

[[gnu::always_inline]] inline Ints Join(const SChannels& c) {
  // Nothing is masked here, so each channel must already be 0 to 255; a step between two bytes by
  // a weight of at most 256 stays in that range.
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(c.a, 24), _mm256_slli_epi32(c.r, 16)),
                         _mm256_or_si256(_mm256_slli_epi32(c.g, 8), c.b));
}

// BilinearPixel's borrowing: a transparent pixel takes its partner's
// colour, the second from the first as the first already is.
[[gnu::always_inline]] inline void Borrow(SChannels& first, SChannels& second) {
  const Ints zero = _mm256_setzero_si256();
  const Ints clearFirst = _mm256_cmpeq_epi32(first.a, zero);
  // Only the colours move, the alphas stay. A clear black pixel beside one of alpha 200 and red 90
  // takes the red 90, so halfway between them the red is still 90 and the alpha 100, with no dark
  // fringe.
  first.r = Select(clearFirst, second.r, first.r);
  first.g = Select(clearFirst, second.g, first.g);
  first.b = Select(clearFirst, second.b, first.b);
  const Ints clearSecond = _mm256_cmpeq_epi32(second.a, zero);
  // Where both are clear, first already holds second's colour, so second gets its own back.
  second.r = Select(clearSecond, first.r, second.r);
  second.g = Select(clearSecond, first.g, second.g);
  second.b = Select(clearSecond, first.b, second.b);
}

[[gnu::always_inline]] inline SChannels StepChannels(const SChannels& p, const SChannels& q,
                                                     Ints t) {
  return {StepToward(p.a, q.a, t), StepToward(p.r, q.r, t), StepToward(p.g, q.g, t),
          StepToward(p.b, q.b, t)};
}

// The colours of the cells at index of a brush row, 0 where a lane is not
// asked for.
[[gnu::always_inline]] inline Ints ReadColours(const CPaintCell* row, Ints index, Ints asked) {
  return LoadLanes<int32_t, sizeof(CPaintCell)>(row, index, asked);
}

}  // namespace

void OpenWetDepositAvx2(const SWetCoverRow& row, const SWetDepositColumns& columns, int first,
                        int count, uint32_t* open) {
  // A hard nib reads no mask, and ReadPairs needs a mask row of at least two values, so these go
  // to the plain form, as do narrow grain and a negative span.
  if (row.hard || row.maskSide < 2 || (row.grainTop && (row.grainWidth < 4 || row.grainSpan < 0))) {
    OpenWetDeposit(row, columns, first, count, open);
    return;
  }
  const Ints steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const Ints half = All(32768);
  for (int i = 0; i < count; i += 8) {
    // Lane k is valid where k < count - i: with count 13 the second round starts at 8 and has
    // lanes 0 to 4.
    const Ints valid = _mm256_cmpgt_epi32(All(count - i), steps);
    // The column tables count from the box's left, open from the piece's first cell.
    const int c = first + i;
    const Ints cov = WetMaskCoverage8(row, columns, c, valid);
    Ints left = cov;
    if (row.grainTop) {
      // Masked loads, so that the last round reads nothing past the tables' ends.
      const Ints i0 = Load(columns.grainLeft + c, valid), i1 = Load(columns.grainRight + c, valid);
      const Ints fx = Load(columns.grainWeight + c, valid);
      // Across both rows first, then down between them, as in the plain form: each step rounds, so
      // another order could give other bits.
      const Ints upper =
          StepToward(ReadBytes(row.grainTop, i0, valid), ReadBytes(row.grainTop, i1, valid), fx);
      const Ints lower = StepToward(ReadBytes(row.grainBelow, i0, valid),
                                    ReadBytes(row.grainBelow, i1, valid), fx);
      Ints v = StepToward(upper, lower, All(row.grainWeight));
      const Ints strength = All(row.strength);
      v = row.strength < 0 ? _mm256_mullo_epi32(_mm256_sub_epi32(v, All(255)), strength)
                           : _mm256_mullo_epi32(v, strength);
      const Ints grain = Clamp(_mm256_sub_epi32(v, All(row.grainLow)), 0, row.grainSpan);
      // This may go below 0 where the plain form stops at 0: 33000 less 40000 is -7000, which the
      // signed test shuts just the same. Coverage under a half needs no early way out, as taking
      // grain from it cannot open it.
      left = _mm256_sub_epi32(cov, grain);
    }
    // More than half open: cov is below 2^16 and the grain at least 0, so a
    // signed test of what is left holds for both.
    const Ints opens = _mm256_cmpgt_epi32(left, _mm256_sub_epi32(half, All(1)));
    // Shut lanes become 0, the mark by which the later steps know a shut cell.
    const Ints kept = _mm256_and_si256(opens, left);
    // A short last round stores only its valid lanes, leaving open untouched past count.
    if (count - i >= 8) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(open + i), kept);
    } else {
      _mm256_maskstore_epi32(reinterpret_cast<int*>(open + i), valid, kept);
    }
  }
}

void ShapeWetDepositAvx2(const SWetShapeRow& row, const uint32_t* open, int count,
                         SWetShapes* out) {
  const Floats x = All(row.x), dy2 = _mm256_mul_ps(All(row.dy), All(row.dy));
  const Floats quarter = _mm256_div_ps(All(row.half2), All(4.0f));
  const Floats half = All(row.half), halfOfHalf = _mm256_div_ps(half, All(2.0f));
  const Floats A = All(row.A), B = All(row.B), one = All(1.0f), mid = All(0.5f);
  const Ints steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int i = 0; i < count; i += 8) {
    const Ints valid = _mm256_cmpgt_epi32(All(count - i), steps);
    const Ints opens = _mm256_maskload_epi32(reinterpret_cast<const int*>(open + i), valid);
    // Skipping leaves these eight entries of out as they were, so a reader has to test open before
    // using a shape.
    if (_mm256_testz_si256(opens, opens)) continue;
    const Floats w = row.hard ? one : _mm256_div_ps(ToFloat(opens), All(65535.0f));
    const Floats dx = _mm256_sub_ps(ToFloat(_mm256_add_epi32(All(row.first + i), steps)), x);
    const Floats d2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), dy2);
    // Worked out in the lanes near the middle too, where it comes out negative; the choice below
    // drops it there.
    const Floats reach = _mm256_div_ps(
        _mm256_mul_ps(All(2.0f), _mm256_sub_ps(_mm256_sqrt_ps(d2), halfOfHalf)), half);
    // For a NaN the lane minimum gives its second operand, so one stands second to match
    // std::min(1.0f, x), which gives 1.
    const Floats e = Select(_mm256_cmp_ps(d2, quarter, _CMP_LE_OQ), one,
                            _mm256_sub_ps(one, _mm256_min_ps(reach, one)));
    const Floats H = _mm256_mul_ps(mid, _mm256_sub_ps(mid, _mm256_mul_ps(All(0.38f), e)));
    const Floats K = _mm256_add_ps(mid, H);
    const Floats L = _mm256_mul_ps(_mm256_sub_ps(one, K), B);
    const Floats inBody = _mm256_cmp_ps(w, K, _CMP_LT_OQ);
    const Floats inRing = _mm256_cmp_ps(w, _mm256_add_ps(K, L), _CMP_LT_OQ);
    const Floats bodyShare = _mm256_div_ps(_mm256_sub_ps(w, mid), H);
    // With B = 0 this divides by 0, but then K + L equals K, no lane at or above K counts as in
    // the ring, and the result is dropped.
    const Floats ring = _mm256_sub_ps(A, _mm256_div_ps(_mm256_mul_ps(A, _mm256_sub_ps(w, K)), L));
    const Floats body = Select(inBody, bodyShare, one);
    // The body test has to come first: a w below K is also below K + L, so inRing holds in those
    // lanes as well.
    const Floats edge =
        Select(inBody, _mm256_mul_ps(A, bodyShare), Select(inRing, ring, _mm256_setzero_ps()));
    // Whole aligned stores even in a short last round: a count of 13 writes 16 entries, the last
    // three of no use. The alignment holds because the arrays start on 32 bytes and i moves by
    // eight floats.
    _mm256_store_ps(out->e2 + i, _mm256_mul_ps(e, e));
    _mm256_store_ps(out->edge + i, edge);
    _mm256_store_ps(out->body + i, body);
    _mm256_store_ps(out->mix + i, _mm256_mul_ps(body, e));
  }
}

void SampleWetBrushAvx2(const SWetBrushRow& row, const SWetDepositColumns& columns,
                        const uint32_t* open, int first, int count, PixelARGB* colours) {
  // ReadColours takes the first four bytes of each cell as its colour, so a change to the cell's
  // layout must stop the build here.
  static_assert(offsetof(CPaintCell, colour) == 0 && sizeof(CPaintCell) == 8);
  const Ints steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const Ints zero = _mm256_setzero_si256();
  // The open cells gathered first, so that eight lanes sample eight of
  // them: under grain most cells of a run are shut.
  alignas(32) int32_t opened[kWetPieceCells];
  int openCount = 0;
  for (int i = 0; i < count; i += 8) {
    const Ints valid = _mm256_cmpgt_epi32(All(count - i), steps);
    const Ints opens = _mm256_maskload_epi32(reinterpret_cast<const int*>(open + i), valid);
    auto bits = static_cast<uint32_t>(_mm256_movemask_ps(
        _mm256_castsi256_ps(_mm256_andnot_si256(_mm256_cmpeq_epi32(opens, zero), valid))));
    // Takes the lowest set bit, then clears it, so opened is in rising order: at i = 8, bits 2 and
    // 5 add 10 and 13.
    for (; bits != 0; bits &= bits - 1) opened[openCount++] = i + __builtin_ctz(bits);
  }
  for (int k = 0; k < openCount; k += 8) {
    const Ints valid = _mm256_cmpgt_epi32(All(openCount - k), steps);
    // Entries from openCount on were not written; the mask keeps them from being used as offsets.
    const Ints at = _mm256_maskload_epi32(opened + k, valid);
    const Ints ix = LoadLanes<int32_t>(columns.maskIndex + first, at, valid);
    const Ints fx = LoadLanes<int32_t>(columns.maskWeight + first, at, valid);
    // The lanes whose right neighbour is inside the tile: with side 24, ix 22 has one and ix 23
    // has none, so it blends toward a transparent 0.
    const Ints right = _mm256_and_si256(valid, _mm256_cmpgt_epi32(All(row.side - 1), ix));
    const Ints next = _mm256_add_epi32(ix, All(1));
    const Ints tl = ReadColours(row.top, ix, valid), tr = ReadColours(row.top, next, right);
    const Ints bl = row.below ? ReadColours(row.below, ix, valid) : zero;
    const Ints br = row.below ? ReadColours(row.below, next, right) : zero;
    SChannels topLeft = Split(tl), topRight = Split(tr);
    SChannels bottomLeft = Split(bl), bottomRight = Split(br);
    Borrow(topLeft, topRight);
    Borrow(bottomLeft, bottomRight);
    SChannels top = StepChannels(topLeft, topRight, fx);
    SChannels bottom = StepChannels(bottomLeft, bottomRight, fx);
    // A blended row can itself have alpha 0, from two clear pixels or a faint one rounded away, so
    // the rows borrow from each other before the step down.
    Borrow(top, bottom);
    const Ints blended = Join(StepChannels(top, bottom, All(row.weight)));
    // Four transparent pixels give 0.
    const Ints alphas = _mm256_or_si256(_mm256_or_si256(tl, tr), _mm256_or_si256(bl, br));
    // The shift leaves just the joined alpha bits, so a lane is clear only where all four alphas
    // are 0. Without this the colour bits of clear pixels could come through under a zero alpha.
    const Ints clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(alphas, 24), zero);
    alignas(32) PixelARGB sampled[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(sampled), _mm256_andnot_si256(clear, blended));
    const int lanes = std::min(8, openCount - k);
    // AVX2 has no scatter, so the results go back one at a time to the cells they were gathered
    // from; lanes past openCount have no cell to go to.
    for (int j = 0; j < lanes; ++j) colours[opened[k + j]] = sampled[j];
  }
}

void LayWetDepositAvx2(const SWetLayPiece& piece, int count, SWetLaid* out) {
  // SplitPairs reads the places as pairs of 32-bit words and takes the first of each as the index.
  static_assert(sizeof(SNibPlace) == 8 && offsetof(SNibPlace, index) == 0);
  for (uint64_t& word : out->changed) word = 0;
  const Ints steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const Ints zero = _mm256_setzero_si256();
  for (int i = 0; i < count; i += 8) {
    const Ints valid = _mm256_cmpgt_epi32(All(count - i), steps);
    const Ints open = Load(reinterpret_cast<const int32_t*>(piece.open + i), valid);
    const Ints opens = _mm256_andnot_si256(_mm256_cmpeq_epi32(open, zero), valid);
    if (_mm256_testz_si256(opens, opens)) continue;
    // With eight cells left SplitPairs can use plain loads; otherwise it masks them, so as not to
    // read past the piece's places and canvas cells.
    const bool full = count - i >= 8;
    Ints index, unused;
    SplitPairs(piece.places + i, valid, full, &index, &unused);
    // Asked only for the open lanes, so a shut cell's far-off index does not force the slower
    // path, unless it is lane 0's, from which the others' offsets are measured.
    const Ints nibColours = LoadPairWordsNear<0>(piece.brush, piece.brushSide, index, opens);
    const Ints nibSeconds = LoadPairWordsNear<1>(piece.brush, piece.brushSide, index, opens);
    // Sampled colours were written for open cells only, so shut lanes are masked to 0 here.
    const Ints colours = piece.colours
                             ? Load(reinterpret_cast<const int32_t*>(piece.colours + i), opens)
                             : nibColours;
    const Ints Ba = _mm256_srli_epi32(colours, 24);
    const Floats e2 = _mm256_maskload_ps(piece.shapes->e2 + i, opens);
    const Floats body = _mm256_maskload_ps(piece.shapes->body + i, opens);
    const Floats edge = _mm256_maskload_ps(piece.shapes->edge + i, opens);
    // The factors are multiplied in the plain form's left-to-right order, since regrouping floats
    // could change the last bit and so the rounded alpha.
    const Floats level =
        _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(e2, body), ToFloat(Ba)),
                      _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(All(255.0f), edge), e2), e2));
    // The cap comes before the floor, as in the plain form; Ba is a byte, so the floor cannot lift
    // the result past 255.
    const Ints alpha = _mm256_max_epi32(_mm256_min_epi32(Round(level), All(255)), Ba);
    const Ints laidColours =
        _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_and_si256(colours, All(0xFFFFFF)));
    // Metallic is the top byte of a cell's second word. It is laid there and in the byte below,
    // the shine, with the low 16 bits 0: a metallic of 0x5A gives 0x5A5A0000.
    const Ints metallic = _mm256_srli_epi32(nibSeconds, 24);
    const Ints laidSeconds =
        _mm256_or_si256(_mm256_slli_epi32(metallic, 24), _mm256_slli_epi32(metallic, 16));
    Ints cellColours, cellSeconds;
    SplitPairs(piece.canvas + i, valid, full, &cellColours, &cellSeconds);
    const Ints same = _mm256_and_si256(_mm256_cmpeq_epi32(laidColours, cellColours),
                                       _mm256_cmpeq_epi32(laidSeconds, cellSeconds));
    const auto bits = static_cast<uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(same, opens))));
    // i is a multiple of 8, so the eight bits never straddle two words: i = 72 fills bits 8 to 15
    // of word 1. They are widened first because the shift can reach 56.
    out->changed[i / 64] |= uint64_t{bits} << (i % 64);
    // Each cell's two words together, in the cells' order; the laid array
    // has room for every eight the piece starts.
    const Ints low = _mm256_unpacklo_epi32(laidColours, laidSeconds);
    const Ints high = _mm256_unpackhi_epi32(laidColours, laidSeconds);
    auto* laid = reinterpret_cast<__m256i*>(out->laid + i);
    // Unpacking works within each 128-bit half, so low holds cells 0, 1, 4, 5 and high 2, 3, 6, 7;
    // joining the lower halves gives cells 0 to 3, the upper halves 4 to 7.
    _mm256_storeu_si256(laid, _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(laid + 1, _mm256_permute2x128_si256(low, high, 0x31));
  }
}
