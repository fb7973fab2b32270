// The tracing paper over the drawn view: the veil pulls every pixel of the
// band toward white, and where the picture lies the white is tinted by it.
// Straight views step through the picture in 16.16 fixed point with its
// edges folded into the tint; turned views sample it per pixel.
#include <algorithm>
#include <cmath>
#include <utility>
#include <memory>
#include <vector>

#include "canvas/Canvas.h"
#include "content/tracing/TracingManager.h"
#include "content/tracing/TracingVeil.h"
#include "content/tracing/TracingVeilRows.h"
#include "framework/base/Result.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/BilinearRowPairs.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"

using namespace tracing_veil;

uint32_t tracing_veil::VeilStrength(float opacity) {
  return static_cast<uint32_t>(std::nearbyint(PlacedTraceOpacity(opacity) * 220.0f));
}

namespace {

constexpr uint32_t kFullTint = 121;

// Where one axis of a straight view row or column falls on the picture:
// the first index, the 8-bit fraction and which part of the picture.
struct SAxisSample {
  enum Part { kOutside, kLowFringe, kInside, kHighFringe };
  Part part = kOutside;
  int i0 = 0;
  int i1 = 0;
  uint32_t f = 0;
};

SAxisSample AxisAt(int64_t position, int size, bool tiled) {
  SAxisSample s;
  s.f = static_cast<uint32_t>((position >> 8) & 255);
  const int64_t i0 = position >> 16;
  const int64_t i1 = i0 + 1;
  if (tiled) {
    s.part = SAxisSample::kInside;
    s.i0 = static_cast<int>(i0);
    s.i1 = i1 >= size ? 0 : static_cast<int>(i1);
    return s;
  }
  if (i1 < 0 || i1 > size) return s;
  s.i0 = static_cast<int>(i0);
  s.i1 = static_cast<int>(i1);
  s.part = i1 == 0 ? SAxisSample::kLowFringe
           : i1 == size ? SAxisSample::kHighFringe
                        : SAxisSample::kInside;
  return s;
}

// The picture sample and tint multiplier of one display pixel from its
// row and column on the picture; the fringes fade the outermost pixels
// over one picture pixel.
void SampleAt(const CImNav& picture, const SAxisSample& row, const SAxisSample& col,
              PixelARGB* p, uint32_t* m) {
  using Part = SAxisSample::Part;
  const int iw = picture.GetWidth();
  const int ih = picture.GetHeight();
  const uint32_t fx = col.f;
  const uint32_t fy = row.f;
  const auto at = [&](int c, int r) { return picture.GetRow(r)[c]; };
  if (row.part == Part::kOutside || col.part == Part::kOutside) {
    *p = 0;
    *m = 0;
    return;
  }
  if (row.part == Part::kInside) {
    switch (col.part) {
      case Part::kInside:
        *p = BilinearPixel(at(col.i0, row.i0), at(col.i1, row.i0), at(col.i0, row.i1),
                           at(col.i1, row.i1), static_cast<int>(fx), static_cast<int>(fy));
        *m = kFullTint;
        return;
      case Part::kLowFringe:
        *p = TraceEdgeBlend(at(0, row.i0), at(0, row.i1), fy);
        *m = ((fx * 121) >> 8) + 1;
        return;
      default:
        *p = TraceEdgeBlend(at(iw - 1, row.i0), at(iw - 1, row.i1), fy);
        *m = (((256 - fx) * 120) >> 8) + 1;
        return;
    }
  }
  const bool top = row.part == Part::kLowFringe;
  const int r = top ? 0 : ih - 1;
  switch (col.part) {
    case Part::kInside:
      *p = TraceEdgeBlend(at(col.i0, r), at(col.i1, r), fx);
      *m = top ? ((fy * 121) >> 8) + 1 : (((256 - fy) * 120) >> 8) + 1;
      return;
    case Part::kLowFringe:
      *p = at(0, r);
      *m = top ? (((fy + 1) * fx * 120) >> 16) + 1 : (((256 - fy) * fx * 120) >> 16) + 1;
      return;
    default:
      *p = at(iw - 1, r);
      *m = top ? (((256 - fx) * fy * 120) >> 16) + 1
               : (((256 - fx) * (255 - fy) * 120) >> 16) + 1;
      return;
  }
}

// Floor and ceiling of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The indices i of 0..count-1, as [from, to), for which lo <= start + i
// step < hi: a straight line crosses each bound once.
struct SIndexRange {
  int from = 0;
  int to = 0;
  SIndexRange Within(const SIndexRange& other) const {
    SIndexRange both{std::max(from, other.from), std::min(to, other.to)};
    if (both.to < both.from) both.to = both.from;
    return both;
  }
};
SIndexRange IndicesWithin(int64_t start, int64_t step, int64_t lo, int64_t hi, int count) {
  int64_t from = 0;
  int64_t to = count;
  if (step > 0) {
    from = CeilDiv(lo - start, step);
    to = CeilDiv(hi - start, step);
  } else if (step < 0) {
    from = FloorDiv(start - hi, -step) + 1;
    to = FloorDiv(start - lo, -step) + 1;
  } else if (start < lo || start >= hi) {
    to = 0;
  }
  SIndexRange range{static_cast<int>(std::clamp<int64_t>(from, 0, count)),
                    static_cast<int>(std::clamp<int64_t>(to, 0, count))};
  if (range.to < range.from) range.to = range.from;
  return range;
}

}  // namespace

