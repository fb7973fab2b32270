#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/CellSequence.h"
#include "framework/base/Geometry.h"
#include "framework/base/Random.h"
#include "framework/imaging/PixelARGB.h"
#include "tools/autopaint/AutoPainterBase.h"

class CImage;
class CImNav;
class COilPaintNew;

// How far a run has come and where: the controller's time, distance and
// random inputs.
struct SAutoPaintProgress {
  int strokesDone = 0;
  int strokesPlanned = 0;
  tCPointF strokeStart;
  tCPointF centre;
  float halfDiagonal = 0.0f;
  tCRandom controllerRandom{0, 0};
};

// The painter's settings, as the owner's panel would set them; never
// clamped by the painter.
struct SSimplePainterSettings {
  // The controller's outputs (rows of the weights) and inputs (columns).
  enum Output { kLength, kWidth, kDirection, kCurvature, kOutputs };
  enum Input { kHue, kLuminance, kSaturation, kTime, kFromCentre, kAcross, kDown, kRandom, kInputs };

  SSimplePainterSettings();

  float xSpacing = 0.06f;
  float ySpacing = 0.12f;
  // A fraction of the larger canvas side.
  float strokeLength = 0.0f;
  // The brush size.
  float strokeWidth = 0.1f;
  // In half turns: 0.5 is a quarter turn.
  float strokeDirection = 0.5f;
  // In full turns over the stroke.
  float strokeCurve = 0.0f;
  // How far a stroke's colour may move from its first; 1 never ends it.
  float hueTolerance = 0.3f;
  float luminanceTolerance = 0.3f;
  float saturationTolerance = 0.3f;
  // 1: the cells in scrambled order; 0: row by row.
  int randomSequence = 0;
  float weights[kOutputs][kInputs] = {};
  // Below 1 any of them reduces the picture to a palette.
  float hueRange = 1.0f;
  float luminanceRange = 1.0f;
  float saturationRange = 1.0f;
  // The mode filter that removes small islands of colour.
  float islandSize = 0.0f;
  int dither = 0;
  int useLab = 1;
};

// The automatic painter of the program: an impression of a picture in oil
// strokes. Prepare works the picture at 1280 x 1024, reduced to a palette
// and cleaned of small islands of colour when asked, and shows it in the
// preview widget "lsrx" where one exists. Each Step then lays strokes for
// about 100 ms: a start point on a grid of cells (a jittered scan or every
// cell once in scrambled order), a curved walk from it one canvas cell a
// step, and a new stroke wherever the picture's colour leaves the
// tolerances around the colour the stroke began with. Length, width,
// direction and curvature come from the settings, shaped by a small linear
// controller of the stroke's colour, the run's progress, the position and
// chance. The strokes are planned in canvas cells and handed to the base in
// window coordinates, so that they land where planned under any view.
class CSimpleAutoPainter : public CAutoPainterBase {
 public:
  static constexpr int kWorkingWidth = 1280;
  static constexpr int kWorkingHeight = 1024;
  // The widget of the owner's panel that shows the prepared picture.
  static constexpr int kPreviewId = ('l' << 24) | ('s' << 16) | ('r' << 8) | 'x';
  // A slice ends at the first start point after this much time.
  static constexpr uint32_t kSliceMilliseconds = 99;

  CSimpleAutoPainter();
  ~CSimpleAutoPainter() override;

  int Prepare() override;
  int Step() override;
  int Finish() override { return 0; }

  // The prepared picture's colour at the canvas point, the picture fitted
  // into the canvas and centred; transparent outside it.
  PixelARGB SampleSource(const CImNav& prepared, tCPointF point) const;
  // The four outputs of the stroke about to begin.
  void EvaluateController(float out[SSimplePainterSettings::kOutputs]);
  // The controller itself: each output the weighted sum of the inputs
  // (-1..1) clamped to -1..1 after every term, then a random term, one draw
  // of the random source per output in output order.
  static void CombineInputs(const float weights[SSimplePainterSettings::kOutputs]
                                               [SSimplePainterSettings::kInputs],
                            const float inputs[SSimplePainterSettings::kRandom], tCRandom* random,
                            float out[SSimplePainterSettings::kOutputs]);

  SSimplePainterSettings& Settings() { return m_settings; }
  const SAutoPaintProgress& GetProgress() const { return m_progress; }
  tCPointF GetCellSize() const { return m_cellSize; }
  // The start points this run has visited, strokes or not.
  int GetStartPointsVisited() const { return m_startPoints; }
  CImage* GetPreparedImage() const { return m_prepared.get(); }
  COilPaintNew* GetBrush() const { return m_brush.get(); }

  // A controller output o shaped around a setting v: 0 gives v, 1 gives 1
  // and -1 gives 0 (Unit) or -1 (Signed).
  static float Unit(float o, float v);
  static float Signed(float o, float v);

 private:
  // The canvas's size in cells; 0 while idle.
  int CanvasWidth() const;
  int CanvasHeight() const;
  // The stroke's colour taken as its reference, and the controller's
  // length, width, direction and curvature for it; the brush takes the
  // width. The step count of the stroke comes back.
  int BeginStroke(PixelARGB colour, tCPointF at);
  // The start point of the next stroke, on the grid; status 3 when the
  // scrambled order is exhausted.
  tCPointF NextStartPoint(int* status);
  // After a start point in scan order: the next cell; 3 past the last row.
  int AdvanceScan();
  // Where the pen is to be over the canvas cell, pressed fully.
  SPenSample WindowSample(tCPointF cell) const;
  // The picture's colour left the tolerances around the stroke's first.
  bool LeftTolerances() const;
  // A drive operation failed, or refused and stopped the run quietly.
  bool Stopped(int result) const;
  // How the prepared picture lies in the canvas: 16.16 picture pixels per
  // canvas cell, the larger scale fitting it inside, and the picture
  // position of the canvas's origin. Empty while there is nothing to
  // sample. A canvas keeps its size through a slice, so a slice takes it
  // once.
  struct SSourceFit {
    int64_t width = 0;
    int64_t height = 0;
    int64_t scale = 0;
    int64_t originX = 0;
    int64_t originY = 0;
    bool empty = true;
  };
  SSourceFit FitSource(const CImNav& prepared) const;
  static PixelARGB SampleFitted(const SSourceFit& fit, const CImNav& prepared, tCPointF point);
  // Lays the stroke from p; p ends where the walk ended.
  int Walk(const CImNav& prepared, const SSourceFit& fit, tCPointF* p, int steps);

  SSimplePainterSettings m_settings;
  std::unique_ptr<COilPaintNew> m_brush;
  SCellSequence m_cells{100, 100};
  tCRandom m_jitter{0, 0};
  tCPointF m_scan;
  tCPointF m_cellSize;
  // Hue, luminance and saturation of the stroke's first colour and of the
  // last opaque sample.
  float m_reference[3] = {};
  float m_current[3] = {};
  PixelARGB m_strokeColour = 0;
  PixelARGB m_lastSample = 0;
  int m_startPoints = 0;
  SAutoPaintProgress m_progress;
  // The stroke's shape from the controller.
  float m_direction = 0.0f;
  float m_curve = 0.0f;
  std::unique_ptr<CImage> m_prepared;
};
