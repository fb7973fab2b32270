#pragma once

class CImage8;

// Bends rendered text into a band of an 8-bit mask round a centre 10
// pixels beyond the mask's bottom-right corner: the text's bottom row lies
// on the inner radius, its top row on the outer one, and it runs along the
// arc from near the bottom edge to near the right edge, centred on the
// diagonal, over an angle of twice the half angle. Pixels outside the band
// or the angle become 0. Nothing is written for a band without width or a
// text without pixels.
void BendTextIntoMask(CImage8* mask, CImage8* text, float innerRadius, float outerRadius,
                      float halfAngle);
