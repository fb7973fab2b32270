#pragma once
#include <cstdint>

// One row of a gloop pen stamp: the cells it walks, the coverage amount
// each cell takes, and the amounts added into the row's transit cells. The
// plain forms are the reference; the AVX2 forms give the same values eight
// cells (or rows) at a time and are called only where the processor has
// AVX2.

// What every row of a stamp shares.
struct SGloopShape {
  // The falloff, indexed by squared distance in table units.
  const float* falloff;
  // The pen's column, counted from the rectangle's first cell.
  float penColumn;
  // Cells to table units.
  float scale;
  float sine;
  float cosine;
  float altitude;
  // The largest amount, where the falloff is 1.
  float cap;
  // What each of the 256 grain values takes off the falloff, read by the
  // plain form where grain is used. It is ((value x strength) - low -
  // half) / 150000, value taken from 255 first under a negative strength.
  const float* thinning;
  int grainStrength;
  int grainLow;
  int grainHalf;
  // Per cell from the rectangle's first column on, its offset from the
  // pen's column in table units times the sine and times the cosine, as
  // GloopColumnTermsAvx2 gives them: the same on every row, so the AVX2
  // form reads them instead of working them out again.
  const float* columnSine;
  const float* columnCosine;
};

// The shape's column terms of cells 0..count - 1 into sine and cosine, in
// whole eights: both have room for seven past count.
void GloopColumnTermsAvx2(const SGloopShape& shape, int count, float* sine, float* cosine);

// The grain under one row's cells.
struct SGloopGrainRow {
  // The grain rows above and below the row, each followed by its first
  // eight values again, wrapping, so that a value and the ones after it
  // can be read together.
  const uint8_t* upper;
  const uint8_t* lower;
  int rowFraction;
  // Per cell from the rectangle's first column on: its grain column and
  // the fraction toward the next, with room for eight cells past the row.
  const int32_t* column;
  const int32_t* fraction;
  // Every fraction is 0: each cell takes its grain value as it is.
  bool whole;
  // Besides, each cell is the next grain column of the one before it.
  bool unitStep;
};

// What the walked cells of every row of a stamp follow from: the nib's
// footprint is an ellipse, and only its chord of a row, with a cell to
// spare on each side, is walked.
struct SGloopChordShape {
  // The pen's column and row, counted from the rectangle's first cell.
  float penColumn;
  float penRow;
  // Cells to table units.
  float scale;
  float sine;
  float cosine;
  float altitude;
  // The rectangle's width, past which no cell is walked.
  int width;
};

// from[j - firstRow]..to[j - firstRow] - 1 are the cells walked of rows j
// = firstRow..endRow - 1 of the rectangle; from is not below to where the
// row misses the footprint. The AVX2 form takes finite words only and
// writes whole eights: from and to have room for seven past the last row.
void GloopRowChords(const SGloopChordShape& shape, int firstRow, int endRow, int* from, int* to);
void GloopRowChordsAvx2(const SGloopChordShape& shape, int firstRow, int endRow, int* from,
                        int* to);

// A cell outside the footprint.
constexpr int32_t kOutsideGloop = -1;

// amounts[i] for the cells i = first..end - 1 of the row whose offset from
// the pen, in table units, is rowOffset: kOutsideGloop outside the
// footprint, else the amount, 0 or more. grain is null where none is used.
// The AVX2 form reads the shape's column terms and writes whole eights:
// both have room for seven past end.
void GloopRowAmounts(const SGloopShape& shape, float rowOffset, const SGloopGrainRow* grain,
                     int first, int end, int32_t* amounts);
void GloopRowAmountsAvx2(const SGloopShape& shape, float rowOffset, const SGloopGrainRow* grain,
                         int first, int end, int32_t* amounts);

// The first of the cells first..end - 1 whose amount adds to its cell,
// above 0, or end where none does. The AVX2 form reads whole eights:
// amounts has room for seven past end.
int FirstAddingGloopCell(const int32_t* amounts, int first, int end);
int FirstAddingGloopCellAvx2(const int32_t* amounts, int first, int end);

// Adds amounts[0..count - 1] into cells[0..count - 1], each taking that
// share of the coverage it still misses; *first and *last widen to the
// offsets of the cells that changed and reach the threshold. The AVX2 form
// takes amounts of at most 65535.
void AddGloopRow(uint16_t* cells, const int32_t* amounts, int count, uint32_t threshold, int* first,
                 int* last);
void AddGloopRowAvx2(uint16_t* cells, const int32_t* amounts, int count, uint32_t threshold,
                     int* first, int* last);
