#pragma once
#include <xmmintrin.h>

#include "framework/base/Geometry.h"
#include "tools/base/SegmentRowSpan.h"

// Which part of a piece its rows span: all of it, or where its old and
// new cross-sections cross, the triangle between the crossing and the
// right side edge, or the left one.
enum class ESpanPart { kWhole, kRightTriangle, kLeftTriangle };

// A segment from a to b spread over four lanes, for the x of four rows'
// crossings with it or with its line.
struct SSegmentLanes {
  SSegmentLanes(tCPointF a, tCPointF b)
      : ay(_mm_set1_ps(a.y)), by(_mm_set1_ps(b.y)), ax(_mm_set1_ps(a.x)),
        rise(_mm_set1_ps(b.y - a.y)), run(_mm_set1_ps(b.x - a.x)), flat(b.y - a.y == 0.0f) {}

  __m128 ay, by, ax, rise, run;
  bool flat;
};

// (y - from) x scale for four rows y: where the rows fall across a
// cross-section or along a side edge.
struct SPlaceLanes {
  SPlaceLanes(float from, float scale) : from(_mm_set1_ps(from)), scale(_mm_set1_ps(scale)) {}
  __m128 At(__m128 y) const { return _mm_mul_ps(_mm_sub_ps(y, from), scale); }

  __m128 from, scale;
};

// What the spans of a piece's rows are worked out from: its corners, the
// parts of its cross-sections the rows meet, the side edges' horizontal
// runs per row and coverage ramps, the reciprocals of the heights, and
// the rows within one of the two middle corners' (k - 1 and k + 1); for
// four rows at a time the segments and values as lanes.
struct SSpanEdges {
  SSpanEdges(tCPointF oldLeft, tCPointF oldRight, tCPointF newLeft, tCPointF newRight,
             ESpanPart part, tCPointF crossing, int k1, int k2);

  tCPointF oldLeft, oldRight, newLeft, newRight;
  ESpanPart part;
  tCPointF crossing;
  tCPointF newFrom, newTo, oldFrom, oldTo;
  float slopeLeft, slopeRight, rampLeft, rampRight;
  float invOld, invNew, invLeft, invRight;
  int k1, k2;
  float cornerRows[2][2];
  // The cross-sections' parts the rows meet, and the side edges.
  SSegmentLanes oldLanes, newLanes, leftLanes, rightLanes;
  // Where the rows fall across the cross-sections and along the sides.
  SPlaceLanes oldAcross, newAcross, leftAlong, rightAlong;
};

// Where row y meets the piece: its span, its ends, the x its nib
// coordinates start from and their step per pixel; false where the row
// misses the piece.
bool SpanOfRow(const SSpanEdges& edges, int y, SRowSpan* span, SRowEnds* ends, float* x0,
               float stepAlong[2]);

// The spans of four rows y..y + 3 worked out side by side, each lane with
// SpanOfRow's float steps in its order, so to the bit its values. Bit i
// of valid is set where row y + i meets the piece and rounds its ends in
// range; the other rows are SpanOfRow's. Where all four rows meet both
// cross-sections and no end moves onto a side edge's line, as most rows
// of a piece do, only the values such a row can have other than a fresh
// SRowSpan's are written.
struct SFourRowSpans {
  float minX[4], maxX[4];
  // Where the nib coordinates start from: minX but where the left end
  // moved onto a side edge's line.
  float x0[4];
  float minEnd[2][4], maxEnd[2][4];
  float stepAlong[2][4];
  int start[4], stop[4];
  int valid;
  // Set, some rows end on a side edge and the values below are written.
  bool sides = false;
  float minFull[4], maxFull[4];
  float minCover[4], maxCover[4];
  int minSide[4], maxSide[4], crossings[4];
  int fullStart[4], fullStop[4];

  // Lane i into a span, every field, as SpanOfRow gives it.
  void Take(int i, SRowSpan* span, SRowEnds* ends, float* nibFrom, float step[2]) const {
    *nibFrom = x0[i];
    span->minX = minX[i];
    span->maxX = maxX[i];
    span->minEnd[0] = minEnd[0][i];
    span->minEnd[1] = minEnd[1][i];
    span->maxEnd[0] = maxEnd[0][i];
    span->maxEnd[1] = maxEnd[1][i];
    step[0] = stepAlong[0][i];
    step[1] = stepAlong[1][i];
    if (!sides) {
      span->minFull = minX[i];
      span->maxFull = maxX[i];
      span->minSide = 0;
      span->maxSide = 0;
      span->minCover = 1.0f;
      span->maxCover = 1.0f;
      span->crossings = 2;
      *ends = {start[i], stop[i], start[i], stop[i]};
      return;
    }
    span->minFull = minFull[i];
    span->maxFull = maxFull[i];
    span->minSide = minSide[i];
    span->maxSide = maxSide[i];
    span->minCover = minCover[i];
    span->maxCover = maxCover[i];
    span->crossings = crossings[i];
    *ends = {start[i], stop[i], fullStart[i], fullStop[i]};
  }
};

SFourRowSpans SpansOfFourRows(const SSpanEdges& edges, int y);
