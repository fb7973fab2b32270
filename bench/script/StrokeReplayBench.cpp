#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BesideFloor.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/base/FileRef.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/cells/PaintCell.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptTextFormats.h"
#include "tools/PencilNew.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr int kPoints = 1000;
constexpr int kSide = 1024;
constexpr float kNibRadius = 20.0f;

// A nib of the pencil's size that lays its colour into every cell it
// covers: a stand-in for the pencil's engine, cheaper than its mixing, so
// the reading's share shows larger here than under the real pencil.
class DabTool : public CToolBase {
 public:
  DabTool() : CToolBase(4901) { SetSize((2.0f * kNibRadius - kMin) / (kMax - kMin)); }
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return kMin; }
  float GetMaxNibSize() override { return kMax; }
  float GetDabSpacing(float nib) override { return nib / 8.0f + 1.6f; }
  int ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float,
                 int coverage) override {
    cell->colour = 0xFF000000u | static_cast<uint32_t>(coverage + grain) |
                   (static_cast<uint32_t>(alongAcross[0] * 255.0f) << 8);
    return 0;
  }

 private:
  static constexpr float kMin = 2.5f;
  static constexpr float kMax = 75.0f;
};

// The pencil in grain mode with its nib at about twice the radius at the
// stroke's middle pressure.
class WidePencil : public CPencilNew {
 public:
  WidePencil() {
    BuildStrokeFalloffTable();
    SetSize((2.0f * kNibRadius - GetMinNibSize() - 0.3f * 0.5f) /
            (GetMaxNibSize() - GetMinNibSize()));
  }
};

SStrokePoint PointAt(int i) {
  SStrokePoint point;
  point.x = 100.0f + 0.8f * static_cast<float>(i);
  point.y = 500.0f + 300.0f * std::sin(static_cast<float>(i) * 0.01f);
  point.pressure = 0.5f + 0.3f * std::sin(static_cast<float>(i) * 0.05f);
  return point;
}

// The stroke as the recorder writes it, in an Events block, UTF-16 with its
// byte order mark.
std::string WriteStrokeScript() {
  std::u16string text = u"\xFEFF<Events>\r\n<StrokeEvent>\r\n<StrokeHeader>\r\n";
  auto line = [](const SStrokePoint& p) {
    tCString out(u"Loc: (");
    out += FormatScriptReal(p.x);
    out += u", ";
    out += FormatScriptReal(p.y);
    out += u")\tPr: ";
    out += FormatScriptReal(p.pressure);
    out += u"\tTi: 1\tRo: 0\tRv: NO\tIv: NO";
    return std::u16string(out.View());
  };
  text += u"<EventPt>\t" + line(PointAt(0)) + u"\t</EventPt>\r\n</StrokeHeader>\r\n";
  for (int i = 1; i < kPoints; ++i) text += u"\tWait: 0.016s\t" + line(PointAt(i)) + u"\r\n";
  text += u"</StrokeEvent>\r\n</Events>\r\n";
  const std::string path =
      (std::filesystem::temp_directory_path() / "stroke_replay_bench.script").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(text.data()),
             static_cast<std::streamsize>(2 * text.size()));
  return path;
}

// The renderer that shows each painted stretch, as the backbone hands it
// to the canvas.
class RendererBackbone : public CLayerBackbone {
 public:
  RendererBackbone() {
    renderer.SetUp();
    SetLayerBackbone(this);
  }
  ~RendererBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  CTN3Renderer* GetRenderer() override { return &renderer; }
  uint32_t GetPaintColour() override { return 0xFF000000u; }
  float GetMetallicValue() override { return 0.0f; }

 private:
  CTN3Renderer renderer;
};

// Answers the current tool and the canvas, as the backbone does.
template <class Tool>
class Backbone : public tCCmdTarget {
 public:
  Backbone() : canvas(kSide, kSide) {
    canvas.Init();
    auto* layer = new CLayer();
    layer->Resize(kSide, kSide);
    CLayerManager* const layers = canvas.GetLayerManager();
    layers->GetLayers().Add(layer);
    layers->RefreshLayerStates();
    // The renderer composes through the stack's scratch layer.
    layers->ResizeScratchLayer(kSide, kSide);
    // Paper without grain: the replay and the direct feed paint on the
    // canvas's blank grain alike.
    layers->SetGrainImage(nullptr);
    SetBackboneTarget(this);
  }
  // The points fed straight to the tool: 0, or the first failure.
  int Feed() {
    auto* layer = static_cast<CLayer*>(canvas.GetLayerManager()->GetLayer(0));
    SStrokeTarget target;
    target.layer = layer;
    target.paintCells = layer->GetPaintCellMap();
    CImNav8 grain(canvas.GetBlankGrain());
    target.grain = &grain;
    int result = tool.StrokeStart(&canvas, target, PointAt(0));
    for (int i = 1; i < kPoints && result == 0; ++i) {
      SStrokePoint point = PointAt(i);
      result = tool.PlayStrokePoint(&canvas, target, &point, 1);
    }
    return result ? result : tool.StrokeEnd(&canvas, target, PointAt(kPoints - 1));
  }
  ~Backbone() override { SetBackboneTarget(nullptr); }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code == CScriptManager::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = &tool;
    if (code == CScriptManager::kQueryCanvas) *PointerOf<CCanvas*>(payload) = &canvas;
    return 0;
  }
  RendererBackbone layerBackbone;
  CCanvas canvas;
  Tool tool;
};

// Reading and replaying the recorded stroke, untimed, beside the same
// points fed straight to the tool on the same painting; the counter is the
// direct feed's time over the replay's (0.8 or more: the replay costs at
// most 1.25 times the direct feed). Argument 0 times by the wall clock;
// 1 by the processor time of the calling thread, which a busy machine
// does not inflate (the fill jobs on the workers are left out of both
// sides, so the reading weighs more).
template <class Tool>
void BM_ReplayRecordedStroke(benchmark::State& state) {
  static const std::string path = WriteStrokeScript();
  Backbone<Tool> backbone;
  // Both then paint into the tiles this stroke made.
  if (backbone.Feed() != 0) state.SkipWithError("the direct feed failed");
  tCString wide;
  wide.AssignNarrow(path.c_str());
  bool failed = false;
  TimeBesideFloor(
      state, state.range(0) == 0 ? Timing::kWall : Timing::kThread, "direct_over_replay", [] {},
      [&] {
        CScriptManager manager;
        manager.GetContext().reference = new tCFRef(wide);
        manager.StartPlayback(0);
        while (manager.GetMode() == kScriptPlaying) manager.Tick();
        failed = failed || manager.GetMode() != kScriptPlaybackStopped;
      },
      [&] { failed = failed || backbone.Feed() != 0; });
  if (failed) state.SkipWithError("a pass failed");
}
BENCHMARK(BM_ReplayRecordedStroke<WidePencil>)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayRecordedStroke<DabTool>)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
