#pragma once

// The largest scale a stencil takes when the painter enlarges it and when
// its record is read back: held to the one bound, a stencil reopens, and
// comes back from an undo, as large as it was left.
inline constexpr float kLargestStencilScale = 100.0f;
