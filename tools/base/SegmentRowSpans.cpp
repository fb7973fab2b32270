// Where the rows of a piece meet it, row by row and four rows at once: a
// piece's rows each cost a few divisions before their first pixel, and
// one row's wait on them is long beside its few cells. The four-row lanes
// take the row-by-row steps one for one, in the same order, so that each
// lane's values are those to the bit.
#include "tools/base/SegmentRowSpans.h"

#include <smmintrin.h>

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/base/LineGeometry.h"
#include "tools/base/StrokeGeometry.h"

namespace {

float SlopeOf(tCPointF edge) {
  return edge.y != 0.0f ? std::fabs(edge.x / edge.y) : std::fabs(edge.x);
}
float RampOf(float slope) { return slope == 0.0f ? 1.0f : std::min(1.0f, 1.0f / slope); }
float InverseOrOne(float value) { return value != 0.0f ? 1.0f / value : 1.0f; }

// True when y lies within one row of k.
bool NearRow(float y, int k) {
  return static_cast<float>(k - 1) <= y && y <= static_cast<float>(k + 1);
}

// The row's crossing with the left side edge (pair's across 0) or the
// right one, whose horizontal run per row is slope.
void AddSideCrossing(const SSpanEdges& edges, SRowSpan* state, bool enabled, float y,
                     const float pair[2], float ramp, float slope) {
  if (state->crossings >= 2 || !enabled) return;
  const float x = pair[1] == 0.0f ? XAtYOnSegment(edges.oldLeft, edges.newLeft, y)
                                  : XAtYOnSegment(edges.oldRight, edges.newRight, y);
  if (x == kNoCoordinate) return;
  const bool left = state->crossings == 0 || x <= state->minX;
  const bool right = state->crossings == 0 || !left;
  if (left) {
    state->minEnd[0] = pair[0];
    state->minEnd[1] = pair[1];
    state->minX = x;
    state->minFull = x + slope;
    state->minCover = ramp;
    state->minSide = 1;
  }
  if (right) {
    state->maxEnd[0] = pair[0];
    state->maxEnd[1] = pair[1];
    state->maxX = x;
    state->maxFull = x - slope;
    state->maxCover = ramp;
    state->maxSide = 1;
  }
  state->crossings += 1;
}

}  // namespace

SSpanEdges::SSpanEdges(tCPointF oldL, tCPointF oldR, tCPointF newL, tCPointF newR,
                       ESpanPart spanned, tCPointF r, int cornerK1, int cornerK2)
    : oldLeft(oldL), oldRight(oldR), newLeft(newL), newRight(newR), part(spanned),
      crossing(r), newFrom(newL), newTo(newR), oldFrom(oldL), oldTo(oldR),
      slopeLeft(SlopeOf(newL - oldL)), slopeRight(SlopeOf(newR - oldR)),
      rampLeft(RampOf(slopeLeft)), rampRight(RampOf(slopeRight)),
      invOld(InverseOrOne((oldR - oldL).y)), invNew(InverseOrOne((newR - newL).y)),
      invLeft(InverseOrOne((newL - oldL).y)), invRight(InverseOrOne((newR - oldR).y)),
      k1(cornerK1), k2(cornerK2),
      cornerRows{{static_cast<float>(cornerK1 - 1), static_cast<float>(cornerK1 + 1)},
                 {static_cast<float>(cornerK2 - 1), static_cast<float>(cornerK2 + 1)}},
      oldLanes(spanned == ESpanPart::kRightTriangle ? r : oldL,
               spanned == ESpanPart::kLeftTriangle ? r : oldR),
      newLanes(spanned == ESpanPart::kRightTriangle ? r : newL,
               spanned == ESpanPart::kLeftTriangle ? r : newR),
      leftLanes(oldL, newL), rightLanes(oldR, newR), oldAcross(oldL.y, invOld),
      newAcross(newL.y, invNew), leftAlong(oldL.y, invLeft), rightAlong(oldR.y, invRight) {
  if (part == ESpanPart::kRightTriangle) {
    newFrom = oldFrom = r;
  } else if (part == ESpanPart::kLeftTriangle) {
    newTo = oldTo = r;
  }
}

