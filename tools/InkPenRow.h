#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/base/CellRounding.h"

// One row of an ink nib, round, flat or oval: the value each cell takes,
// and the raising of the row's transit cells to them. The plain forms are
// the reference; the AVX2 forms give the same values eight cells at a time
// and raise sixteen at a time, and are called only where the processor has
// AVX2.

// What a round nib's cells along one row share.
struct SRoundNibRow {
  // The pen's column, counted from the rectangle's first cell.
  float penColumn;
  // The row's squared distance from the pen.
  float rowSquare;
  // The nib's squared radius, and the radius as its root gives it.
  float radiusSquare;
  float radius;
  // Cells nearer than this, squared, take the cap whole.
  float core;
  float cap;
  // The cap rounded.
  int fullValue;
  bool softEdge;
};

// Cell i's value: 0 where the nib leaves it. A hard edge is all or nothing
// from one half on.
inline int RoundNibValue(const SRoundNibRow& n, int i) {
  const float dx = static_cast<float>(i) - n.penColumn;
  const float d2 = dx * dx + n.rowSquare;
  if (d2 > n.radiusSquare) return 0;
  if (d2 < n.core) return n.fullValue;
  float g = n.radius - std::sqrt(d2);
  if (!n.softEdge) g = g < 0.5f ? 0.0f : 1.0f;
  return RoundCellValue((g < 0.0f ? 0.0f : 1.0f < g ? 1.0f : g) * n.cap);
}

// values[i] for the cells i = first..end - 1. The AVX2 form writes whole
// eights: values has room for seven past end.
void RoundNibRowValues(const SRoundNibRow& nib, int first, int end, uint16_t* values);
void RoundNibRowValuesAvx2(const SRoundNibRow& nib, int first, int end, uint16_t* values);

// The columns *from..*to - 1 of the row dy from the pen at column ox that
// an elliptical nib of squared half size h2 can reach, with a cell to
// spare, within a rectangle width wide: false where the row misses it.
// Inline, as the rows' loops call it for every row.
[[gnu::always_inline]] inline bool NibRowChord(float ox, float dy, float h2, int width, int* from,
                                               int* to) {
  if (dy * dy > h2) return false;
  const float chord = std::sqrt(h2 - dy * dy) + 1.0f;
  *from = std::max(0, static_cast<int>(std::floor(ox - chord)));
  *to = std::min(width, static_cast<int>(std::ceil(ox + chord)) + 1);
  return true;
}

// The chords NibRowChord gives the rows j = firstRow..endRow - 1, dy = j -
// oy, into chordFrom[j - firstRow] and chordTo[j - firstRow], eight rows at
// a time; 1 and 0 for a row it misses. Writes whole eights: both have room
// for seven past the last row.
void RoundNibChordsAvx2(float ox, float oy, float h2, int width, int firstRow, int endRow,
                        int* chordFrom, int* chordTo);

// A block of a round nib's rows that lies within one transit tile, raised
// in one pass, and where the pass leaves what it found. Rows and columns
// count from the nib's rectangle; the spans found are canvas columns, and
// each array holds one entry per row of the block.
struct SRoundNibBlock {
  // The nib's row, its rowSquare set for each row.
  SRoundNibRow nib;
  // The pen's row, and the rectangle's first column.
  float penRow;
  int left;
  int rowFrom;
  int rowTo;
  // The block's columns, and each row's chord within the rectangle (from
  // beyond to for a row the nib misses).
  int columnFrom;
  int columnTo;
  const int* chordFrom;
  const int* chordTo;
  // The block's cell in row rowFrom at the eight whose cells start where
  // the tile's do and hold columnFrom, and the cells from row to row; null
  // cells finds only.
  uint16_t* cells;
  int rowCells;
  // Widened to the cells given a value (null: not wanted), and to those
  // changed.
  int* litFirst;
  int* litLast;
  int* changedFirst;
  int* changedLast;
};