int CTracingManager::DrawAxisAligned(const tCRect& band, CImNav& out) const {
  if (!m_canvas || !m_canvas->GetWidget() || !m_picture || !m_visible) return kResultSuccess;
  const uint32_t o = VeilStrength(m_opacity);
  if (o == 0) return kResultSuccess;
  const tCRect& view = m_canvas->GetViewRect();
  const int64_t vw = view.right - view.left;
  const int64_t vh = view.bottom - view.top;
  if (vw <= 0 || vh <= 0) return kResultSuccess;
  const bool flipX = m_canvas->GetFlipHorizontal() != 0;
  const bool flipY = m_canvas->GetFlipVertical() != 0;
  const int64_t left = flipX ? vw - band.right : band.left;
  const int64_t top = flipY ? vh - band.bottom : band.top;
  const int rows = std::min(out.GetHeight(), band.bottom - band.top);
  const int columns = std::min(out.GetWidth(), band.right - band.left);

  CImNav picture(m_picture);
  if (!picture.IsValid()) return kResultOutOfMemory;
  const int iw = picture.GetWidth();
  const int ih = picture.GetHeight();
  const int64_t pw = static_cast<int64_t>(iw) << 16;
  const int64_t ph = static_cast<int64_t>(ih) << 16;
  const float s = PlacedTraceScale(m_scale);
  const int32_t mode = PlacedTraceScaleMode(m_scaleMode);
  const bool tiled = mode == kTraceTile;

  int64_t sx = 0, sy = 0, x0 = 0, y0 = 0;
  if (mode == kTraceNoScale || tiled) {
    const double zoom = m_canvas->GetZoom() > 0.0f ? m_canvas->GetZoom() : 1.0;
    sx = sy = static_cast<int64_t>(std::nearbyint((65536.0 / s) / zoom));
    const int64_t canvasStep = TraceScaleStep(s);
    x0 = (pw - vw * sx) / 2 + sx * left - canvasStep * m_offset.x;
    y0 = (ph - vh * sy) / 2 + sy * top - canvasStep * m_offset.y;
  } else {
    sx = pw / vw;
    sy = ph / vh;
    if (mode != kTraceStretch) {
      sx = sy = mode == kTraceInsideFit ? std::max(sx, sy) : std::min(sx, sy);
      x0 = (pw - vw * sx) / 2;
      y0 = (ph - vh * sy) / 2;
    }
    x0 += sx * left;
    y0 += sy * top;
  }
  if (tiled) {
    sx = IntoTracePeriod(sx, pw);
    sy = IntoTracePeriod(sy, ph);
    if (flipY) {
      y0 += sy * (band.bottom - band.top);
      sy = IntoTracePeriod(ph - sy, ph);
    }
    if (flipX) {
      x0 += sx * (band.right - band.left);
      sx = IntoTracePeriod(pw - sx, pw);
    }
    x0 = IntoTracePeriod(x0, pw);
    y0 = IntoTracePeriod(y0, ph);
  } else {
    if (flipY) {
      y0 += sy * (band.bottom - band.top);
      sy = -sy;
    }
    if (flipX) {
      x0 += sx * (band.right - band.left);
      sx = -sx;
    }
  }

  // Every row of the band meets the picture in the same columns; those
  // inside the picture form one run, x moving one way along the row.
  const size_t n = static_cast<size_t>(std::max(columns, 0));
  std::vector<SAxisSample> columnSamples(n);
  std::vector<int32_t> leftColumns(n);
  std::vector<int32_t> rightColumns(n);
  std::vector<uint8_t> weights(n);
  int insideFrom = columns;
  int insideTo = 0;
  int64_t x = x0;
  for (int i = 0; i < columns; ++i) {
    SAxisSample& column = columnSamples[static_cast<size_t>(i)];
    column = AxisAt(x, iw, tiled);
    x += sx;
    if (tiled && x >= pw) x -= pw;
    if (column.part != SAxisSample::kInside) continue;
    leftColumns[static_cast<size_t>(i)] = column.i0;
    rightColumns[static_cast<size_t>(i)] = column.i1;
    weights[static_cast<size_t>(i)] = static_cast<uint8_t>(column.f);
    insideFrom = std::min(insideFrom, i);
    insideTo = i + 1;
  }
  // The tints of a row inside the picture, and the fringe columns that
  // sample it one by one; columns beyond the fringes take tint 0, white.
  std::vector<uint8_t> insideRowTints(n, 0);
  std::vector<int> fringeColumns;
  for (int i = 0; i < columns; ++i) {
    const SAxisSample& c = columnSamples[static_cast<size_t>(i)];
    if (c.part == SAxisSample::kInside) {
      insideRowTints[static_cast<size_t>(i)] = kFullTint;
    } else if (c.part != SAxisSample::kOutside) {
      SAxisSample middle;
      middle.part = SAxisSample::kInside;
      PixelARGB unused = 0;
      uint32_t m = 0;
      SampleAt(picture, middle, c, &unused, &m);
      insideRowTints[static_cast<size_t>(i)] = static_cast<uint8_t>(m);
      fringeColumns.push_back(i);
    }
  }
  // Untiled, the inside run's right neighbours follow their left ones,
  // and the rows' horizontal steps are made once for all band rows that
  // read them.
  std::unique_ptr<CBilinearRowPairs> rowPairs;
  if (!tiled && insideFrom < insideTo) {
    rowPairs = std::make_unique<CBilinearRowPairs>();
    if (rowPairs->Begin(&picture, insideTo - insideFrom, true, false)) {
      for (int i = insideFrom; i < insideTo; ++i)
        rowPairs->SetColumn(i - insideFrom, leftColumns[static_cast<size_t>(i)],
                            weights[static_cast<size_t>(i)]);
    } else {
      rowPairs.reset();
    }
  }
  std::vector<PixelARGB> samples(n, 0);
  std::vector<uint8_t> tints(n, 0);
  const std::vector<uint8_t> noTints(n, 0);
  int64_t y = y0;
  for (int j = 0; j < rows; ++j) {
    const SAxisSample row = AxisAt(y, ih, tiled);
    PixelARGB* line = out.GetRow(j);
    if (row.part == SAxisSample::kOutside) {
      VeilRow(line, samples.data(), noTints.data(), columns, o);
    } else if (row.part == SAxisSample::kInside) {
      if (rowPairs)
        rowPairs->BlendRows(samples.data() + insideFrom, row.i0, row.i1, row.f);
      else if (insideFrom < insideTo)
        SampleBetweenRows(picture.GetRow(row.i0), picture.GetRow(row.i1), leftColumns.data() + insideFrom,
                          rightColumns.data() + insideFrom, weights.data() + insideFrom, row.f,
                          samples.data() + insideFrom, insideTo - insideFrom);
      for (int i : fringeColumns) {
        uint32_t m = 0;
        SampleAt(picture, row, columnSamples[static_cast<size_t>(i)],
                 &samples[static_cast<size_t>(i)], &m);
      }
      VeilRow(line, samples.data(), insideRowTints.data(), columns, o);
    } else {
      for (int i = 0; i < columns; ++i) {
        uint32_t m = 0;
        SampleAt(picture, row, columnSamples[static_cast<size_t>(i)],
                 &samples[static_cast<size_t>(i)], &m);
        tints[static_cast<size_t>(i)] = static_cast<uint8_t>(m);
      }
      VeilRow(line, samples.data(), tints.data(), columns, o);
    }
    y += sy;
    if (tiled && y >= ph) y -= ph;
  }
  if (rowPairs) rowPairs->EndRows();
  return kResultSuccess;
}

