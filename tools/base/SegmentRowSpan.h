#pragma once

// Where one pixel row meets a piece of the stroke: the two ends of its span,
// where full coverage begins and ends, the nib coordinates (along, across)
// at both ends, whether each end lies on a side edge of the piece, and the
// coverage gained per pixel on the ramp at each end.
struct SRowSpan {
  float minX = 100000.0f;
  float maxX = -100000.0f;
  float minFull = 100000.0f;
  float maxFull = -100000.0f;
  float minEnd[2] = {0.0f, 0.0f};
  float maxEnd[2] = {0.0f, 0.0f};
  int minSide = 0;
  int maxSide = 0;
  float minCover = 1.0f;
  float maxCover = 1.0f;
  // Edges of the piece the row crosses; two make a span.
  int crossings = 0;
};

// A row's first and end pixel, and where its full coverage starts and ends.
struct SRowEnds {
  int start, stop, fullStart, fullStop;
};
