/*
 * Computes a landscape pixel by pixel: each pixel starts as sky and is repainted by every hill
 * whose wavy crest it lies at or below, so the last match wins. The index sets the base hue and
 * shifts the waves, and the same arguments give the same picture. Positions are fractions of the
 * size, so the scene scales with it.
 */
#include "resources/grain/SplashPicture.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kHills = 3;
// The hue steps per index, a little off a whole turn so that no two of
// the first sixteen pictures meet.
constexpr float kHueStep = 0.137f;

struct SColour {
  float r, g, b;
};

// Three cosines a third of a turn apart give the channels, so whole turns of hue change nothing.
// Hue 0 at lightness 1 gives red 1 and green and blue about 0.51.
SColour HueColour(float hue, float lightness) {
  const auto channel = [&](float offset) {
    const float c = 0.5f + 0.5f * std::cos(2.0f * kPi * (hue + offset));
    return std::clamp(lightness * (0.35f + 0.65f * c), 0.0f, 1.0f);
  };
  return {channel(0.0f), channel(1.0f / 3.0f), channel(2.0f / 3.0f)};
}

// Channels must lie within 0..1, as HueColour's clamp ensures; a larger value would spill into the
// neighbouring channel's bits.
PixelARGB Pixel(const SColour& colour) {
  const auto c = [](float v) { return static_cast<PixelARGB>(std::lround(v * 255.0f)); };
  return 0xFF000000u | (c(colour.r) << 16) | (c(colour.g) << 8) | c(colour.b);
}

}  // namespace

CImage* MakeSplashPicture(int width, int height, int index) {
  if (width < 16 || height < 16) return nullptr;
  auto* picture = new (std::nothrow) CImage(width, height);
  if (!picture || !picture->HasPixels()) {
    delete picture;
    return nullptr;
  }
  const float hue = static_cast<float>(index) * kHueStep;
  CImNav nav(picture);
  for (int y = 0; y < height; ++y) {
    PixelARGB* row = nav.GetRow(y);
    const float v = static_cast<float>(y) / static_cast<float>(height);
    for (int x = 0; x < width; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(width);
      SColour colour = HueColour(hue, 0.75f + 0.25f * v);
      // Each hill lies lower and darker than the one behind it, and hides
      // it.
      for (int hill = 0; hill < kHills; ++hill) {
        const float phase = static_cast<float>(index + hill) * 1.7f;
        // Measured downward from the top edge: the first crest swings between 0.37 and 0.53 of the
        // height.
        const float top = 0.45f + 0.15f * static_cast<float>(hill) +
                          0.08f * std::sin(2.0f * kPi * u * (1.0f + 0.5f * hill) + phase);
        if (v >= top) colour = HueColour(hue + 0.3f + 0.1f * hill, 0.8f - 0.2f * hill);
      }
      row[x] = Pixel(colour);
    }
  }
  return picture;
}