// Raises the block sixteen cells at a time, each sixteen starting where an
// eight of the tile's does, as RoundNibRowValues and RaiseCells would:
// false where the nib gives none of its cells a value.
bool RaiseRoundNibBlockAvx2(const SRoundNibBlock& block);

// What a flat nib's cells along one row share.
struct SFlatNibRow {
  // The pen's column, counted from the rectangle's first cell.
  float penColumn;
  // The nib's direction factors, and each times the row's offset from the
  // pen.
  float sine;
  float cosine;
  float rowSine;
  float rowCosine;
  // Half the nib's extent across and along.
  float across;
  float half;
  float cap;
  bool softEdge;
};

// Cell i's value: the cap where the cell lies a cell or more inside both
// pairs of sides, fading over the last cell; all or nothing from one half
// on with a hard edge.
inline int FlatNibValue(const SFlatNibRow& n, int i) {
  const float dx = static_cast<float>(i) - n.penColumn;
  const auto clampUnit = [](float v) { return v < 0.0f ? 0.0f : 1.0f < v ? 1.0f : v; };
  float cu = clampUnit(n.across - std::fabs(n.cosine * dx - n.rowSine));
  float cv = clampUnit(n.half - std::fabs(n.sine * dx + n.rowCosine));
  if (!n.softEdge) cu = cu < 0.5f ? 0.0f : 1.0f, cv = cv < 0.5f ? 0.0f : 1.0f;
  return RoundCellValue(cu * n.cap * cv);
}

// An elliptical nib clipped to the circle of radius h: radius R where the
// angle from the nib's direction is 0 and h where it is a quarter turn.
struct SOvalNib {
  float h;
  float h2;
  float R;
  float R2;
  // Cells nearer than this, squared, take the cap whole.
  float core;
  float theta;
  float cap;
  int fullValue;
  bool softEdge;
  // The nib's direction and axes in double precision, for telling cells
  // well off the edge from those near it, and the slack that leaves for
  // the error of the edge found through the table's angle, per cell of
  // radius.
  double sine;
  double cosine;
  double acrossSquare;
  double alongSquare;
  double slack;
};

SOvalNib MakeOvalNib(float h, float R, float core, float theta, float cap, int fullValue,
                     bool softEdge);

// The offsets dx along the row at offset dy from the pen between which the
// nib can give a cell a value (OvalNibValue gives none beyond them); false
// where it gives none on the row.
bool OvalNibRowReach(const SOvalNib& nib, float dy, double* from, double* to);

// Cell (dx, dy)'s value from the edge in the cell's direction, its angle
// from the table: 0 where the nib leaves it.
int OvalNibValueByAngle(const SOvalNib& nib, float dx, float dy);
// The same value: cells well outside the edge or a cell and more inside it
// are told without the angle, which only those near the edge need.
int OvalNibValue(const SOvalNib& nib, float dx, float dy);

// values[i] = OvalNibValue(nib, i - penColumn, dy) for the cells i =
// first..end - 1, eight at a time: only the cells near the edge are worked
// out one by one. Writes whole eights: values has room for seven past end.
void OvalNibRowValuesAvx2(const SOvalNib& nib, float penColumn, float dy, int first, int end,
                          uint16_t* values);

// As RoundNibRowValues, for a flat nib.
void FlatNibRowValues(const SFlatNibRow& nib, int first, int end, uint16_t* values);
void FlatNibRowValuesAvx2(const SFlatNibRow& nib, int first, int end, uint16_t* values);

// cells[0..count - 1] take values[0..count - 1], or the one value, where
// they hold less; *first and *last widen to the offsets of those that
// changed.
void RaiseCells(uint16_t* cells, const uint16_t* values, int count, int* first, int* last);
void RaiseCellsAvx2(uint16_t* cells, const uint16_t* values, int count, int* first, int* last);
void RaiseRun(uint16_t* cells, int count, uint16_t value, int* first, int* last);