namespace {

// A turned view as its rows are sampled: the canvas position of each
// window pixel in 16.16 canvas pixels and the picture placed on it.
struct STurnedRows {
  const CImNav* picture = nullptr;
  TracingPlacement p;
  bool tiled = false;
  tCPointF centre;
  double iz = 1.0;
  double cs = 1.0;
  double sn = 0.0;
  int W = 0;
  int H = 0;
  int gx = 1;
  int gy = 1;
  int64_t dx = 0;
  int64_t dy = 0;

  // The canvas position of window column 0 of a row. Every row starts
  // from its own window position and every pixel of it steps from column
  // 0, so that a band or a part of a row draws what the whole view does.
  void RowStart(int windowY, int64_t* X, int64_t* Y) const {
    const double ux = centre.x;
    const double uy = centre.y - windowY;
    const double hx = W / 2.0 - 0.5 - (ux * cs - uy * sn) * iz;
    const double hy = H / 2.0 - 0.5 - (ux * sn + uy * cs) * iz;
    *X = static_cast<int64_t>(std::nearbyint(hx * 65536.0));
    *Y = static_cast<int64_t>(std::nearbyint(hy * 65536.0));
    if (gy < 0) *Y = (static_cast<int64_t>(H) << 16) - *Y;
    if (gx < 0) *X = (static_cast<int64_t>(W) << 16) - *X;
  }

