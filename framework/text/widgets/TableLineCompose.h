#pragma once
#include <cstdint>

// A line of the table's content laid over an opaque row background, each
// content pixel's alpha scaled by the opacity first (OverOpaque of
// ScaledAlpha, TablePixels.h); eight pixels at a time where the processor
// runs AVX2.
void ComposeLineOverOpaque(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                           int opacity);

// The AVX2 part: the pixels it composed, all of a line of eight or more,
// else a multiple of eight; only called where the processor has AVX2.
int ComposeLineOverOpaqueAvx2(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                              int opacity);

// A line of content of one colour whose alphas alone are given, to be
// laid at out: pixel x is the colour's red, green and blue under
// alphas[x].
struct STableAlphaLine {
  uint32_t* out = nullptr;
  const uint8_t* alphas = nullptr;
  int count = 0;
};

// Each of the lines laid over one opaque background as ComposeLineOverOpaque
// lays their pixels, all in one colour: what the pixels share is found once
// for all the lines.
void ComposeAlphaLinesOverOpaque(const STableAlphaLine* lines, int n, uint32_t colour,
                                 uint32_t background, int opacity);

// The fillCount pixels from fill filled with the background and the lines,
// which lie among them one after another, laid over it as above: each pixel
// written once where the processor runs AVX2, rather than the ground and
// then the ink over it.
void FillAndComposeAlphaLinesOverOpaque(uint32_t* fill, int fillCount, const STableAlphaLine* lines,
                                        int n, uint32_t colour, uint32_t background, int opacity);

// The AVX2 part of both: every line of eight pixels or more composed
// whole, the shorter ones left, and where fill is given the ground filled
// around those composed.
void ComposeAlphaLinesOverOpaqueAvx2(uint32_t* fill, int fillCount, const STableAlphaLine* lines,
                                     int n, uint32_t colour, uint32_t background, int opacity);

// A line of the content plotted with PlotPixelInline over what the target
// holds: first the background, then each content pixel with its alpha
// scaled by the opacity; eight pixels at a time where the processor runs
// AVX2.
void PlotLineOverGround(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                        int opacity);

// The same for content of one colour whose alphas alone are given, as in
// STableAlphaLine.
void PlotAlphasOverGround(uint32_t* out, const uint8_t* alphas, int count, uint32_t colour,
                          uint32_t background, int opacity);

// What PlotLineOverGround gives over content of alpha 0: the background
// alone plotted over what the target holds.
void PlotGroundLine(uint32_t* out, int count, uint32_t background);
// Its AVX2 part for a ground of some alpha short of 255: the pixels it
// plotted, all of a line of eight or more.
int PlotGroundLineAvx2(uint32_t* out, int count, uint32_t background);

// The AVX2 part of PlotLineOverGround: the pixels it plotted, all of a
// line of eight or more.
int PlotLineOverGroundAvx2(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                           int opacity);

// The AVX2 part of PlotAlphasOverGround: the pixels it plotted, all of a
// line of eight or more.
int PlotAlphasOverGroundAvx2(uint32_t* out, const uint8_t* alphas, int count, uint32_t colour,
                             uint32_t background, int opacity);
