#pragma once
#include <cstdint>
#include <mutex>

#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"

class CCellCursor;
struct SStrokeTarget;
struct tCRandom;

// One glitter flake as the spray sets it up for the painter.
struct SGlitterFlake {
  int shape = 0;  // 0 flat square, 1 flat disc, 2 dome, 3 rough dome
  // In work-box cells, right and bottom exclusive; inside the work box.
  tCRect rect;
  // The centre from the nib box's top-left, and that corner from the work
  // box's.
  float rx = 0.0f, ry = 0.0f;
  float dx = 0.0f, dy = 0.0f;
  float sine = 0.0f, cosine = 1.0f;
  // Half the side of the square, the radius of the disc and the dome.
  float size = 0.0f;
  // The corners (-F, -F), (F, -F), (F, F), (-F, F), after the facet step.
  int height[4] = {};
  int grainMax = 0;
  PixelARGB colour = 0;
  uint32_t metallic = 0;
};

// The coat colour's channels in linear light by the paint gamma table, the
// bytes the table gives back for them and for the values one below, and
// the largest of the three: the same for every flake of one colour.
struct SCoatGamma {
  PixelARGB colour;
  int linear[3], linearByte[3], belowByte[3];
  int most;
};
SCoatGamma CoatGamma(PixelARGB colour);

// What every flake of a burst paints into.
struct SGlitterSurface {
  const SStrokeTarget* target = nullptr;
  // Over the layer's cells, in canvas cells; the spray reads the flakes'
  // corners through it too, so that it knows the tiles the flakes make.
  CCellCursor* cells = nullptr;
  tCRect workBox;
  int keepsTransparency = 0;
  // The seed word of the rough dome's noise and its two offsets.
  tCRandom* random = nullptr;
  // Guards the copies of tiles into the scratch map.
  std::mutex* lock = nullptr;
  // The gamma values of the colour last laid, kept from flake to flake;
  // without it each flake works its own out.
  SCoatGamma* coat = nullptr;
};

// Lays the flake into the cells of its rectangle: colour, metallic, the
// shine toward its top, the wet flag cleared and the depth toward the
// shape's height, all by the shape's coverage. A shape outside 0..3 paints
// nothing.
void PaintGlitterFlake(const SGlitterFlake& flake, const SGlitterSurface& surface);
