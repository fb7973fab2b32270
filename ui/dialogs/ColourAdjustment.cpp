#include "ui/dialogs/ColourAdjustment.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"

namespace {

constexpr float kMaxBias = 0.8f;
constexpr float kMaxGainContrast = 0.9999f;

float ClampUnit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f); }

// Round to nearest, ties to even, into a byte.
uint32_t ToByte(float x) {
  return static_cast<uint32_t>(std::clamp(std::nearbyint(x * 255.0f), 0.0f, 255.0f));
}

struct SRgb {
  uint32_t r, g, b;
};

SRgb Brightened(SRgb c, float br) {
  if (br == 0.0f) return c;
  float bias;
  if (br > 0.0f) {
    bias = std::min(0.5f + 2.0f * br * (kMaxBias - 0.5f), kMaxBias);
  } else {
    const float least = 1.0f - kMaxBias;
    bias = std::max(0.5f + 2.0f * br * (0.5f - least), least);
  }
  auto channel = [&](uint32_t v) {
    float x = BiasCurve(static_cast<float>(v) / 255.0f, bias);
    if (br > 0.5f) x = x + (br - 0.5f) * 2.0f * (1.0f - x);
    if (br < -0.5f) x = x * ((br + 0.5f) * 2.0f + 1.0f);
    return ToByte(x);
  };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

SRgb HueAndSaturation(SRgb c, const SColourAdjustment& a, float colourizeHue) {
  float h = 0, l = 0, s = 0;
  RgbToHsl(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, &h, &l, &s);
  const bool lit = l > 0.0f && l < 1.0f;
  bool hasHue = lit && s > 0.0f;
  if (!hasHue && a.colourize && a.saturation > 0.0f) {
    h = colourizeHue;
    hasHue = lit;
  }
  h = std::fmod(a.hueShift + h, 1.0f);
  if (h < 0.0f) h += 1.0f;
  if (!hasHue || (a.saturation == 0.0f && a.hueShift == 0.0f)) return c;
  if (a.saturation > 0.0f) s = s + a.saturation * a.saturation * (1.0f - s);
  if (a.saturation < 0.0f) s = s * (1.0f + a.saturation);
  if (s == 0.0f) {
    const uint32_t grey = ToByte(l);
    return {grey, grey, grey};
  }
  float r = 0, g = 0, b = 0;
  HslToRgb(h, l, s, &r, &g, &b);
  return {ToByte(r), ToByte(g), ToByte(b)};
}

SRgb Contrasted(SRgb c, const SColourAdjustment& a) {
  if (a.contrast > 0.0f) {
    const float gain = 1.0f - (std::min(a.contrast, kMaxGainContrast) / 2.0f + 0.5f);
    auto channel = [&](uint32_t v) { return ToByte(GainCurve(v / 255.0f, gain)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
  }
  const uint32_t level = static_cast<uint32_t>(std::nearbyint((a.brightness + 1.0f) * 127.5f));
  const uint32_t amount = static_cast<uint32_t>(std::nearbyint(-255.0f * a.contrast));
  const uint32_t e = (amount * 8454401u) >> 23;
  if (c.r == level && c.g == level && c.b == level) return c;
  auto channel = [&](uint32_t v) {
    return level < v ? v - (((v - level) * e) >> 8) : v + (((level - v) * e) >> 8);
  };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

tCRect ClippedTo(tCRect rect, tCPoint size) {
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, size.x),
          std::min(rect.bottom, size.y)};
}

int AdjustFromSnapshot(CLayer* destination, tCRect rect, const SColourAdjustment& adjustment,
                       float colourizeHue, CImage* snapshot) {
  if (!snapshot || snapshot->GetWidth() != destination->GetSize().x ||
      snapshot->GetHeight() != destination->GetSize().y)
    return kResultBadParameter;
  uint8_t* pixels = nullptr;
  if (snapshot->LockAllPixels(&pixels) || !pixels) return kResultOutOfMemory;
  CPaintCellNav cells(destination->GetPaintCellMap(), &rect);
  for (int y = rect.top; y < rect.bottom; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(pixels + y * snapshot->GetRowBytes());
    cells.Seek(0, y - rect.top, 1);
    for (int x = rect.left; x < rect.right; ++x) {
      CPaintCell* cell = cells.NextCell(1);
      const uint32_t pixel = row[x];
      if (!cell || (pixel >> 24) == 0) continue;
      *cell = {TransformColour(adjustment, colourizeHue, pixel), 0, 0, 0};
    }
  }
  snapshot->UnlockAllPixels();
  return kResultSuccess;
}

int AdjustCells(CLayer* destination, CLayer* source, tCRect rect,
                const SColourAdjustment& adjustment, float colourizeHue) {
  CPaintCellNav from(source->GetPaintCellMap(), &rect);
  if (destination == source) {
    for (int row = 0; row < from.GetHeight(); ++row) {
      from.Seek(0, row, 0);
      for (int col = 0; col < from.GetWidth(); ++col) {
        CPaintCell* cell = from.NextCell(0);
        if (cell && !cell->IsEmpty())
          cell->colour = TransformColour(adjustment, colourizeHue, cell->colour);
      }
    }
    return kResultSuccess;
  }
  CPaintCellNav to(destination->GetPaintCellMap(), &rect);
  for (int row = 0; row < from.GetHeight(); ++row) {
    from.Seek(0, row, 0);
    to.Seek(0, row, 1);
    for (int col = 0; col < from.GetWidth(); ++col) {
      const CPaintCell* cell = from.NextCell(0);
      CPaintCell* written = to.NextCell(1);
      if (!cell || cell->IsEmpty() || !written) continue;
      *written = *cell;
      written->colour = TransformColour(adjustment, colourizeHue, cell->colour);
    }
  }
  return kResultSuccess;
}

}  // namespace

void ClampColourAdjustment(SColourAdjustment& a) {
  a.contrast = ClampUnit(a.contrast);
  a.brightness = ClampUnit(a.brightness);
  a.saturation = ClampUnit(a.saturation);
  a.hueShift = ClampUnit(a.hueShift);
  a.flatten = a.flatten ? 1 : 0;
  a.colourize = a.colourize ? 1 : 0;
}

float BiasCurve(float x, float bias) { return x / ((1.0f / bias - 2.0f) * (1.0f - x) + 1.0f); }

float GainCurve(float x, float gain) {
  const float d = (1.0f / gain - 2.0f) * (1.0f - 2.0f * x);
  return x < 0.5f ? x / (d + 1.0f) : (d - x) / (d - 1.0f);
}

float LerpFloat(float a, float b, float t) { return a + (b - a) * t; }

uint32_t TransformColour(const SColourAdjustment& adjustment, float colourizeHue,
                         uint32_t colour) {
  const uint32_t alpha = colour >> 24;
  if (alpha == 0) return 0;
  SRgb c{(colour >> 16) & 0xFFu, (colour >> 8) & 0xFFu, colour & 0xFFu};
  if (adjustment.brightness != 0.0f || adjustment.saturation != 0.0f ||
      adjustment.hueShift != 0.0f) {
    c = Brightened(c, adjustment.brightness);
    c = HueAndSaturation(c, adjustment, colourizeHue);
  }
  c = Contrasted(c, adjustment);
  return alpha << 24 | c.r << 16 | c.g << 8 | c.b;
}

int AdjustColourRegion(CLayer* destination, CLayer* source, tCRect rect,
                       const SColourAdjustment& adjustment, float colourizeHue,
                       CImage* snapshot) {
  if (!destination || !source) return kResultSuccess;
  rect = ClippedTo(rect, source->GetSize());
  if (rect.right <= rect.left || rect.bottom <= rect.top) return kResultSuccess;
  if (adjustment.flatten)
    return AdjustFromSnapshot(destination, rect, adjustment, colourizeHue, snapshot);
  return AdjustCells(destination, source, rect, adjustment, colourizeHue);
}

int ReadColourAdjustment(const void* bytes, int32_t size, SColourAdjustment& adjustment) {
  if (!bytes || size != static_cast<int32_t>(sizeof(SColourAdjustment))) return kResultBadParameter;
  std::memcpy(&adjustment, bytes, sizeof adjustment);
  ClampColourAdjustment(adjustment);
  return kResultSuccess;
}
