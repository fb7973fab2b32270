// The modes that work on each colour channel alone and keep the
// destination's alpha (except the dodge and burn, which make it opaque).

#include <cstdlib>

#include "framework/imaging/PixelBlendChannels.h"
#include "framework/imaging/PixelBlendModes.h"

namespace {

// Overlay and hard light likewise.
int OverlayTarget(int s, int d, bool upperHalf) {
  // The half keeps the result in 0..255: the channel tested is at most 127 in the lower form, so
  // the product shifts down to 253 at most. With s 200 and d 100, overlay takes the lower form and
  // gives 156, hard light the upper and gives 189.
  return upperHalf ? 255 - ((255 - s) * (255 - d) >> 7) : (s * d) >> 7;
}

}  // namespace

// The shift divides by 256, not 255, so opaque white still lowers each non-zero channel by 1: 200
// becomes 199.
PixelARGB BlendMultiply(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination), MultiplyChannel);
}

PixelARGB BlendDoubleMultiply(PixelARGB source, PixelARGB destination) {
  const int sa = AlphaOf(source);
  return BlendEachChannel(source, destination, AlphaOf(destination), [sa](int s, int d) {
    const int t = (s * d) >> 7;
    // The target can reach 508, so the cap comes after the mix. With s and d 200 and source alpha
    // 64, the target 312 gives 228; capped to 255 first, it would give only 213.
    return std::min(sa == 255 ? t : Mix128(d, t, sa >> 1), 255);
  });
}

// Opaque black raises each channel below 255 by 1, the mirror of multiplying by white.
PixelARGB BlendScreen(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination), ScreenChannel);
}

PixelARGB BlendDoubleScreen(PixelARGB source, PixelARGB destination) {
  // Weighted by S.a/2 over 128 even when opaque, so it never quite reaches
  // its target.
  const int w = AlphaOf(source) >> 1;
  // Targets run from -252 to 256. Since w is at most 127, even 256 leaves the mix at 255 or less,
  // and only the lower end needs a clamp.
  return BlendEachChannel(source, destination, AlphaOf(destination), [w](int s, int d) {
    const int t = 256 - (((255 - s) * (255 - d)) >> 7);
    return std::max(Mix128(d, t, w), 0);
  });
}

PixelARGB BlendLighten(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination),
                            [](int s, int d) { return std::max(s, d); });
}

// Flooring favours the darker side: at source alpha 1, a channel above the source's already drops
// by 1.
PixelARGB BlendDarken(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination),
                            [](int s, int d) { return std::min(s, d); });
}

PixelARGB BlendColourDodge(PixelARGB source, PixelARGB destination) {
  // Without this return a fully transparent source would keep the colours but still make the pixel
  // opaque.
  if (AlphaOf(source) == 0) return destination;
  return ApplyBySourceAlpha(source, destination, 255, DodgeChannel);
}

PixelARGB BlendColourBurn(PixelARGB source, PixelARGB destination) {
  if (AlphaOf(source) == 0) return destination;
  return ApplyBySourceAlpha(source, destination, 255, BurnChannel);
}

PixelARGB BlendSoftLight(PixelARGB source, PixelARGB destination) {
  // The source alpha sits inside the formula; its flooring shift still
  // nudges a channel by one under a transparent source.
  const int weight = AlphaOf(source) + 1;
  // No clamp is needed: the factor taken from d is 0 at both 0 and 255, peaks at 64 in the middle,
  // and never exceeds the room left on either side. A source channel of 128 leaves d as it is.
  return BlendEachChannel(source, destination, AlphaOf(destination), [weight](int s, int d) {
    return d - ((((128 - s) * weight + 1) * (d - ((d * (d + 1)) >> 8))) >> 15);
  });
}

// Source channels 127 and 128 both give back d exactly, so the two halves meet without a step.
PixelARGB BlendHardLightRounded(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination),
                            [](int s, int d) { return RoundedLightChannel(s, d, s >= 128); });
}

PixelARGB BlendOverlay(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination),
                            [](int s, int d) { return OverlayTarget(s, d, d >= 128); });
}

PixelARGB BlendHardLight(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination),
                            [](int s, int d) { return OverlayTarget(s, d, s >= 128); });
}

// Pushes d away from the source: opaque 200 over 100 gives 1, while 100 over 200 would give 300
// and is clamped to 255.
PixelARGB BlendRepel(PixelARGB source, PixelARGB destination) {
  const int w = AlphaOf(source) >> 1;
  return BlendEachChannel(source, destination, AlphaOf(destination),
                          [w](int s, int d) { return Clamp255(d - (((s - d) * w) >> 7)); });
}

PixelARGB BlendOvershoot(PixelARGB source, PixelARGB destination) {
  // Twice the source alpha: half-covered lands on the source, opaque goes
  // past it.
  const int w = AlphaOf(source) * 2;
  // An opaque 150 over 100 gives 199; 200 over 100 would reach 299, hence the clamp.
  return BlendEachChannel(source, destination, AlphaOf(destination),
                          [w](int s, int d) { return Clamp255(d + (((s - d) * w) >> 8)); });
}

PixelARGB BlendOverlayRounded(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination),
                            [](int s, int d) { return RoundedLightChannel(s, d, d >= 128); });
}

PixelARGB BlendDifference(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination),
                            [](int s, int d) { return std::abs(s - d); });
}

// Under an opaque source, white leaves d as it is, black inverts it, and equal channels give 255.
PixelARGB BlendInverseDifference(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination),
                            [](int s, int d) { return 255 - std::abs(s - d); });
}

PixelARGB BlendInvertedSourceDifference(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination),
                            [](int s, int d) { return std::abs(255 - s - d); });
}

// Under an opaque source, black leaves d as it is, white inverts it, and the peak of 255 comes
// where s and d add up to 255.
PixelARGB BlendInverseInvertedSourceDifference(PixelARGB source, PixelARGB destination) {
  return ApplyBySourceAlpha(source, destination, AlphaOf(destination),
                            [](int s, int d) { return 255 - std::abs(255 - s - d); });
}
