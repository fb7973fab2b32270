#pragma once
#include "framework/text/FontLibrary.h"

// The metrics of a face at its current size that layout needs. Outline
// faces give them from their design units; a face without design units (a
// bitmap font: units per em 0) from its size metrics and properties.

// Pixels per design unit vertically; 0 without design units.
double FaceScale(FT_Face face);
// The top of the bounding box above the baseline, 26.6 pixels.
long FaceAscent(FT_Face face);
// The line height in pixels, not truncated.
double FaceLineHeight(FT_Face face);
// Whether glyphs are small enough for the glyph cache: the bounding box
// covers less than 10000 square pixels.
bool FaceFitsGlyphCache(FT_Face face);
// Underline position (from the baseline, upwards) and thickness, 26.6
// pixels.
void FaceUnderline(FT_Face face, long* position, long* thickness);
