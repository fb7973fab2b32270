// Composing a group's plane images into the sticker's image: recoloured,
// faded by the opacity and, with a height, shine or metal plane, lit by
// the renderer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "canvas/Renderer.h"
#include "content/stickers/Sticker.h"
#include "content/stickers/StickerBands.h"
#include "content/stickers/StickerComposeRowsAvx2.h"
#include "content/stickers/StickerInstance.h"
#include "content/stickers/StickerLighting.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/light/PaintLight.h"
#include "paint/light/PaintLightRow.h"

namespace {

bool HasShifts(const SStickerParams& p) {
  return p.hueShift != 0.0f || p.lightnessShift != 0.0f || p.saturationShift != 0.0f;
}

uint32_t Channel(PixelARGB pixel, int shift) { return (pixel >> shift) & 0xFFu; }

uint32_t ScaledAlpha(uint32_t alpha, float opacity) {
  return static_cast<uint32_t>(std::clamp(std::lround(alpha * double{opacity}), 0L, 255L));
}

// ScaledAlpha of every alpha for one opacity, looked up per pixel.
struct SAlphaTable {
  explicit SAlphaTable(float opacity) {
    for (uint32_t a = 0; a < 256; ++a) {
      scaled[a] = static_cast<uint8_t>(ScaledAlpha(a, opacity));
      identity = identity && scaled[a] == a;
    }
  }
  uint32_t operator()(uint32_t alpha) const { return scaled[alpha & 0xFFu]; }
  uint8_t scaled[256];
  // Every alpha as it was (full opacity).
  bool identity = true;
};

// What one pixel of the lit composer is lit from.
struct SLitInputs {
  PixelARGB colour;
  // The colour's alpha scaled by the opacity.
  uint32_t alpha;
  int shine;
  int metal;
  // The height gradient.
  float dx = 0.0f;
  float dy = 0.0f;
};

// The depth of the relief against which the height gradient tilts the
// surface.
constexpr float kReliefDepth = 112680.0f;

PixelARGB Recolour(PixelARGB colour, const SStickerParams& p) {
  float h = 0, l = 0, s = 0;
  RgbToHsl(Channel(colour, 16) / 255.0f, Channel(colour, 8) / 255.0f, Channel(colour, 0) / 255.0f,
           &h, &l, &s);
  h += p.hueShift;
  if (h < 0.0f)
    h += 1.0f;
  else if (h >= 1.0f)
    h -= 1.0f;
  s = std::clamp(s + p.saturationShift, 0.0f, 1.0f);
  l = std::clamp(l + p.lightnessShift, 0.0f, 1.0f);
  uint32_t r, g, b;
  if (s != 0.0f) {
    float fr = 0, fg = 0, fb = 0;
    HslToRgb(h, l, s, &fr, &fg, &fb);
    const auto byte = [](float v) {
      return static_cast<uint32_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
    };
    r = byte(fr);
    g = byte(fg);
    b = byte(fb);
  } else {
    r = g = b = static_cast<uint32_t>(std::clamp(std::lround(l * 255.0f), 0L, 255L));
  }
  return (colour & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// A row's inputs and its colours under the lights, one array each, for
// the vector steps.
struct SLitRowScratch {
  explicit SLitRowScratch(int width)
      : colours(width), attributes(width), nx(width), ny(width), nz(width), lit(width) {}

  // A row's colours, recoloured where they show, and its shine and metal,
  // a whole plane row at a time (the gradients go where the normals will).
  void KeepRow(const PixelARGB* colour, const uint8_t* shine, const uint8_t* metal,
               bool withHeight, bool shifts, const SAlphaTable& scaled,
               const SStickerParams& record, bool avx2) {
    const int width = static_cast<int>(colours.size());
    // The plane's own row where nothing recolours it.
    shown = colour && !shifts ? colour : colours.data();
    if (colour && shifts)
      std::copy_n(colour, width, colours.begin());
    else if (!colour)
      std::fill(colours.begin(), colours.end(), PixelARGB{0});
    if (colour && shifts)
      for (PixelARGB& c : colours)
        if (scaled(c >> 24)) c = Recolour(c, record);
    if (avx2 && shine && metal) {
      PackShineMetalAvx2(shine, metal, attributes.data(), width);
      return;
    }
    for (int x = 0; x < width; ++x) {
      const uint32_t m = metal ? metal[x] : 0u;
      uint32_t s = 0;
      if (shine)
        s = shine[x];
      else if (metal)
        s = m;
      else if (withHeight && colour)
        s = scaled(shown[x] >> 24);
      attributes[x] = s << 16 | m;
    }
  }
  SLitInputs InputsAt(int x) const {
    return {shown[x], 0, static_cast<int>(attributes[x] >> 16),
            static_cast<int>(attributes[x] & 0xFFu)};
  }
  SVec3 NormalAt(int x) const { return {nx[x], ny[x], nz[x]}; }
  // Only shiny metal writes its glow pixel.
  bool Sparkles(int x) const {
    return (attributes[x] >> 16) > 253 && (attributes[x] & 0xFFu) == 255;
  }
  SNormalRow Normals() const { return {nx.data(), ny.data(), nz.data()}; }
  // The first and last columns of [x, end) with colour, shine or metal
  // (end and x - 1 when none has), and the next that sparkles (or end).
  int FirstFilled(int x, int end, bool avx2) const {
    if (avx2) return FirstFilledAvx2(shown, attributes.data(), x, end);
    while (x < end && !shown[x] && !attributes[x]) ++x;
    return x;
  }
  int LastFilled(int x, int end, bool avx2) const {
    if (avx2) return LastFilledAvx2(shown, attributes.data(), x, end);
    while (end > x && !shown[end - 1] && !attributes[end - 1]) --end;
    return end - 1;
  }
  int NextSparkle(int x, int end, bool avx2) const {
    if (avx2) return NextSparkleAvx2(attributes.data(), x, end);
    while (x < end && !Sparkles(x)) ++x;
    return x;
  }

  std::vector<PixelARGB> colours;
  // The row's colours: the plane's row or colours.
  const PixelARGB* shown = nullptr;
  std::vector<uint32_t> attributes;
  std::vector<float> nx, ny, nz;
  std::vector<PixelARGB> lit;
};

// The straight-alpha over blend of both composers.
void BlendOver(PixelARGB* destination, PixelARGB source) {
  const uint32_t sa = source >> 24;
  const uint32_t S = sa * 257u;
  if (S == 0) return;
  if (S == 65535u) {
    *destination = source;
    return;
  }
  const PixelARGB d = *destination;
  const uint32_t D = (d >> 24) * 257u;
  if (D == 0) {
    *destination = source;
    return;
  }
  const bool sameColour = (d & 0xFFFFFFu) == (source & 0xFFFFFFu);
  if (D == 65535u) {
    if (sameColour) return;
    const uint32_t k = (sa * 4227199u) >> 22;
    PixelARGB out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t s = Channel(source, shift);
      const uint32_t c = Channel(d, shift);
      const uint32_t move = ((s > c ? s - c : c - s) * k + 127u) >> 8;
      out |= (s > c ? c + move : c - move) << shift;
    }
    *destination = out;
    return;
  }
  const uint32_t L = 65535u - static_cast<uint32_t>((uint64_t{65535u - D} * (65535u - S)) / 65536u);
  const uint32_t alpha = L >> 8;
  if (sameColour) {
    *destination = (alpha << 24) | (d & 0xFFFFFFu);
    return;
  }
  const uint32_t w = ((65535u - S) * D) >> 16;
  const uint32_t reciprocal = 0x01010101u / L;
  PixelARGB out = alpha << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t mixed = (S * Channel(source, shift) + w * Channel(d, shift)) * reciprocal;
    out |= std::min(255u, mixed >> 24) << shift;
  }
  *destination = out;
}

// The lit row blended over the destination row, the plain cases eight at a
// time in vector registers where they can be.
void BlendLitRow(PixelARGB* out, PixelARGB* lit, int width, const SAlphaTable& scaled,
                 bool avx2) {
  if (!scaled.identity)
    for (int x = 0; x < width; ++x) lit[x] = (scaled(lit[x] >> 24) << 24) | (lit[x] & 0xFFFFFFu);
  for (int x = 0; x < width;) {
    if (avx2) x += PlainOverRunAvx2(out + x, lit + x, width - x);
    for (const int end = std::min(width, x + 8); x < end; ++x) BlendOver(out + x, lit[x]);
  }
}

int ComposeColourJob(intptr_t, intptr_t record) {
  const auto* job = reinterpret_cast<const SStickerColourJob*>(record);
  StickerInstance::ComposeColourRows(job->destination, job->colour, job->firstRow, job->endRow,
                                     job->params);
  return 0;
}

int ComposeLitJob(intptr_t target, intptr_t record) {
  const auto* job = reinterpret_cast<const SStickerComposeJob*>(record);
  reinterpret_cast<const StickerInstance*>(target)->ComposeLitRows(
      job->sticker, job->destination, job->planes, job->params, job->depthFactor, job->glow,
      job->firstRow, job->endRow);
  return 0;
}

}  // namespace

