#include "canvas/StrokeThumbnail.h"

#include <cmath>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/StrokePoint.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/ToolBase.h"
#include "tools/base/ToolPaintSource.h"

namespace {

// The painting is twice the picture's size, so that a broad nib's stroke
// still fits; the picture is its box average.
constexpr int kWidth = 256;
constexpr int kHeight = 128;
constexpr int kThumbnailWidth = kWidth / 2;
constexpr int kThumbnailHeight = kHeight / 2;
constexpr PixelARGB kInk = 0xFF2A4B8Cu;
// Samples along the stroke, 8 ms apart as a pen's packets come.
constexpr int kSamples = 64;

// The renderer and the colour, as the backbone hands them to the canvas
// and the tools.
class CThumbnailBackbone : public CLayerBackbone, public CToolPaintSource {
 public:
  CThumbnailBackbone() : m_layers(GetLayerBackbone()), m_paint(GetToolPaintSource()) {
    SetLayerBackbone(this);
    SetToolPaintSource(this);
  }
  ~CThumbnailBackbone() {
    SetToolPaintSource(m_paint);
    SetLayerBackbone(m_layers);
  }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  CTN3Renderer* GetRenderer() override { return &renderer; }
  uint32_t GetPaintColour() override { return kInk; }
  float GetMetallicValue() override { return 0.0f; }
  PixelARGB GetCurrentColour() override { return kInk; }
  float GetCurrentMetallic() override { return 0.0f; }
  // The picture is always painted in the one ink: nothing here chooses it.
  void SetCurrentColour(PixelARGB) override {}
  void SetCurrentMetallic(float) override {}

  CTN3Renderer renderer;

 private:
  CLayerBackbone* m_layers;
  CToolPaintSource* m_paint;
};

// A gentle wave across the picture, the pressure swelling to its middle
// and easing off again, as a painter's test stroke goes.
SStrokePoint WaveAt(int i) {
  const float t = static_cast<float>(i) / (kSamples - 1);
  SStrokePoint p;
  p.x = kWidth * (0.12f + 0.76f * t);
  p.y = kHeight * (0.5f - 0.22f * std::sin(t * 6.2831853f));
  p.pressure = 0.25f + 0.6f * std::sin(t * 3.1415927f);
  p.flags = 1;
  return p;
}

// A band straight across the middle, for a tool that takes paint away.
SStrokePoint BandAt(int i) {
  SStrokePoint p;
  p.x = kWidth * static_cast<float>(i) / (kSamples - 1);
  p.y = kHeight * 0.5f;
  p.pressure = 1.0f;
  p.flags = 1;
  return p;
}

using StrokePath = SStrokePoint (*)(int);

int LayStroke(CToolBase& tool, StrokePath path, CCanvas& canvas,
              const std::function<void()>& betweenSamples) {
  auto* layer = dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetCurrentLayer());
  if (!layer) return 6;
  SStrokeTarget target;
  target.layer = layer;
  target.paintCells = layer->GetPaintCellMap();
  CImNav8 grain(canvas.GetBlankGrain());
  target.grain = &grain;
  tool.SettingsChanged();
  if (const int result = tool.StrokeStart(&canvas, target, path(0))) return result;
  for (int i = 1; i < kSamples; ++i) {
    if (betweenSamples) betweenSamples();
    SStrokePoint p = path(i);
    if (const int result = tool.StrokePoint(&canvas, target, &p, 1)) return result;
  }
  return tool.StrokeEnd(&canvas, target, path(kSamples - 1));
}

}  // namespace

std::unique_ptr<CImage> RenderStrokeThumbnail(CToolBase& tool, CToolBase* ground,
                                              const std::function<void()>& betweenSamples) {
  BuildStrokeFalloffTable();
  CThumbnailBackbone backbone;
  if (backbone.renderer.SetUp() != 0) return nullptr;
  CCanvas canvas;
  CCanvasInfo paper;
  paper.colour = 0xFFFFFFFFu;
  paper.opacity = 255;
  paper.grainDepth = 0.0f;
  CProjectInfo description;
  description.width = kWidth;
  description.height = kHeight;
  description.canvasInfo = &paper;
  // Set up as a preview, so that the painter's tracing image and transform
  // are left as they are; the strokes are laid as on a painter's canvas.
  canvas.SetProxy(1);
  if (canvas.Init() != 0 || canvas.SetUpForSize(description) != 0) return nullptr;
  canvas.SetProxy(0);
  if (ground && LayStroke(*ground, BandAt, canvas, betweenSamples) != 0) return nullptr;
  if (LayStroke(tool, WaveAt, canvas, betweenSamples) != 0) return nullptr;
  if (canvas.RenderLayerToComposite(-1, 1, 1) != 0) return nullptr;
  CImage* composite = canvas.GetCompositeImage();
  if (!composite || !composite->HasPixels()) return nullptr;
  auto picture = std::make_unique<CImage>(kThumbnailWidth, kThumbnailHeight);
  if (!picture->HasPixels() || ResampleImage(picture.get(), composite, 1) != 0) return nullptr;
  return picture;
}
