#pragma once
#include <cstdint>

class CImage;

// An icon of the pods and the tool picker: a disc of the colour, lit from
// above, with a light mark whose shape the index chooses (a dot, a bar, a
// ring, a cross, a slash, repeating), so that neighbouring icons differ in
// colour and in form. Null for a size below 8 or when memory runs out. The
// caller owns the image.
CImage* MakePodIcon(int size, uint32_t colour, int shape);