void StickerInstance::ComposeColourRows(CImNav* destination, CImNav* colour, int firstRow,
                                        int endRow, const SStickerParams* record) {
  const bool shifts = HasShifts(*record);
  const SAlphaTable scaled(record->opacity);
  const int width = std::min(destination->GetWidth(), colour->GetWidth());
  endRow = std::min({endRow, destination->GetHeight(), colour->GetHeight()});
  for (int y = firstRow; y < endRow; ++y) {
    const PixelARGB* in = colour->GetRow(y);
    PixelARGB* out = destination->GetRow(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t a = scaled(in[x] >> 24);
      if (!a) continue;
      const PixelARGB c = shifts ? Recolour(in[x], *record) : in[x];
      BlendOver(out + x, (a << 24) | (c & 0xFFFFFFu));
    }
  }
}

void StickerInstance::ComposeLitRows(CSticker*, CImNav* destination, CImageBase** planes,
                                     const SStickerParams* record, float depthFactor, CImNav* glow,
                                     int firstRow, int endRow) const {
  const CTN3Renderer& renderer = StickerLightingRenderer();
  std::unique_ptr<CImNav8> reflection;
  if (CImage8* map = renderer.GetReflectionImage()) {
    reflection = std::make_unique<CImNav8>(map);
    if (!reflection->IsValid()) reflection.reset();
  }
  std::unique_ptr<CImNav> colour;
  std::unique_ptr<CImNav8> height, shineMap, metalMap;
  if (planes[0]) colour = std::make_unique<CImNav>(planes[0]);
  if (planes[1]) height = std::make_unique<CImNav8>(planes[1]);
  if (planes[2]) shineMap = std::make_unique<CImNav8>(planes[2]);
  if (planes[3]) metalMap = std::make_unique<CImNav8>(planes[3]);
  const bool shifts = HasShifts(*record);
  const SAlphaTable scaled(record->opacity);
  const int width = destination->GetWidth();
  const int rows = destination->GetHeight();
  endRow = std::min(endRow, rows);
  const int depth = static_cast<int>(std::lround(depthFactor * 1794.0f));
  const int left = destination->GetRect().left;
  const int top = destination->GetRect().top;
  const float halfWidth = static_cast<float>(std::max(1, image->GetWidth() / 2));
  const float halfHeight = static_cast<float>(std::max(1, image->GetHeight() / 2));
  const float domeX = -240000.0f / halfWidth / 87.0f;
  const float domeY = -240000.0f / halfHeight / 87.0f;
  // A row is lit in vector registers where the lights and the map allow;
  // pixels that sparkle are lit again one by one, in column order.
  const bool inVectors = renderer.rowKernels != ELayerRowKernels::kReference &&
                         LightsFitRowSteps(renderer.GetLights()) &&
                         (!reflection || MapFitsRowSteps(reflection.get()));
  // The composer's own vector steps follow the renderer's kernels, so that
  // a renderer set to a plainer form gets the plain loops throughout.
  const bool avx2 = inVectors && renderer.rowKernels == ELayerRowKernels::kAvx2;
  SLitRowScratch row(inVectors ? width : 0);
  for (int y = firstRow; y < endRow; ++y) {
    PixelARGB* out = destination->GetRow(y);
    // The height rows around this one, clamped to the plane's edges.
    const uint8_t* above = nullptr;
    const uint8_t* here = nullptr;
    const uint8_t* below = nullptr;
    int lastColumn = 0;
    if (height) {
      const int last = height->GetHeight() - 1;
      above = height->GetRow(std::clamp(y - 1, 0, last));
      here = height->GetRow(std::clamp(y, 0, last));
      below = height->GetRow(std::clamp(y + 1, 0, last));
      lastColumn = height->GetWidth() - 1;
    }
    const PixelARGB* colourRow = colour ? colour->GetRow(y) : nullptr;
    const uint8_t* metalRow = metalMap ? metalMap->GetRow(y) : nullptr;
    const uint8_t* shineRow = shineMap ? shineMap->GetRow(y) : nullptr;
    PixelARGB* glowRow = glow ? glow->GetRow((y + top) >> 1) : nullptr;
    const auto inputsAt = [&](int x) {
      SLitInputs in{};
      in.colour = colourRow ? colourRow[x] : 0;
      in.alpha = scaled(in.colour >> 24);
      if (in.alpha && shifts) in.colour = Recolour(in.colour, *record);
      in.metal = metalRow ? metalRow[x] : 0;
      if (shineRow)
        in.shine = shineRow[x];
      else if (metalRow)
        in.shine = in.metal;
      else if (height)
        in.shine = colourRow ? static_cast<int>(in.alpha) : 0;
      if (height) {
        const int column = std::min(x, lastColumn);
        in.dy = static_cast<float>((above[column] - below[column]) * depth);
        in.dx = static_cast<float>(
            (here[std::max(0, column - 1)] - here[std::min(column + 1, lastColumn)]) * depth);
        if (reflection) {
          in.dx -= (static_cast<float>(x) - halfWidth) * domeX;
          in.dy -= (static_cast<float>(y) - halfHeight) * domeY;
        }
      }
      return in;
    };
    const auto glowAt = [&](int x) { return glowRow ? glowRow + ((x + left) >> 1) : nullptr; };
    if (inVectors) {
      row.KeepRow(colourRow, shineRow, metalRow, height != nullptr, shifts, scaled, *record,
                  avx2);
      // A pixel without colour, shine or metal is lit to alpha 0 whatever
      // its normal, and blends to nothing: only the columns between the
      // first and last others are lit.
      const int first = row.FirstFilled(0, width, avx2);
      if (first == width) continue;
      const int last = row.LastFilled(first, width, avx2);
      if (height) {
        // Columns with both neighbours in the plane need no clamping.
        const int inner = std::min(width, lastColumn);
        if (avx2) {
          HeightGradientsAvx2(above, here, below, depth, row.nx.data(), row.ny.data(), 1, inner);
        } else {
          for (int x = 1; x < inner; ++x) {
            row.nx[x] = static_cast<float>((here[x - 1] - here[x + 1]) * depth);
            row.ny[x] = static_cast<float>((above[x] - below[x]) * depth);
          }
        }
        for (int x = 0; x < width; x = x == 0 && inner > 1 ? inner : x + 1) {
          const SLitInputs edge = inputsAt(x);
          row.nx[x] = edge.dx;
          row.ny[x] = edge.dy;
        }
        if (reflection) {
          for (int x = 1; x < inner; ++x) {
            row.nx[x] -= (static_cast<float>(x) - halfWidth) * domeX;
            row.ny[x] -= (static_cast<float>(y) - halfHeight) * domeY;
          }
        }
      } else {
        std::fill(row.nx.begin(), row.nx.end(), 0.0f);
        std::fill(row.ny.begin(), row.ny.end(), 0.0f);
      }
      GradientNormalsRow(row.nx.data(), row.ny.data(), kReliefDepth,
                         {row.nx.data(), row.ny.data(), row.nz.data()}, first, last,
                         renderer.rowKernels);
      ApplyPaintLightingAlphaRow(renderer.GetLights(), row.Normals(), row.attributes.data(),
                                 row.shown, first, last, reflection.get(),
                                 row.lit.data(), renderer.rowKernels);
      // Pixels that sparkle are lit again, in column order, writing their
      // glow; the blend touches no glow, so it may follow for the whole row.
      for (int x = glowRow ? row.NextSparkle(first, last + 1, avx2) : last + 1; x <= last;
           x = row.NextSparkle(x + 1, last + 1, avx2)) {
        const SLitInputs in = row.InputsAt(x);
        row.lit[x] = renderer.ShadeStickerPixel(row.NormalAt(x), in.colour, reflection.get(),
                                                in.shine, in.metal + 1, glowAt(x));
      }
      BlendLitRow(out + first, row.lit.data() + first, last - first + 1, scaled, avx2);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const SLitInputs in = inputsAt(x);
      const PixelARGB lit =
          renderer.ShadeStickerPixel(GradientNormal(in.dx, in.dy, kReliefDepth), in.colour,
                                     reflection.get(), in.shine, in.metal + 1, glowAt(x));
      const uint32_t alpha = scaled(lit >> 24);
      BlendOver(out + x, (alpha << 24) | (lit & 0xFFFFFFu));
    }
  }
}

