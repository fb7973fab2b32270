#pragma once
#include <cmath>
#include <cstdint>

#include "tools/base/CellRounding.h"

// One row of a round ink nib: the value each cell takes, and the raising
// of the row's transit cells to them. The plain forms are the reference;
// the AVX2 forms give the same values eight cells at a time and raise
// sixteen at a time, and are called only where the processor has AVX2.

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

// cells[0..count - 1] take values[0..count - 1], or the one value, where
// they hold less; *first and *last widen to the offsets of those that
// changed.
void RaiseCells(uint16_t* cells, const uint16_t* values, int count, int* first, int* last);
void RaiseCellsAvx2(uint16_t* cells, const uint16_t* values, int count, int* first, int* last);
void RaiseRun(uint16_t* cells, int count, uint16_t value, int* first, int* last);
