#pragma once
#include <cstdint>
#include <utility>

#include "framework/imaging/Image.h"

// The first and one past the last column of a cell's text scratch (its
// locked pixels) that the text covers, where any pixel has some alpha;
// first equals last when it covers nothing.
std::pair<int, int> CoveredColumns(uint8_t* textPixels, const CImage& text);
