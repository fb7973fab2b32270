#include "framework/imaging/RectHelpers.h"

#include <cstdint>

int SubtractRect(const tCRect& a, const tCRect& b, tCRect parts[4]) {
  const tCRect inside = IntersectRects(a, b);
  if (RectIsEmptyOrInverted(inside)) {
    parts[0] = a;
    return 1;
  }
  if (inside == a) return 0;
  // Bands above and below b take a's full width; the side bands fill the
  // rows between them. In 64 bits, since a band may be wider than an int.
  const int64_t t = int64_t{b.top} - a.top;
  const int64_t bt = int64_t{a.bottom} - b.bottom;
  const int top = t > 0 ? b.top : a.top;
  const int bottom = bt > 0 ? b.bottom : a.bottom;
  int count = 0;
  if (t > 0) parts[count++] = {a.left, a.top, a.right, b.top};
  if (bt > 0) parts[count++] = {a.left, b.bottom, a.right, a.bottom};
  if (b.left > a.left) parts[count++] = {a.left, top, b.left, bottom};
  if (a.right > b.right) parts[count++] = {b.right, top, a.right, bottom};
  return count;
}

namespace {

// h x W / w with the product in 64 bits; a zero divisor (an empty source
// side) scales to nothing.
int ScaledSide(int64_t side, int64_t targetSide, int64_t otherSide) {
  return otherSide == 0 ? 0 : static_cast<int>(side * targetSide / otherSide);
}

}  // namespace

void FitRectCentred(tCRect* out, const tCRect& source, const tCRect& target) {
  const int64_t W = int64_t{target.right} - target.left;
  const int64_t H = int64_t{target.bottom} - target.top;
  const int64_t w = int64_t{source.right} - source.left;
  const int64_t h = int64_t{source.bottom} - source.top;
  if (W < w || H < h) {
    const float heightRatio = static_cast<float>(H) / static_cast<float>(h);
    const float widthRatio = static_cast<float>(W) / static_cast<float>(w);
    if (heightRatio > widthRatio) {
      const int64_t scaled = ScaledSide(h, W, w);
      const int64_t top = target.top + (H - scaled) / 2;
      *out = {target.left, static_cast<int>(top), target.right, static_cast<int>(top + scaled)};
    } else {
      const int64_t scaled = ScaledSide(w, H, h);
      const int64_t left = target.left + (W - scaled) / 2;
      *out = {static_cast<int>(left), target.top, static_cast<int>(left + scaled), target.bottom};
    }
    return;
  }
  const int64_t left = target.left + (W - w) / 2;
  const int64_t top = target.top + (H - h) / 2;
  *out = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + w),
          static_cast<int>(top + h)};
}
