/*
 * Renders a canvas's dirty rows, or all rows, into a target image and adds a blurred glow on top.
 * RenderRegion settles the rows and the glow rectangle, stores what the bands share in passValues,
 * then runs composition, blur and glow in that order. Each stage may be cut into bands that run as
 * jobs, and the next stage starts only when they have all finished. The glow images are half the
 * canvas's size, so band limits keep together the two rows that share a glow row. SetUp fills the
 * lights and the reflection map that the shading uses.
 */
#include "canvas/Renderer.h"

#include <algorithm>
#include <new>

#include "canvas/Canvas.h"
#include "canvas/RendererBand.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"
#include "framework/base/RowClaims.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerBase.h"
#include "paint/blend/LayerBlendModes.h"

namespace {

// A pass of the display composes in bands from this many rows.
constexpr int kComposeBandRows = 9;
constexpr int kComposeMinimumBand = 8;
// The rows a job of the display's composition claims at a time.
constexpr int kComposeClaimRows = 4;
constexpr int kGlowMinimumBand = 4;
// A smaller glow area is blurred in one call: its four passes of bands
// would cost more in wake-ups than they save.
constexpr int64_t kGlowBlurBandPixels = 1 << 16;

struct SLightSetUp {
  uint32_t colour;
  SVec3 direction;
  int shininess;
  int specular;
};

constexpr SLightSetUp kLights[] = {
    {0xFFFFFFFFu, {-50.0f, 50.0f, 65.0f}, 208, 144},
    {0xB0FFFFFFu, {40.0f, 0.0f, 20.0f}, 255, 88},
};

}  // namespace

// A map that was set as not owned is left to its owner.
CTN3Renderer::~CTN3Renderer() {
  if (ownsReflectionMap) delete reflectionMap;
}

int CTN3Renderer::SetUp() {
  // Emptied first, so that a repeated SetUp does not add the lights twice.
  lights.RemoveAll();
  for (const SLightSetUp& setUp : kLights) {
    SRenderLight light;
    light.colour = setUp.colour;
    light.SetDirection(setUp.direction);
    light.shininess = setUp.shininess;
    light.shininessF = static_cast<float>(setUp.shininess);
    light.specular = setUp.specular;
    // The float form is a quarter of the integer: 144 becomes 36 and 88 becomes 22.
    light.specularF = static_cast<float>(setUp.specular) / 4.0f;
    if (const int result = lights.Add(light)) return result;
  }
  // The former map is let go, and deleted if owned, before the resource is asked for. The resource
  // itself is set as not owned, so the destructor leaves it alone.
  SetReflectionMap(nullptr, 0);
  return SetReflectionMap(GetImage8Resource(kReflectionMapResource, nullptr, nullptr), 0);
}

int CTN3Renderer::SetReflectionMap(CImage8* map, int owned) {
  // Setting the owned map again must not delete it; then only the ownership flag changes.
  if (ownsReflectionMap && map != reflectionMap) delete reflectionMap;
  reflectionMap = map;
  ownsReflectionMap = owned;
  return 0;
}

PixelARGB CTN3Renderer::ApplyPaintLighting(const SVec3& normal, PixelARGB colour,
                                           const CImNav8* reflection, uint32_t gloss,
                                           uint32_t metal, PixelARGB* glow) const {
  return ::ApplyPaintLighting(lights, normal, colour, reflection, gloss, metal, glow);
}

// Two jobs per processor and one more, at most 8: 2 processors give 5, 4 already give 8.
int CTN3Renderer::BandJobCount() { return std::min(8, 2 * ProcessorCount.load() + 1); }

bool CTN3Renderer::RunsBanded(int rows, int threshold) {
  return tCJobGroup::IsMultithreaded() && ProcessorCount.load() >= 2 && rows >= threshold;
}

