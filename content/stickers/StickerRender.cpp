// Rendering a placed sticker: its planes turned, scaled and mirrored into
// plane images, composed with recolouring and light, a glow of metallic
// highlights and a blurred drop shadow.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <type_traits>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerBands.h"
#include "content/stickers/StickerInstance.h"
#include "content/stickers/StickerPlaneRows.h"
#include "content/stickers/StickerScratch.h"
#include "content/stickers/StickerShadowBlur.h"
#include "content/stickers/StickerShadowRowsAvx2.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"
#include "framework/base/RowBands.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RotatedBounds.h"
#include "framework/imaging/SineTable.h"
#include "paint/blend/LayerRowKernels.h"

namespace {

constexpr float kFullTurn = 6.2831855f;
// Coordinates beyond this are no place a sticker can be drawn.
constexpr double kMaxCoordinate = 1 << 28;

bool AllFinite(const SStickerParams& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.scale) &&
         std::isfinite(p.size) && std::isfinite(p.rotation) && std::isfinite(p.hueShift) &&
         std::isfinite(p.lightnessShift) && std::isfinite(p.saturationShift) &&
         std::isfinite(p.opacity);
}

int ExistingPlanes(const CSticker* sticker, int group) {
  int count = 0;
  for (int k = 0; k < CSticker::kKindsPerGroup; ++k)
    count += sticker->GetPlane(group * CSticker::kKindsPerGroup + k) != nullptr;
  return count;
}

// The plane images are the scratch's: a group done with them only lets go.
void FreePlanes(CImageBase* (&planes)[4]) {
  for (CImageBase*& plane : planes) plane = nullptr;
}

int DrawPlaneJob(intptr_t target, intptr_t record) {
  const auto* job = reinterpret_cast<const SStickerDrawJob*>(record);
  return reinterpret_cast<const StickerInstance*>(target)->DrawPlane(
      job->target, job->sticker, job->planeIndex, job->centre, job->angle, job->drawnSize,
      job->firstRow, job->endRow);
}

// A coordinate in 16.16, rounded to nearest. A sticker drawn a
// millionth of its size steps by more than any image holds; such steps are
// cut to a range that still lands every sample outside the source.
int64_t Fixed(double value) {
  constexpr double kLimit = 1e13;
  return std::llround(std::clamp(value * 65536.0, -kLimit, kLimit));
}

// The alpha of rows first..end (exclusive) of a colour plane into the
// shadow's rows under them: set (the first group) or merged over what is
// there.
template <bool merge>
void AlphaIntoShadowRows(CImNav* colour, CImNav16* shadow, int firstRow, int endRow) {
  const bool avx2 = BestLayerRowKernels() == ELayerRowKernels::kAvx2;
  for (int j = firstRow; j < endRow; ++j) {
    const PixelARGB* in = colour->GetRow(j);
    uint16_t* out = shadow->GetRow(j);
    if (avx2) {
      AlphaIntoShadowAvx2(in, out, colour->GetWidth(), merge);
      continue;
    }
    for (int i = 0; i < colour->GetWidth(); ++i) {
      const uint32_t a = in[i] >> 24;
      if (!a) continue;
      if (merge) {
        const uint32_t s = out[i];
        out[i] = static_cast<uint16_t>(s + (((65535u - s) * a * 257u) >> 16));
      } else {
        out[i] = static_cast<uint16_t>(a * 257u);
      }
    }
  }
}

template <bool merge>
int AlphaIntoShadowJob(intptr_t, intptr_t record) {
  const auto* job = reinterpret_cast<const SStickerShadowJob*>(record);
  AlphaIntoShadowRows<merge>(job->image, job->shadow, job->firstRow, job->endRow);
  return 0;
}

// The alpha of every pixel of a colour plane into the shadow, m pixels in,
// in bands of rows where the render runs in bands: 0 or 5.
int AddToShadow(CImageBase* colour, CImage16* shadow, int margin, bool merge,
                tCArray<SStickerShadowJob>& jobs) {
  CImNav source(colour);
  if (!source.IsValid()) return kResultSuccess;
  const tCRect under{margin, margin, margin + source.GetWidth(), margin + source.GetHeight()};
  CImNav16 target(shadow, &under);
  if (!target.IsValid()) return kResultSuccess;
  const int rows = source.GetHeight();
  const int count = SStickerBands::JobCount(rows);
  if (!count) {
    (merge ? AlphaIntoShadowRows<true> : AlphaIntoShadowRows<false>)(&source, &target, 0, rows);
    return kResultSuccess;
  }
  return SStickerBands::Run(jobs, rows, count, 0, false,
                            merge ? AlphaIntoShadowJob<true> : AlphaIntoShadowJob<false>, 0,
                            [&](int first, int end) {
                              return SStickerShadowJob{&source, &target, first, end};
                            });
}

