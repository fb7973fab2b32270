// The compositing modes: source over destination, beneath it, clipped to it,
// replacing it, or dissolved into it.

#include "framework/imaging/DissolveGenerator.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/PixelBlendChannels.h"
#include "framework/imaging/PixelBlendModes.h"

namespace {

// Both alphas strictly between 0 and 255: the union of the two coverages,
// worked on 16-bit alphas so that no channel needs a division by 255.
PixelARGB OverTranslucent(PixelARGB top, PixelARGB beneath) {
  const uint32_t sa = static_cast<uint32_t>(AlphaOf(top)) * 257u;
  const uint32_t da = static_cast<uint32_t>(AlphaOf(beneath)) * 257u;
  const uint32_t h = 65535u - (((65535u - da) * (65535u - sa)) >> 16);
  const int alpha = static_cast<int>(h >> 8);
  if (SameColour(top, beneath)) {
    return PackPixel(alpha, RedOf(beneath), GreenOf(beneath), BlueOf(beneath));
  }
  const uint32_t dw = ((65535u - sa) * da) >> 16;
  const uint32_t q = 16843009u / h;  // 0x01010101 / h: a reciprocal in 24-bit fixed point
  return BlendEachChannel(top, beneath, alpha, [&](int s, int d) {
    return static_cast<int>(
        ((static_cast<uint32_t>(s) * sa + static_cast<uint32_t>(d) * dw) * q) >> 24);
  });
}

}  // namespace

PixelARGB BlendNormal(PixelARGB source, PixelARGB destination) {
  const int sa = AlphaOf(source);
  if (sa == 0) return destination;
  const int da = AlphaOf(destination);
  if (sa == 255 || da == 0) return source;
  if (da == 255) {
    if (SameColour(source, destination)) return destination;
    // The alpha carried to 0..256 (128 gives 129), each channel rounded to
    // nearest the same way whichever of the two is larger.
    const uint32_t w = StretchWeight(static_cast<uint32_t>(sa));
    return BlendEachChannel(source, destination, 255, [w](int s, int d) {
      return static_cast<int>(
          LerpByWeight(static_cast<uint32_t>(d), static_cast<uint32_t>(s), w));
    });
  }
  return OverTranslucent(source, destination);
}

PixelARGB BlendBehind(PixelARGB source, PixelARGB destination) {
  return BlendNormal(destination, source);
}

PixelARGB BlendClip(PixelARGB source, PixelARGB destination) {
  // One product of the packed word scales the source alpha by the
  // destination's; carries from the red and green bytes into the alpha are
  // part of the rule.
  const uint32_t c = (source >> 8) * ((destination >> 24) + 1u);
  if (c <= 0x00FFFFFFu) return destination;
  const PixelARGB clipped = (source & 0x00FFFFFFu) | (c & 0xFF000000u);
  return BlendNormal(clipped, destination);
}

PixelARGB BlendReplace(PixelARGB source, PixelARGB /*destination*/) { return source; }

PixelARGB BlendDissolve(PixelARGB source, PixelARGB destination) {
  if (NextDissolveDraw() > (source >> 24)) return destination;
  return (source & 0x00FFFFFFu) | (destination & 0xFF000000u);
}
