#pragma once
#include <cstdint>

class CImageBase;
class CImNavBase;

// The corners FillRoundedRect rounds; the others stay square.
enum RoundedCorner : uint32_t {
  kRoundedCornerTopLeft = 1,
  kRoundedCornerTopRight = 2,
  kRoundedCornerBottomLeft = 4,
  kRoundedCornerBottomRight = 8,
};

// Paints the whole of an 8-bit or 32-bit image as a rectangle of the ARGB
// colour with anti-aliased rounded corners of the radius and a soft edge:
// rows and columns within the margin fade linearly (a margin of 0 gives hard
// edges). An 8-bit image takes only the colour's alpha; other depths are not
// written. 6 when the image is missing or has no plain pixel buffer, 5 when
// it cannot be locked, otherwise FillRoundedRectNav's answer.
int FillRoundedRect(CImageBase* image, float radius, uint32_t colour, uint32_t cornerFlags,
                    float margin);
// 6 when the navigator has no pixels, else 0.
int FillRoundedRectNav(CImNavBase* nav, float radius, uint32_t colour, uint32_t cornerFlags,
                       float margin);