namespace {

// Bands of the height from the top, at most jobs of them, the last taking
// what is left.
SRowBandCut CutRowBandsOf(int first, int last, int height, int jobs) {
  // Band limits are inclusive. Rounding only lengthens a band, so fewer than the allowed number
  // may come out.
  SRowBandCut out;
  for (int start = first; start <= last && out.count < jobs;) {
    int end = start + height;
    // Rows 2k and 2k + 1 share a row of the half-size glow image.
    if (end & 1) ++end;
    // The last band allowed runs to the end, so no row is dropped when the height times the number
    // of jobs falls short.
    if (out.count == jobs - 1) end = last + 1;
    end = std::min(end, last + 1);
    out.bands[out.count++] = {start, end - 1};
    start = end;
  }
  return out;
}

// Posts one job per band and waits for them all; a band the group cannot
// take runs on this thread.
template <class Job>
void RunBands(tCJobFunction2 run, intptr_t target, Job* jobs, int count) {
  // The group and the job records are used by other threads until WaitAll returns, so the caller
  // may keep the records on its stack and read their results afterwards.
  tCJobGroup group;
  for (int i = 0; i < count; ++i) {
    const intptr_t job = reinterpret_cast<intptr_t>(&jobs[i]);
    if (group.Post(run, target, job) != 0) run(target, job);
  }
  group.WaitAll();
}

// One band of a glow blur pass: rows (across) or columns (down)
// first..end, exclusive.
struct SGlowBlurJob {
  CImNav* destination;
  // Read by the across pass only; the down pass works within the destination.
  const CImNav* source;
  int threshold;
  bool down;
  int width;
  int rows;
  int first;
  int end;
  int result;
};

int RunGlowBlurJob(intptr_t, intptr_t record) {
  auto* job = reinterpret_cast<SGlowBlurJob*>(record);
  // The outcome is kept in the record, because RunBands does not hand back what a job returns.
  job->result = job->down ? GlowBlurDown(job->destination, job->threshold, job->rows, job->first,
                                         job->end)
                          : GlowBlurAcross(job->destination, job->source, job->threshold,
                                           job->width, job->first, job->end);
  return 0;
}

}  // namespace

// Divides by one job less and adds a row, so bands come out taller than an even share. Rows 0 to
// 99 with minimum 4 and 4 jobs: 100 / 3 + 1 = 34, which gives 0-33, 34-67 and 68-99, three bands.
SRowBandCut CTN3Renderer::CutRowBands(int first, int last, int minimum, int jobs) {
  jobs = std::clamp(jobs, 1, kMaxRowBands);
  const int rows = last - first + 1;
  if (rows <= 0) return {};
  return CutRowBandsOf(first, last, std::max(minimum, rows / std::max(jobs - 1, 1) + 1), jobs);
}

// Divides by the full number of jobs, rounding up. The same 100 rows and 4 jobs give a height of
// 25, made even to 26: 0-25, 26-51, 52-77 and 78-99, four bands.
SRowBandCut CTN3Renderer::CutRowBandsEvenly(int first, int last, int minimum, int jobs) {
  jobs = std::clamp(jobs, 1, kMaxRowBands);
  const int rows = last - first + 1;
  if (rows <= 0) return {};
  return CutRowBandsOf(first, last, std::max(minimum, (rows + jobs - 1) / jobs), jobs);
}

// Asks for one scratch row per band in each group layer, on the calling thread and before a job is
// posted. A row that cannot be had ends the pass here, with nothing composed yet.
int CTN3Renderer::EnsureGroupRows(CCanvas* canvas, int bandCount, int width) {
  CLayerManager* layers = canvas->GetLayerManager();
  for (int i = 0; i < layers->GetLayerCount(); ++i) {
    CLayerBase* layer = layers->GetLayer(i);
    if (!layer) continue;
    const int kind = layer->GetKind();
    if (kind != CLayerBase::kKindGroupOpen && kind != CLayerBase::kKindGroupClosed) continue;
    // A pass-through group keeps only each band's multiplier, but in the
    // same shared rows.
    if (layer->GetBlendMode() == kBlendModePassThrough) {
      if (layer->EnsureScratchRows(bandCount)) return kResultOutOfMemory;
      continue;
    }
    for (int band = 0; band < bandCount; ++band)
      if (!layer->GetScratchRow(band, width)) return kResultOutOfMemory;
  }
  return 0;
}

int CTN3Renderer::RunRenderBandJob(intptr_t renderer, intptr_t job) {
  auto* self = reinterpret_cast<CTN3Renderer*>(renderer);
  auto* band = reinterpret_cast<SRenderBandJob*>(job);
  SBandRowSource rows;
  rows.claims = band->claims;
  rows.job = band->scratch->bandIndex;
  rows.first = band->firstRow;
  rows.last = band->lastRow;
  // ComposeBands reads this field after the wait; with a single band it takes the return value
  // instead.
  band->result = self->ShadeRows(band->scratch, band->canvas, band->target, rows, band->whole,
                                 band->paper, band->layerSelector, band->sampleCell,
                                 band->includeBelow);
  return band->result;
}

int CTN3Renderer::RunGlowBandJob(intptr_t renderer, intptr_t job) {
  auto* self = reinterpret_cast<CTN3Renderer*>(renderer);
  auto* band = reinterpret_cast<SGlowBandJob*>(job);
  band->result =
      self->AddGlow(band->canvas, band->target, band->firstRow, band->lastRow, band->whole);
  return band->result;
}