  // The samples of window columns left .. left + width - 1 of a row into
  // samples[0 .. width), and the indices [*from, *to) of those on the
  // canvas; the others are not written.
  void Sample(int windowY, int left, int width, PixelARGB* samples, int* from, int* to) const {
    int64_t x = 0;
    int64_t y = 0;
    RowStart(windowY, &x, &y);
    x += left * dx;
    y += left * dy;
    // Along a row the pixels on the canvas form one run, and within it
    // those whose four picture neighbours lie inside the picture another:
    // every bound is crossed once along a straight line.
    const SIndexRange onCanvas =
        IndicesWithin(x, dx, 0, static_cast<int64_t>(W) << 16, width)
            .Within(IndicesWithin(y, dy, 0, static_cast<int64_t>(H) << 16, width));
    *from = onCanvas.from;
    *to = onCanvas.to;
    if (onCanvas.from >= onCanvas.to) return;
    const int first = onCanvas.from;
    const int count = onCanvas.to - first;
    const int64_t pw = static_cast<int64_t>(picture->GetWidth()) << 16;
    const int64_t ph = static_cast<int64_t>(picture->GetHeight()) << 16;
    // The picture position of pixel k of the run, the products stepped
    // along the row: p.sx * x grows by p.sx * dx from one pixel to the next.
    const SPictureRun run{p.sx * (x + first * dx), p.sy * (y + first * dy), p.sx * dx,
                          p.sy * dy, p.ox, p.oy};
    PixelARGB* const out = samples + first;
    const auto at = [&](int k) {
      return std::pair<int64_t, int64_t>{((run.su + k * run.du) >> 16) + run.ou,
                                         ((run.sv + k * run.dv) >> 16) + run.ov};
    };
    if (tiled) {
      for (int k = 0; k < count; ++k) {
        const auto [u, v] = at(k);
        out[k] = picture->SampleTiled(static_cast<int>(IntoTracePeriod(u, pw)),
                                      static_cast<int>(IntoTracePeriod(v, ph)));
      }
      return;
    }
    // Pixel k lies at u >= bound exactly when its product is at least
    // (bound - ou) << 16. Beyond the picture's fading fringe the sample
    // is transparent; inside, all four neighbours lie in the picture.
    const auto between = [&](int64_t loU, int64_t hiU, int64_t loV, int64_t hiV) {
      return IndicesWithin(run.su, run.du, (loU - run.ou) * 65536, (hiU - run.ou) * 65536, count)
          .Within(IndicesWithin(run.sv, run.dv, (loV - run.ov) * 65536, (hiV - run.ov) * 65536,
                                count));
    };
    const SIndexRange fringe = between(-65536, pw, -65536, ph);
    const SIndexRange inner = between(0, pw - 65536, 0, ph - 65536).Within(fringe);
    std::fill(out, out + count, 0u);
    for (int k = fringe.from; k < fringe.to; ++k) {
      if (k == inner.from && inner.from < inner.to) k = inner.to;
      if (k >= fringe.to) break;
      const auto [u, v] = at(k);
      out[k] = picture->SampleBilinear(static_cast<int>(u), static_cast<int>(v));
    }
    if (inner.from < inner.to) {
      SPictureRun innerRun = run;
      innerRun.su += inner.from * run.du;
      innerRun.sv += inner.from * run.dv;
      SampleAlong(picture->GetRow(0), picture->GetStride(), innerRun, out + inner.from,
                  inner.to - inner.from);
    }
  }
};

}  // namespace