bool SpanOfRow(const SSpanEdges& edges, int y, SRowSpan* spanOut, SRowEnds* endsOut,
               float* x0Out, float stepAlong[2]) {
  const tCPointF oldL = edges.oldLeft, oldR = edges.oldRight;
  const tCPointF newL = edges.newLeft, newR = edges.newRight;
  const float slopeL = edges.slopeLeft, slopeR = edges.slopeRight;
  const float rampL = edges.rampLeft, rampR = edges.rampRight;
  SRowSpan& span = *spanOut;
  span = SRowSpan{};
  const float fy = static_cast<float>(y);
  const float xNew = XAtYOnSegment(edges.newFrom, edges.newTo, fy);
  const float xOld = XAtYOnSegment(edges.oldFrom, edges.oldTo, fy);
  if (xOld != kNoCoordinate) {
    span.minX = span.maxX = span.minFull = span.maxFull = xOld;
    span.minEnd[0] = span.maxEnd[0] = 0.0f;
    span.minEnd[1] = span.maxEnd[1] = (fy - oldL.y) * edges.invOld;
    span.crossings += 1;
  }
  if (xNew != kNoCoordinate) {
    const float across = (fy - newL.y) * edges.invNew;
    if (xNew <= span.minX) {
      span.minEnd[0] = 1.0f;
      span.minEnd[1] = across;
    }
    if (xNew >= span.maxX) {
      span.maxEnd[0] = 1.0f;
      span.maxEnd[1] = across;
    }
    span.minX = std::min(span.minX, xNew);
    span.maxX = std::max(span.maxX, xNew);
    span.minFull = span.minX;
    span.maxFull = span.maxX;
    span.crossings += 1;
  }
  if (span.crossings < 2) {
    const float leftPair[2] = {(fy - oldL.y) * edges.invLeft, 0.0f};
    AddSideCrossing(edges, &span, edges.part != ESpanPart::kRightTriangle, fy, leftPair, rampL,
                    slopeL);
    const float rightPair[2] = {(fy - oldR.y) * edges.invRight, 1.0f};
    AddSideCrossing(edges, &span, edges.part != ESpanPart::kLeftTriangle, fy, rightPair, rampR,
                    slopeR);
  }
  if (span.crossings == 0) return false;

  const float x0 = span.minX, x1 = span.maxX;
  *x0Out = x0;
  stepAlong[0] = stepAlong[1] = 0.0f;
  if (x1 != x0) {
    stepAlong[0] = (span.maxEnd[0] - span.minEnd[0]) / (x1 - x0);
    stepAlong[1] = (span.maxEnd[1] - span.minEnd[1]) / (x1 - x0);
  }
  const bool nearCorner = NearRow(fy, edges.k1) || NearRow(fy, edges.k2);
  SRowEnds& ends = *endsOut;
  ends = {RoundHalfEvenToInt(span.minX), RoundHalfEvenToInt(span.maxX),
          RoundHalfEvenToInt(span.minFull), RoundHalfEvenToInt(span.maxFull)};
  if (span.minSide) {
    ends.start = RoundHalfEvenToInt(span.minX - 0.5f);
    ends.fullStart = RoundHalfEvenToInt(span.minFull + 1.5f);
  } else if (nearCorner) {
    float e = XAtYOnLine(oldL, newL, fy);
    if (e < span.minX && span.minX <= e + slopeL + 0.5f) {
      ends.fullStart = RoundHalfEvenToInt(e + slopeL + 1.5f);
      span.minCover = rampL;
      span.minX = e;
    } else if (e = XAtYOnLine(oldR, newR, fy); e < span.minX && span.minX <= e + slopeR + 0.5f) {
      ends.fullStart = RoundHalfEvenToInt(e + slopeR + 1.5f);
      span.minCover = rampR;
      span.minX = e;
    }
  }
  if (span.maxSide) {
    ends.stop = RoundHalfEvenToInt(span.maxX + 0.5f);
    ends.fullStop = RoundHalfEvenToInt(span.maxFull - 1.0f);
  } else if (nearCorner) {
    float e = XAtYOnLine(oldL, newL, fy);
    if (e - slopeL - 0.5f <= span.maxX && span.maxX < e) {
      ends.fullStop = RoundHalfEvenToInt(e - slopeL - 1.0f);
      span.maxCover = rampL;
      span.maxX = e;
    } else if (e = XAtYOnLine(oldR, newR, fy); e - slopeR - 0.5f <= span.maxX && span.maxX < e) {
      ends.fullStop = RoundHalfEvenToInt(e - slopeR - 1.0f);
      span.maxCover = rampR;
      span.maxX = e;
    }
  }
  return true;
}

