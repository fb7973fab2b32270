#pragma once

class CImageBase;
class CImNavBase;

// Fills a destination with copies of a smaller source, the destination
// first. 4-byte pixels and 1-byte values convert as the pixel movers do
// (grey (R + G + B) / 3 one way, opaque grey the other); any other pair of
// element sizes copies nothing and still succeeds.
//
// mode picks where the source starts at the destination's top-left:
//   0  source (0, 0);
//   1  column sw - (dw mod sw) - 1 (one short of aligning with the right edge);
//   2  row sh - (dh mod sh) - 1 (the same for the bottom edge);
//   3  both;
//   4  column sw - (dw mod sw) / 2 - 1, row sh - (dh mod sh) / 2 - 1.
// 0 on success (also for an empty destination); 6 for a null or invalid
// navigator, an empty source or a mode outside 0..4.
int TileIntoNav(CImNavBase* destination, const CImNavBase* source, int mode);

// Over the two whole images: 6 for a null image, 5 when a navigator cannot
// be bound, otherwise the result of TileIntoNav.
int TileImage(CImageBase* destination, CImageBase* source, int mode);
