/*
 * Computes the colour of lit paint one pixel at a time in fixed point, and blurs the glow image
 * that strong highlights feed. LightStrength turns a light and a normal into float strengths, and
 * SumLights adds them up as integers beside the reflection from ReflectTerm. ApplyPaintLighting
 * mixes these sums straight into one colour, while the alpha variant hands them to LitColourAlpha,
 * which lays the highlight over the paint with an opacity of its own. Sparkles reach the glow
 * pixel during the summing, so a glow image is complete only once its pixels are lit.
 */
#include "paint/light/PaintLight.h"

#include <algorithm>
#include <cmath>

#include "framework/imaging/ImNav.h"

SVec3 NormalisedVec3(const SVec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? v / length : v;
}

float LightDot(const SVec3& light, const SVec3& normal) {
  return light.x * normal.x - light.y * normal.y - light.z * normal.z;
}

// LightStrength calculates with the float copies but tests the integer specular for 0, so a change
// of specular needs specularF set to a quarter of it too: 128 gives 32.
SRenderLight::SRenderLight()
    : colour(0x80FFFFFF), shininess(32), specular(128), shininessF(32.0f), specularF(32.0f) {
  SetDirection({-50.0f, 50.0f, 50.0f});
}

// Adding the view (0, 0, 1) before normalising gives the half vector. For a light from straight
// behind, (0, 0, -1), the sum is zero, which NormalisedVec3 returns unchanged, so the specular
// term stays 0.
void SRenderLight::SetDirection(const SVec3& towardLight) {
  direction = NormalisedVec3(towardLight);
  halfVector = NormalisedVec3({direction.x, direction.y, direction.z + 1.0f});
}

SPaintLightStrength LightStrength(const SRenderLight& light, const SVec3& normal) {
  SPaintLightStrength strength;
  const float alpha = static_cast<float>(light.colour >> 24);
  // A light behind the surface counts as 0 instead of darkening it. The default light on flat
  // paint gives 0.577 x 128, about 73.9.
  strength.diffuse = std::max(0.0f, LightDot(light.direction, normal) * alpha);
  if (light.specular == 0) return strength;
  // With shininess 32 and specularF 32, d = 1 gives the full 32, while d = 0.9 gives 0.9 / 4.1 x
  // 32, about 7.
  const float d = LightDot(light.halfVector, normal);
  // Schlick's rational stand-in for d to the power of the shininess.
  if (d > 0.0f)
    strength.specular = d / (light.shininessF - light.shininessF * d + d) * light.specularF;
  return strength;
}

// A channel over the limit is cut to it and offers half its excess to each of the other two. With
// limit 100, (140, 90, 50) becomes (100, 110, 70) after red and (100, 100, 80) after green. No
// channel ends above the limit, but negative values pass through, so the callers clamp at 0.
void SpillChannels(int64_t* red, int64_t* green, int64_t* blue, int64_t limit) {
  int64_t& r = *red;
  int64_t& g = *green;
  int64_t& b = *blue;
  if (r > limit) {
    const int64_t e = (r - limit) >> 1;
    r = limit;
    g += e;
    b += e;
  }
  if (g > limit) {
    int64_t e = (g - limit) >> 1;
    g = limit;
    r += e;
    // Red has had its turn, so what it cannot take moves on to blue, which is still to be checked.
    if (r > limit) {
      e += r - limit;
      r = limit;
    }
    b += e;
  }
  if (b > limit) {
    int64_t e = (b - limit) >> 1;
    b = limit;
    r += e;
    if (r > limit) {
      e += r - limit;
      r = limit;
    }
    g += e;
    if (g > limit) {
      r = std::min(limit, r + g - limit);
      g = limit;
    }
  }
}