int CTN3Renderer::ComposeBands(CImNav* target, CCanvas* canvas, int whole, int firstRow,
                               int lastRow, int paper, int layerSelector, CPaintCell* sampleCell,
                               int includeBelow) {
  const int rows = lastRow - firstRow + 1;
  // The row count over the minimum band, rounded up: 9 rows give 2 bands, 20 give 3, and
  // BandJobCount limits the rest.
  const int count =
      RunsBanded(rows, kComposeBandRows)
          ? std::clamp((rows + kComposeMinimumBand - 1) / kComposeMinimumBand, 1, BandJobCount())
          : 1;
  try {
    // Scratch is kept from pass to pass and only grows, so a later pass with as many bands or
    // fewer allocates none here.
    while (static_cast<int>(bandScratch.size()) < count)
      bandScratch.push_back(std::make_unique<SRenderBandScratch>());
  } catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
  }
  if (bandJobs.SetSize(count) != 0) return kResultOutOfMemory;
  // Group rows are shared by every band: they are grown here, before any
  // band could read one.
  if (const int result = EnsureGroupRows(canvas, count, target->GetWidth())) return result;
  // Rows 2k and 2k + 1 light glow row k: claims end before even rows, so
  // that the glow rows of a claim are its own.
  CRowClaims claims(firstRow, lastRow + 1, count, kComposeClaimRows, 2);
  // Every job gets the full row range, not a share of it: the common claims deal the rows out
  // while the jobs run. A lone band has no claims. bandIndex must differ between jobs, as it tells
  // their scratch and their claims apart.
  for (int i = 0; i < count; ++i) {
    bandScratch[i]->bandIndex = i;
    SRenderBandJob& job = bandJobs[i];
    job = {bandScratch[i].get(), canvas, target, whole, firstRow, lastRow, paper,
           layerSelector, sampleCell, includeBelow, 0, count > 1 ? &claims : nullptr};
  }
  if (count == 1) return RunRenderBandJob(reinterpret_cast<intptr_t>(this),
                                          reinterpret_cast<intptr_t>(&bandJobs[0]));
  RunBands(&CTN3Renderer::RunRenderBandJob, reinterpret_cast<intptr_t>(this), bandJobs.GetData(),
           count);
  // All bands have run by now, even if one failed; the first failure in band order is reported.
  for (int i = 0; i < count; ++i)
    if (bandJobs[i].result != 0) return bandJobs[i].result;
  return 0;
}

// Blurs glow image A into B and returns 0 when the first pass reports nothing, which lets the
// caller skip adding the glow.
int CTN3Renderer::BlurGlowBands(CImNav* glowB, const CImNav* glowA) {
  const int width = std::min(glowA->GetWidth(), glowB->GetWidth());
  const int height = std::min(glowA->GetHeight(), glowB->GetHeight());
  const int jobs = BandJobCount();
  // Bands need at least one row and one column per job, and an area worth the wake-ups; otherwise
  // two plain calls do the same work, with threshold 1 first and 0 second.
  if (!RunsBanded(height, jobs) || width < jobs ||
      static_cast<int64_t>(width) * height < kGlowBlurBandPixels) {
    if (!GlowBlur(glowB, glowA, 1)) return 0;
    GlowBlur(glowB, glowB, 0);
    return 1;
  }
  // Across runs in bands of rows, down in strips of columns: each pass
  // reads only what its own band writes, and the next pass starts when
  // every band of this one is done.
  const SRowBandCut rowBands = CutRowBandsEvenly(0, height - 1, kGlowMinimumBand, jobs);
  const SRowBandCut columnStrips = CutRowBandsEvenly(0, width - 1, kGlowMinimumBand, jobs);
  SGlowBlurJob blurJobs[kMaxRowBands];
  const auto pass = [&](const CImNav* source, int threshold, bool down) {
    // Columns are cut by the same helper as rows, so first and last mean columns when down is set.
    const SRowBandCut& cut = down ? columnStrips : rowBands;
    for (int i = 0; i < cut.count; ++i)
      blurJobs[i] = {glowB,  source, threshold, down, width, height, cut.bands[i].first,
                     cut.bands[i].last + 1, 0};
    RunBands(&RunGlowBlurJob, 0, blurJobs, cut.count);
    // One band with a result is enough for the whole pass to count.
    return std::any_of(blurJobs, blurJobs + cut.count,
                       [](const SGlowBlurJob& job) { return job.result != 0; });
  };
  // Only this pass reads glow image A; the three after it work in place in B, so their order
  // matters. Their results are not needed, since the first has already shown that there is
  // something to blur.
  if (!pass(glowA, 1, false)) return 0;
  pass(glowB, 1, true);
  pass(glowB, 0, false);
  pass(glowB, 0, true);
  return 1;
}

