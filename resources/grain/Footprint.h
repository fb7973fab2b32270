#pragma once

class CImage;

// A footprint for the main window's walk: a white sole with five toes on a
// transparent ground, pointing up, its edge softened over a pixel. The
// walk recolours it and turns it along its path. Null for a height below
// 16 or when memory runs out. The caller owns the image.
CImage* MakeFootprint(int height);