// The 16.16 walk of a plane's source under the target's pixels.
struct SPlaneSteps {
  int64_t rowU, rowV;
  int64_t stepU, stepV;
  int64_t rowStepU, rowStepV;
  int sourceWidth, sourceHeight;
};

// The columns [first, end) of a row where value + x * step may lie within
// (-1, side) pixels, a column to spare on each side; outside them every
// sample is 0.
void NarrowToSource(int64_t value, int64_t step, int side, int* first, int* end) {
  const double lo = -65536.0 - static_cast<double>(value);
  const double hi = static_cast<double>(side) * 65536.0 - static_cast<double>(value);
  if (step == 0) {
    if (!(lo < 0.0 && 0.0 < hi)) *end = *first;
    return;
  }
  double a = lo / static_cast<double>(step);
  double b = hi / static_cast<double>(step);
  if (a > b) std::swap(a, b);
  *first = static_cast<int>(std::clamp(std::floor(a) - 1.0, static_cast<double>(*first),
                                       static_cast<double>(*end)));
  *end = static_cast<int>(std::clamp(std::ceil(b) + 2.0, static_cast<double>(*first),
                                     static_cast<double>(*end)));
}

// The bilinear sample at a 16.16 position whose four neighbours all lie
// inside the source, as the navigator's sampler gives it.
PixelARGB InteriorSample(const CImNav& in, int x, int y) {
  const PixelARGB* top = in.GetRow(FixedIndex(y)) + FixedIndex(x);
  const PixelARGB* bottom = in.GetRow(FixedIndex(y) + 1) + FixedIndex(x);
  return BilinearPixel(top[0], top[1], bottom[0], bottom[1], static_cast<int>(FixedWeight(x)),
                       static_cast<int>(FixedWeight(y)));
}
uint8_t InteriorSample(const CImNav8& in, int x, int y) {
  const uint8_t* top = in.GetRow(FixedIndex(y)) + FixedIndex(x);
  const uint8_t* bottom = in.GetRow(FixedIndex(y) + 1) + FixedIndex(x);
  return static_cast<uint8_t>(
      BilinearByWeights(top[0], top[1], bottom[0], bottom[1], FixedWeight(x), FixedWeight(y)));
}

// Where the vector runs of a plane may sample: positions whose four
// neighbours lie inside and whose lower ones are above the last row, in a
// plane whose byte offsets fit 32 bits; none without AVX2.
template <class Element>
struct SVectorRuns {
  SVectorRuns(const CImNavT<Element>& in, const SPlaneSteps& steps)
      : innerU(int64_t{steps.sourceWidth - 1} << 16),
        innerV(int64_t{steps.sourceHeight - 2} << 16) {
    pixels = in.GetRow(0);
    vectors = BestLayerRowKernels() == ELayerRowKernels::kAvx2 && in.GetRowBytes() > 0 &&
              int64_t{in.GetRowBytes()} * (steps.sourceHeight + 1) < INT32_MAX;
  }
  bool Inside(int64_t u, int64_t v) const { return u >= 0 && u < innerU && v >= 0 && v < innerV; }
  // How many positions from (u, v) on lie inside, at most `most`: the
  // inside is convex, so along a row they are one run.
  int RunInside(int64_t u, int64_t v, const SPlaneSteps& steps, int most) const {
    if (!Inside(u, v)) return 0;
    int low = 1;
    while (low < most) {
      const int middle = low + (most - low + 1) / 2;
      if (Inside(u + (middle - 1) * steps.stepU, v + (middle - 1) * steps.stepV))
        low = middle;
      else
        most = middle - 1;
    }
    return low;
  }

  int64_t innerU;
  int64_t innerV;
  const Element* pixels = nullptr;
  bool vectors = false;
};

