#pragma once

class CImage;

// The scroll bars' track picture, tiled down the track: a dark groove with
// lighter edges, the same on every row. Null for a width below 3 or a
// height below 1, or when memory runs out. The caller owns the image.
CImage* MakeScrollTrack(int width, int height);
