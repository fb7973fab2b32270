#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/stencils/ColourMix.h"
#include "content/stencils/FrisketHost.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/MaskSampling.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/layers/LayerCanvas.h"

// A bitmap stencil's picture: its mask, sampled into window pixels, tinted
// in the mode colour with a relief lit from the top left. While the
// stencil is handled the relief comes from a half-size field.

namespace {

constexpr float kTurn = 6.2831855f;
constexpr int kBoxMargin = 2;
constexpr float kLeastFullLevelScale = 0.5f;
constexpr float kReliefBlur = 1.0f;
constexpr float kQuickReliefBlur = 0.5f;
constexpr int kRowGreyShare = 48;
constexpr int kBrightTint = 220;

int ToFixed(double value) { return static_cast<int>(std::lround(value * 65536.0)); }

// The 16.16 walk of the mask level under the box.
struct SMaskWalk {
  int u0, v0;          // at the box's top-left pixel
  int du_dx, dv_dx;    // along a row
  int du_dy, dv_dy;    // down a column
};

struct SBox {
  int left, top, right, bottom;  // right and bottom exclusive
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

void ClearOutside(CImNav& target, const SBox& box) {
  for (int y = 0; y < target.GetHeight(); ++y) {
    PixelARGB* row = target.GetRow(y);
    if (y < box.top || y >= box.bottom) {
      std::fill(row, row + target.GetWidth(), 0u);
      continue;
    }
    std::fill(row, row + box.left, 0u);
    std::fill(row + box.right, row + target.GetWidth(), 0u);
  }
}

// The row tint and the relief's light and dark: every pixel that shows
// anything takes its colour from its red byte.
void Tint(CImNav& target, const SBox& box, uint32_t colour) {
  const int r = static_cast<int>((colour >> 16) & 0xFFu);
  const int g = static_cast<int>((colour >> 8) & 0xFFu);
  const int b = static_cast<int>(colour & 0xFFu);
  const uint32_t light = (r + g + b) / 3 > kBrightTint ? 0xFF808080u : 0x00FFFFFFu;
  const int height = box.Height();
  constexpr uint32_t kUnknownShade = 0xFF000000u;
  std::array<uint32_t, 256> shades;
  for (int row = 0; row < height; ++row) {
    const uint32_t grey = static_cast<uint32_t>(255 - 255 * row / height) * 0x010101u;
    const uint32_t tint = MixColour(colour, grey, kRowGreyShare);
    // The row's shade of each relief value, worked out when first met; an
    // entry with a top byte is not worked out yet.
    shades.fill(kUnknownShade);
    PixelARGB* pixels = target.GetRow(box.top + row) + box.left;
    for (int x = 0; x < box.Width(); ++x) {
      const uint32_t alpha = pixels[x] & 0xFF000000u;
      if (!alpha) continue;
      const int relief = static_cast<int>((pixels[x] >> 16) & 0xFFu);
      uint32_t& shade = shades[relief];
      if (shade == kUnknownShade) {
        shade = tint;
        if (relief < 128) shade = MixColour(tint, 0u, StretchedWeight(128 - relief));
        else if (relief > 128) shade = MixColour(tint, light, StretchedWeight(relief - 128));
        shade &= 0x00FFFFFFu;
      }
      pixels[x] = alpha | shade;
    }
  }
}

// The relief of the full image from the blurred working value: the
// difference from the upper-left to the lower-right neighbour.
void ReliefFromWorkingValue(CImNav& target, const SBox& box) {
  const int width = box.Width(), height = box.Height();
  auto working = [&](int y, int x) {
    y = std::clamp(y, 0, height - 1);
    x = std::clamp(x, 0, width - 1);
    return static_cast<int>(target.GetRow(box.top + y)[box.left + x] & 0xFFFFu);
  };
  for (int y = 0; y < height; ++y) {
    PixelARGB* row = target.GetRow(box.top + y) + box.left;
    for (int x = 0; x < width; ++x) {
      if (!(row[x] & 0xFF000000u)) continue;
      const int relief = 128 + (working(y + 1, x + 1) >> 9) - (working(y - 1, x - 1) >> 9);
      row[x] = (row[x] & 0xFF00FFFFu) | (static_cast<uint32_t>(relief) << 16);
    }
  }
}

}  // namespace

void CFrisketWidget::EmbossFromHalfSize(CImNav* half, CImNav* full) {
  if (!half || !full || !half->IsValid() || !full->IsValid()) return;
  const int halfWidth = half->GetWidth(), halfHeight = half->GetHeight();
  const int width = full->GetWidth(), height = full->GetHeight();
  if (!halfWidth || !halfHeight || !width || !height) return;
  BlurNavHalf(half, kQuickReliefBlur, 0);

  // Full-size rows and columns from -1 to twice the half size + 2, wrapped
  // around the box, looked up instead of divided for every pixel.
  auto wrapped = [](int count, int size) {
    std::vector<int> indices(static_cast<size_t>(2 * count + 4));
    for (int k = 0; k < static_cast<int>(indices.size()); ++k)
      indices[k] = (((k - 1) % size) + size) % size;
    return indices;
  };
  const std::vector<int> rows = wrapped(halfHeight, height);
  const std::vector<int> columns = wrapped(halfWidth, width);
  // The red byte moved by a 16.16 amount, wrapping, where the pixel shows.
  auto shift = [](PixelARGB& pixel, int amount) {
    if (!(pixel & 0xFF000000u)) return;
    const int red = static_cast<int>((pixel >> 16) & 0xFFu);
    const int moved = ((red << 16) + amount) >> 16;
    pixel = (pixel & 0xFF00FFFFu) | (static_cast<uint32_t>(moved & 0xFF) << 16);
  };
  for (int i = 0; i < halfHeight; ++i) {
    // The element, its right, lower and diagonal neighbours, clamped at
    // the last row and column.
    const PixelARGB* const here = half->GetRow(i);
    const PixelARGB* const below = half->GetRow(std::min(i + 1, halfHeight - 1));
    // Rows 2i - 1 to 2i + 2 sit at lookup places 2i to 2i + 3.
    PixelARGB* const r0 = full->GetRow(rows[2 * i]);
    PixelARGB* const r1 = full->GetRow(rows[2 * i + 1]);
    PixelARGB* const r2 = full->GetRow(rows[2 * i + 2]);
    PixelARGB* const r3 = full->GetRow(rows[2 * i + 3]);
    for (int j = 0; j < halfWidth; ++j) {
      const int right = std::min(j + 1, halfWidth - 1);
      const int p = static_cast<int>(here[j] & 0xFFFFu), q = static_cast<int>(here[right] & 0xFFFFu);
      const int m = static_cast<int>(below[j] & 0xFFFFu);
      const int o = static_cast<int>(below[right] & 0xFFFFu);
      const int c0 = columns[2 * j], c1 = columns[2 * j + 1];
      const int c2 = columns[2 * j + 2], c3 = columns[2 * j + 3];
      shift(r0[c0], p * 128);
      shift(r1[c0], (p + m) * 64);
      shift(r0[c1], (p + q) * 64);
      shift(r1[c1], (p + q + m + o) * 32);
      shift(r2[c2], 0x800000 - p * 128);
      shift(r3[c2], 0x800000 - (p + m) * 64);
      shift(r2[c3], 0x800000 - (p + q) * 64);
      shift(r3[c3], 0x800000 - (p + q + m + o) * 32);
    }
  }
}

int CFrisketWidget::RenderBitmapDisplay(CImage* image) {
  if (m_levels.size() < 2 || !image || image->GetWidth() <= 0 || image->GetHeight() <= 0) return 0;
  CLayerCanvas* canvas = m_host ? m_host->GetStencilCanvas() : nullptr;
  if (!canvas) return 0;
  const CImage8* base = m_levels[0].get();
  const float zoom = canvas->GetZoom() > 0.0f ? canvas->GetZoom() : 1.0f;
  const float root = std::sqrt(aspect);
  const float sx = scale * zoom * root;
  const float sy = scale * zoom / root;

  int level = 0;
  if (std::min(sx, sy) <= kLeastFullLevelScale) {
    level = static_cast<int>(std::log2(1.0f / std::max(sx, sy)));
    level = std::clamp(level, 0, static_cast<int>(m_levels.size()) - 1);
  }
  CImage8* source = m_levels[level].get();
  const float baseWidth = static_cast<float>(base->GetWidth());
  const float baseHeight = static_cast<float>(base->GetHeight());
  float stepX = static_cast<float>(source->GetWidth()) / baseWidth / sx;
  float stepY = static_cast<float>(source->GetHeight()) / baseHeight / sy;
  if (flipHorizontal) stepX = -stepX;
  if (flipVertical) stepY = -stepY;

  const float t = -(rotation + canvas->GetRotation()) * kTurn;
  const float c = std::cos(t), s = std::sin(t);
  const tCRect& frame = GetFrame();
  const tCPointF half{canvas->GetWidth() / 2.0f, canvas->GetHeight() / 2.0f};
  const tCPointF centre = canvas->CanvasToWindow(position + half) -
                          tCPointF{static_cast<float>(frame.left), static_cast<float>(frame.top)};
  const float hx = baseWidth / 2.0f * sx, hy = baseHeight / 2.0f * sy;
  const float ex = std::max(std::fabs(c * hx - s * hy), std::fabs(c * hx + s * hy));
  const float ey = std::max(std::fabs(s * hx + c * hy), std::fabs(s * hx - c * hy));
  SBox box{static_cast<int>(std::lround(std::max(0.0f, centre.x - ex - kBoxMargin))),
           static_cast<int>(std::lround(std::max(0.0f, centre.y - ey - kBoxMargin))),
           static_cast<int>(std::lround(std::min<float>(image->GetWidth(), centre.x + ex + kBoxMargin))),
           static_cast<int>(std::lround(std::min<float>(image->GetHeight(), centre.y + ey + kBoxMargin)))};
  if (box.Width() <= 0 || box.Height() <= 0) return 0;

  CImNav target(image);
  if (!target.IsValid()) return 5;
  ClearOutside(target, box);
  CImNav8 mask(source);
  if (!mask.IsValid()) return 5;

  const double levelWidth = source->GetWidth(), levelHeight = source->GetHeight();
  const double dx = box.left - centre.x, dy = box.top - centre.y;
  const SMaskWalk walk{ToFixed(levelWidth / 2.0 - 0.5 + (dx * c - dy * s) * stepX),
                       ToFixed(levelHeight / 2.0 - 0.5 + (dx * s + dy * c) * stepY),
                       ToFixed(c * stepX), ToFixed(s * stepY),
                       ToFixed(-s * stepX), ToFixed(c * stepY)};
  const int levelColumns = mask.GetWidth(), levelRows = mask.GetHeight();
  // Inside the level the four neighbours are read directly (alike, they
  // are the sample); at and beyond its edge the navigator's sampler fades.
  // Inlined at each of its uses: called apart, it took a fifth of the
  // quick picture's time.
  auto sample = [&](int u, int v) __attribute__((always_inline)) -> int {
    if (invert) return SampleMaskInverted(mask, u, v);
    const int column = FixedIndex(u), row = FixedIndex(v);
    if (column < 0 || row < 0 || column + 1 >= levelColumns || row + 1 >= levelRows)
      return mask.SampleBilinear(u, v);
    const uint8_t* top = mask.GetRow(row) + column;
    const uint8_t* bottom = mask.GetRow(row + 1) + column;
    if (top[0] == top[1] && top[0] == bottom[0] && top[0] == bottom[1]) return top[0];
    return static_cast<int>(
        BilinearByWeights(top[0], top[1], bottom[0], bottom[1], FixedWeight(u), FixedWeight(v)));
  };

  if (m_interactive) {
    const int halfWidth = (box.Width() + 1) / 2, halfHeight = (box.Height() + 1) / 2;
    CImage field(halfWidth, halfHeight);
    CImNav sums(&field);
    if (!sums.IsValid()) return 5;
    for (int i = 0; i < halfHeight; ++i) {
      PixelARGB* sumRow = sums.GetRow(i);
      // The pair's second row is the first again at the box's last row.
      const int y0 = 2 * i, y1 = std::min(y0 + 1, box.Height() - 1);
      PixelARGB* const upper = target.GetRow(box.top + y0) + box.left;
      PixelARGB* const lower = target.GetRow(box.top + y1) + box.left;
      int u0 = walk.u0 + y0 * walk.du_dy, v0 = walk.v0 + y0 * walk.dv_dy;
      int u1 = walk.u0 + y1 * walk.du_dy, v1 = walk.v0 + y1 * walk.dv_dy;
      for (int j = 0; j < halfWidth; ++j) {
        const int x0 = 2 * j, x1 = std::min(x0 + 1, box.Width() - 1);
        const int a = sample(u0 + x0 * walk.du_dx, v0 + x0 * walk.dv_dx);
        const int b = sample(u0 + x1 * walk.du_dx, v0 + x1 * walk.dv_dx);
        const int c = sample(u1 + x0 * walk.du_dx, v1 + x0 * walk.dv_dx);
        const int d = sample(u1 + x1 * walk.du_dx, v1 + x1 * walk.dv_dx);
        upper[x0] = static_cast<uint32_t>(a) << 24;
        upper[x1] = static_cast<uint32_t>(b) << 24;
        lower[x0] = static_cast<uint32_t>(c) << 24;
        lower[x1] = static_cast<uint32_t>(d) << 24;
        sumRow[j] = static_cast<uint32_t>((a + b + c + d) * 64);
      }
    }
    const tCRect area{box.left, box.top, box.right, box.bottom};
    CImNav boxed(image, &area);
    if (!boxed.IsValid()) return 5;
    EmbossFromHalfSize(&sums, &boxed);
  } else {
    const int nx = static_cast<int>(stepX), ny = static_cast<int>(stepY);
    const bool single = level == 0 || (nx < 2 && ny < 2);
    // Minified along one axis: average whole level pixels along it.
    const int count = single ? 1 : (ny >= 2 ? ny : nx);
    const int spreadU = !single && ny < 2 ? 65536 : 0;
    const int spreadV = !single && ny >= 2 ? 65536 : 0;
    const int firstOffset = -((count - 1) * 65536) / 2;
    for (int y = 0; y < box.Height(); ++y) {
      PixelARGB* row = target.GetRow(box.top + y) + box.left;
      int u = walk.u0 + y * walk.du_dy, v = walk.v0 + y * walk.dv_dy;
      for (int x = 0; x < box.Width(); ++x, u += walk.du_dx, v += walk.dv_dx) {
        int value;
        if (count == 1) {
          value = sample(u, v);
        } else {
          int sum = 0;
          for (int j = 0; j < count; ++j) {
            const int offset = firstOffset + j * 65536;
            sum += sample(u + (spreadU ? offset : 0), v + (spreadV ? offset : 0));
          }
          value = sum / count;
        }
        row[x] = static_cast<uint32_t>(value) * 0x01000101u;
      }
    }
    const tCRect area{box.left, box.top, box.right, box.bottom};
    CImNav boxed(image, &area);
    if (!boxed.IsValid()) return 5;
    BlurNavHalf(&boxed, kReliefBlur, 0);
    ReliefFromWorkingValue(target, box);
  }
  Tint(target, box, GetColour());
  return 0;
}