namespace {

uint32_t Channel(PixelARGB colour, int shift) { return (colour >> shift) & 0xFFu; }

// The grey of the environment map under the normal, 8.8; the map is at
// least 2 x 2.
uint32_t ReflectionValue(const CImNav8& map, const SVec3& normal) {
  const int w = map.GetWidth();
  const int h = map.GetHeight();
  // Maps -1..1 to 0..size - 1 in 16.16: for size 5, n = 0 gives 131072, which is position 2.0. A
  // component slightly below -1 is held at 0 before the unsigned conversion.
  const auto position = [](float n, int size) {
    const double scaled = (static_cast<double>(n) + 1.0) * 32768.0 * (size - 1);
    return static_cast<uint32_t>(std::max(0.0, std::nearbyint(scaled)));
  };
  const uint32_t u = position(normal.x, w);
  const uint32_t v = position(normal.y, h);
  // Stopping at the last but one column and row keeps the right and lower neighbours inside the
  // map.
  const uint32_t column = std::min(u >> 16, static_cast<uint32_t>(w - 2));
  const uint32_t row = std::min(v >> 16, static_cast<uint32_t>(h - 2));
  const int64_t fx = u & 0xFFFFu;
  const int64_t fy = v & 0xFFFFu;
  const uint8_t* upper = map.GetRow(static_cast<int>(row)) + column;
  const uint8_t* lower = map.GetRow(static_cast<int>(row) + 1) + column;
  const int64_t top = (static_cast<int64_t>(upper[0]) << 16) + (upper[1] - upper[0]) * fx;
  const int64_t bottom = (static_cast<int64_t>(lower[0]) << 16) + (lower[1] - lower[0]) * fx;
  // Both terms are brought to 20 fraction bits, then cut to 8: a top of 150 and a bottom of 170
  // halfway give 160 x 256 = 40960.
  return static_cast<uint32_t>(((top * 16 + fy * ((bottom - top) >> 12)) >> 12) & 0xFFFF);
}

bool UsableMap(const CImNav8* map) {
  // A map under 2 x 2 has no cell to interpolate in.
  return map && map->IsValid() && map->GetWidth() >= 2 && map->GetHeight() >= 2;
}

// The reflected light of each channel in 8.16, by the map's grey r.
void ReflectTerm(uint32_t r, uint32_t metal, const uint32_t channels[3], int64_t out[3]) {
  for (int i = 0; i < 3; ++i) {
    const int64_t c = channels[i];
    // The two branches meet at 0x8000, where both give c x c x metal. Darker greys scale that down
    // toward 0, brighter ones lift one factor c toward 260. The other factor stays, so a channel
    // of 0 reflects nothing.
    if (r <= 0x8000u) {
      const int64_t t = (static_cast<int64_t>(r) * metal) >> 7;
      out[i] = (c * t * c) >> 8;
    } else {
      const int64_t t = r - 0x8000u;
      const int64_t lifted = c + (((260 - c) * t) >> 15);
      out[i] = lifted * metal * c;
    }
  }
}

// The sparkle of bright glossy metal: the colour lifted toward white (or
// dimmed when already brighter than grey), blended into the glow pixel.
void BlendGlint(PixelARGB* glow, const uint32_t channels[3], int glint) {
  // lum is twice the mean channel, 0 to 510. Grey 60 has lum 120 and is lifted by 136 / 6 = 22 to
  // 82; grey 200 has lum 400 and is dimmed to 200 x 368 / 512 = 143.
  const uint32_t lum = (channels[0] + channels[1] + channels[2]) * 2 / 3;
  uint32_t highlight = 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    uint32_t h;
    if (lum < 256)
      h = std::min(255u, channels[i] + (256 - lum) / 6);
    else
      h = ((channels[i] * (768 - lum)) >> 9) & 0xFFu;
    highlight |= h << (16 - 8 * i);
  }
  const PixelARGB old = *glow;
  if ((old & 0xFFFFFFu) == (highlight & 0xFFFFFFu)) return;
  const uint32_t opacity = static_cast<uint32_t>(std::min(glint, 255));
  if (opacity == 255) {
    *glow = (old & 0xFF000000u) | (highlight & 0xFFFFFFu);
    return;
  }
  const uint32_t w = WeightOf(opacity);
  PixelARGB blended = old & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8)
    blended |= LerpChannel(Channel(old, shift), Channel(highlight, shift), w) << shift;
  *glow = blended;
}