namespace {

__m128 All(float value) { return _mm_set1_ps(value); }
// Yes where when is set, no elsewhere; when's lanes are all set or clear.
__m128 Select(__m128 when, __m128 yes, __m128 no) { return _mm_blendv_ps(no, yes, when); }

// XAtYOnLine lane by lane.
__m128 XOnLine(const SSegmentLanes& segment, __m128 y) {
  if (segment.flat) return All(kNoCoordinate);
  const __m128 t = _mm_div_ps(_mm_sub_ps(y, segment.ay), segment.rise);
  return _mm_add_ps(segment.ax, _mm_mul_ps(t, segment.run));
}

// XAtYOnSegment lane by lane; *there clears the lanes where it gives
// kNoCoordinate, and those where the crossing falls on that value itself.
__m128 XOnSegment(const SSegmentLanes& segment, __m128 y, __m128* there) {
  const __m128 ay = segment.ay, by = segment.by;
  const __m128 outside = _mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(y, ay), _mm_cmpgt_ps(y, by)),
                                   _mm_and_ps(_mm_cmplt_ps(y, ay), _mm_cmplt_ps(y, by)));
  const __m128 x = XOnLine(segment, y);
  *there = _mm_andnot_ps(outside, _mm_cmpneq_ps(x, All(kNoCoordinate)));
  return x;
}

// NearRow's test for the rows within one of a corner's.
__m128 NearCorner(const float rows[2], __m128 y) {
  return _mm_and_ps(_mm_cmple_ps(All(rows[0]), y), _mm_cmple_ps(y, All(rows[1])));
}

// The nib coordinates' step per pixel from the span's one end to its
// other; none where the ends meet.
__m128 StepAlong(__m128 minX, __m128 maxX, __m128 minEnd, __m128 maxEnd) {
  const __m128 wide = _mm_cmpneq_ps(maxX, minX);
  return _mm_and_ps(wide, _mm_div_ps(_mm_sub_ps(maxEnd, minEnd), _mm_sub_ps(maxX, minX)));
}

// Whether one of the rows y..y + 3 lies within one row of a middle
// corner's, as NearRow has it: only those rows' ends can move.
bool NearCorners(const SSpanEdges& edges, int y) {
  auto near = [y](int k) { return y <= k + 1 && y + 3 >= k - 1; };
  return near(edges.k1) || near(edges.k2);
}

// Rows next to a middle corner whose end not on a side edge (minSide and
// maxSide clear) lies just past a side edge's line take their ramp at that
// end from the line, as SpanOfRow settles them: the left end from the left
// edge's line or else the right edge's, the right end likewise. The lanes
// of each end's move, and the lines' x at the rows.
struct SEndsOnLines {
  SEndsOnLines(const SSpanEdges& edges, __m128 y, __m128 minX, __m128 maxX, __m128 minSide,
               __m128 maxSide)
      : left(XOnLine(edges.leftLanes, y)), right(XOnLine(edges.rightLanes, y)) {
    const __m128 nearCorner =
        _mm_or_ps(NearCorner(edges.cornerRows[0], y), NearCorner(edges.cornerRows[1], y));
    const __m128 half = All(0.5f);
    auto minMoves = [&](__m128 e, float slope) {
      return _mm_and_ps(_mm_cmplt_ps(e, minX),
                        _mm_cmple_ps(minX, _mm_add_ps(_mm_add_ps(e, All(slope)), half)));
    };
    auto maxMoves = [&](__m128 e, float slope) {
      return _mm_and_ps(_mm_cmple_ps(_mm_sub_ps(_mm_sub_ps(e, All(slope)), half), maxX),
                        _mm_cmplt_ps(maxX, e));
    };
    const __m128 minFree = _mm_andnot_ps(minSide, nearCorner);
    const __m128 maxFree = _mm_andnot_ps(maxSide, nearCorner);
    minLeft = _mm_and_ps(minFree, minMoves(left, edges.slopeLeft));
    minRight = _mm_andnot_ps(minLeft, _mm_and_ps(minFree, minMoves(right, edges.slopeRight)));
    maxLeft = _mm_and_ps(maxFree, maxMoves(left, edges.slopeLeft));
    maxRight = _mm_andnot_ps(maxLeft, _mm_and_ps(maxFree, maxMoves(right, edges.slopeRight)));
  }

