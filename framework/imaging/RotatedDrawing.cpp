#include "framework/imaging/RotatedDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "framework/base/FloatRounding.h"
#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "framework/imaging/BilinearRowPairs.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/RotatedBounds.h"

namespace {

// How destination pixels map into the source: the rotation's sine and
// cosine, 1 / scale, and the destination point that shows the source centre.
struct SourceMapping {
  float sine;
  float cosine;
  float inverseScale;
  float centreX;
  float centreY;
};

// Positions and steps as 16.16 values, computed in 64 bits so that the
// walk over the area cannot overflow; false when the value lies beyond
// +-2^33 (more than 2^17 source pixels), which only a source scaled far
// below one pixel asks for.
bool ToFixed(float value, int64_t* fixed) {
  const double scaled = std::nearbyint(static_cast<double>(value) * 65536.0);
  if (!(std::fabs(scaled) < 8589934592.0)) return false;
  *fixed = static_cast<int64_t>(scaled);
  return true;
}

// The sampler takes int32 positions; beyond them everything lies outside
// the source.
int ClampToInt(int64_t value) {
  return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
}

constexpr int64_t kFixedOne = 65536;

// Areas from this size on outgrow the cache a core can count on: their
// copied rows are written past it.
constexpr int64_t kStreamedAreaBytes = int64_t{4} << 20;

// A sample written as the blend asks.
void Put(PixelARGB& pixel, PixelARGB sample, int blend, PixelBlendFunction normal) {
  pixel = blend == 0 ? sample : normal(sample, pixel);
}

// A mapping that only moves the picture (no turn, no scale), from the source
// position of the area's top-left pixel: the samples of a row share their
// weights, so the inner part of each row, whose four neighbours all lie in
// the source, goes through CBilinearRowPairs; the ends are sampled one by
// one. False, with nothing drawn, when the rows cannot be kept.
bool DrawShiftedArea(CImNav& out, const CImNav& in, int64_t rowX, int64_t rowY, int blend,
                     PixelBlendFunction normal) {
  const int sourceWidth = in.GetWidth(), sourceHeight = in.GetHeight();
  // Inner positions then fit the sampler's int32 positions as they are.
  if (sourceWidth >= 32768 || sourceHeight >= 32768) return false;
  const int width = out.GetWidth();
  const int64_t firstColumn = rowX >> 16;
  const int first = static_cast<int>(std::clamp<int64_t>(-firstColumn, 0, width));
  const int end =
      static_cast<int>(std::clamp<int64_t>(sourceWidth - 1 - firstColumn, first, width));
  const int inner = end - first;
  CBilinearRowPairs pairs;
  CMemBlockT<PixelARGB> samples;
  const bool stream = blend == 0 && int64_t{width} * out.GetHeight() * int64_t{sizeof(PixelARGB)} >=
                                        kStreamedAreaBytes;
  if (!pairs.Begin(&in, inner, true, stream)) return false;
  if (blend != 0 && !samples.Resize(std::max(inner, 1), 0)) return false;
  const uint32_t weightX = FixedWeight(static_cast<int32_t>(rowX & 0xFFFF));
  for (int j = 0; j < inner; ++j) {
    pairs.SetColumn(j, static_cast<int>(firstColumn + first + j), weightX);
  }

  for (int y = 0; y < out.GetHeight(); ++y) {
    PixelARGB* row = out.GetRow(y);
    const int64_t sy = rowY + y * kFixedOne;
    const int64_t sourceRow = sy >> 16;
    const bool innerRow = inner > 0 && sourceRow >= 0 && sourceRow + 1 < sourceHeight;
    const auto sampleOneByOne = [&](int from, int to) {
      for (int x = from; x < to; ++x) {
        Put(row[x], in.SampleBilinear(ClampToInt(rowX + x * kFixedOne), ClampToInt(sy)), blend,
            normal);
      }
    };
    if (!innerRow) {
      sampleOneByOne(0, width);
      continue;
    }
    sampleOneByOne(0, first);
    const auto top = static_cast<int>(sourceRow);
    const uint32_t weightY = FixedWeight(static_cast<int32_t>(sy & 0xFFFF));
    if (blend == 0) {
      pairs.BlendRows(row + first, top, top + 1, weightY);
    } else {
      pairs.BlendRows(samples.GetBuffer(), top, top + 1, weightY);
      for (int j = 0; j < inner; ++j) Put(row[first + j], samples.GetBuffer()[j], blend, normal);
    }
    sampleOneByOne(end, width);
  }
  pairs.EndRows();
  return true;
}

int DrawMappedArea(CImage* destination, CImage* source, const tCRect& area, const SourceMapping& m,
                   int blend) {
  CImNav out(destination, &area);
  const CImNav in(source);
  if (!out.IsValid() || !in.IsValid()) return kResultOutOfMemory;

  const float s = m.sine, c = m.cosine, inv = m.inverseScale;
  const float fromLeft = m.centreX - static_cast<float>(area.left);
  const float fromTop = m.centreY - static_cast<float>(area.top);
  const float sx0 =
      (static_cast<float>(source->GetWidth()) * 0.5f - 0.5f) - (c * fromLeft - s * fromTop) * inv;
  const float sy0 =
      (static_cast<float>(source->GetHeight()) * 0.5f - 0.5f) - (s * fromLeft + c * fromTop) * inv;
  int64_t stepXAlongRow = 0, stepYAlongRow = 0, stepXDownRows = 0, stepYDownRows = 0;
  int64_t rowX = 0, rowY = 0;
  // Too fine for 16.16 steps: every sample is transparent black.
  const bool sampled = ToFixed(c * inv, &stepXAlongRow) && ToFixed(s * inv, &stepYAlongRow) &&
                       ToFixed(-s * inv, &stepXDownRows) && ToFixed(c * inv, &stepYDownRows) &&
                       ToFixed(sx0, &rowX) && ToFixed(sy0, &rowY);

  const PixelBlendFunction normal = GetPixelBlendFunction(PixelBlendMode::Normal);
  const bool shiftOnly = stepXAlongRow == kFixedOne && stepYAlongRow == 0 && stepXDownRows == 0 &&
                         stepYDownRows == kFixedOne;
  if (sampled && shiftOnly && DrawShiftedArea(out, in, rowX, rowY, blend, normal)) {
    return kResultSuccess;
  }
  for (int y = 0; y < out.GetHeight(); ++y) {
    PixelARGB* row = out.GetRow(y);
    int64_t sx = rowX, sy = rowY;
    for (int x = 0; x < out.GetWidth(); ++x) {
      Put(row[x], sampled ? in.SampleBilinear(ClampToInt(sx), ClampToInt(sy)) : 0, blend, normal);
      sx += stepXAlongRow;
      sy += stepYAlongRow;
    }
    rowX += stepXDownRows;
    rowY += stepYDownRows;
  }
  return kResultSuccess;
}

bool AllFinite(std::initializer_list<float> values) {
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

int DrawImageTransformedEx(CImage* destination, CImage* source, float angle, float scale, float cx,
                           float cy, tCRect* touched, int blend) {
  if (touched) *touched = tCRect();
  if (!destination || !source || !touched || scale == 0.0f || !AllFinite({angle, scale, cx, cy})) {
    return kResultBadParameter;
  }
  const float s = std::sin(angle), c = std::cos(angle);
  const float inv = 1.0f / scale;
  const float hw = scale * (static_cast<float>(source->GetWidth()) * 0.5f);
  const float hh = scale * (static_cast<float>(source->GetHeight()) * 0.5f);
  const float p1x = hw * c - hh * s, p1y = hw * s + hh * c;
  const float p2x = -hw * c - hh * s, p2y = hh * c - hw * s;
  const float ex = std::fmax(std::fabs(p1x), std::fabs(p2x));
  const float ey = std::fmax(std::fabs(p1y), std::fabs(p2y));
  const float width = static_cast<float>(destination->GetWidth());
  const float height = static_cast<float>(destination->GetHeight());
  const float px = width * cx, py = height * cy;

  const tCRect area{RoundHalfEvenToInt(std::fmax(px - ex - 2.0f, 0.0f)),
                    RoundHalfEvenToInt(std::fmax(py - ey - 2.0f, 0.0f)),
                    RoundHalfEvenToInt(std::fmin(px + ex + 2.0f, width)),
                    RoundHalfEvenToInt(std::fmin(py + ey + 2.0f, height))};
  *touched = area;
  if (area.left >= area.right || area.top >= area.bottom) return kResultSuccess;
  return DrawMappedArea(destination, source, area, {s, c, inv, px, py}, blend);
}

int DrawImageTransformed(CImage* destination, CImage* source, float angle, float scale, float cx,
                         float cy, tCRect* touched) {
  return DrawImageTransformedEx(destination, source, angle, scale, cx, cy, touched, 1);
}

int DrawImageRotated(CImage* destination, CImage* source, float angle, tCPointF centre,
                     const tCRect& clip, int blend) {
  if (!destination || !source || !AllFinite({angle, centre.x, centre.y})) {
    return kResultBadParameter;
  }
  const tCRectF sourceRect{0.0f, 0.0f, static_cast<float>(source->GetWidth()),
                           static_cast<float>(source->GetHeight())};
  const tCRectF turned = RotatedRectBoundsCentred(sourceRect, angle);
  const float w = turned.right - turned.left, h = turned.bottom - turned.top;
  const float left = centre.x - w / 2.0f - 2.0f, top = centre.y - h / 2.0f - 2.0f;
  const tCRect around{RoundHalfEvenToInt(left), RoundHalfEvenToInt(top),
                      RoundHalfEvenToInt(left + w + 4.0f), RoundHalfEvenToInt(top + h + 4.0f)};
  const tCRect area = IntersectRects(IntersectRects(around, destination->GetBounds()), clip);
  if (RectIsEmptyOrInverted(area)) return kResultSuccess;
  return DrawMappedArea(destination, source, area,
                        {std::sin(angle), std::cos(angle), 1.0f, centre.x, centre.y}, blend);
}
