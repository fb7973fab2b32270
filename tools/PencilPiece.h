#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

struct SDabRun;
struct SNibProfileSample;

// What every cell of a grain-mode piece of the pencil shares, read once
// for a run and kept in locals: the cells' bytes may alias any of the
// tool's fields, so the compiler would read them again for every cell.
struct SPencilPiece {
  PixelARGB colour;
  uint32_t shine;
  uint32_t metal;
  int alpha;
  int kind;
  bool reversed;
  int oldMin, newMin, oldMax, newMax;
  float oldPressure, pressureStep;
  float density;
  bool small;
  float smallFactor;
};

// What the eight-cell form leaves to the cell-by-cell one of a cell of the
// run: the colour blend at this alpha (1..255) onto a cell whose depth it
// has already lowered, or the whole cell.
constexpr int kPencilCellLeftWhole = 256;

// A run eight cells at a time, every float step in the cell-by-cell form's
// order so that each lane rounds as that form's cell does; the nib's cover
// of each cell is read from the profile, or taken from covers when given
// (the caps of the ends' pieces shape it). Returns the cells that the lanes
// do not settle, bit i for cell i, and for those left[i] says what the
// caller still lays. Compiled for AVX2: call only where the processor has
// it.
uint64_t PencilDabRunAvx2(const SPencilPiece& piece, const SNibProfileSample* profile,
                          const SDabRun& run, const float* covers, uint16_t* left);
