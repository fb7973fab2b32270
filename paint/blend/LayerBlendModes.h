#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "paint/blend/PaintCombiners.h"
#include "paint/light/PaintGammaTable.h"

// The colour blend modes of layers, 0 to 27, as colour combiners (out,
// base, top, table): base is what lies below, top the layer's colour with
// its opacity already in the alpha. Unlike the imaging blend functions they
// work in linear light and end by laying the blended colour over the base
// with CurrentNormalCombiner, so a caller picks both through
// SelectLayerBlendMode right before it blends.
//
// 0 normal, 1 darken, 2 lighten, 3 hue, 4 saturation, 5 colour,
// 6 luminosity, 7 multiply, 8 screen, 9 dissolve, 10 overlay, 11 hard light,
// 12 soft light, 13 difference, 14 exclusion, 15 colour dodge, 16 colour
// burn, 17 linear burn, 18 linear dodge, 19 vivid light, 20 linear light,
// 21 pin light, 22 hard mix, 23 screen, 24 linear burn, 25 multiply,
// 26 pass through (groups), 27 glaze.

inline constexpr int kBlendModeNormal = 0;
inline constexpr int kBlendModeDissolve = 9;
inline constexpr int kBlendModePassThrough = 26;
inline constexpr int kBlendModeCount = 28;

// The seed BlendDissolve draws from, set by the caller right before each
// dissolve pixel. It belongs to the calling thread, like the current normal
// combiner, so that parallel bands never overwrite each other's seed and
// the pattern does not depend on job timing.
extern thread_local constinit uint32_t DissolveSeed;

// Kind 0 NormalCopy, 1 NormalOpaque, 2 NormalOver becomes the current
// normal combiner (another kind leaves it). Modes 1..25 and 27 set the
// pair's colour combiner to their function; 0, 26 and every other number
// to the normal combiner of the kind (another kind leaves it). The depth
// combiner stays.
void SelectLayerBlendMode(SPaintCombiners* combiners, unsigned mode, int kind);

// The byte that BlendDissolve compares with the top's alpha.
uint32_t DissolveDraw(uint32_t seed);

PixelARGB* BlendDarken(PixelARGB* out, PixelARGB base, PixelARGB top,
                       const SPaintGammaTable* table);
PixelARGB* BlendLighten(PixelARGB* out, PixelARGB base, PixelARGB top,
                        const SPaintGammaTable* table);
PixelARGB* BlendHue(PixelARGB* out, PixelARGB base, PixelARGB top, const SPaintGammaTable* table);
PixelARGB* BlendSaturation(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table);
PixelARGB* BlendColour(PixelARGB* out, PixelARGB base, PixelARGB top,
                       const SPaintGammaTable* table);
PixelARGB* BlendLuminosity(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table);
PixelARGB* BlendMultiply(PixelARGB* out, PixelARGB base, PixelARGB top,
                         const SPaintGammaTable* table);
PixelARGB* BlendScreen(PixelARGB* out, PixelARGB base, PixelARGB top,
                       const SPaintGammaTable* table);
// Whole pixels: the top made opaque where the draw plus its alpha passes
// 255, else the base (transparent black under NormalCopy).
PixelARGB* BlendDissolve(PixelARGB* out, PixelARGB base, PixelARGB top,
                         const SPaintGammaTable* table);
PixelARGB* BlendOverlay(PixelARGB* out, PixelARGB base, PixelARGB top,
                        const SPaintGammaTable* table);
PixelARGB* BlendHardLight(PixelARGB* out, PixelARGB base, PixelARGB top,
                          const SPaintGammaTable* table);
PixelARGB* BlendSoftLight(PixelARGB* out, PixelARGB base, PixelARGB top,
                          const SPaintGammaTable* table);
PixelARGB* BlendDifference(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table);
PixelARGB* BlendExclusion(PixelARGB* out, PixelARGB base, PixelARGB top,
                          const SPaintGammaTable* table);
PixelARGB* BlendColourDodge(PixelARGB* out, PixelARGB base, PixelARGB top,
                            const SPaintGammaTable* table);
PixelARGB* BlendColourBurn(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table);
PixelARGB* BlendLinearBurn(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table);
PixelARGB* BlendLinearDodge(PixelARGB* out, PixelARGB base, PixelARGB top,
                            const SPaintGammaTable* table);
PixelARGB* BlendVividLight(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table);
PixelARGB* BlendLinearLight(PixelARGB* out, PixelARGB base, PixelARGB top,
                            const SPaintGammaTable* table);
PixelARGB* BlendPinLight(PixelARGB* out, PixelARGB base, PixelARGB top,
                         const SPaintGammaTable* table);
PixelARGB* BlendHardMix(PixelARGB* out, PixelARGB base, PixelARGB top,
                        const SPaintGammaTable* table);
// Darkens the base by the paint's complement plus a quarter of its alpha,
// then moves toward the paint by its alpha; an opaque top acts as normal.
PixelARGB* BlendGlaze(PixelARGB* out, PixelARGB base, PixelARGB top, const SPaintGammaTable* table);
