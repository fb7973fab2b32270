#pragma once

class CImage;

// The shapes the hue-ring pickers cut into their widgets' images, each with
// a one-pixel anti-aliased edge.

// The square standing on a corner, of half-diagonal S, in mid grey, centred
// in the image.
void ShapeDiamond(CImage* image, float halfDiagonal);

// The image's pixels cut to the downward wedge of the hue marker: full width
// at the top row, a point at the bottom, its top cut by a disc of the radius
// whose centre lies one radius and a row below the top row (the ring's
// inner curve). An image of one row is left as it is.
void ShapeWedge(CImage* image, float discRadius);
