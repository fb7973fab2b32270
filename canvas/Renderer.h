#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/LayerXFormState.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/cells/PaintCell.h"
#include "paint/light/PaintLight.h"

class CCanvas;
class CImNav;
class CImNav8;
class CRowClaims;

// What a group's bottom marker leaves for its group layer during one row's
// walk of one band: the row it redirected or the pass-through factor it
// replaced. Stamped with the walk, so that a value of an earlier row is
// never taken for this one.
struct SGroupWalkEntry {
  uint32_t walk = 0;
  PixelARGB* parentRow = nullptr;
  float passThroughFactor = 1.0f;
};

// One band's working rows: three rows of paint height, three of grain
// relief and two of lighting attributes (gloss in bits 16-23, metal in bits
// 0-7), the row's and the next's, the group values of its walk, one entry
// per layer, and the normals of a row.
struct SRenderBandScratch {
  int bandIndex = 0;
  CImage heightRing;
  CImage grainRing;
  CImage attributeRows;
  std::vector<SGroupWalkEntry> groupWalk;
  uint32_t walk = 0;
  // The surface normals of the row being lit: x, y and z components, each
  // normalStride floats.
  std::vector<float> normals;
  int normalStride = 0;
  // Two rows of a layer's cells moved by the live transform.
  std::vector<CPaintCell> movedCells;
};

class CTN3Renderer;
struct SBandRowSource;

struct SRenderBandJob {
  SRenderBandScratch* scratch = nullptr;
  CCanvas* canvas = nullptr;
  CImNav* target = nullptr;
  int whole = 0;
  int firstRow = 0;
  int lastRow = -1;
  int paper = 0;
  int layerSelector = -2;
  CPaintCell* sampleCell = nullptr;
  int includeBelow = 0;
  // The band's result, collected after the pass.
  int result = 0;
  // The rows of the pass that the jobs claim as they go, first..last being
  // the whole pass; none when the job has its rows to itself.
  CRowClaims* claims = nullptr;
};

// One band of RenderToImage: rows firstRow..endRow (exclusive) of the
// rectangle, counted from its top.
struct SImageBandJob {
  CCanvas* canvas = nullptr;
  CImNav* target = nullptr;
  tCRect rect;
  int bandIndex = 0;
  int firstRow = 0;
  int endRow = 0;
};

struct SGlowBandJob {
  CCanvas* canvas = nullptr;
  CImNav* target = nullptr;
  int whole = 0;
  int firstRow = 0;
  int lastRow = -1;
  int result = 0;
};

// The [1 2 1] / 4 blur of a 32-bit image along rows, then columns, with
// opaque results; with brightPass a pixel keeps its blur only beside a
// pixel whose red + green + blue exceed 191. 0 (and no column pass) when
// the bright pass found nothing, else 1. Source and destination may lock
// the same image.
int BrightPassBlur(CImNav* destination, const CImNav* source, int brightPass);

// The unit surface normal of a height gradient; flat paint faces the
// viewer at (0, 0, -1).
SVec3 GradientToNormal(double nx, double ny);

// One band of a banded pass: rows first..last, inclusive.
struct SRowBand {
  int first;
  int last;
};

// A pass never has more bands than this.
inline constexpr int kMaxRowBands = 8;
struct SRowBandCut {
  SRowBand bands[kMaxRowBands];
  int count = 0;
};

// Composes the layers of the canvas over its paper into the canvas's
// display image in row bands on the job group, shades the paint by its
// depth, gloss and metal under two lights and a reflection map, and lets
// the brightest highlights glow. One per program, owned by the backbone.
//
// Threads: the entries run on the UI thread; the bands on job-group
// workers while the UI thread waits. The job arrays are the renderer's, so
// no two passes of one kind may overlap.
class CTN3Renderer : public tCCmdTarget {
 public:
  // The grey environment map of the resource file.
  static constexpr int kReflectionMapResource = 10;

  CTN3Renderer() = default;
  ~CTN3Renderer() override;
  CTN3Renderer(const CTN3Renderer&) = delete;
  CTN3Renderer& operator=(const CTN3Renderer&) = delete;

  // The two lights and the shared reflection map (none when the resource
  // is missing): 0, or 5 when a light cannot be added.
  int SetUp();
  // The old map goes when it was owned.
  int SetReflectionMap(CImage8* map, int owned);
  CImage8* GetReflectionMap() const { return reflectionMap; }
  tCArray<SRenderLight>& GetLights() { return lights; }
  const tCArray<SRenderLight>& GetLights() const { return lights; }

  // Composes every row (whole 1) or the canvas's dirty spans (0) into the
  // target, the canvas's display image. paper 1 lays the paper at full
  // opacity; the layer selector picks the layers (-1 all over a
  // checkerboard, other negatives all, 0 layer 0, a layer alone, count or
  // more all); a sample cell receives the composed colour when lighting is
  // off; includeBelow walks the layers below a single one for their
  // heights. 0, 5 when memory runs out, or the failing band's code.
  int RenderRegion(CImage* target, CCanvas* canvas, int whole, int paper, int layerSelector,
                   CPaintCell* sampleCell, int includeBelow);
  // Composes a rectangle of the canvas (clipped in place to the target)
  // into the target flat, without relief or light: checkerboard, paper and
  // every shown layer, the layer at the index (-1 all, a group its members)
  // resampled through the live layer transform. The index and the relative
  // flag become the live transform's target. 0, also for an empty
  // rectangle, or 5.
  int RenderToImage(CImage* target, CCanvas* canvas, tCRect& rect, int layerIndex, int relative);
  // The band worker of RenderToImage: rows first..end (exclusive) of the
  // rectangle, which the target navigator covers.
  void BlendBand(CImNav* target, CCanvas* canvas, const tCRect& rect, int bandIndex, int firstRow,
                 int endRow);

