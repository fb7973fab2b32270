#pragma once
#include "framework/imaging/PixelARGB.h"
#include "paint/blend/PaintCombiners.h"
#include "paint/light/PaintGammaTable.h"

// The three ways of laying one straight-alpha colour over another, mixing
// in linear light through the gamma table. By kind: 0 NormalCopy,
// 1 NormalOpaque, 2 NormalOver.

// The top colour, whatever its alpha.
PixelARGB* NormalCopy(PixelARGB* out, PixelARGB base, PixelARGB top, const SPaintGammaTable* table);
// Top over base by the top's alpha; the result is always opaque.
PixelARGB* NormalOpaque(PixelARGB* out, PixelARGB base, PixelARGB top,
                        const SPaintGammaTable* table);
// Straight-alpha over: both alphas count, the result alpha is their union.
PixelARGB* NormalOver(PixelARGB* out, PixelARGB base, PixelARGB top, const SPaintGammaTable* table);

// The normal combiner that the blend-mode functions end with. It belongs to
// the calling thread, so that band jobs blending different kinds at once
// cannot change it under each other: every thread selects it right before it
// blends, and a worker job selects it inside the job. Starts as NormalOpaque
// on every thread.
extern thread_local constinit tColourCombiner CurrentNormalCombiner;
