#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/WetNibBox.h"

// The watercolour deposit's numbers for a piece of one canvas row, at most
// a tile row of cells, worked out ahead of the cells it paints: first each
// cell's open coverage (the mask's, less the grain), then its falloff from
// the nib's middle and where that coverage falls against the ring the
// pigment gathers in, and the brush tile's colour over it; last the cell
// laid on each, and which cells it changes, so that only those are mixed
// cell by cell. The AVX2 forms take every step of the plain forms in the
// same order, floats without contraction, so that they give the plain
// forms' bits; they are called only where the processor has AVX2.

inline constexpr int kWetPieceCells = CPaintCellMap::kTileSize;

// The box's columns, from its left: the mask column each reads (the
// nearest one to one, the left of the two scaled) and the weight toward
// the right one, and the two grain columns and the weight between them.
struct SWetDepositColumns {
  const int32_t* maskIndex;
  const int32_t* maskWeight;
  const int32_t* grainLeft;
  const int32_t* grainRight;
  const int32_t* grainWeight;
};

// What the cells of one row share for their open coverage.
struct SWetCoverRow {
  // The mask row read (the upper of the two scaled) and the one below it,
  // null past the mask; the weight toward the lower one.
  const uint16_t* maskTop;
  const uint16_t* maskBelow;
  int maskSide;
  int maskWeight;
  int scaled;
  // Scaled, the same two rows' steps across to the box's columns, as
  // CWetMaskAcross keeps them (below null past the mask): the eight-lane
  // forms read these, the plain forms step the mask rows themselves.
  const uint16_t* acrossTop;
  const uint16_t* acrossBelow;
  // How far the brush's coverage still reaches, 0..65536.
  uint32_t scale;
  int hard;
  // The two grain rows and the weight between them; grainTop null without
  // grain.
  const uint8_t* grainTop;
  const uint8_t* grainBelow;
  int grainWeight;
  int grainWidth;
  int strength, grainLow, grainSpan;
};

// The mask's coverage of column c, scaled by how far the brush's coverage
// still reaches (a hard nib's aside).
uint32_t WetMaskCoverage(const SWetCoverRow& row, const SWetDepositColumns& columns, int c);

// open[i] for the cells count from column first (relative to the box's
// left): the coverage less the grain where more than half of the cell is
// open, else 0; a hard nib covers fully, 65536, grain or not.
void OpenWetDeposit(const SWetCoverRow& row, const SWetDepositColumns& columns, int first,
                    int count, uint32_t* open);
void OpenWetDepositAvx2(const SWetCoverRow& row, const SWetDepositColumns& columns, int first,
                        int count, uint32_t* open);

// What the cells of one piece share for their shape.
struct SWetShapeRow {
  // The stroke point's column, and the row's offset below it.
  float x, dy;
  float half, half2;
  // The peak edge strength and the ring width.
  float A, B;
  int hard;
  // The piece's first canvas column.
  int first;
};

// Per cell of the piece: e2 the square of the falloff, edge the ring's
// strength, body the share of the body paint, mix the share of the laid
// cell the canvas cell takes before it is squared.
struct SWetShapes {
  alignas(32) float e2[kWetPieceCells];
  alignas(32) float edge[kWetPieceCells];
  alignas(32) float body[kWetPieceCells];
  alignas(32) float mix[kWetPieceCells];
};

// From open as OpenWetDeposit leaves it; count is at most kWetPieceCells.
// Only the open cells' shapes are of use: the AVX2 form passes over eight
// cells none of which is open.
void ShapeWetDeposit(const SWetShapeRow& row, const uint32_t* open, int count, SWetShapes* out);
void ShapeWetDepositAvx2(const SWetShapeRow& row, const uint32_t* open, int count, SWetShapes* out);

// The two brush tile rows a scaled nib box's bilinear sample reads under
// one canvas row (below null past the tile), and the weight toward the
// lower one.
struct SWetBrushRow {
  const CPaintCell* top;
  const CPaintCell* below;
  int side;
  int weight;
};

// colours[i] for the open cells count from column first (open as
// OpenWetDeposit leaves it): BilinearPixel over the four brush cells the
// mask's columns name. Only the open cells' colours are written.
void SampleWetBrush(const SWetBrushRow& row, const SWetDepositColumns& columns, const uint32_t* open,
                    int first, int count, PixelARGB* colours);
void SampleWetBrushAvx2(const SWetBrushRow& row, const SWetDepositColumns& columns,
                        const uint32_t* open, int first, int count, PixelARGB* colours);

// What the cells of a piece are laid from: their open coverage, shapes and
// (where the nib box is scaled) sampled colours as the steps above leave
// them, the brush tile row under the canvas row and the cells' nib places
// in it, the canvas cells as they are, and the brush row's length in cells.
struct SWetLayPiece {
  const uint32_t* open;
  const SWetShapes* shapes;
  // Null one to one, where a cell's colour is its nib cell's.
  const PixelARGB* colours;
  const CPaintCell* brush;
  const SNibPlace* places;
  const CPaintCell* canvas;
  int brushSide;
};

// For each open cell the cell laid: the brush colour with the alpha the
// ring and the body give it, at least the brush's own, and its nib cell's
// metallic as both shine and metallic, without depth; and bit i % 64 of
// word i / 64 set where cell i is open and differs from the cell laid on
// it. laid is of no use where a cell is not open.
struct SWetLaid {
  uint64_t changed[kWetPieceCells / 64];
  CPaintCell laid[kWetPieceCells];
};

// count is at most kWetPieceCells.
void LayWetDeposit(const SWetLayPiece& piece, int count, SWetLaid* out);
void LayWetDepositAvx2(const SWetLayPiece& piece, int count, SWetLaid* out);
