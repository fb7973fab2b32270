/*
 * Computes the shadow around the canvas view as one row of weights for each axis, and the area to
 * redraw. UpdateShadow derives shadowRect from viewRect, rebuilds the profiles when
 * shadowProfileDirty is set, and invalidates view and shadow together. The profile lengths come
 * from shadowRect, so code that resizes the view sets the flag before the update.
 */
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "framework/base/FloatRounding.h"
#include "framework/widgets/Widget.h"

namespace {

// How far the shadow reaches, in blur sizes, and how far it spreads.
constexpr float kShadowReach = 3.5f;
constexpr float kShadowSpread = 2.4f;
constexpr uint32_t kFullWeight = 0x10000u;

// A gaussian ramp at both ends of the profile and full weight between;
// the weights are 16.16 fractions of top.
void FillProfile(CMemBlockT<uint32_t>& profile, int count, float size, float top) {
  // Spreads the reach over the ramp: size 10 gives 35 cells with a step of 0.1. The lower bound of
  // 0.5 avoids a division by zero at size 0, where the ramp is empty.
  const float step = kShadowReach / std::max(0.5f, kShadowReach * size);
  // Limited to half the count, rounded up, so that neither ramp leaves the buffer: with 5 entries
  // both have at most 3 and write the same weight to the middle one.
  const int ramp = std::min((count + 1) / 2, RoundHalfEvenToInt(kShadowReach * size));
  uint32_t* weights = profile.GetBuffer();
  const uint32_t full = static_cast<uint32_t>(RoundHalfEvenToInt(top));
  for (int i = ramp; i < count - ramp; ++i) weights[i] = full;
  for (int i = 0; i < ramp; ++i) {
    const float x = static_cast<float>(i) * step;
    const uint32_t w = static_cast<uint32_t>(RoundHalfEvenToInt(std::exp(-(x * x) / 2.0f) * top));
    weights[ramp - 1 - i] = w;
    weights[count - ramp + i] = w;
  }
}

}  // namespace

void CCanvas::RebuildShadowProfiles() {
  const int m = shadowRect.right - shadowRect.left;
  const int n = shadowRect.bottom - shadowRect.top;
  if (m < 1 || n < 1) return;
  if (!shadowProfileX.Resize(m, 0) || !shadowProfileY.Resize(n, 0)) {
    // Tried again at the next update.
    shadowRect = viewRect;
    return;
  }
  FillProfile(shadowProfileX, m, shadowSize, static_cast<float>(kFullWeight));
  // Only this profile carries the colour's top byte: 255 * 257 gives 65535, just under the 65536
  // of the other axis.
  FillProfile(shadowProfileY, n, shadowSize, static_cast<float>((shadowColour >> 24) * 257u));
  shadowProfileDirty = 0;
}

void CCanvas::UpdateShadow(int present) {
  if (viewRect.left >= viewRect.right || viewRect.top >= viewRect.bottom) return;
  // The offset is turned against the view's angle, so that once the view is turned the shadow
  // still falls to the same side on the screen.
  const float a = -ViewAngle();
  const float c = std::cos(a);
  const float s = std::sin(a);
  const float ox = static_cast<float>(shadowOffset.x);
  const float oy = static_cast<float>(shadowOffset.y);
  const tCPoint offset(RoundHalfEvenToInt(ox * c - oy * s), RoundHalfEvenToInt(ox * s + oy * c));
  const int grow = TruncateToInt(shadowSize * kShadowSpread);
  const tCRect moved = viewRect + offset;
  shadowRect = tCRect(moved.left - grow, moved.top - grow, moved.right + grow, moved.bottom + grow);
  if (shadowProfileDirty) RebuildShadowProfiles();
  redrawRect = viewRect.Union(shadowRect);
  InvalidateViewArea(redrawRect, 0);
  if (present) Present();
}
