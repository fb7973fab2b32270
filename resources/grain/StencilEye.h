#pragma once

class CImage8;

// The stencil pane's show/hide pictures: an open eye for a stencil shown,
// a shut one with its lashes for a stencil hidden, each a 16 x 16 mask that
// the button's state image paints in its colour. Null when memory runs
// out; the caller owns the image.
CImage8* MakeStencilEye(bool shut);

// The pictures' image ids, the open eye first.
inline constexpr int kStencilEyeIds[] = {124035, 124036};