int CTN3Renderer::AddGlowBands(CCanvas* canvas, CImNav* target, int whole, int firstRow,
                               int lastRow) {
  const int jobs = BandJobCount();
  // The difference is one less than the row count, so with 8 jobs bands start at 9 rows.
  if (!RunsBanded(lastRow - firstRow, jobs)) return AddGlow(canvas, target, firstRow, lastRow, whole);
  // A band writes its own target rows and only reads the glow image, so fixed bands do here
  // without claims.
  const SRowBandCut cut = CutRowBandsEvenly(firstRow, lastRow, kGlowMinimumBand, jobs);
  const SRowBand* bands = cut.bands;
  const int count = cut.count;
  if (glowJobs.SetSize(count) != 0) return kResultOutOfMemory;
  for (int i = 0; i < count; ++i)
    glowJobs[i] = {canvas, target, whole, bands[i].first, bands[i].last, 0};
  RunBands(&CTN3Renderer::RunGlowBandJob, reinterpret_cast<intptr_t>(this), glowJobs.GetData(),
           count);
  for (int i = 0; i < count; ++i)
    if (glowJobs[i].result != 0) return glowJobs[i].result;
  return 0;
}

int CTN3Renderer::RenderRegion(CImage* target, CCanvas* canvas, int whole, int paper,
                               int layerSelector, CPaintCell* sampleCell, int includeBelow) {
  // A suspended renderer reports success and leaves the target as it is.
  if (suspended) return 0;
  if (!target || !canvas || !canvas->GetGlowImageA() || !canvas->GetGlowImageB())
    return kResultOutOfMemory;
  CImNav nav(target);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const int width = canvas->GetWidth();
  const int height = canvas->GetHeight();
  int firstRow = whole ? 0 : canvas->GetDirtyRowFirst();
  int lastRow = whole ? nav.GetHeight() - 1 : canvas->GetDirtyRowLast();
  // Dirty rows are cut to the target's height. A range that ends up empty is success with nothing
  // drawn.
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, nav.GetHeight() - 1);
  if (lastRow < firstRow || nav.GetWidth() <= 0) return 0;

  if (!whole)
    canvas->GetDirtyColumnsOfRows(firstRow, lastRow, &passValues.columnFirst,
                                  &passValues.columnLast);
  // Halves the dirty area into glow pixels, with right and bottom exclusive, then widens it by 3
  // so the blur can spread. Columns 100-199 and rows 40-59 give 50, 20, 100, 30 and then 47, 17,
  // 103, 33, which is afterwards cut to the glow image.
  tCRect glowRect = whole
                        ? tCRect(0, 0, width / 2 + 1, height / 2 + 1)
                        : tCRect(passValues.columnFirst / 2, canvas->GetDirtyRowFirst() / 2,
                                 passValues.columnLast / 2 + 1, canvas->GetDirtyRowLast() / 2 + 1);
  glowRect = tCRect(glowRect.left - 3, glowRect.top - 3, glowRect.right + 3, glowRect.bottom + 3);
  CImage* glowA = canvas->GetGlowImageA();
  glowRect = {std::max(glowRect.left, 0), std::max(glowRect.top, 0),
              std::min(glowRect.right, glowA->GetWidth()),
              std::min(glowRect.bottom, glowA->GetHeight())};
  const bool glowEmpty = glowRect.right <= glowRect.left || glowRect.bottom <= glowRect.top;
  // The bands clear the glow rows of their own rows; the rows of the
  // widened rectangle above and below them are cleared here.
  passValues.glowClear = lightingEnabled && !glowEmpty ? glowRect : tCRect();
  // In that example the bands see to glow rows 20-29, while these two calls take 17-19 and 30-32.
  // Stale light left there would be blurred into the picture.
  if (const int result =
          render_band::ClearGlowRows(canvas, passValues.glowClear, glowRect.top, firstRow / 2))
    return result;
  if (const int result = render_band::ClearGlowRows(canvas, passValues.glowClear,
                                                    lastRow / 2 + 1, glowRect.bottom))
    return result;

  CLayerBackbone* backbone = GetLayerBackbone();
  // Read once before the bands start, so that they all shade with the same values. Without a
  // backbone the paint is opaque black and not metallic.
  passValues.paintColour = backbone ? backbone->GetPaintColour() : 0xFF000000u;
  passValues.metallic = backbone ? backbone->GetMetallicValue() : 0.0f;
  passValues.currentLayer = canvas->ClampCurrentLayerIndex();
  if (const int result = ComposeBands(&nav, canvas, whole, firstRow, lastRow, paper,
                                      layerSelector, sampleCell, includeBelow))
    return result;
  // With lighting off the composed rows are already the finished picture.
  if (!lightingEnabled || glowEmpty) return 0;

  // These views cover only the rectangle, so the blur's cost follows the dirty area. AddGlow later
  // opens its own view of the whole of image B, because it looks pixels up by their place in the
  // canvas.
  CImNav glowA2(glowA, &glowRect);
  CImNav glowB(canvas->GetGlowImageB(), &glowRect);
  if (!glowA2.IsValid() || !glowB.IsValid()) return kResultOutOfMemory;
  // No highlight is not a failure: the blur left the rectangle black, and
  // black adds no glow.
  if (!BlurGlowBands(&glowB, &glowA2)) return 0;
  glowA2.Release();
  glowB.Release();
  return AddGlowBands(canvas, &nav, whole, firstRow, lastRow);
}

