// The dissolve at one pixel: the pixels of high noise change first, each
// displaced along the noise's gradient, more on the picture that goes and
// less on the one that comes; the last fifth fades the rest.
#include <algorithm>
#include <cstdint>

#include "framework/imaging/ImNav.h"
#include "framework/widgets/DissolveFrame.h"
#include "framework/widgets/PixelMix.h"

namespace {

// A 16.16 position, kept inside the sampler's int range.
int Fixed(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The noise-driven weight of the pixel: 255 (unchanged) for low noise, 0
// where the noise has passed.
uint32_t NoiseWeight(int noise, int scale) {
  return static_cast<uint32_t>(std::max(0, 255 - ((noise * scale) >> 14)));
}

struct SGradient {
  int noise, gx, gy;
};

SGradient GradientAt(const SDissolveFrame& frame, int x, int y) {
  const uint16_t* row = frame.map + y * frame.mapPitch;
  return {row[x], row[x + 1] - row[x - 1], row[x + frame.mapPitch] - row[x - frame.mapPitch]};
}

PixelARGB Sample(const SDissolvePicture& picture, int x, int y, const SGradient& g) {
  return picture.nav->SampleBilinear(
      Fixed(int64_t{x - picture.x} * 65536 + int64_t{g.gx} * picture.displacement),
      Fixed(int64_t{y - picture.y} * 65536 + int64_t{g.gy} * picture.displacement));
}

PixelARGB BothAt(const SDissolveFrame& frame, int x, int y, const SGradient& g) {
  if (frame.fromAlone) return Sample(frame.from, x, y, g);
  uint32_t w = NoiseWeight(g.noise, frame.noiseScale);
  if (frame.fadeWeight) w = (frame.fade * w) >> 8;
  // The mix at either end is one picture alone: the other is not sampled.
  if (w == 255) return Sample(frame.from, x, y, g);
  if (w == 0) return Sample(frame.to, x, y, g);
  return MixPremultiplied(Sample(frame.from, x, y, g), Sample(frame.to, x, y, g),
                          255 - static_cast<int>(w));
}

PixelARGB OneAt(const SDissolveFrame& frame, int x, int y, const SGradient& g) {
  PixelARGB pixel = Sample(frame.from, x, y, g);
  if ((pixel >> 24) != 0 && frame.noiseAlpha)
    pixel = WithColourAlphaScaled(pixel, NoiseWeight(g.noise, frame.noiseScale));
  if ((pixel >> 24) != 0 && frame.fadeAlpha) pixel = WithColourAlphaScaled(pixel, frame.fade);
  return pixel;
}

}  // namespace

PixelARGB DissolvePixel(const SDissolveFrame& frame, int x, int y) {
  const SGradient g = GradientAt(frame, x, y);
  return frame.both ? BothAt(frame, x, y, g) : OneAt(frame, x, y, g);
}
