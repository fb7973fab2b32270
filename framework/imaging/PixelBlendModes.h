/*
 * Gives all the blend functions one signature, so that a single table can hold them and a pixel
 * loop can call whichever was chosen. Argument order matters, since most modes treat the two
 * pixels differently.
 */
#pragma once

#include "framework/imaging/PixelARGB.h"

// The 28 blend functions behind GetPixelBlendFunction, each f(source,
// destination). Callers reach them only through the selector; they are
// declared here so that the selector's table can name them.

// Compositing: PixelBlendCompositing.cpp.
PixelARGB BlendNormal(PixelARGB source, PixelARGB destination);
// BlendNormal with the arguments swapped, so an opaque destination comes back unchanged.
PixelARGB BlendBehind(PixelARGB source, PixelARGB destination);
// Source alpha 128 over destination alpha 127 is scaled to 64 before the normal blend; a fully
// transparent destination stays untouched.
PixelARGB BlendClip(PixelARGB source, PixelARGB destination);
// Ignores the source's alpha, so a transparent source erases.
PixelARGB BlendReplace(PixelARGB source, PixelARGB destination);
// Takes the source's colour whole or not at all, by a draw against its alpha, and keeps the
// destination's alpha.
PixelARGB BlendDissolve(PixelARGB source, PixelARGB destination);

// Per colour channel: PixelBlendChannelModes.cpp.
PixelARGB BlendMultiply(PixelARGB source, PixelARGB destination);
PixelARGB BlendDoubleMultiply(PixelARGB source, PixelARGB destination);
PixelARGB BlendScreen(PixelARGB source, PixelARGB destination);
PixelARGB BlendDoubleScreen(PixelARGB source, PixelARGB destination);
PixelARGB BlendLighten(PixelARGB source, PixelARGB destination);
PixelARGB BlendDarken(PixelARGB source, PixelARGB destination);
PixelARGB BlendColourDodge(PixelARGB source, PixelARGB destination);
PixelARGB BlendColourBurn(PixelARGB source, PixelARGB destination);
PixelARGB BlendSoftLight(PixelARGB source, PixelARGB destination);
PixelARGB BlendHardLightRounded(PixelARGB source, PixelARGB destination);
PixelARGB BlendOverlay(PixelARGB source, PixelARGB destination);
PixelARGB BlendHardLight(PixelARGB source, PixelARGB destination);
PixelARGB BlendRepel(PixelARGB source, PixelARGB destination);
PixelARGB BlendOvershoot(PixelARGB source, PixelARGB destination);
PixelARGB BlendOverlayRounded(PixelARGB source, PixelARGB destination);
PixelARGB BlendDifference(PixelARGB source, PixelARGB destination);
PixelARGB BlendInverseDifference(PixelARGB source, PixelARGB destination);
PixelARGB BlendInvertedSourceDifference(PixelARGB source, PixelARGB destination);
PixelARGB BlendInverseInvertedSourceDifference(PixelARGB source, PixelARGB destination);

// Whole-colour modes: PixelBlendColourModes.cpp.
PixelARGB BlendHue(PixelARGB source, PixelARGB destination);
// A grey destination comes back unchanged, alpha included.
PixelARGB BlendSaturation(PixelARGB source, PixelARGB destination);
// Adds one offset to all three channels: largest channels of 200 over 100 add 100 under an opaque
// source.
PixelARGB BlendValue(PixelARGB source, PixelARGB destination);
// Shifts the source until its largest channel matches the destination's: opaque (200, 100, 0) over
// a largest channel of 150 gives (150, 50, 0).
PixelARGB BlendColour(PixelARGB source, PixelARGB destination);
