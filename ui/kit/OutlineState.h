#pragma once
#include <array>
#include <bit>
#include <cstdint>

#include "framework/base/PenSample.h"
#include "ui/kit/CursorCodes.h"

// What the outline cursor shows and last showed: the nib of the current
// tool at the pen, the selection's ellipse marquee or the lasso. Sixteen
// 32-bit words without padding, compared word for word.
struct SOutlineState {
  // The pen in window pixels; its tilt is the spray tools' tilt factor.
  SPenSample sample{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0, 0.0f, 1.0f};
  // A tool id, an outline_shape, or a cursor code (which draws nothing).
  int32_t shape = outline_shape::kNone;
  // 1 for the nib's second form, else -1.
  int32_t variant = -1;
  // Set while the outline must not be drawn and must be worked out anew.
  int32_t suspended = 0;
  int32_t penDown = 0;
  // Radians, 0 to 2 pi.
  float angle = 0.0f;
  float zoom = 0.0f;
  // Half the nib across, and the other half-axis, in window pixels.
  float radius = 0.0f;
  float radius2 = 0.0f;

  bool SameAs(const SOutlineState& other) const {
    using Words = std::array<uint32_t, 16>;
    return std::bit_cast<Words>(*this) == std::bit_cast<Words>(other);
  }
};

static_assert(sizeof(SOutlineState) == 64, "the state has no padding");