int SampleInteriorRun(const uint8_t* pixels, ptrdiff_t rowBytes, int64_t u, int64_t v,
                      int64_t stepU, int64_t stepV, uint8_t* out, int count) {
  return SampleInteriorRun8Avx2(pixels, rowBytes, u, v, stepU, stepV, out, count);
}
int SampleInteriorRun(const PixelARGB* pixels, ptrdiff_t rowBytes, int64_t u, int64_t v,
                      int64_t stepU, int64_t stepV, PixelARGB* out, int count) {
  return SampleInteriorRun32Avx2(pixels, rowBytes, u, v, stepU, stepV, out, count);
}

// Samples the source under every pixel of rows first..end (exclusive) of
// the target that can see it and clears the others, so that the target may
// hold an earlier render's pixels.
template <class Nav>
void SamplePlane(Nav& out, const Nav& in, SPlaneSteps steps, int firstRow, int endRow) {
  // Outside the int range a sample lies far outside the source anyway.
  const auto inRange = [](int64_t value) { return value > INT32_MIN && value < INT32_MAX; };
  // Positions whose four neighbours lie inside the source.
  const int64_t innerU = int64_t{steps.sourceWidth - 1} << 16;
  const int64_t innerV = int64_t{steps.sourceHeight - 1} << 16;
  const auto interior = [&](int64_t u, int64_t v) {
    return u >= 0 && u < innerU && v >= 0 && v < innerV;
  };
  using Element = std::remove_pointer_t<decltype(in.GetRow(0))>;
  const SVectorRuns<Element> runs(in, steps);
  endRow = std::min(endRow, out.GetHeight());
  steps.rowU += firstRow * steps.rowStepU;
  steps.rowV += firstRow * steps.rowStepV;
  for (int y = firstRow; y < endRow;
       ++y, steps.rowU += steps.rowStepU, steps.rowV += steps.rowStepV) {
    int first = 0, end = out.GetWidth();
    NarrowToSource(steps.rowU, steps.stepU, steps.sourceWidth, &first, &end);
    NarrowToSource(steps.rowV, steps.stepV, steps.sourceHeight, &first, &end);
    auto* row = out.GetRow(y);
    std::fill(row, row + first, Element{0});
    std::fill(row + end, row + out.GetWidth(), Element{0});
    int64_t u = steps.rowU + first * steps.stepU;
    int64_t v = steps.rowV + first * steps.stepV;
    for (int x = first; x < end; ++x, u += steps.stepU, v += steps.stepV) {
      // The run that lies inside, eight at a time in vector registers.
      const int inside = runs.vectors && end - x >= 8 ? runs.RunInside(u, v, steps, end - x) : 0;
      if (inside >= 8) {
        const int made = SampleInteriorRun(runs.pixels, in.GetRowBytes(), u, v, steps.stepU,
                                           steps.stepV, row + x, inside);
        x += made - 1;
        u += (made - 1) * steps.stepU;
        v += (made - 1) * steps.stepV;
        continue;
      }
      if (interior(u, v))
        row[x] = InteriorSample(in, static_cast<int>(u), static_cast<int>(v));
      else if (inRange(u) && inRange(v))
        row[x] = in.SampleBilinear(static_cast<int>(u), static_cast<int>(v));
      else
        row[x] = Element{0};
    }
  }
}

// Clears rows first..end (exclusive) of a plane image, when it can be locked.
template <class Nav>
void ClearRowsOf(CImageBase* image, int firstRow, int endRow) {
  Nav nav(image);
  if (!nav.IsValid()) return;
  using Element = std::remove_pointer_t<decltype(nav.GetRow(0))>;
  for (int y = std::max(0, firstRow); y < std::min(endRow, nav.GetHeight()); ++y)
    std::fill(nav.GetRow(y), nav.GetRow(y) + nav.GetWidth(), Element{0});
}
void ClearRows(CImageBase* image, int firstRow, int endRow) {
  if (image->GetBitsPerElement() == 8)
    ClearRowsOf<CImNav8>(image, firstRow, endRow);
  else
    ClearRowsOf<CImNav>(image, firstRow, endRow);
}

int CompositeShadowJob(intptr_t target, intptr_t record) {
  const auto* job = reinterpret_cast<const SStickerShadowJob*>(record);
  reinterpret_cast<const StickerInstance*>(target)->CompositeShadowRows(job->image, job->shadow,
                                                                        job->firstRow, job->endRow);
  return 0;
}

}  // namespace

int StickerInstance::Render(int compress) {
  CStickerSheetTable* table = CStickerSheetTable::Installed();
  return RenderFrom(table ? table->Resolve(params.sheet) : nullptr, compress);
}

