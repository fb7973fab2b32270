#pragma once

class CImage16;

// The drop shadow's blur, with exactly the values of BlurImage16: rows then
// columns, each line through a weighted pass and halving binomial passes,
// its ends standing for the neighbours beyond them. Where the processor has
// AVX2 the passes run on the calling thread over whole padded lines, sixteen
// values at a time, instead of walking each line's chains value by value;
// elsewhere it is BlurImage16 itself. 1 when done, 0 for an image without
// plain pixels or when memory runs out (as BlurImage16).
int BlurStickerShadow(CImage16* shadow, float radius);
