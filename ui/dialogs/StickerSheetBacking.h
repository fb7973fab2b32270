#pragma once

class CImWidget;

// The floating sticker sheet's backing, cut out under its stickers: a
// mask marks every pixel where a sticker cell shows something, a blur of
// radius 2.5 spreads it over a margin of a few pixels, and the backing's
// alpha fades out under the mask, so that the stickers look cut out of the
// sheet and a peeled one leaves its hole.
namespace StickerSheetBacking {

constexpr float kBlurRadius = 2.5f;

// Cuts the area's own image under its image-widget children. The mask is
// maskWidth x maskHeight (at least the area's size is useful; the two are
// walked over their common part). 0; 5 when the mask cannot be made; 6
// without a backing image.
int CutUnderCells(CImWidget* area, int maskWidth, int maskHeight);

}  // namespace StickerSheetBacking
