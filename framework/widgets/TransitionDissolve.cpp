// The dissolve transition: the pixels of high noise change first, each
// displaced along the noise's gradient, more on the picture that goes and
// less on the one that comes; the last fifth fades the rest.
#include <algorithm>
#include <cstdint>
#include <new>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/DissolveMap.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/TransitionWidget.h"

namespace {

// The gradient's displacement weights (16.16 per map step).
constexpr float kDisplacement = 45536;

int Rounded(float value) { return RoundHalfEvenToInt(value); }

// A 16.16 position, kept inside the sampler's int range.
int Fixed(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The noise-driven weight of the pixel: 255 (unchanged) for low noise, 0
// where the noise has passed.
uint32_t NoiseWeight(int noise, int s1) {
  return static_cast<uint32_t>(std::max(0, 255 - ((noise * s1) >> 14)));
}

// The map of the target's size, made or resized and then filled anew.
CImage16* MapFor(CTransitionWidget* widget, const CImage* target) {
  CImage16* map = widget->GetDissolveMap();
  if (map && map->GetWidth() == target->GetWidth() && map->GetHeight() == target->GetHeight())
    return map;
  if (!map) {
    map = new (std::nothrow) CImage16();
    if (!map) return nullptr;
    widget->SetDissolveMap(map);
  }
  if (map->Resize(target->GetWidth(), target->GetHeight()) || !map->HasPixels()) return nullptr;
  return FillDissolveMap(map) ? nullptr : map;
}

struct SGradient {
  int noise, gx, gy;
};

SGradient GradientAt(const CImNav16& map, int x, int y) {
  const uint16_t* row = map.GetRow(y);
  return {row[x], row[x + 1] - row[x - 1], map.GetRow(y + 1)[x] - map.GetRow(y - 1)[x]};
}

void DissolveBoth(CImNav& out, const CImNav16& map, const CImNav& from, tCPoint fromAt,
                  const CImNav& to, tCPoint toAt, float p) {
  const int kf = Rounded(p * kDisplacement) >> 3;
  const int kt = Rounded((1 - p) * kDisplacement) >> 3;
  const int s1 = Rounded((1 - (1 - p) / 0.8f) * 256);
  const auto s2 = static_cast<uint32_t>(Rounded((1 - p) * 255 * 5));
  const auto sampleFrom = [&](int x, int y, const SGradient& g) {
    return from.SampleBilinear(Fixed(int64_t{x - fromAt.x} * 65536 + int64_t{g.gx} * kf),
                               Fixed(int64_t{y - fromAt.y} * 65536 + int64_t{g.gy} * kf));
  };
  const auto sampleTo = [&](int x, int y, const SGradient& g) {
    return to.SampleBilinear(Fixed(int64_t{x - toAt.x} * 65536 + int64_t{g.gx} * kt),
                             Fixed(int64_t{y - toAt.y} * 65536 + int64_t{g.gy} * kt));
  };
  for (int y = 1; y + 1 < out.GetHeight(); ++y) {
    PixelARGB* row = out.GetRow(y);
    for (int x = 1; x + 1 < out.GetWidth(); ++x) {
      const SGradient g = GradientAt(map, x, y);
      if (p < 0.2f) {
        row[x] = sampleFrom(x, y, g);
        continue;
      }
      uint32_t w = NoiseWeight(g.noise, s1);
      if (p > 0.8f) w = (s2 * w) >> 8;
      // The mix at either end is one picture alone: the other is not sampled.
      if (w == 255)
        row[x] = sampleFrom(x, y, g);
      else if (w == 0)
        row[x] = sampleTo(x, y, g);
      else
        row[x] =
            MixPremultiplied(sampleFrom(x, y, g), sampleTo(x, y, g), 255 - static_cast<int>(w));
    }
  }
}

void DissolveOne(CImNav& out, const CImNav16& map, const CImNav& source, tCPoint at, float q) {
  const int k = Rounded((1 - q) * kDisplacement) >> 2;
  const int s1 = Rounded((1 - q / 0.8f) * 256);
  const auto s2 = static_cast<uint32_t>(Rounded(q * 255 * 5));
  for (int y = 1; y + 1 < out.GetHeight(); ++y) {
    PixelARGB* row = out.GetRow(y);
    for (int x = 1; x + 1 < out.GetWidth(); ++x) {
      const SGradient g = GradientAt(map, x, y);
      PixelARGB pixel = source.SampleBilinear(Fixed(int64_t{x - at.x} * 65536 - int64_t{g.gx} * k),
                                              Fixed(int64_t{y - at.y} * 65536 - int64_t{g.gy} * k));
      if ((pixel >> 24) != 0 && q < 0.8f)
        pixel = WithColourAlphaScaled(pixel, NoiseWeight(g.noise, s1));
      if ((pixel >> 24) != 0 && q < 0.2f) pixel = WithColourAlphaScaled(pixel, s2);
      row[x] = pixel;
    }
  }
}

}  // namespace

int TransitionDissolve(intptr_t, CTransitionWidget* widget, float p) {
  CImage* target = widget->GetImage();
  CImage* fromImage = widget->GetSnapshot(CTransitionWidget::kFrom);
  CImage* toImage = widget->GetSnapshot(CTransitionWidget::kTo);
  if (!target || (!fromImage && !toImage)) return kResultSuccess;
  CImage16* mapImage = MapFor(widget, target);
  if (!mapImage) return kResultOutOfMemory;
  CImNav out(target);
  CImNav16 map(mapImage);
  if (!out.IsValid() || !map.IsValid()) return kResultOutOfMemory;
  if (fromImage && toImage) {
    CImNav from(fromImage);
    CImNav to(toImage);
    if (!from.IsValid() || !to.IsValid()) return kResultOutOfMemory;
    DissolveBoth(out, map, from, widget->GetFromOffset(), to, widget->GetToOffset(), p);
  } else {
    CImNav source(toImage ? toImage : fromImage);
    if (!source.IsValid()) return kResultOutOfMemory;
    DissolveOne(out, map, source, toImage ? widget->GetToOffset() : widget->GetFromOffset(),
                toImage ? p : 1 - p);
  }
  widget->UpdateDrawnRect(target->GetBounds());
  return kResultSuccess;
}
