#include "ui/dialogs/ColourAdjustment.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/TileRowBands.h"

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

// The brightness curve of one channel.
uint32_t BrightenedChannel(uint32_t v, float br) {
  if (br == 0.0f) return v;
  float bias;
  if (br > 0.0f) {
    bias = std::min(0.5f + 2.0f * br * (kMaxBias - 0.5f), kMaxBias);
  } else {
    const float least = 1.0f - kMaxBias;
    bias = std::max(0.5f + 2.0f * br * (0.5f - least), least);
  }
  float x = BiasCurve(static_cast<float>(v) / 255.0f, bias);
  if (br > 0.5f) x = x + (br - 0.5f) * 2.0f * (1.0f - x);
  if (br < -0.5f) x = x * ((br + 0.5f) * 2.0f + 1.0f);
  return ToByte(x);
}

// fmod(x, 1) without its call where the hue step's sums lie: a hue of
// [0, 1) shifted by [-1, 1], where one subtraction is exact.
float WrapHue(float x) {
  if (x > -1.0f && x < 1.0f) return x;
  if (x >= 1.0f && x < 2.0f) return x - 1.0f;
  return std::fmod(x, 1.0f);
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
  h = WrapHue(a.hueShift + h);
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

// The contrast curve of one channel: a gain curve for more contrast, a
// pull towards the brightness's grey level for less (that level itself
// stays put).
uint32_t ContrastedChannel(uint32_t v, const SColourAdjustment& a) {
  if (a.contrast > 0.0f) {
    const float gain = 1.0f - (std::min(a.contrast, kMaxGainContrast) / 2.0f + 0.5f);
    return ToByte(GainCurve(v / 255.0f, gain));
  }
  const uint32_t level = static_cast<uint32_t>(std::nearbyint((a.brightness + 1.0f) * 127.5f));
  const uint32_t amount = static_cast<uint32_t>(std::nearbyint(-255.0f * a.contrast));
  const uint32_t e = (amount * 8454401u) >> 23;
  return level < v ? v - (((v - level) * e) >> 8) : v + (((level - v) * e) >> 8);
}

bool ChangesHueOrBrightness(const SColourAdjustment& a) {
  return a.brightness != 0.0f || a.saturation != 0.0f || a.hueShift != 0.0f;
}

// One adjustment made ready for a pass over many cells. Brightness and
// contrast act on each channel alone, so their curves are looked up per
// byte; hue and saturation need the whole colour. Runs of one colour, the
// usual case in paint, are transformed once.
class CCellTransform {
 public:
  CCellTransform(const SColourAdjustment& adjustment, float colourizeHue)
      : m_adjustment(adjustment),
        m_colourizeHue(colourizeHue),
        m_changesHue(ChangesHueOrBrightness(adjustment)) {
    for (uint32_t v = 0; v < 256; ++v) {
      m_brightened[v] = static_cast<uint8_t>(BrightenedChannel(v, adjustment.brightness));
      m_contrasted[v] = static_cast<uint8_t>(ContrastedChannel(v, adjustment));
    }
  }

  uint32_t operator()(uint32_t colour) {
    if (colour == m_lastIn) return m_lastOut;
    m_lastIn = colour;
    m_lastOut = Transform(colour);
    return m_lastOut;
  }

 private:
  uint32_t Transform(uint32_t colour) const {
    const uint32_t alpha = colour >> 24;
    if (alpha == 0) return 0;
    SRgb c{(colour >> 16) & 0xFFu, (colour >> 8) & 0xFFu, colour & 0xFFu};
    if (m_changesHue) {
      c = {m_brightened[c.r], m_brightened[c.g], m_brightened[c.b]};
      c = HueAndSaturation(c, m_adjustment, m_colourizeHue);
    }
    return alpha << 24 | uint32_t{m_contrasted[c.r]} << 16 | uint32_t{m_contrasted[c.g]} << 8 |
           m_contrasted[c.b];
  }

  SColourAdjustment m_adjustment;
  float m_colourizeHue;
  bool m_changesHue;
  uint8_t m_brightened[256];
  uint8_t m_contrasted[256];
  // Transparent colours become 0, so 0 starts the memo truthfully.
  uint32_t m_lastIn = 0;
  uint32_t m_lastOut = 0;
};

tCRect ClippedTo(tCRect rect, tCPoint size) {
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, size.x),
          std::min(rect.bottom, size.y)};
}