  // No end moves.
  SEndsOnLines()
      : left(_mm_setzero_ps()), right(left), minLeft(left), minRight(left), maxLeft(left),
        maxRight(left) {}

  bool Any() const {
    return _mm_movemask_ps(_mm_or_ps(_mm_or_ps(minLeft, minRight), _mm_or_ps(maxLeft, maxRight))) !=
           0;
  }

  __m128 left, right;
  __m128 minLeft, minRight, maxLeft, maxRight;
};

// The lanes whose value rounds within the int range: beyond it (or NaN)
// the row-by-row rounding clamps.
__m128 RoundsInRange(__m128 v) {
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  return _mm_cmplt_ps(_mm_and_ps(v, magnitude), All(2147483648.0f));
}

void Store(int* to, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v); }

// What every four rows' spans hold; the ends round halves to even, as
// the row-by-row rounding does in range.
void StoreSpans(SFourRowSpans* out, __m128 minX, __m128 maxX, __m128 x0, const __m128 minEnd[2],
                const __m128 maxEnd[2], const __m128 step[2], __m128 start, __m128 stop) {
  _mm_storeu_ps(out->minX, minX);
  _mm_storeu_ps(out->maxX, maxX);
  _mm_storeu_ps(out->x0, x0);
  for (int k = 0; k < 2; ++k) {
    _mm_storeu_ps(out->minEnd[k], minEnd[k]);
    _mm_storeu_ps(out->maxEnd[k], maxEnd[k]);
    _mm_storeu_ps(out->stepAlong[k], step[k]);
  }
  Store(out->start, _mm_cvtps_epi32(start));
  Store(out->stop, _mm_cvtps_epi32(stop));
}

