// The modes that take one property of the whole colour (hue, saturation,
// value or colour) from the source and the rest from the destination. Each
// makes an opaque pixel, except where it leaves the destination as it is.

#include "framework/imaging/PixelBlendChannels.h"
#include "framework/imaging/PixelBlendModes.h"

namespace {

struct ChannelRange {
  int max;
  int min;
};

ChannelRange RangeOf(PixelARGB p) {
  const int r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
  return {std::max({r, g, b}), std::min({r, g, b})};
}

}  // namespace

PixelARGB BlendHue(PixelARGB source, PixelARGB destination) {
  if (AlphaOf(source) == 0) return destination;
  const ChannelRange sr = RangeOf(source);
  if (sr.max == sr.min) return destination;  // a grey source has no hue
  const ChannelRange dr = RangeOf(destination);
  // The source's pattern of channels, spread over the destination's range.
  return ApplyBySourceAlpha(source, destination, 255, [&](int s, int) {
    return Clamp255(dr.max - (sr.max - s) * (dr.max - dr.min) / (sr.max - sr.min));
  });
}

PixelARGB BlendSaturation(PixelARGB source, PixelARGB destination) {
  if (AlphaOf(source) == 0) return destination;
  const ChannelRange dr = RangeOf(destination);
  if (dr.max == dr.min) return destination;  // a grey destination has no pattern to keep
  const ChannelRange sr = RangeOf(source);
  // The destination's pattern, keeping its largest channel, with the
  // source's spread.
  return ApplyBySourceAlpha(source, destination, 255, [&](int, int d) {
    return Clamp255(dr.max - (dr.max - d) * (sr.max - sr.min) / (dr.max - dr.min));
  });
}

PixelARGB BlendValue(PixelARGB source, PixelARGB destination) {
  const int sa = AlphaOf(source);
  if (sa == 0) return destination;
  int k = RangeOf(source).max - RangeOf(destination).max;
  if (sa < 255) k = (sa * k) >> 8;
  return BlendEachChannel(source, destination, 255, [k](int, int d) { return Clamp255(d + k); });
}

PixelARGB BlendColour(PixelARGB source, PixelARGB destination) {
  const int sa = AlphaOf(source);
  if (sa == 0) return destination;
  const int k = RangeOf(destination).max - RangeOf(source).max;
  return BlendEachChannel(source, destination, 255, [sa, k](int s, int d) {
    int v = s + k;
    if (sa < 255) v = d + ((sa * (v - d)) >> 8);
    return Clamp255(v);
  });
}
