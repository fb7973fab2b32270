#pragma once
#include "framework/base/Geometry.h"
#include "tools/base/SegmentRowSpan.h"

// Which part of a piece its rows span: all of it, or where its old and
// new cross-sections cross, the triangle between the crossing and the
// right side edge, or the left one.
enum class ESpanPart { kWhole, kRightTriangle, kLeftTriangle };

// What the spans of a piece's rows are worked out from: its corners, the
// parts of its cross-sections the rows meet, the side edges' horizontal
// runs per row and coverage ramps, the reciprocals of the heights, and
// the rows within one of the two middle corners' (k - 1 and k + 1).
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
};

// Where row y meets the piece: its span, its ends, the x its nib
// coordinates start from and their step per pixel; false where the row
// misses the piece.
bool SpanOfRow(const SSpanEdges& edges, int y, SRowSpan* span, SRowEnds* ends, float* x0,
               float stepAlong[2]);

// The spans of four rows y..y + 3 worked out side by side, each lane with
// SpanOfRow's float steps in its order, so to the bit its values. Bit i
// of valid is set where row y + i meets both cross-sections, keeps its
// ends clear of the corners' side edges and rounds them in range; the
// other rows are SpanOfRow's.
struct SFourRowSpans {
  float minX[4], maxX[4];
  float minEnd[2][4], maxEnd[2][4];
  float stepAlong[2][4];
  int start[4], stop[4];
  int valid;

  // Lane i as SpanOfRow gives it, x0 being its span's minX.
  void Take(int i, SRowSpan* span, SRowEnds* ends, float step[2]) const {
    span->minX = span->minFull = minX[i];
    span->maxX = span->maxFull = maxX[i];
    span->minEnd[0] = minEnd[0][i];
    span->minEnd[1] = minEnd[1][i];
    span->maxEnd[0] = maxEnd[0][i];
    span->maxEnd[1] = maxEnd[1][i];
    span->crossings = 2;
    *ends = {start[i], stop[i], start[i], stop[i]};
    step[0] = stepAlong[0][i];
    step[1] = stepAlong[1][i];
  }
};

SFourRowSpans SpansOfFourRows(const SSpanEdges& edges, int y);