// SpansOfFourRows for rows of which some cross a side edge: the general
// form, each lane as SpanOfRow steps through every case.
SFourRowSpans SpansWithSides(const SSpanEdges& edges, int y) {
  const __m128 fy = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3)));
  const __m128 one = All(1.0f);
  const __m128 yes = _mm_castsi128_ps(_mm_set1_epi32(-1));
  // As a fresh SRowSpan.
  __m128 minX = All(100000.0f), maxX = All(-100000.0f);
  __m128 minFull = minX, maxFull = maxX;
  __m128 minEnd0 = _mm_setzero_ps(), minEnd1 = minEnd0, maxEnd0 = minEnd0, maxEnd1 = minEnd0;
  __m128 minCover = one, maxCover = one;
  __m128 minSide = _mm_setzero_ps(), maxSide = minSide;
  __m128i crossings = _mm_setzero_si128();
  auto count = [&](__m128 there) {
    crossings = _mm_sub_epi32(crossings, _mm_castps_si128(there));
  };

  __m128 oldThere;
  const __m128 xOld = XOnSegment(edges.oldLanes, fy, &oldThere);
  const __m128 oldAcross = edges.oldAcross.At(fy);
  minX = minFull = Select(oldThere, xOld, minX);
  maxX = maxFull = Select(oldThere, xOld, maxX);
  minEnd1 = maxEnd1 = _mm_and_ps(oldThere, oldAcross);
  count(oldThere);

  __m128 newThere;
  const __m128 xNew = XOnSegment(edges.newLanes, fy, &newThere);
  const __m128 newAcross = edges.newAcross.At(fy);
  const __m128 newMin = _mm_and_ps(newThere, _mm_cmple_ps(xNew, minX));
  const __m128 newMax = _mm_and_ps(newThere, _mm_cmpge_ps(xNew, maxX));
  minEnd0 = Select(newMin, one, minEnd0);
  minEnd1 = Select(newMin, newAcross, minEnd1);
  maxEnd0 = Select(newMax, one, maxEnd0);
  maxEnd1 = Select(newMax, newAcross, maxEnd1);
  // std::min(minX, xNew) and std::max(maxX, xNew).
  minX = minFull = Select(newThere, _mm_min_ps(xNew, minX), minX);
  maxX = maxFull = Select(newThere, _mm_max_ps(xNew, maxX), maxX);
  count(newThere);

  // AddSideCrossing where fewer than two crossings are found, the left
  // edge first.
  auto side = [&](const SSegmentLanes& edge, bool enabled, __m128 along, float across,
                  float ramp, float slope) __attribute__((always_inline)) {
    if (!enabled) return;
    __m128 there;
    const __m128 x = XOnSegment(edge, fy, &there);
    const __m128 none = _mm_castsi128_ps(_mm_cmpeq_epi32(crossings, _mm_setzero_si128()));
    there = _mm_and_ps(there, _mm_castsi128_ps(_mm_cmplt_epi32(crossings, _mm_set1_epi32(2))));
    const __m128 left = _mm_or_ps(none, _mm_cmple_ps(x, minX));
    const __m128 toMin = _mm_and_ps(there, left);
    const __m128 toMax = _mm_and_ps(there, _mm_or_ps(none, _mm_xor_ps(left, yes)));
    minEnd0 = Select(toMin, along, minEnd0);
    minEnd1 = Select(toMin, All(across), minEnd1);
    minX = Select(toMin, x, minX);
    minFull = Select(toMin, _mm_add_ps(x, All(slope)), minFull);
    minCover = Select(toMin, All(ramp), minCover);
    minSide = _mm_or_ps(minSide, toMin);
    maxEnd0 = Select(toMax, along, maxEnd0);
    maxEnd1 = Select(toMax, All(across), maxEnd1);
    maxX = Select(toMax, x, maxX);
    maxFull = Select(toMax, _mm_sub_ps(x, All(slope)), maxFull);
    maxCover = Select(toMax, All(ramp), maxCover);
    maxSide = _mm_or_ps(maxSide, toMax);
    count(there);
  };
  side(edges.leftLanes, edges.part != ESpanPart::kRightTriangle,
       edges.leftAlong.At(fy), 0.0f,
       edges.rampLeft, edges.slopeLeft);
  side(edges.rightLanes, edges.part != ESpanPart::kLeftTriangle,
       edges.rightAlong.At(fy), 1.0f,
       edges.rampRight, edges.slopeRight);

  // An end on a side edge reaches half a pixel out, its full coverage a
  // pixel and a half in.
  const __m128 start = Select(minSide, _mm_sub_ps(minX, All(0.5f)), minX);
  __m128 fullStart = Select(minSide, _mm_add_ps(minFull, All(1.5f)), minFull);
  const __m128 stop = Select(maxSide, _mm_add_ps(maxX, All(0.5f)), maxX);
  __m128 fullStop = Select(maxSide, _mm_sub_ps(maxFull, one), maxFull);
  // The nib coordinates run from the ends as they are here.
  const __m128 minEnd[2] = {minEnd0, minEnd1}, maxEnd[2] = {maxEnd0, maxEnd1};
  const __m128 step[2] = {StepAlong(minX, maxX, minEnd0, maxEnd0),
                          StepAlong(minX, maxX, minEnd1, maxEnd1)};
  const __m128 x0 = minX;
  const SEndsOnLines ends = NearCorners(edges, y)
                               ? SEndsOnLines(edges, fy, minX, maxX, minSide, maxSide)
                               : SEndsOnLines();
  if (ends.Any()) {
    auto moved = [](__m128 onLeft, __m128 onRight, __m128 left, __m128 right, __m128 was) {
      return Select(onLeft, left, Select(onRight, right, was));
    };
    const __m128 slopeLeft = All(edges.slopeLeft), slopeRight = All(edges.slopeRight);
    fullStart = moved(ends.minLeft, ends.minRight,
                      _mm_add_ps(_mm_add_ps(ends.left, slopeLeft), All(1.5f)),
                      _mm_add_ps(_mm_add_ps(ends.right, slopeRight), All(1.5f)), fullStart);
    minCover = moved(ends.minLeft, ends.minRight, All(edges.rampLeft), All(edges.rampRight),
                     minCover);
    minX = moved(ends.minLeft, ends.minRight, ends.left, ends.right, minX);
    fullStop = moved(ends.maxLeft, ends.maxRight, _mm_sub_ps(_mm_sub_ps(ends.left, slopeLeft), one),
                     _mm_sub_ps(_mm_sub_ps(ends.right, slopeRight), one), fullStop);
    maxCover = moved(ends.maxLeft, ends.maxRight, All(edges.rampLeft), All(edges.rampRight),
                     maxCover);
    maxX = moved(ends.maxLeft, ends.maxRight, ends.left, ends.right, maxX);
  }
  // A row that meets no edge has no span.
  const __m128 met = _mm_castsi128_ps(_mm_cmpgt_epi32(crossings, _mm_setzero_si128()));
  const __m128 valid =
      _mm_and_ps(_mm_and_ps(_mm_and_ps(RoundsInRange(start), RoundsInRange(stop)),
                            _mm_and_ps(RoundsInRange(fullStart), RoundsInRange(fullStop))),
                 met);

  SFourRowSpans out;
  out.sides = true;
  out.valid = _mm_movemask_ps(valid);
  StoreSpans(&out, minX, maxX, x0, minEnd, maxEnd, step, start, stop);
  _mm_storeu_ps(out.minFull, minFull);
  _mm_storeu_ps(out.maxFull, maxFull);
  _mm_storeu_ps(out.minCover, minCover);
  _mm_storeu_ps(out.maxCover, maxCover);
  const __m128i oneInt = _mm_set1_epi32(1);
  Store(out.minSide, _mm_and_si128(_mm_castps_si128(minSide), oneInt));
  Store(out.maxSide, _mm_and_si128(_mm_castps_si128(maxSide), oneInt));
  Store(out.crossings, crossings);
  Store(out.fullStart, _mm_cvtps_epi32(fullStart));
  Store(out.fullStop, _mm_cvtps_epi32(fullStop));
  return out;
}

}  // namespace

