#pragma once

class CImage8;

// The renderer's grey environment map, looked up by the surface normal
// (column by its x, row by its y, the middle facing the viewer): a bright
// sky toward the upper left, where the main light stands, with a soft
// window of light in it, falling off to a dark floor at the lower right.
// Null when memory runs out. The caller owns the image.
CImage8* MakeReflectionMap(int size);
