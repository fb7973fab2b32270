#pragma once
#include <memory>
#include <string>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/layers/LayerCreators.h"
#include "tests/canvas/RendererTesting.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tests/tools/base/StrokeTesting.h"
#include "tools/base/StrokeTarget.h"

// A tool that notes each stroke operation it is handed, with the paint
// target, the random state at the stroke's start and the point.
class ReplayLogTool : public CRecordingTool {
 public:
  struct Call {
    char op;  // 'S' start, 'P' point, 'E' end
    SStrokePoint point;
    int live;
  };

  explicit ReplayLogTool(int id = kId) : CRecordingTool(id) {}

  int StrokeStart(CStrokeCanvas* on, const SStrokeTarget& target,
                  const SStrokePoint& sample) override {
    calls.push_back({'S', sample, 0});
    startRandom = GetRandom();
    startTarget = target;
    // The navigators live only for the call: what they show is kept.
    startGrain = target.grain ? target.grain->GetImage() : nullptr;
    startMasked = target.mask != nullptr;
    startLast = GetLastSample();
    startHistory = GetSmoothedPoint(0);
    startNewHead = GetNewHead().point;
    nibScaleAtStart = GetNibMinimumScale();
    return CRecordingTool::StrokeStart(on, target, sample);
  }
  int PlayStrokePoint(CStrokeCanvas* on, const SStrokeTarget& target, SStrokePoint* sample,
                      int live) override {
    calls.push_back({'P', *sample, live});
    return CRecordingTool::PlayStrokePoint(on, target, sample, live);
  }
  int StrokeEnd(CStrokeCanvas* on, const SStrokeTarget& target,
                const SStrokePoint& sample) override {
    calls.push_back({'E', sample, 0});
    return endResult ? endResult : CRecordingTool::StrokeEnd(on, target, sample);
  }
  int FlowsAtRest() const override { return flows; }
  void SeedRandom(uint32_t first, uint32_t second) { random = tCRandom(first, second); }

  std::string Ops() const {
    std::string ops;
    for (const Call& call : calls) ops += call.op;
    return ops;
  }

  std::vector<Call> calls;
  tCRandom startRandom{0, 0};
  SStrokeTarget startTarget;
  const CImageBase* startGrain = nullptr;
  bool startMasked = false;
  SStrokePoint startLast;
  SStrokePoint startHistory;
  SStrokePoint startNewHead;
  float nibScaleAtStart = 0.0f;
  int flows = 0;
  int endResult = 0;
};

// A playing manager with a canvas of one paint layer behind the backbone,
// whose current tool the test chooses; a paint layer asked for goes above
// the current one.
class ScriptStrokeReplayTest : public ScriptManagerTest {
 protected:
  explicit ScriptStrokeReplayTest(int side = 200, int height = 0)
      : canvas(side, height ? height : side) {
    manager->SetStatementLoop(nullptr);
    EXPECT_EQ(renderer.SetUp(), kResultSuccess);
    layerBackbone.renderer = &renderer;
    EXPECT_EQ(canvas.Init(), kResultSuccess);
    AddLayer(CLayerBase::kKindPaint);
    backbone.answer = [this](uint32_t code, tCCmdTarget*, int64_t payload, int) {
      if (code == CScriptManager::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = tool;
      if (code == CScriptManager::kQueryCanvas) *PointerOf<CCanvas*>(payload) = &canvas;
      if (code == CScriptManager::kMessageAddPaintLayer) {
        AddLayer(CLayerBase::kKindPaint);
        return addAnswer;
      }
      return 0;
    };
  }

  // The manager lets go of a stroke left open while the canvas is there.
  ~ScriptStrokeReplayTest() override { manager.reset(); }

  CLayerManager& Stack() { return *canvas.GetLayerManager(); }
  // A layer of the kind on top of the stack, made current.
  // Text and sticker layers stand in as paint layers of that kind.
  CLayerBase* AddLayer(int kind) {
    CLayerBase* layer = CreateLayerObject(kind == CLayerBase::kKindPaint ? kind : 0);
    layer->SetKind(kind);
    layer->Resize(canvas.GetWidth(), canvas.GetHeight());
    Stack().GetLayers().Add(layer);
    Stack().RefreshLayerStates();
    Stack().SetCurrentIndex(Stack().GetLayerCount() - 1);
    return layer;
  }

  // Plays the lines inside an Events block, one tick after another, until
  // playback stops (at most ticks times).
  void PlayEvents(const std::vector<std::u16string>& events, int ticks = 200) {
    std::vector<std::u16string> lines{u"<Events>"};
    lines.insert(lines.end(), events.begin(), events.end());
    lines.push_back(u"</Events>");
    ASSERT_EQ(Play(Script("strokes.txt", lines)), kResultSuccess);
    TickUntilStopped(ticks);
  }
  void TickUntilStopped(int ticks) {
    for (int i = 0; i < ticks && manager->GetMode() == kScriptPlaying; ++i) manager->Tick();
  }

  int Warnings(uint32_t code) const { return backdrop.Count(code); }

  // The strokes' redraws go through a real renderer.
  CTN3Renderer renderer;
  RendererBackbone layerBackbone;
  CCanvas canvas;
  ReplayLogTool pencil{4901};
  CToolBase* tool = &pencil;
  int addAnswer = 0;
};

// A point line as the recorder writes it.
inline std::u16string PointLine(const std::u16string& position, const std::u16string& rest = u"") {
  return u"\tLoc: (" + position + u")\tPr: 0.5\tTi: 1\tRo: 0" + rest;
}

// A stroke event: the header's blocks given, then the point lines.
inline std::vector<std::u16string> StrokeEvent(const std::vector<std::u16string>& header,
                                               const std::vector<std::u16string>& points) {
  std::vector<std::u16string> lines{u"<StrokeEvent>", u"\t<StrokeHeader>"};
  lines.insert(lines.end(), header.begin(), header.end());
  lines.push_back(u"\t</StrokeHeader>");
  lines.insert(lines.end(), points.begin(), points.end());
  lines.push_back(u"</StrokeEvent>");
  return lines;
}

inline std::u16string EventPt(const std::u16string& position, const std::u16string& rest = u"") {
  return u"\t\t<EventPt>\tWait: 0.000s" + PointLine(position, rest) + u"\t</EventPt>";
}
