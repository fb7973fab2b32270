#pragma once

class CImage;

// The dials' background: a dark half disc standing on its flat edge at the
// bottom of the image, with a soft rim, where the dial lays its arc; the
// corners are transparent. Null for a width below 8 or a height below 4,
// or when memory runs out. The caller owns the image.
CImage* MakeDialBackground(int width, int height);

// The dials' sign button: a light plus (negative false) or minus sign on a
// dark rounded square. Null for a side below 5 or when memory runs out.
// The caller owns the image.
CImage* MakeDialSign(int size, bool negative);
