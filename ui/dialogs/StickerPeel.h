#pragma once
#include <cstdint>

class CImNav;

// The picture of a sticker peeling off its sheet from the bottom-right
// corner: the fold runs across the corner and moves in as the peel goes
// on; beyond it the sticker is gone, before it the sticker's back, turned
// over and tinted towards the paper colour, lies over its front.
namespace StickerPeel {

constexpr uint32_t kDurationMilliseconds = 280;
// The colour of a sticker's paper back; a back pixel of exactly this
// colour is left as it is.
constexpr uint32_t kPaperColour = 0xC8C8E0u;

// The frame at `progress` pixels (0 .. the target's side) into the target,
// the source aligned with the target's bottom-right corner (outside it is
// transparent). Both navigators hold 32-bit straight-alpha pixels.
void DrawFrame(const CImNav& target, const CImNav& source, int progress);
// How far the peel has gone after `elapsed` milliseconds, for a side.
int Progress(int side, uint32_t elapsed);
// Each colour channel moved towards the paper by 181/256 of the way, the
// alpha kept; the paper colour itself stays.
uint32_t TintTowardsPaper(uint32_t pixel);
// The straight-alpha over operation at 16-bit alpha precision.
uint32_t Over(uint32_t top, uint32_t under);

}  // namespace StickerPeel