int StickerInstance::DrawGroup(int group, CSticker* sticker, CImageBase* (&planes)[4],
                               CStickerScratch& scratch, tCPoint size, tCPointF centre,
                               float angle, tCPointF drawnSize) {
  for (int k = 0; k < CSticker::kKindsPerGroup; ++k) {
    if (!sticker->GetPlane(group * CSticker::kKindsPerGroup + k)) continue;
    planes[k] = scratch.Plane(k, size);
    if (!planes[k] || !planes[k]->HasPixels()) return kResultOutOfMemory;
  }
  // Each plane in bands of rows, so that the colour plane, the dearest,
  // keeps every worker busy too.
  const int bands = size.y >= SStickerBands::kLeastPlaneRows ? SStickerBands::JobCount(size.y) : 0;
  if (!bands) {
    for (int k = 0; k < CSticker::kKindsPerGroup; ++k) {
      if (!planes[k]) continue;
      if (const int result = DrawPlane(planes[k], sticker, group * CSticker::kKindsPerGroup + k,
                                       centre, angle, drawnSize, 0, size.y))
        return result;
    }
    return kResultSuccess;
  }
  if (renderJobs.SetSize(CSticker::kKindsPerGroup * bands) != kResultSuccess)
    return kResultOutOfMemory;
  const int bandRows = (size.y + bands - 1) / bands;
  tCJobGroup jobGroup;
  for (int k = 0; k < CSticker::kKindsPerGroup; ++k) {
    if (!planes[k]) continue;
    for (int band = 0; band < bands; ++band) {
      const int first = band * bandRows;
      if (first >= size.y) break;
      SStickerDrawJob& job = renderJobs[k * bands + band];
      job = {planes[k], sticker, group * CSticker::kKindsPerGroup + k, centre, angle, drawnSize,
             first, std::min(size.y, first + bandRows)};
      // A band whose job fails stays transparent.
      PostBand(jobGroup, DrawPlaneJob, reinterpret_cast<intptr_t>(this),
               reinterpret_cast<intptr_t>(&job));
    }
  }
  jobGroup.WaitAll();
  return kResultSuccess;
}

