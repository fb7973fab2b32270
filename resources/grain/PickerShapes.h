#pragma once
#include <cstdint>

class CImage;

// The pictures of the colour picker pod, all square and seen from their
// bottom-right pixel (the window's corner): a quarter annulus between the
// radii in the colour, its edges anti-aliased over one pixel; an inner
// radius of 0 gives a quarter disc. Null for a side below 2 or when memory
// runs out. The caller owns the image.
CImage* MakeQuarterAnnulus(int side, float inner, float outer, uint32_t colour);

// The tint-and-tone mode's background: the quarter disc with a disc round
// the diamond picker, which stands in the square's top-left corner.
CImage* MakeTintToneBackground(int side, int pickerSide, uint32_t colour);