// Enlarges the half-size glow while adding it: an even coordinate falls on a glow pixel, an odd
// one lies between two and takes their average. The target's x = 5, y = 4 takes the mean of glow
// pixels (2, 2) and (3, 2); with both odd, four are averaged.
int CTN3Renderer::AddGlow(CCanvas* canvas, CImNav* target, int firstRow, int lastRow, int whole) {
  CImNav glowNav(canvas->GetGlowImageB());
  if (!glowNav.IsValid()) return kResultOutOfMemory;
  const int gw = glowNav.GetWidth();
  const int gh = glowNav.GetHeight();
  const int xMax = target->GetWidth() - 1;
  const auto glowAt = [&](int gx, int gy) {
    // Past the right or bottom edge the last glow pixel repeats, as the neighbour of an odd
    // coordinate can lie outside.
    return glowNav.GetRow(std::min(gy, gh - 1))[std::min(gx, gw - 1)];
  };
  for (int y = std::max(firstRow, 0); y <= std::min(lastRow, target->GetHeight() - 1); ++y) {
    // A partial pass touches just the dirty span of each row; adding glow to pixels not composed
    // again would brighten them with every pass.
    const int x0 = whole ? 0 : std::max(canvas->GetRowSpanFirst(y), 0);
    const int x1 = whole ? xMax : std::min(canvas->GetRowSpanLast(y), xMax);
    PixelARGB* row = target->GetRow(y);
    for (int x = x0; x <= x1; ++x) {
      const PixelARGB p = row[x];
      // White has no room left in its colour channels, so the lookups are spared.
      if ((p & 0xFFFFFFu) == 0xFFFFFFu) continue;
      const int gx = x / 2;
      const int gy = y / 2;
      int64_t channels[3];
      for (int i = 0; i < 3; ++i) {
        // Shifts of 16, 8 and 0 pick red, green and blue, in the target as in the glow.
        const int shift = 16 - 8 * i;
        const auto g = [&](int cx, int cy) { return (glowAt(cx, cy) >> shift) & 0xFFu; };
        uint32_t glow;
        if (!(y & 1))
          glow = (x & 1) ? (g(gx, gy) + g(gx + 1, gy)) >> 1 : g(gx, gy);
        else if (!(x & 1))
          glow = (g(gx, gy) + g(gx, gy + 1)) >> 1;
        else
          glow = (g(gx, gy) + g(gx, gy + 1) + g(gx + 1, gy) + g(gx + 1, gy + 1)) >> 2;
        // Scales the glow by about 8.6, caps it at 270 and takes off up to 15, so faint glow
        // vanishes and the most added is 255. Glow 1 gives 8 and adds 0, glow 2 gives 17 and adds
        // 2, and glow 32 gives 275, capped to 270, and adds 255.
        const int64_t v = std::min<int64_t>(270, (static_cast<int64_t>(glow) * 2200) >> 8);
        channels[i] = ((p >> shift) & 0xFFu) + v - std::min<int64_t>(v, 15);
      }
      // A sum can reach 510, so the channels go through here with limit 255 before packing; a
      // larger value would run into the bits of the next channel. Alpha is kept from the composed
      // pixel.
      SpillChannels(&channels[0], &channels[1], &channels[2], 255);
      row[x] = (p & 0xFF000000u) | (static_cast<uint32_t>(channels[0]) << 16) |
               (static_cast<uint32_t>(channels[1]) << 8) | static_cast<uint32_t>(channels[2]);
    }
  }
  return 0;
}