int StickerInstance::RenderFrom(CStickerSheet* sheet, int compress) {
  CSticker* sticker = sheet ? sheet->GetSticker(params.stickerIndex) : nullptr;
  if (!sticker || !sticker->IsDrawable() || params.scale == 0.0f || !AllFinite(params))
    return kResultSuccess;
  if (const int result = sticker->BuildPyramids()) return result;
  const tCPoint largest = sheet->GetMaxStickerSize();
  const int maxDim = std::max(largest.x, largest.y);
  if (maxDim <= 0) return kResultSuccess;
  const float factor = params.size / static_cast<float>(maxDim) * params.scale;
  const tCPoint pixels = sticker->GetPixelSize();
  const tCPointF drawnSize{static_cast<float>(pixels.x) * factor,
                           static_cast<float>(pixels.y) * factor};
  if (!std::isfinite(drawnSize.x) || !std::isfinite(drawnSize.y)) return kResultOutOfMemory;
  const tCRectF drawn{params.x - drawnSize.x / 2.0f, params.y - drawnSize.y / 2.0f,
                      params.x + drawnSize.x / 2.0f, params.y + drawnSize.y / 2.0f};
  const float depthFactor = factor * static_cast<float>(maxDim) / 200.0f;
  const float angle = NormalisedTurn(params.rotation) * kFullTurn;
  const tCRectF turned = RotatedRectBounds(drawn, angle, {params.x, params.y});
  if (drawn.right <= drawn.left || drawn.bottom <= drawn.top || turned.right <= turned.left ||
      turned.bottom <= turned.top)
    return kResultSuccess;
  // Sizes in 64 bits: no parameter from a file or script makes a render ask
  // for more than kMaxImageSide a side.
  const double edges[4] = {double{turned.left} - 1.0, double{turned.top} - 1.0,
                           double{turned.right} + 1.5, double{turned.bottom} + 1.5};
  for (const double edge : edges)
    if (!(std::fabs(edge) < kMaxCoordinate)) return kResultOutOfMemory;
  const tCRect sticky{static_cast<int>(edges[0]), static_cast<int>(edges[1]),
                      static_cast<int>(edges[2]), static_cast<int>(edges[3])};
  const tCPoint size{sticky.right - sticky.left, sticky.bottom - sticky.top};
  if (size.x > kMaxImageSide || size.y > kMaxImageSide) return kResultOutOfMemory;
  const tCPointF centre{params.x - static_cast<float>(sticky.left),
                        params.y - static_cast<float>(sticky.top)};

  const CStickerScratchLease scratch;
  if (!scratch) return kResultOutOfMemory;
  CImageBase* planes[4] = {};
  if (const int result =
          DrawGroup(1, sticker, planes, *scratch, size, centre, angle, drawnSize)) {
    FreePlanes(planes);
    return result;
  }

  // The shadow rectangle, m pixels wider on each side and moved by the offset.
  const bool withShadow = (params.shadowColour >> 24) != 0;
  tCRect shadowRect;
  CImage16* shadow = nullptr;
  int margin = 0;
  if (withShadow) {
    const float blur = std::isfinite(params.shadowBlur) ? std::max(0.0f, params.shadowBlur) : 0.0f;
    const double m = std::nearbyint(2.5 * double{blur});
    const int64_t l = int64_t{sticky.left} - int64_t(m) + params.shadowOffsetX;
    const int64_t t = int64_t{sticky.top} - int64_t(m) + params.shadowOffsetY;
    const int64_t r = int64_t{sticky.right} + int64_t(m) + params.shadowOffsetX;
    const int64_t b = int64_t{sticky.bottom} + int64_t(m) + params.shadowOffsetY;
    const int64_t unionWidth = std::max<int64_t>(r, sticky.right) - std::min<int64_t>(l, sticky.left);
    const int64_t unionHeight = std::max<int64_t>(b, sticky.bottom) - std::min<int64_t>(t, sticky.top);
    if (m > kMaxImageSide || unionWidth > kMaxImageSide || unionHeight > kMaxImageSide) {
      FreePlanes(planes);
      return kResultOutOfMemory;
    }
    margin = static_cast<int>(m);
    shadowRect = {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
    shadow = scratch->Shadow({static_cast<int>(r - l), static_cast<int>(b - t)});
    if (!shadow || !shadow->HasPixels()) {
      FreePlanes(planes);
      return kResultOutOfMemory;
    }
    if (planes[0] && AddToShadow(planes[0], shadow, margin, false, shadowJobs)) {
      FreePlanes(planes);
      return kResultOutOfMemory;
    }
  }

  const tCRect imageRect = withShadow ? sticky.Union(shadowRect) : sticky;
  const tCPoint imageSize{imageRect.right - imageRect.left, imageRect.bottom - imageRect.top};
  // A plain image of the same size is cleared in place of a new one, whose
  // fresh pages would each be faulted in.
  if (image && !image->IsCompressed() && image->HasPixels() &&
      image->GetWidth() == imageSize.x && image->GetHeight() == imageSize.y) {
    image->Clear();
  } else {
    delete image;
    image = new (std::nothrow) CImage(imageSize.x, imageSize.y);
  }
  if (!image || !image->HasPixels()) {
    FreePlanes(planes);
    return kResultOutOfMemory;
  }
  const tCRect destinationRect{sticky.left - imageRect.left, sticky.top - imageRect.top,
                               sticky.right - imageRect.left, sticky.bottom - imageRect.top};
  CImNav destination(image, &destinationRect);
  if (!destination.IsValid()) {
    FreePlanes(planes);
    return kResultOutOfMemory;
  }

  const bool complete1 = ExistingPlanes(sticker, 1) == CSticker::kKindsPerGroup;
  const bool complete0 = ExistingPlanes(sticker, 0) == CSticker::kKindsPerGroup;
  CImage* glowImage = nullptr;
  std::unique_ptr<CImNav> glow;
  if (complete0 || complete1) {
    glowImage = scratch->Glow({image->GetWidth() / 2 + 2, image->GetHeight() / 2 + 2});
    if (glowImage && glowImage->HasPixels()) {
      glow.reset(new (std::nothrow) CImNav(glowImage));
      if (glow && !glow->IsValid()) glow.reset();
    }
    if (!glow) glowImage = nullptr;
  }

  int result = ComposePlanes(sticker, &destination, planes, &params, depthFactor,
                             complete1 ? glow.get() : nullptr);
  FreePlanes(planes);
  if (!result)
    result = DrawGroup(0, sticker, planes, *scratch, size, centre, angle, drawnSize);
  if (result) {
    FreePlanes(planes);
    return result;
  }
  if (shadow) {
    if (planes[0] && AddToShadow(planes[0], shadow, margin, true, shadowJobs)) {
      FreePlanes(planes);
      return kResultOutOfMemory;
    }
    // On one thread the shadow's own form of the blur beats the
    // framework's spread over the workers, and leaves them to others.
    BlurStickerShadow(shadow, std::isfinite(params.shadowBlur) ? params.shadowBlur : 0.0f);
  }
  result = ComposePlanes(sticker, &destination, planes, &params, depthFactor,
                         complete0 ? glow.get() : nullptr);
  if (!result && glowImage) {
    glow.reset();
    result = AddGlow(glowImage);
  }
  FreePlanes(planes);
  if (result) return result;

  if (shadow) {
    bounds = imageRect;
    const tCRect under{shadowRect.left - imageRect.left, shadowRect.top - imageRect.top,
                       shadowRect.right - imageRect.left, shadowRect.bottom - imageRect.top};
    CImNav imageNav(image, &under);
    CImNav16 shadowNav(shadow);
    if (!imageNav.IsValid() || !shadowNav.IsValid()) return kResultOutOfMemory;
    const int rows = imageNav.GetHeight();
    const int jobs = SStickerBands::JobCount(rows);
    if (!jobs) {
      CompositeShadowRows(&imageNav, &shadowNav, 0, rows);
    } else {
      const int result = SStickerBands::Run(
          shadowJobs, rows, jobs, 0, false, CompositeShadowJob, reinterpret_cast<intptr_t>(this),
          [&](int first, int end) { return SStickerShadowJob{&imageNav, &shadowNav, first, end}; });
      if (result) return result;
    }
  } else {
    bounds = sticky;
  }
  destination.Release();
  if (compress) return image->Compress();
  return kResultSuccess;
}

int StickerInstance::DrawPlane(CImageBase* target, CSticker* sticker, int planeIndex,
                               tCPointF centre, float angle, tCPointF drawnSize, int firstRow,
                               int endRow) const {
  // The target may hold an earlier render's pixels: rows that cannot be
  // drawn are cleared, as a fresh image would have them.
  const auto undrawn = [&](int result) {
    ClearRows(target, firstRow, endRow);
    return result;
  };
  CImageBase* plane = sticker->GetPlane(planeIndex);
  if (!plane) return undrawn(kResultSuccess);
  const float s = std::max(drawnSize.x / static_cast<float>(plane->GetWidth()),
                           drawnSize.y / static_cast<float>(plane->GetHeight()));
  CImageBase* source = plane;
  if (!(s > 0.5f)) {
    source = sticker->GetPyramid(planeIndex).LevelForScale(s);
    if (!source) return undrawn(kResultDamaged);
  }
  const double cx = source->GetWidth() * 0.5;
  const double cy = source->GetHeight() * 0.5;
  float theta = angle;
  if (theta < 0.0f) theta += kFullTurn;
  const SSineCosine sc = TableSineCosine(theta);
  const double sine = sc.sine;
  const double cosine = sc.cosine;
  const double kx = source->GetWidth() / double{drawnSize.x} * (params.flipHorizontal ? -1.0 : 1.0);
  const double ky = source->GetHeight() / double{drawnSize.y} * (params.flipVertical ? -1.0 : 1.0);
  const double px = centre.x;
  const double py = centre.y;
  int64_t rowU = Fixed(cx - kx * (cosine * px - sine * py));
  int64_t rowV = Fixed(cy - ky * (sine * px + cosine * py));
  const int64_t stepU = Fixed(kx * cosine);
  const int64_t stepV = Fixed(ky * sine);
  const int64_t rowStepU = Fixed(kx * -sine);
  const int64_t rowStepV = Fixed(ky * cosine);
  const SPlaneSteps steps{rowU, rowV, stepU, stepV, rowStepU, rowStepV, source->GetWidth(),
                          source->GetHeight()};
  if (target->GetBitsPerElement() == 8) {
    CImNav8 out(target);
    CImNav8 in(source);
    if (!out.IsValid() || !in.IsValid()) return undrawn(kResultOutOfMemory);
    SamplePlane(out, in, steps, firstRow, endRow);
    return kResultSuccess;
  }
  CImNav out(target);
  CImNav in(source);
  if (!out.IsValid() || !in.IsValid()) return undrawn(kResultOutOfMemory);
  SamplePlane(out, in, steps, firstRow, endRow);
  return kResultSuccess;
}
