/*
 * Rasterises a sampled bitmap or a turned rectangle into part of a 16-bit mask. RenderCoverage
 * picks the routine by shape; both cut the shape's bounding box to the caller's area, lock that
 * box of the mask and work through it row by row. The bitmap walks one of its reduced levels in
 * 16.16 steps, while the rectangle finds its left and right edge on each row and ramps the
 * coverage across them. GetCanvasBounds gives the same kind of box uncut. Elements are raised and
 * not lowered, so stencils can be drawn into one mask in either order with the same result.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/stencils/CoverageRow.h"
#include "content/stencils/FrisketHost.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/MaskSampling.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/layers/LayerCanvas.h"

// How much of the canvas a stencil covers: the low byte of the canvas's
// 16-bit protection mask takes the larger of its own value and the
// stencil's. The high byte is the selection's and is never written.

namespace {

constexpr float kTurn = 6.2831855f;

int Round(float v) { return static_cast<int>(std::lround(v)); }
// 16.16 fixed point, so 1.5 becomes 98304. The int has room for values from -32768 to just under
// 32768.
int Fixed(float v) { return static_cast<int>(std::lround(v * 65536.0f)); }

// The half extents of a w by h box turned by theta.
tCPointF TurnedHalfExtents(float w, float h, float theta) {
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  // Opposite corners mirror each other, so two corners are enough for each axis. A 100 by 50 box
  // at a quarter turn gives half extents of 25 and 50.
  return {std::max(std::fabs(c * w / 2 - s * h / 2), std::fabs(-c * w / 2 - s * h / 2)),
          std::max(std::fabs(c * h / 2 + s * w / 2), std::fabs(c * h / 2 - s * w / 2))};
}

// The box about the centre, widened by 2, cut to the caller's rectangle.
tCRect BoxIn(tCPointF centre, tCPointF half, const tCRect& area) {
  // An area that misses the box gives right <= left or bottom <= top, so the result has to be
  // tested before it is locked.
  return {std::max(Round(centre.x - half.x - 2), area.left),
          std::max(Round(centre.y - half.y - 2), area.top),
          std::min(Round(centre.x + half.x + 2), area.right),
          std::min(Round(centre.y + half.y + 2), area.bottom)};
}

// The larger coverage wins; the high byte stays.
inline void Raise(uint16_t& element, int coverage) {
  // Coverage has to lie in 0 to 255, or its upper bits would land in the high byte. 0x1240 raised
  // by 0x80 becomes 0x1280; raised by 0x20 it stays 0x1240.
  element = static_cast<uint16_t>((element & 0xFF00) | std::max(element & 0xFF, coverage));
}

}  // namespace

tCRect CFrisketWidget::GetCanvasBounds() const {
  if (!m_host || !m_host->GetStencilCanvas()) return {};
  // A circle counts as a point here, so its bounds are just the margin of 2 around the centre.
  const tCPointF size = shape == kShapeCircle ? tCPointF{} : GetCanvasSize();
  const tCPointF half = TurnedHalfExtents(size.x, size.y, -kTurn * rotation);
  const tCPointF centre = GetCanvasCentre();
  return {Round(centre.x - half.x - 2), Round(centre.y - half.y - 2), Round(centre.x + half.x + 2),
          Round(centre.y + half.y + 2)};
}

int CFrisketWidget::RenderCoverage(CImage16* mask, int left, int top, int right, int bottom) const {
  if (!mask) return kResultBadParameter;
  // Only bitmaps and rulers write coverage; other shapes leave the mask as it is and report
  // success.
  if (shape == kShapeBitmap) return RenderBitmapCoverage(mask, {left, top, right, bottom});
  if (shape == kShapeRuler) return RenderRulerCoverage(mask, {left, top, right, bottom});
  return 0;
}

int CFrisketWidget::ChooseCoverageLevel() const {
  const float root = std::sqrt(aspect);
  const float least = std::min(scale * root, scale / root);
  if (least > 0.5f) return 0;
  // By the less reduced axis.
  const float lessReduced = std::min(1.0f / (scale * root), 1.0f / (scale / root));
  // Scale 0.25 with aspect 4 gives axis scales 0.5 and 0.125. The less reduced axis asks for a
  // factor of 2, so level 1 is taken and the other axis keeps a larger step, which
  // RenderBitmapCoverage averages. An enlarged axis makes the logarithm negative, and the clamp
  // brings that back to 0.
  const int level = static_cast<int>(std::log2(lessReduced));
  return std::clamp(level, 0, GetLevelCount() - 1);
}

int CFrisketWidget::RenderBitmapCoverage(CImage16* mask, const tCRect& area) const {
  if (m_levels.size() < 2) return 0;
  const float root = std::sqrt(aspect);
  const float sx = scale * root;
  const float sy = scale / root;
  const int n = ChooseCoverageLevel();
  CImage8* const level = m_levels[n].get();
  const float w0 = static_cast<float>(m_maskRect.right);
  const float h0 = static_cast<float>(m_maskRect.bottom);
  const float wn = static_cast<float>(level->GetWidth());
  const float hn = static_cast<float>(level->GetHeight());
  const float theta = -kTurn * rotation;
  const tCPointF centre = GetCanvasCentre();
  const tCRect box = BoxIn(centre, TurnedHalfExtents(w0 * sx, h0 * sy, theta), area);
  if (box.right <= box.left || box.bottom <= box.top) return 0;

  float stepX = (wn / w0) / sx;
  float stepY = (hn / h0) / sy;
  if (flipHorizontal) stepX = -stepX;
  if (flipVertical) stepY = -stepY;
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  const float dx = static_cast<float>(box.left) - centre.x;
  const float dy = static_cast<float>(box.top) - centre.y;
  // Maps the box's top-left pixel into the level by turning its offset from the centre and scaling
  // it by the step. The stencil's centre falls on wn / 2 - 0.5, the middle in pixel index terms,
  // so a negative step mirrors the picture about its own centre.
  const int u0 = Fixed(wn / 2 - 0.5f + stepX * (dx * c - dy * s));
  const int v0 = Fixed(hn / 2 - 0.5f + stepY * (dx * s + dy * c));
  const int colU = Fixed(c * stepX), colV = Fixed(s * stepY);
  const int rowU = Fixed(-s * stepX), rowV = Fixed(c * stepY);

  // Along the one axis still reduced by 2 or more, the mean of that many
  // source pixels. A flipped axis has a negative step and is not averaged.
  const int truncX = static_cast<int>(stepX);
  const int truncY = static_cast<int>(stepY);
  const bool supersample = std::min(sx, sy) <= 0.5f && (truncX >= 2 || truncY >= 2);
  // When both axes still step by 2 or more, only v is averaged.
  const bool alongU = truncY < 2;
  const int samples = supersample ? (alongU ? truncX : truncY) : 1;
  // Centres the samples on the walk's position: 3 samples start at -1.0 and 4 start at -1.5, each
  // one source pixel after the last.
  const int firstOffset = Fixed(-static_cast<float>(samples) * 0.5f + 0.5f);

  CImNav8 source(level);
  CImNav16 target(mask, &box);
  if (!source.IsValid() || !target.IsValid()) return kResultOutOfMemory;
  const tCRect& locked = target.GetRect();
  for (int y = 0; y < target.GetHeight(); ++y) {
    const int rowIndex = locked.top + y - box.top;
    const int columnStart = locked.left - box.left;
    // The walk is defined from the box's corner, so it is moved on to wherever the locked
    // rectangle starts. Each row is computed from the corner anew and does not depend on the row
    // before.
    int u = u0 + rowIndex * rowU + columnStart * colU;
    int v = v0 + rowIndex * rowV + columnStart * colV;
    uint16_t* row = target.GetRow(y);
    if (samples == 1 && !invert) {
      RaiseRowToSamples(source, u, v, colU, colV, row, target.GetWidth());
      continue;
    }
    for (int x = 0; x < target.GetWidth(); ++x, u += colU, v += colV) {
      int coverage = 0;
      if (samples == 1) {
        coverage = SampleMaskInverted(source, u, v);
      } else {
        int sum = 0;
        for (int k = 0; k < samples; ++k) {
          const int offset = firstOffset + (k << 16);
          const int su = alongU ? u + offset : u;
          const int sv = alongU ? v : v + offset;
          sum += invert ? SampleMaskInverted(source, su, sv) : source.SampleBilinear(su, sv);
        }
        coverage = sum / samples;
      }
      Raise(row[x], coverage);
    }
  }
  return 0;
}

int CFrisketWidget::RenderRulerCoverage(CImage16* mask, const tCRect& area) const {
  const tCPointF size = GetCanvasSize();
  const float halfW = size.x / 2, halfH = size.y / 2;
  // A rectangle looks the same after half a turn, so only the remainder matters: 0.7 becomes 0.2
  // and -0.1 becomes 0.4. Remainders next to either end snap to 0, which selects the upright case
  // below.
  float q = std::fmod(rotation, 0.5f);
  if (q < 0) q += 0.5f;
  if (q < 0.00001f || q >= 0.49999f) q = 0;
  const float c = std::cos(kTurn * q);
  const float s = std::sin(kTurn * q);
  const tCPointF centre = GetCanvasCentre();
  auto place = [&](float x, float y) {
    return tCPointF{x * c - y * s + centre.x, x * s + y * c + centre.y};
  };
  const tCPointF tl = place(-halfW, -halfH), tr = place(halfW, -halfH);
  const tCPointF bl = place(-halfW, halfH), br = place(halfW, halfH);
  const float minX = std::min({tl.x, tr.x, bl.x, br.x}), maxX = std::max({tl.x, tr.x, bl.x, br.x});
  const float minY = std::min({tl.y, tr.y, bl.y, br.y}), maxY = std::max({tl.y, tr.y, bl.y, br.y});
  auto slope = [](tCPointF a, tCPointF b) {
    const float dy = b.y - a.y;
    // Columns the edge moves per row, which is the width of its ramp. A horizontal edge gives 0
    // instead of dividing by zero.
    return dy == 0 ? 0.0f : std::fabs((b.x - a.x) / dy);
  };
  const float sLong = slope(tl, tr);
  const float sShort = slope(tl, bl);
  const bool aligned = q == 0.0f || q == 0.25f;

  const tCRect box{std::max(Round(minX - 2), area.left), std::max(Round(minY - 2), area.top),
                   std::min(Round(maxX + 2), area.right), std::min(Round(maxY + 2), area.bottom)};
  if (box.right <= box.left || box.bottom <= box.top) return 0;
  CImNav16 target(mask, &box);
  if (!target.IsValid()) return kResultOutOfMemory;
  const tCRect& locked = target.GetRect();
  const int width = target.GetWidth();

  // Where an edge crosses height y; false when it does not reach it.
  auto crossing = [](tCPointF a, tCPointF b, float y, float* x) {
    if (a.y == b.y || y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) return false;
    *x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    return true;
  };
  const int firstRow = std::max(locked.top, static_cast<int>(minY));
  const int lastRow = std::min(locked.bottom - 1, static_cast<int>(maxY));
  for (int y = firstRow; y <= lastRow; ++y) {
    const float fy = static_cast<float>(y);
    float left = minX, right = maxX, dL = 0, dR = 0;
    if (!aligned) {
      float topX, rightX, leftX, bottomX;
      const bool hasTop = crossing(tl, tr, fy, &topX);
      const bool hasRight = crossing(tr, br, fy, &rightX);
      const bool hasLeft = crossing(tl, bl, fy, &leftX);
      const bool hasBottom = crossing(bl, br, fy, &bottomX);
      // Below a quarter turn tl is the topmost corner, so the left boundary runs down tl-bl and
      // then bl-br. From there on bl is topmost, and the left boundary runs along bl-br and then
      // br-tr. The right boundary takes the other two edges in the same manner.
      const bool lowQuarter = q < 0.25f;
      const bool hasNear = lowQuarter ? hasLeft : hasRight;
      const float nearX = lowQuarter ? leftX : rightX;
      const bool hasFar = lowQuarter ? hasRight : hasLeft;
      const float farX = lowQuarter ? rightX : leftX;
      if (hasNear) {
        left = nearX, dL = sShort;
      } else if (hasBottom) {
        left = bottomX, dL = sLong;
      }
      if (hasTop) {
        right = topX, dR = sLong;
      } else if (hasFar) {
        right = farX, dR = sShort;
      }
    }
    uint16_t* row = target.GetRow(y - locked.top);
    const int xs = std::max(0, static_cast<int>(left) - locked.left);
    const int xe = std::min(static_cast<int>(right) - locked.left + 1, width);
    auto ramp = [](float distance, float run, int full) {
      return std::clamp(Round(distance * static_cast<float>(full) / (run + 1)), 0, 255);
    };
    if (fy < minY + 2 || fy > maxY - 2) {
      int vertical = 255;
      // The first and last rows are weighted by how much of them lies inside: minY 10.25 gives row
      // 10 a weight of 191, and maxY 20.25 gives row 20 a weight of 64.
      if (static_cast<int>(minY) == y) vertical = 255 - Round((minY - fy) * 255);
      if (static_cast<int>(maxY) == y) vertical = Round((maxY - fy) * 255);
      vertical = std::clamp(vertical, 0, 255);
      for (int x = xs; x < xe; ++x) {
        const float fx = static_cast<float>(locked.left + x);
        const int a = ramp(right - fx, dR, 256);
        const int b = ramp(fx - left, dL, 256);
        // Multiplying the three factors rounds off the corners' coverage; the shift by 16 brings
        // the product back into a byte.
        Raise(row[x], (a * b * vertical) >> 16);
      }
      continue;
    }
    // Splits the row into a left ramp, a solid middle and a right ramp. With an upright left edge
    // at 10.5, column 10 gets 0, column 11 gets 128 and the columns from 12 up to the right ramp
    // get 255.
    const int full = std::clamp(static_cast<int>(right - dR) - locked.left - 2, 0, width);
    const int rampEnd = std::min(static_cast<int>(dL + left) - locked.left + 2, full);
    for (int x = xs; x < xe; ++x) {
      const float fx = static_cast<float>(locked.left + x);
      int coverage = 255;
      if (x < rampEnd)
        coverage = ramp(fx - left, dL, 255);
      else if (x >= full)
        coverage = ramp(right - fx, dR, 255);
      Raise(row[x], coverage);
    }
  }
  return 0;
}