  // The composed cell under a canvas point, for the colour sampler; the
  // image and the canvas's pending redraws are as they were afterwards.
  CPaintCell SampleComposite(CImage* image, CCanvas* canvas, tCPointF point,
                             int currentLayerOnly, int withLighting);

  // The band worker of RenderRegion: rows first..last of the target.
  int ShadeBand(SRenderBandScratch* scratch, CCanvas* canvas, CImNav* target, int firstRow,
                int lastRow, int whole, int paper, int layerSelector, CPaintCell* sampleCell,
                int includeBelow);
  // Adds the blurred glow (glowImageB) over rows first..last: 0, or 5 when
  // the glow image cannot be locked.
  int AddGlow(CCanvas* canvas, CImNav* target, int firstRow, int lastRow, int whole);
  PixelARGB ApplyPaintLighting(const SVec3& normal, PixelARGB colour, const CImNav8* reflection,
                               uint32_t gloss, uint32_t metal, PixelARGB* glow) const;
  // One pixel of a sticker under the lights: shine 0..255, metal 1..256;
  // a transparent colour takes the highlight's strength as its alpha.
  // Strong highlights of shiny metal also brighten the glow pixel.
  PixelARGB ShadeStickerPixel(const SVec3& normal, PixelARGB colour, const CImNav8* reflection,
                              int shine, int metal, PixelARGB* glow) const;
  // The reflection map (image 10), or null without one.
  CImage8* GetReflectionImage() const { return reflectionMap; }

  // The bands of a pass of rows first..last with at most jobs bands of at
  // least minimum rows; every band but the last ends before an even row,
  // so that two bands never share a row of the half-size glow image.
  static SRowBandCut CutRowBands(int first, int last, int minimum, int jobs);
  // The same with bands of equal height, so that the display's passes give
  // every job a band instead of leaving one idle.
  static SRowBandCut CutRowBandsEvenly(int first, int last, int minimum, int jobs);
  // min(8, 2 x processors + 1).
  static int BandJobCount();
  // Whether a pass of that many rows runs in bands: multithreading on, two
  // processors or more, and at least the threshold's rows.
  static bool RunsBanded(int rows, int threshold);

  SLayerXFormState& GetLayerXFormState() { return layerXForm; }

  // While non-zero RenderRegion draws nothing and returns 0.
  int suspended = 0;
  // Paint lighting, reflection and glow on (1) or off (0).
  int lightingEnabled = 1;
  // The instructions of the row steps: the processor's best, or the
  // per-pixel reference forms that the vector ones must match.
  ELayerRowKernels rowKernels = BestLayerRowKernels();

 private:
  // What every band of one pass reads of the UI thread's state.
  struct SPassValues {
    PixelARGB paintColour = 0xFF000000u;
    float metallic = 0.0f;
    int currentLayer = 0;
    // The part of glowImageA that the pass clears to black; each band
    // clears its own rows of it before it lights them.
    tCRect glowClear;
    // The columns of a pass of dirty spans: the dirty columns and every
    // row's span, so that no row is lit from another pass's heights.
    int columnFirst = INT_MAX;
    int columnLast = -1;
  };

  // The group rows for every band at the image width, on the calling
  // thread before any band runs: 0 or 5.
  static int EnsureGroupRows(CCanvas* canvas, int bandCount, int width);
  // ShadeBand's walk over the rows the source gives, each range's glow rows
  // cleared first.
  int ShadeRows(SRenderBandScratch* scratch, CCanvas* canvas, CImNav* target,
                SBandRowSource& rows, int whole, int paper, int layerSelector,
                CPaintCell* sampleCell, int includeBelow);
  int ComposeBands(CImNav* target, CCanvas* canvas, int whole, int firstRow, int lastRow,
                   int paper, int layerSelector, CPaintCell* sampleCell, int includeBelow);
  // Blurs glowImageA's highlights into glowImageB (GlowBlur with the
  // threshold, then once more without): 0 when there was no highlight.
  int BlurGlowBands(CImNav* glowB, const CImNav* glowA);
  int AddGlowBands(CCanvas* canvas, CImNav* target, int whole, int firstRow, int lastRow);
  static int RunRenderBandJob(intptr_t renderer, intptr_t job);
  static int RunGlowBandJob(intptr_t renderer, intptr_t job);
  static int RunImageBandJob(intptr_t renderer, intptr_t job);

  tCArray<SRenderLight> lights;
  int ownsReflectionMap = 1;
  CImage8* reflectionMap = nullptr;
  SLayerXFormState layerXForm;
  tCArray<SGlowBandJob> glowJobs;
  tCArray<SImageBandJob> imageJobs;
  std::vector<std::unique_ptr<SRenderBandScratch>> bandScratch;
  tCArray<SRenderBandJob> bandJobs;
  SPassValues passValues;
};