// The colour channels, all 0 for a transparent colour.
void ChannelsOfVisible(PixelARGB colour, uint32_t channels[3]) {
  const bool visible = (colour >> 24) != 0;
  channels[0] = visible ? Channel(colour, 16) : 0;
  channels[1] = visible ? Channel(colour, 8) : 0;
  channels[2] = visible ? Channel(colour, 0) : 0;
}

// The specular sum and the diffuse weight (of 65536 per unit) of all
// lights; sparkles go into the glow pixel.
void SumLights(const tCArray<SRenderLight>& lights, const SVec3& normal, uint32_t gloss,
               uint32_t metal, const uint32_t channels[3], PixelARGB* glow, int64_t* shine,
               int64_t* diffuse) {
  const bool sparkle = glow && gloss >= 254 && metal == 256;
  // Each glint blends over the glow pixel left by the light before, so another order of lights can
  // give another glow.
  for (int i = 0; i < lights.GetCount(); ++i) {
    const SRenderLight& light = lights[i];
    const SPaintLightStrength strength = LightStrength(light, normal);
    if (gloss > 0 && light.specular != 0) {
      const int64_t w = static_cast<int64_t>(
          std::nearbyint(static_cast<float>(gloss + 1) * strength.specular));
      if (w > 0) {
        *shine += w;
        // Glints start at w = 2370, where 3 x w x w / 65536 is 257 and the glint 1; below that
        // nothing sparkles.
        const int64_t glint = ((w * w * 3) >> 16) - 256;
        if (sparkle && glint > 0)
          BlendGlint(glow, channels, static_cast<int>(std::min<int64_t>(glint, 255)));
      }
    }
    *diffuse += static_cast<int64_t>(
        std::nearbyint(static_cast<float>(256 - metal) * strength.diffuse));
  }
}

}  // namespace

PixelARGB ApplyPaintLighting(const tCArray<SRenderLight>& lights, const SVec3& normal,
                             PixelARGB colour, const CImNav8* reflection, uint32_t gloss,
                             uint32_t metal, PixelARGB* glow) {
  if ((colour >> 24) == 0) return 0;
  // SumLights subtracts metal from 256 in unsigned arithmetic, so a larger value would wrap round
  // to a huge weight.
  metal = std::min(metal, 256u);
  const uint32_t channels[3] = {Channel(colour, 16), Channel(colour, 8), Channel(colour, 0)};
  int64_t reflect[3] = {0, 0, 0};
  if (metal > 1 && UsableMap(reflection))
    ReflectTerm(ReflectionValue(*reflection, normal), metal, channels, reflect);
  int64_t shine = 0;
  int64_t diffuse = 0;
  SumLights(lights, normal, gloss, metal, channels, glow, &shine, &diffuse);
  // The sums are in 8.16. Adding 768 to the channel lets a highlight show on black paint: with
  // gloss 255 the default light's peak gives shine 8192, and 768 x 8192 / 65536 is 96.
  int64_t out[3];
  for (int i = 0; i < 3; ++i)
    out[i] = (channels[i] + 768) * shine + reflect[i] + diffuse * channels[i];
  SpillChannels(&out[0], &out[1], &out[2], 0xFFFFFF);
  PixelARGB result = colour & 0xFF000000u;
  for (int i = 0; i < 3; ++i)
    result |= ((static_cast<uint32_t>(std::max<int64_t>(out[i], 0)) >> 16) & 0xFFu) << (16 - 8 * i);
  return result;
}

SPaintLightSums SumPaintLightsAlpha(const tCArray<SRenderLight>& lights, const SVec3& normal,
                                    PixelARGB colour, const CImNav8* reflection, uint32_t gloss,
                                    uint32_t metal, PixelARGB* glow) {
  metal = std::min(metal, 256u);
  // Unlike ApplyPaintLighting, this does not return early for alpha 0, because a highlight can
  // show on fully transparent paint.
  uint32_t channels[3];
  ChannelsOfVisible(colour, channels);
  SPaintLightSums sums;
  if (metal > 1 && UsableMap(reflection))
    ReflectTerm(ReflectionValue(*reflection, normal), metal, channels, sums.reflect);
  SumLights(lights, normal, gloss, metal, channels, glow, &sums.shine, &sums.diffuse);
  return sums;
}

