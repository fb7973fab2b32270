#pragma once

class CImage;

// A speech bubble's tail, by its frame (0 to 7): a light wedge with a dark
// rim on its two long sides, its tip in one corner of the picture and its
// base along the far edge, where it covers the rim of the bubble's body.
// Frames 2 and 3 hang from the top edge (tip at the top-left, top-right
// corner), 6 and 7 from the bottom (bottom-left, bottom-right), 1 and 0 from
// the left edge (top-left, bottom-left), 5 and 4 from the right (top-right,
// bottom-right). Top and bottom tails are kBubbleTailAlong wide and
// kBubbleTailDepth high, side tails the other way round. Null for another
// frame or when memory runs out. The caller owns the image.
inline constexpr int kBubbleTailAlong = 20;
inline constexpr int kBubbleTailDepth = 28;
CImage* MakeBubbleTail(int frame);
