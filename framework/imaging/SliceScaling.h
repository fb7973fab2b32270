#pragma once

class CImageBase;

// Scaling that keeps an image's borders: the source is cut into corners
// (or caps), edges and a centre, the corners are kept at their size and the
// rest is stretched bilinearly or repeated. The destination comes first.

// Nine slices: corners cw = min(sw / 3, dw / 2) wide and ch = min(sh / 3,
// dh / 2) high, copied; edges and centre stretched (repeat 0, bilinear
// without box averaging) or tiled from their source's top-left. The
// centre's source is always the middle third. Images of 1 or 4 bytes per
// element. 0; 6 for a null image or an invalid navigator; otherwise the
// first failing step's code.
int ScaleImageNineSlice(CImageBase* destination, CImageBase* source, int repeat);

// Three slices along x (horizontal non-zero) or y: two caps of a third of
// the source (at most half the destination) and the middle, stretched with
// box averaging allowed, or the middle tiled with repeatCentre non-zero.
// Across the slicing axis the source is cropped to the destination, not
// scaled. 32-bit images; 0; 6 for a null image; 24 when a navigator of a
// slice cannot be made (an image without plain pixels or of another depth);
// otherwise the first failing scaler's code.
int ScaleImageThreeSlice(CImageBase* destination, CImageBase* source, int horizontal,
                         int repeatCentre);
// The same for 8-bit images.
int ScaleImage8ThreeSlice(CImageBase* destination, CImageBase* source, int horizontal,
                          int repeatCentre);