PixelARGB ApplyPaintLightingAlpha(const tCArray<SRenderLight>& lights, const SVec3& normal,
                                  PixelARGB colour, const CImNav8* reflection, uint32_t gloss,
                                  uint32_t metal, PixelARGB* glow) {
  const SPaintLightSums sums =
      SumPaintLightsAlpha(lights, normal, colour, reflection, gloss, metal, glow);
  return LitColourAlpha(colour, sums);
}

PixelARGB LitColourAlpha(PixelARGB colour, const SPaintLightSums& sums) {
  const uint32_t alpha = colour >> 24;
  uint32_t channels[3];
  ChannelsOfVisible(colour, channels);
  const int64_t* reflect = sums.reflect;
  const int64_t shine = sums.shine;
  const int64_t diffuse = sums.diffuse;
  int64_t lit[3];
  for (int i = 0; i < 3; ++i) lit[i] = (diffuse * channels[i] + reflect[i]) >> 8;
  SpillChannels(&lit[0], &lit[1], &lit[2], 0xFFFF);
  uint32_t base = alpha << 24;
  uint32_t highlit[3];
  for (int i = 0; i < 3; ++i) {
    const int64_t product = static_cast<int64_t>(alpha) * channels[i];
    // The highlight starts from three quarters white plus a quarter of the channel, and that
    // quarter turns whiter as alpha falls: alpha 0 gives 0xFFFF, while black at alpha 255 gives
    // 49215, about 192 in 8.8.
    const int64_t h = (product + 0x30000 + (((0xFFFF - product) * (256 - alpha)) >> 8)) >> 2;
    const int64_t l = std::max<int64_t>(lit[i], 0);
    highlit[i] = static_cast<uint32_t>(std::min<int64_t>(0xFFFF, l + h) >> 8);
    base |= (static_cast<uint32_t>(l >> 8) & 0xFFu) << (16 - 8 * i);
  }
  // Shine becomes opacity: below 32 the highlight is absent, from 8160 on it covers the paint
  // completely.
  const uint32_t o = static_cast<uint32_t>(std::min<int64_t>(255, shine >> 5));
  const uint32_t highlight = (highlit[0] << 16) | (highlit[1] << 8) | highlit[2];
  if (o == 0) return base;
  if (o == 255) return 0xFF000000u | highlight;
  if (alpha == 0) return (o << 24) | highlight;
  if (alpha == 255) {
    const uint32_t w = WeightOf(o);
    PixelARGB result = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
      result |= LerpChannel(Channel(base, shift), Channel(highlight, shift), w) << shift;
    return result;
  }
  // The highlight of opacity o over the base of opacity A.
  const uint64_t oa = 257u * o;
  const uint64_t ba = 257u * alpha;
  // What the two layers let through is multiplied: with o and alpha both 128, 65535 - 32639 x
  // 32639 / 65536 gives 49280, an alpha byte of 192.
  const uint64_t outAlpha = 0xFFFF - (0xFFFF - ba) * (0xFFFF - oa) / 0x10000;
  const uint64_t scale = 0x1010101ull / std::max<uint64_t>(outAlpha, 1);
  PixelARGB result = static_cast<uint32_t>(outAlpha >> 8) << 24;
  // Weighted by opacity, the channels have to be divided by the joint alpha, which scale does. In
  // the same example a highlight of 200 over a base of 100 gives (8217500 x 341) >> 24 = 167.
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint64_t mixed =
        oa * Channel(highlight, shift) + (0xFFFF - oa) * ba / 0x10000 * Channel(base, shift);
    result |= static_cast<uint32_t>(std::min<uint64_t>(255, (mixed * scale) >> 24)) << shift;
  }
  return result;
}