int CTracingManager::DrawRotated(tCPoint origin, CImNav& out) const {
  if (!m_canvas || !m_canvas->GetWidget() || !m_picture || !m_visible) return kResultSuccess;
  const uint32_t o = VeilStrength(m_opacity);
  if (o == 0) return kResultSuccess;
  CImNav picture(m_picture);
  if (!picture.IsValid()) return kResultOutOfMemory;
  STurnedRows rows;
  if (!GetPlacement(&rows.p)) return kResultSuccess;
  rows.picture = &picture;
  rows.tiled = PlacedTraceScaleMode(m_scaleMode) == kTraceTile;
  const tCRect& view = m_canvas->GetViewRect();
  rows.centre = {(view.left + view.right) / 2.0f, (view.top + view.bottom) / 2.0f};
  const double zoom = m_canvas->GetZoom() > 0.0f ? m_canvas->GetZoom() : 1.0;
  rows.iz = 1.0 / zoom;
  const double angle = static_cast<double>(m_canvas->GetRotation()) * -6.2831855;
  rows.cs = std::cos(angle);
  rows.sn = std::sin(angle);
  rows.W = m_canvas->GetWidth();
  rows.H = m_canvas->GetHeight();
  rows.gx = m_canvas->GetFlipHorizontal() ? -1 : 1;
  rows.gy = m_canvas->GetFlipVertical() ? -1 : 1;
  rows.dx = rows.gx * static_cast<int64_t>(std::nearbyint(rows.iz * rows.cs * 65536.0));
  rows.dy = rows.gy * static_cast<int64_t>(std::nearbyint(rows.iz * rows.sn * 65536.0));

  const CWidget* widget = m_canvas->GetWidget();
  const STurnedVeilView key{m_picture, m_pictureGeneration, rows.p.sx, rows.p.sy, rows.p.ox, rows.p.oy, rows.tiled, rows.centre.x,
                            rows.centre.y, m_canvas->GetZoom(), m_canvas->GetRotation(),
                            rows.gx < 0, rows.gy < 0, rows.W, rows.H, widget->GetWidth(),
                            widget->GetHeight()};
  const int width = std::max(out.GetWidth(), 0);
  // Rows are kept for the window; a band reaching beyond it samples alone.
  const bool inWindow = origin.x >= 0 && origin.y >= 0 && origin.x + width <= key.windowWidth &&
                        origin.y + out.GetHeight() <= key.windowHeight;
  const bool kept = inWindow && m_turnedSamples.Use(key);
  std::vector<PixelARGB> own(static_cast<size_t>(width), 0);
  const std::vector<uint8_t> tints(static_cast<size_t>(width), kFullTint);
  for (int j = 0; j < out.GetHeight(); ++j) {
    const int windowY = origin.y + j;
    int from = 0;
    int to = 0;
    const PixelARGB* samples = nullptr;
    if (kept) {
      samples = m_turnedSamples.Row(windowY, &from, &to, [&](PixelARGB* row, int* f, int* t) {
        rows.Sample(windowY, 0, key.windowWidth, row, f, t);
      });
      // The kept row's columns from the band's first.
      if (samples) {
        samples += origin.x;
        from = std::max(from - origin.x, 0);
        to = std::min(to - origin.x, width);
      }
    }
    if (!samples) {
      rows.Sample(windowY, origin.x, width, own.data(), &from, &to);
      samples = own.data();
    }
    if (from < to)
      VeilRow(out.GetRow(j) + from, samples + from, tints.data() + from, to - from, o);
  }
  return kResultSuccess;
}
