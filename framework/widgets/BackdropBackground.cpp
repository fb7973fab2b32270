// The backdrop's background: its colour or a tiled image, with a gradient
// over it running down, at an angle or out from a centre.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/Gradient.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/PixelFill.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/PlotPixel.h"

namespace {

constexpr int kLastEntry = 4095;
constexpr float kTurn = 6.2831855f;
// The middle entry in 16.16, at the backdrop's centre: 4095 x 32767.
constexpr int64_t kAngledBase = 134180865;

int Wrap(int value, int size) {
  const int wrapped = value % size;
  return wrapped < 0 ? wrapped + size : wrapped;
}

// Writes count pixels of the row `period`, `length` long, repeated without
// end, from its pixel `start` (0 <= start < length) on.
void CopyRepeated(const PixelARGB* period, int length, int start, PixelARGB* out, int count) {
  while (count > 0) {
    const int run = std::min(length - start, count);
    std::copy_n(period + start, run, out);
    out += run;
    count -= run;
    start = 0;
  }
}

// How the gradient reads its table over a backdrop of width W and height H:
// the radial and angled forms index the table, the vertical one looks the
// row up. A form without extent paints no gradient.
struct SGradientGeometry {
  enum Form { kNone, kVertical, kRadial, kAngled } form = kNone;
  int centreX = 0, centreY = 0;
  float radius = 0.0f;
  int64_t stepX = 0, stepY = 0, base = 0;
};

SGradientGeometry GradientGeometry(int radial, float angle, float fx, float fy, int width, int height) {
  SGradientGeometry g;
  if (width <= 0 || height <= 0) return g;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (radial) {
    g.centreX = RoundHalfEvenToInt(w * fx);
    g.centreY = RoundHalfEvenToInt(h * fy);
    const float rx = w * std::max(fx, 1.0f - fx), ry = h * std::max(fy, 1.0f - fy);
    g.radius = std::sqrt(rx * rx + ry * ry);
    if (g.radius > 0.0f && std::isfinite(g.radius)) g.form = SGradientGeometry::kRadial;
    return g;
  }
  if (angle == 0.0f) {
    g.form = SGradientGeometry::kVertical;
    return g;
  }
  const float theta = angle * kTurn;
  const float s = std::sin(theta), c = std::cos(theta);
  const float d = std::fabs(c * h) + std::fabs(s * w);
  if (!(d > 0.0f) || !std::isfinite(d)) return g;
  g.stepX = RoundHalfEvenToInt(-s / d * 65535.0f * 4095.0f);
  g.stepY = RoundHalfEvenToInt(c / d * 65535.0f * 4095.0f);
  g.base = TruncateToInt(static_cast<double>(g.stepX) * width / -2.0) -
           TruncateToInt(static_cast<double>(g.stepY) * height / 2.0) + kAngledBase;
  g.form = SGradientGeometry::kAngled;
  return g;
}

}  // namespace

void CBackdrop::SetBackgroundImage(CImage* image) {
  if (m_backgroundImage && m_backgroundImage != image && !m_backgroundImage->IsPooled())
    delete m_backgroundImage;
  m_backgroundImage = image;
}

void CBackdrop::SetGradient(CGradient* gradient) {
  if (m_gradient && m_gradient != gradient && !m_gradient->IsPooled()) delete m_gradient;
  m_gradient = gradient;
}

int CBackdrop::OnDraw(const tCRect& rect, CImage* target, int) {
  CImNav to(target, &rect);
  if (!to.IsValid()) return kResultOutOfMemory;
  // Only a layered window shows the colour's own alpha.
  const uint32_t base = m_layered ? m_background : m_background | 0xFF000000u;
  CImNav tile(m_backgroundImage);
  if (m_backgroundImage && !tile.IsValid()) return kResultOutOfMemory;
  const int width = GetWidth(), height = GetHeight();
  const SGradientGeometry geometry =
      m_gradient && m_gradientOpacity != 0
          ? GradientGeometry(m_radialGradient, m_gradientAngle, m_gradientCentreX, m_gradientCentreY, width, height)
          : SGradientGeometry{};
  const uint32_t* table = geometry.form != SGradientGeometry::kNone ? m_gradient->GetTable() : nullptr;
  const uint32_t opacity = static_cast<uint32_t>(m_gradientOpacity) + 1;
  const tCPoint origin = target->GetOrigin();
  const int left = to.GetRect().left - origin.x;
  const int top = to.GetRect().top - origin.y;
  for (int row = 0; row < to.GetHeight(); ++row) {
    const int y = top + row;
    PixelARGB* pixels = to.GetRow(row);
    const PixelARGB* tileRow = m_backgroundImage ? tile.GetRow(Wrap(y, tile.GetHeight())) : nullptr;
    // Without a gradient a row is its colour or the tile's row repeated:
    // filled and copied in runs, which a whole window's repaint waits on.
    if (!table) {
      if (tileRow)
        CopyRepeated(tileRow, tile.GetWidth(), Wrap(left, tile.GetWidth()), pixels, to.GetWidth());
      else
        FillPixels(pixels, static_cast<size_t>(to.GetWidth()), base);
      continue;
    }
    for (int column = 0; column < to.GetWidth(); ++column) {
      const int x = left + column;
      PixelARGB& pixel = pixels[column];
      pixel = tileRow ? tileRow[Wrap(x, tile.GetWidth())] : base;
      uint32_t colour = 0;
      switch (geometry.form) {
        case SGradientGeometry::kRadial: {
          const float dx = static_cast<float>(x - geometry.centreX), dy = static_cast<float>(y - geometry.centreY);
          const int index = RoundHalfEvenToInt(std::sqrt(dx * dx + dy * dy) * 4095.0f / geometry.radius);
          colour = table[std::clamp(index, 0, kLastEntry)];
          break;
        }
        case SGradientGeometry::kAngled: {
          const int64_t index = (x * geometry.stepX + y * geometry.stepY + geometry.base) >> 16;
          colour = table[std::clamp<int64_t>(index, 0, kLastEntry)];
          break;
        }
        default:
          colour = m_gradient->LookupRange(y, height);
          break;
      }
      const uint32_t alpha = (opacity * (colour >> 8)) >> 24;
      PlotPixel(&pixel, (colour & 0xFFFFFFu) | alpha << 24);
    }
  }
  return kResultSuccess;
}