namespace {

uint32_t ChannelSum(PixelARGB p) { return Channel(p, 16) + Channel(p, 8) + Channel(p, 0); }

PixelARGB BlurPixel(PixelARGB prev, PixelARGB cur, PixelARGB next) {
  PixelARGB out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= ((Channel(prev, shift) + 2 * Channel(cur, shift) + Channel(next, shift)) >> 2) << shift;
  return out;
}

constexpr uint32_t kBrightSum = 192;

// Whether a pixel of the row is bright enough to start a glow.
bool RowHasBrightPixel(const PixelARGB* row, int w) {
  return std::any_of(row, row + w, [](PixelARGB p) { return ChannelSum(p) >= kBrightSum; });
}

// The down pass runs along rows in strips of this many columns, so that it
// reads memory in order and keeps each column's row above on the stack.
constexpr int kBlurStripColumns = 256;

// The 1-2-1 step, or black with the threshold when neither neighbour is
// bright; counts what it blurred.
struct SGlowStep {
  // With a threshold a pixel is judged by its neighbours, not by itself: a white pixel alone
  // between black ones turns black and leaves 63 on either side.
  int threshold;
  int blurred = 0;
  PixelARGB operator()(PixelARGB prev, PixelARGB cur, PixelARGB next) {
    if (threshold && ChannelSum(prev) < kBrightSum && ChannelSum(next) < kBrightSum)
      return PixelARGB{0xFF000000u};
    blurred = 1;
    return BlurPixel(prev, cur, next);
  }
};

}  // namespace

int GlowBlurAcross(CImNav* destination, const CImNav* source, int threshold, int width,
                   int firstRow, int endRow) {
  SGlowStep blur{threshold};
  for (int y = firstRow; y < endRow; ++y) {
    const PixelARGB* in = source->GetRow(y);
    PixelARGB* out = destination->GetRow(y);
    // Most rows have no highlight at all: they come out black.
    if (threshold && !RowHasBrightPixel(in, width)) {
      std::fill(out, out + width, PixelARGB{0xFF000000u});
      continue;
    }
    // The source may be the destination: keep each pixel before it goes.
    PixelARGB prev = in[0];
    // The ends of the row repeat their own pixel as the neighbour they lack. The right neighbour
    // is read before it is overwritten, so only the left one needs keeping.
    for (int x = 0; x < width; ++x) {
      const PixelARGB cur = in[x];
      out[x] = blur(prev, cur, in[std::min(x + 1, width - 1)]);
      prev = cur;
    }
  }
  return blur.blurred;
}

int GlowBlurDown(CImNav* image, int threshold, int rows, int firstColumn, int endColumn) {
  SGlowStep blur{threshold};
  if (rows <= 0) return 0;
  PixelARGB above[kBlurStripColumns];
  for (int x0 = firstColumn; x0 < endColumn; x0 += kBlurStripColumns) {
    const int columns = std::min(kBlurStripColumns, endColumn - x0);
    std::copy_n(image->GetRow(0) + x0, columns, above);
    for (int y = 0; y < rows; ++y) {
      PixelARGB* row = image->GetRow(y) + x0;
      const PixelARGB* below = image->GetRow(std::min(y + 1, rows - 1)) + x0;
      for (int i = 0; i < columns; ++i) {
        const PixelARGB cur = row[i];
        row[i] = blur(above[i], cur, below[i]);
        // Keeps the value from before the blur; passing on the one just written would smear bright
        // rows down the image.
        above[i] = cur;
      }
    }
  }
  return blur.blurred;
}

int GlowBlur(CImNav* destination, const CImNav* source, int threshold) {
  const int w = std::min(destination->GetWidth(), source->GetWidth());
  const int h = std::min(destination->GetHeight(), source->GetHeight());
  if (w <= 0 || h <= 0) return threshold ? 0 : 1;
  // When nothing was blurred under a threshold, the destination is black already and the down pass
  // would change nothing.
  if (!GlowBlurAcross(destination, source, threshold, w, 0, h) && threshold) return 0;
  GlowBlurDown(destination, threshold, h, 0, w);
  return 1;
}
