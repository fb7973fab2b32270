#pragma once
#include <cstdint>
#include <functional>

class CImage;

// Whether a point, in pixels from the image's centre, is inked.
using InkShape = std::function<bool(float x, float y)>;

// An image of the size in one colour whose alpha is the shape's coverage,
// sampled four by four per pixel for soft edges. Null when memory runs
// out; the caller owns the image.
CImage* DrawInkShape(int width, int height, uint32_t colour, const InkShape& shape);