// Each band of whole tile rows walks with navigators and a memo of its own.
int AdjustFromSnapshot(CLayer* destination, tCRect rect, const CCellTransform& transform,
                       CImage* snapshot) {
  if (!snapshot || snapshot->GetWidth() != destination->GetSize().x ||
      snapshot->GetHeight() != destination->GetSize().y)
    return kResultBadParameter;
  uint8_t* pixels = nullptr;
  if (snapshot->LockAllPixels(&pixels) || !pixels) return kResultOutOfMemory;
  const int rowBytes = snapshot->GetRowBytes();
  RunInTileRowBands(rect.top, rect.bottom - rect.top, [&](int first, int last) {
    CCellTransform transformed = transform;
    CPaintCellNav cells(destination->GetPaintCellMap(), &rect);
    for (int row = first; row < last; ++row) {
      const auto* pixel =
          reinterpret_cast<const uint32_t*>(pixels + (rect.top + row) * rowBytes) + rect.left;
      cells.Seek(0, row, 1);
      for (int col = 0; col < cells.GetWidth(); ++col, ++pixel) {
        CPaintCell* cell = cells.NextCell(1);
        if (!cell || (*pixel >> 24) == 0) continue;
        *cell = {transformed(*pixel), 0, 0, 0};
      }
    }
  });
  snapshot->UnlockAllPixels();
  return kResultSuccess;
}

void AdjustCells(CLayer* destination, CLayer* source, tCRect rect,
                 const CCellTransform& transform) {
  RunInTileRowBands(rect.top, rect.bottom - rect.top, [&](int first, int last) {
    CCellTransform transformed = transform;
    CPaintCellNav from(source->GetPaintCellMap(), &rect);
    if (destination == source) {
      for (int row = first; row < last; ++row) {
        from.Seek(0, row, 0);
        for (int col = 0; col < from.GetWidth(); ++col) {
          CPaintCell* cell = from.NextCell(0);
          if (cell && !cell->IsEmpty()) cell->colour = transformed(cell->colour);
        }
      }
      return;
    }
    CPaintCellNav to(destination->GetPaintCellMap(), &rect);
    for (int row = first; row < last; ++row) {
      from.Seek(0, row, 0);
      to.Seek(0, row, 1);
      for (int col = 0; col < from.GetWidth(); ++col) {
        const CPaintCell* cell = from.NextCell(0);
        CPaintCell* written = to.NextCell(1);
        if (!cell || cell->IsEmpty() || !written) continue;
        *written = *cell;
        written->colour = transformed(cell->colour);
      }
    }
  });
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
  if (ChangesHueOrBrightness(adjustment)) {
    const float br = adjustment.brightness;
    c = {BrightenedChannel(c.r, br), BrightenedChannel(c.g, br), BrightenedChannel(c.b, br)};
    c = HueAndSaturation(c, adjustment, colourizeHue);
  }
  c = {ContrastedChannel(c.r, adjustment), ContrastedChannel(c.g, adjustment),
       ContrastedChannel(c.b, adjustment)};
  return alpha << 24 | c.r << 16 | c.g << 8 | c.b;
}

int AdjustColourRegion(CLayer* destination, CLayer* source, tCRect rect,
                       const SColourAdjustment& adjustment, float colourizeHue,
                       CImage* snapshot) {
  if (!destination || !source) return kResultSuccess;
  rect = ClippedTo(rect, source->GetSize());
  if (rect.right <= rect.left || rect.bottom <= rect.top) return kResultSuccess;
  const CCellTransform transform(adjustment, colourizeHue);
  if (adjustment.flatten) return AdjustFromSnapshot(destination, rect, transform, snapshot);
  AdjustCells(destination, source, rect, transform);
  return kResultSuccess;
}

int ReadColourAdjustment(const void* bytes, int32_t size, SColourAdjustment& adjustment) {
  if (!bytes || size != static_cast<int32_t>(sizeof(SColourAdjustment))) return kResultBadParameter;
  std::memcpy(&adjustment, bytes, sizeof adjustment);
  ClampColourAdjustment(adjustment);
  return kResultSuccess;
}
