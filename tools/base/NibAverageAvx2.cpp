/*
 * Blends into a local result first, so a refused blend leaves the cell untouched.
 */
#include "tools/base/NibAverageAvx2.h"

#include "paint/cells/PaintCell.h"
#include "tools/base/NibAverageAvx2Blend.h"

bool BlendBothHeadsAvx2(const CNibPaintSums& sums, const SSpanSamples& span, float newWeight,
                        CPaintCell* cell) {
  SBlendedNibPaint paint;
  if (!BlendBothHeadsInline(sums, span, newWeight, &paint)) return false;
  cell->colour = paint.colour;
  cell->depth = static_cast<uint16_t>(paint.depth);
  // Keeps the cell's own bit 0; the blended shine is even.
  cell->wetShine = static_cast<uint8_t>((cell->wetShine & 1u) | paint.shine);
  cell->metallic = static_cast<uint8_t>(paint.metallic);
  return true;
}