int StickerInstance::ComposePlanes(CSticker* sticker, CImNav* destination, CImageBase** planes,
                                   const SStickerParams* record, float depthFactor, CImNav* glow) {
  const int rows = destination->GetHeight();
  const int jobs = SStickerBands::JobCount(rows);
  if (planes[1] || planes[2] || planes[3]) {
    if (!jobs) {
      ComposeLitRows(sticker, destination, planes, record, depthFactor, glow, 0, rows);
      return kResultSuccess;
    }
    // Bands start on even image rows: a glow pixel covers two of them.
    return SStickerBands::Run(composeJobs, rows, jobs, destination->GetRect().top, true,
                              ComposeLitJob, reinterpret_cast<intptr_t>(this),
                              [&](int first, int end) {
                                return SStickerComposeJob{sticker, destination, planes, record,
                                                          depthFactor, glow, first, end};
                              });
  }
  if (!planes[0]) return kResultSuccess;
  CImNav colour(planes[0]);
  if (!colour.IsValid()) return kResultOutOfMemory;
  if (!jobs) {
    ComposeColourRows(destination, &colour, 0, rows, record);
    return kResultSuccess;
  }
  return SStickerBands::Run(colourJobs, rows, jobs, 0, false, ComposeColourJob, 0,
                            [&](int first, int end) {
                              return SStickerColourJob{destination, &colour, first, end, record};
                            });
}