SFourRowSpans SpansOfFourRows(const SSpanEdges& edges, int y) {
  const __m128 fy = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3)));
  __m128 oldThere, newThere;
  const __m128 xOld = XOnSegment(edges.oldLanes, fy, &oldThere);
  const __m128 xNew = XOnSegment(edges.newLanes, fy, &newThere);
  // Most rows of a piece meet both cross-sections.
  if (_mm_movemask_ps(_mm_and_ps(oldThere, newThere)) != 15) return SpansWithSides(edges, y);
  const __m128 oldAcross = edges.oldAcross.At(fy);
  const __m128 newAcross = edges.newAcross.At(fy);
  // The old crossing opens the span, the new one takes each end it reaches.
  const __m128 newMin = _mm_cmple_ps(xNew, xOld), newMax = _mm_cmpge_ps(xNew, xOld);
  const __m128 one = All(1.0f);
  const __m128 minEnd[2] = {_mm_and_ps(newMin, one), Select(newMin, newAcross, oldAcross)};
  const __m128 maxEnd[2] = {_mm_and_ps(newMax, one), Select(newMax, newAcross, oldAcross)};
  const __m128 minX = _mm_min_ps(xNew, xOld), maxX = _mm_max_ps(xNew, xOld);
  const __m128 step[2] = {StepAlong(minX, maxX, minEnd[0], maxEnd[0]),
                          StepAlong(minX, maxX, minEnd[1], maxEnd[1])};
  // Rows whose ends move onto a side edge's line have ramps.
  const __m128 none = _mm_setzero_ps();
  if (NearCorners(edges, y) && SEndsOnLines(edges, fy, minX, maxX, none, none).Any()) {
    return SpansWithSides(edges, y);
  }
  SFourRowSpans out;
  out.valid = _mm_movemask_ps(_mm_and_ps(RoundsInRange(minX), RoundsInRange(maxX)));
  StoreSpans(&out, minX, maxX, minX, minEnd, maxEnd, step, minX, maxX);
  return out;
}
