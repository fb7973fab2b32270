#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "framework/base/FloatRounding.h"
#include "framework/base/LineGeometry.h"
#include "tools/base/QuadRows.h"
#include "tools/base/SegmentRowSpans.h"

namespace {

struct SPieceCase {
  const char* name;
  tCPointF oldLeft, oldRight, newLeft, newRight;
  ESpanPart part;
  // At least this many of the piece's rows are worked out four at a time.
  int leastFourWide;
};

SSpanEdges EdgesOf(const SPieceCase& piece) {
  const SQuadRows quad(piece.oldLeft, piece.oldRight, piece.newLeft, piece.newRight, 1 << 30);
  const tCPointF r =
      SegmentIntersection(piece.oldLeft, piece.oldRight, piece.newLeft, piece.newRight);
  return SSpanEdges(piece.oldLeft, piece.oldRight, piece.newLeft, piece.newRight, piece.part, r,
                    RoundHalfEvenToInt(quad.sorted[1]), RoundHalfEvenToInt(quad.sorted[2]));
}

// Every row a four-row lane answers has the span, ends and step of the
// row-by-row code to the bit (signed zeros and NaNs included), whether
// its ends lie on the cross-sections or on side edges; the other rows are
// left to it. Rows above and below the piece are asked too.
void ExpectFourRowsAsRowByRow(const SPieceCase& piece, int firstRow, int endRow) {
  const SSpanEdges edges = EdgesOf(piece);
  int fourWide = 0;
  for (int y = firstRow; y < endRow; y += 4) {
    const SFourRowSpans four = SpansOfFourRows(edges, y);
    for (int lane = 0; lane < 4; ++lane) {
      if (!((four.valid >> lane) & 1)) continue;
      ++fourWide;
      SRowSpan span, rowSpan;
      SRowEnds ends, rowEnds;
      float x0, step[2], rowStep[2], rowX0;
      four.Take(lane, &span, &ends, &x0, step);
      ASSERT_TRUE(SpanOfRow(edges, y + lane, &rowSpan, &rowEnds, &rowX0, rowStep))
          << piece.name << " row " << y + lane;
      EXPECT_EQ(std::memcmp(&span, &rowSpan, sizeof span), 0) << piece.name << " row " << y + lane;
      EXPECT_EQ(std::memcmp(&ends, &rowEnds, sizeof ends), 0) << piece.name << " row " << y + lane;
      EXPECT_EQ(std::memcmp(step, rowStep, sizeof step), 0) << piece.name << " row " << y + lane;
      EXPECT_EQ(std::memcmp(&x0, &rowX0, sizeof rowX0), 0) << piece.name;
    }
  }
  EXPECT_GE(fourWide, piece.leastFourWide) << piece.name;
}

TEST(SegmentRowSpans, FourRowsAtOnceGiveTheRowByRowSpans) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const SPieceCase cases[] = {
      // A stroke's thin slab at 45 degrees, as a long diagonal stroke steps.
      {"slab", {112.0f, 140.0f}, {140.0f, 112.0f}, {113.8f, 141.8f}, {141.8f, 113.8f},
       ESpanPart::kWhole, 28},
      // A long step along rows: the rows' ends lie on the side edges.
      {"along rows", {10.0f, 10.0f}, {10.0f, 30.0f}, {60.0f, 10.5f}, {60.0f, 30.5f},
       ESpanPart::kWhole, 19},
      // Ends on half pixels round halves to even.
      {"halves", {2.5f, 0.0f}, {9.5f, 40.0f}, {3.5f, 0.0f}, {10.5f, 40.0f}, ESpanPart::kWhole,
       40},
      // Old and new cross-sections on one line: each row's span is a point.
      {"no step", {5.0f, 5.0f}, {25.0f, 45.0f}, {5.0f, 5.0f}, {25.0f, 45.0f}, ESpanPart::kWhole,
       40},
      // A turn: the cross-sections cross, one triangle or the other.
      {"right triangle", {20.0f, 0.0f}, {40.0f, 40.0f}, {10.0f, 10.0f}, {50.0f, 30.0f},
       ESpanPart::kRightTriangle, 20},
      {"left triangle", {20.0f, 0.0f}, {40.0f, 40.0f}, {10.0f, 10.0f}, {50.0f, 30.0f},
       ESpanPart::kLeftTriangle, 20},
      // A flat new cross-section meets no row: the side edges end the rows.
      {"flat new", {0.0f, 0.0f}, {10.0f, 30.0f}, {4.0f, 12.0f}, {14.0f, 12.0f},
       ESpanPart::kWhole, 30},
      // Far beyond the int range the ends clamp as the row-by-row rounding does.
      {"far out", {3e9f, 0.0f}, {3.00001e9f, 30.0f}, {-3e9f, 1.0f}, {-2.99999e9f, 31.0f},
       ESpanPart::kWhole, 0},
      {"nan corner", {nan, 0.0f}, {10.0f, 30.0f}, {2.0f, 1.0f}, {12.0f, 31.0f},
       ESpanPart::kWhole, 0},
      // A negative cross-section height, rows from the bottom up.
      {"upward", {140.0f, 112.0f}, {112.0f, 140.0f}, {141.8f, 113.8f}, {113.8f, 141.8f},
       ESpanPart::kWhole, 28},
  };
  for (const SPieceCase& piece : cases) ExpectFourRowsAsRowByRow(piece, -3, 160);
}

// Pieces at random, starting the four rows anywhere, also around corners
// whose ends move onto a side edge's line.
TEST(SegmentRowSpans, RandomPiecesFourRowsAtOnceGiveTheRowByRowSpans) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(0.0f, 60.0f), move(-4.0f, 4.0f);
  for (int round = 0; round < 400; ++round) {
    const tCPointF oldLeft{place(random), place(random)};
    const tCPointF oldRight{place(random), place(random)};
    const tCPointF step{move(random), move(random)};
    const SPieceCase piece{"random", oldLeft, oldRight, oldLeft + step, oldRight + step,
                           round % 3 == 0   ? ESpanPart::kWhole
                           : round % 3 == 1 ? ESpanPart::kRightTriangle
                                            : ESpanPart::kLeftTriangle,
                           0};
    ExpectFourRowsAsRowByRow(piece, -5 + round % 4, 70);
  }
}

}  // namespace
