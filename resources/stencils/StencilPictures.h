#pragma once

class CImage;
class CImage8;

// The built-in stencils, as masks whose 255 covers: a five-pointed star, a
// band with a waved edge and a leaf, each side pixels square with a soft
// rim of one pixel. Null for a side below 16.
CImage8* MakeStarStencil(int side);
CImage8* MakeWaveStencil(int side);
CImage8* MakeLeafStencil(int side);
// The stencil's pin marker: a round head on a needle whose point is at
// (4, 44), where the stencil places it.
CImage* MakeStencilPin();
// The grip drawn at each end of a ruler: two grooves across it, 30 wide
// (across the ruler) and 11 high (along it from the end).
CImage* MakeRulerEnd();
