/*
 * Computes the lit colour of one pixel in integer arithmetic. ShadePixel gathers light per channel
 * in three accumulators, from the base light, the sampled environment and the active lights in
 * turn, then zeroes negative totals, spreads excess over white to the other channels and packs the
 * top bytes. The accumulators are unsigned and rely on wrap-around to subtract.
 */
#include "framework/widgets/ShinyShading.h"

#include <algorithm>
#include <cstdlib>

#include "framework/imaging/ImNav.h"

namespace {

constexpr uint32_t kFull = 0xFFFFFF;

uint32_t Channel(PixelARGB p, int index) { return (p >> (16 - 8 * index)) & 0xFF; }

// p moved toward q by the 8-bit fraction, per colour channel.
PixelARGB Toward(PixelARGB p, PixelARGB q, int32_t fraction) {
  PixelARGB result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((p >> shift) & 0xFF);
    const int b = static_cast<int>((q >> shift) & 0xFF);
    // Works on the size of the difference, so rounding is the same up and down: 100 toward 200 by
    // 128 gives (12800 + 127) >> 8 = 50, hence 150.
    const int step = (std::abs(b - a) * fraction + 127) >> 8;
    result |= static_cast<uint32_t>(b >= a ? a + step : a - step) << shift;
  }
  return result;
}

int64_t Dot(const int32_t v[3], const SSurfaceNormal& n) {
  return int64_t{v[0]} * n.x + int64_t{v[1]} * n.y + int64_t{v[2]} * n.z;
}

void Spill(uint32_t& from, uint32_t& a, uint32_t& b) {
  // The caller must have checked that from is above kFull, or the unsigned difference would wrap.
  const uint32_t half = (from - kFull) / 2;
  a += half;
  b += half;
  from = kFull;
}

}  // namespace

PixelARGB SampleEnvironment(const CImNav& environment, int32_t column, int32_t row) {
  const int width = environment.GetWidth();
  const int height = environment.GetHeight();
  // The picture needs at least one pixel, since clamp requires an upper bound not below 0. Column
  // 640 is 2.5 in 8.8: halfway between pixels 2 and 3.
  const int x = std::clamp(column >> 8, 0, width - 1);
  const int y = std::clamp(row >> 8, 0, height - 1);
  const int x1 = std::min(x + 1, width - 1);
  const int y1 = std::min(y + 1, height - 1);
  const PixelARGB* top = environment.GetRow(y);
  const PixelARGB* bottom = environment.GetRow(y1);
  const int32_t fx = column & 0xFF;
  return Toward(Toward(top[x], top[x1], fx), Toward(bottom[x], bottom[x1], fx), row & 0xFF);
}

PixelARGB ShadePixel(const SSurfaceNormal& n, const SSurfaceNormal& e, PixelARGB c,
                     const SShadingSetup& setup) {
  uint32_t surface[3] = {Channel(c, 0), Channel(c, 1), Channel(c, 2)};
  uint32_t acc[3];
  for (int i = 0; i < 3; ++i)
    acc[i] = static_cast<uint32_t>(setup.base->terms[i]) * surface[i];

  if (const CImNav* environment = setup.environment) {
    const int64_t eh = environment->GetHeight() - 1;
    const int64_t ew = environment->GetWidth() - 1;
    // Turns e from the source picture's frame into the widget's, so the reflection stays put while
    // the picture turns. The sign flips because normals count y upward and rows count downward.
    const int64_t turnedY = -(int64_t{e.x} * setup.sine16 + int64_t{e.y} * setup.cosine16) >> 16;
    const int64_t turnedX = (int64_t{e.x} * setup.cosine16 - int64_t{e.y} * setup.sine16) >> 16;
    // Zero lands in the middle and 0x4000 on the last row: with eh = 100 they give 12800 and
    // 25600, which are 50.0 and 100.0 in 8.8.
    const auto row = static_cast<int32_t>((turnedY * (eh >> 1) + eh * 0x2000) >> 6);
    const auto column = static_cast<int32_t>((turnedX * (ew >> 1) + ew * 0x2000) >> 6);
    const PixelARGB sample = SampleEnvironment(*environment, column, row);
    for (int i = 0; i < 3; ++i)
      acc[i] += Channel(sample, i) * static_cast<uint32_t>(setup.environmentStrength) * surface[i];
  }

  for (const CLight& light : *setup.lights) {
    if (!light.active) continue;
    const uint32_t tint[3] = {static_cast<uint32_t>(light.red), static_cast<uint32_t>(light.green),
                              static_cast<uint32_t>(light.blue)};
    // surface is changed in place, so an active light works on the colour tinted by those before
    // it, and their order counts. The 1 makes up for the shift: tint 255 leaves 200 at (51000 >>
    // 8) + 1 = 200.
    for (int i = 0; i < 3; ++i) surface[i] = ((tint[i] * surface[i]) >> 8) + 1;
    if (const uint32_t p = static_cast<uint32_t>(light.specularFixed)) {
      const int64_t d = Dot(light.halfVector, n) >> 14;
      uint32_t k = 0;
      if (d >= 1) {
        const auto du = static_cast<uint32_t>(d);
        // Schlick's approximation of a power, with 0x10000 as one: d = 0x10000 gives p itself, and
        // d = 0x8000 with exponent 15 gives p / 16.
        k = (p * du) / ((0x10000u - du) * static_cast<uint32_t>(light.exponent) + du);
      }
      // Adding the wrapped value subtracts. A total below zero then has bit 28 set, which holds as
      // a sign only while real totals stay under 0x10000000, 16 times full white.
      if (light.negative) k = 0u - k;
      if (k)
        for (int i = 0; i < 3; ++i) acc[i] += k * (light.metal ? surface[i] : tint[i]);
    }
    int64_t d = Dot(light.diffuseVector, n) >> 14;
    if (d < 1) d = 0;
    if (light.negative) d = -d;
    const auto k = static_cast<int32_t>(d + 1);
    if (k)
      for (int i = 0; i < 3; ++i)
        acc[i] += static_cast<uint32_t>((k * static_cast<int32_t>(tint[i])) >> 8) * surface[i];
  }

  // Bit 28 marks a total that went below nothing.
  for (uint32_t& value : acc)
    if (value & 0x10000000u) value = 0;
  const uint32_t alpha = c & 0xFF000000u;
  uint32_t& r = acc[0];
  uint32_t& g = acc[1];
  uint32_t& b = acc[2];
  // Three full channels cannot hold this much, so the result is white. Below it the excess is
  // shared out: red 0x17FFFFF alone becomes full red with 0x400000 each in green and blue.
  if (uint64_t{r} + g + b >= 0x3000000u) return alpha | 0xFFFFFFu;
  if (r > kFull) Spill(r, g, b);
  if (b > kFull) {
    Spill(b, r, g);
    if (r > kFull) {
      g += r - kFull;
      r = kFull;
    }
  }
  if (g > kFull) {
    Spill(g, r, b);
    if (r <= kFull) {
      if (b > kFull) {
        r += b - kFull;
        b = kFull;
      }
    } else {
      b += r - kFull;
      r = kFull;
    }
  }
  // A channel still past full white would carry into its neighbour.
  r = std::min(r, kFull);
  g = std::min(g, kFull);
  b = std::min(b, kFull);
  return alpha | (r & 0xFF0000u) | ((g & 0xFF0000u) >> 8) | (b >> 16);
}
