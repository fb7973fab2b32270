// The layer, paper, view and tool preset events recorded through the real
// layer stack, canvas and backbone, then played back on a painting of the
// recorded size and on one twice as large.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/presets/ToolPreset.h"
#include "document/project/PaintingResizeRequest.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "paint/CanvasInfo.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/TextLayerAccess.h"
#include "tests/app/BackbonePainterTesting.h"
#include "tests/app/PlacedPictureCells.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tools/PenNew.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr PixelARGB kInk = 0xFF2050A0u;

// A grain of two tones in a checker of 3-cell squares.
void PaintChecker(CImage8& grain) {
  CImNav8 nav(&grain);
  for (int y = 0; y < grain.GetHeight(); ++y)
    for (int x = 0; x < grain.GetWidth(); ++x) nav.GetRow(y)[x] = ((x / 3 + y / 3) % 2) ? 200 : 40;
}

std::vector<uint8_t> GrainCells(CImage8* grain) {
  std::vector<uint8_t> cells;
  if (!grain) return cells;
  CImNav8 nav(grain);
  for (int y = 0; y < grain->GetHeight(); ++y)
    for (int x = 0; x < grain->GetWidth(); ++x) cells.push_back(nav.GetRow(y)[x]);
  return cells;
}

// What a case's events leave on the painting, compared after replay.
struct SOutcome {
  std::string name;
  CCanvasInfo paper;
  std::vector<uint8_t> grain;
  float zoom = 0.0f;
  float rotation = 0.0f;
  int toolId = 0;
  float toolSize = 0.0f;
  tCRect painted;
};

class LayerEventsRoundTripTest : public BackbonePainterTest {
 protected:
  void SetUp() override {
    BackbonePainterTest::SetUp();
    SetUIManager(&ui);
    ui.SetScriptControl(&backbone.GetScriptControl());
  }
  void TearDown() override {
    ui.SetScriptControl(nullptr);
    SetUIManager(nullptr);
    BackbonePainterTest::TearDown();
  }

  CScriptManager& Script() { return backbone.GetScriptManager(); }
  CLayerManager& Stack() { return *canvas->GetLayerManager(); }
  CLayer& Layer(int index) { return *dynamic_cast<CLayer*>(Stack().GetLayer(index)); }
  int Send(uint32_t code, int64_t payload) { return backbone.SendToBackbone(code, nullptr, payload); }

  // Two paint layers; a square of paint on the top one, at the painting's
  // scale.
  void Painting(int scale) {
    NewPainting(kWidth * scale, kHeight * scale);
    ASSERT_EQ(Send(layer_message::kAddLayerForUser, 0), 0);
    ASSERT_EQ(Stack().GetLayerCount(), 2);
    for (int y = 20 * scale; y < 40 * scale; ++y)
      for (int x = 30 * scale; x < 50 * scale; ++x)
        PutCell(*Layer(1).GetPaintCellMap(), x, y, {kInk, 40, 0, 0});
    ASSERT_EQ(Send(CDWKBackbone::kMessagePickTool, CPenNew::kToolId), 0);
  }

  // The events a user's actions write: renaming, new paper, a transform
  // of the top layer, a zoom step and a tool preset applied.
  void Rename() {
    tCString name(u"Sky\t\"blue\"");
    SLayerValueArg request;
    request.index = 1;
    request.pointer = &name;
    ASSERT_EQ(Send(layer_message::kLayerName, PayloadOf(&request)), 0);
  }
  void ChangePaper(CImage8* grain) {
    CCanvasInfo paper;
    ASSERT_EQ(QueryPaperSettings(backbone, &paper, kCanvasPaper), 0);
    paper.colour = 0xFFE0C080u;
    paper.opacity = 128;
    paper.grainScale = 0.75f;
    paper.grainDepth = -0.5f;
    paper.shine = 0.25f;
    paper.reflect = 0.125f;
    if (grain) paper.grainImage = grain;
    ASSERT_EQ(SendPaperSettings(backbone, &paper, kCanvasPaper), 0);
  }
  void TransformTopLayer() {
    SLayerXFormState* live = GetLayerBackbone()->GetLiveLayerXForm();
    ASSERT_NE(live, nullptr);
    live->Reset();
    live->offsetX = 60.0f;
    live->offsetY = 25.0f;
    live->targetLayer = 1;
    ASSERT_EQ(Send(layer_message::kEndTransform, 1), 0);
  }
  void ZoomIn() { ASSERT_EQ(Send(CCanvas::kMessageZoomIn, 0), 0); }
  void ApplyPreset() {
    CToolBase* tool = CurrentTool();
    ASSERT_NE(tool, nullptr);
    tool->SetSize(0.35f);
    tCMemFile file;
    CTN3ToolPreset preset;
    ASSERT_EQ(preset.Write(&file, tool), 0);
    tool->SetSize(0.9f);
    file.SeekToStart();
    ASSERT_EQ(preset.ReadStream(&file, 0), 0);
    ASSERT_EQ(preset.Apply(), 0);
    ASSERT_FLOAT_EQ(tool->GetSize(), 0.35f);
  }

  // A text layer added above the top one, its editing begun and ended.
  void EditNewTextLayer() {
    ASSERT_EQ(Send(layer_message::kAddLayerForUser, CLayerBase::kKindText), 0);
    auto* text = dynamic_cast<CTextLayerAccess*>(Stack().GetCurrentLayer());
    ASSERT_NE(text, nullptr);
    text->PlaceTextAt({60.0f, 40.0f});
    text->BeginEditing();
    text->EndEditing();
  }

  CToolBase* CurrentTool() {
    CToolBase* tool = nullptr;
    backbone.QueryBackbone(CScriptManager::kQueryCurrentTool, nullptr, PayloadOf(&tool));
    return tool;
  }

  SOutcome Outcome() {
    SOutcome outcome;
    outcome.name = Layer(1).GetName().ToNarrow();
    QueryPaperSettings(backbone, &outcome.paper, kCanvasPaper);
    outcome.grain = GrainCells(outcome.paper.grainImage);
    outcome.zoom = canvas->GetZoom();
    outcome.rotation = canvas->GetRotation();
    if (CToolBase* tool = CurrentTool()) {
      outcome.toolId = tool->GetToolId();
      outcome.toolSize = tool->GetSize();
    }
    outcome.painted = Layer(1).GetContentBounds(nullptr);
    return outcome;
  }

  // The lines of the recording that are command events of that name.
  int EventsNamed(const std::string& name) {
    const std::u16string key = u"CommandID: " + std::u16string(Wide(name).View());
    int count = 0;
    for (const std::u16string& line : ReadScriptLines(Script().GetRecordingFile()->GetPath().ToNarrow()))
      count += line.find(key) != std::u16string::npos ? 1 : 0;
    return count;
  }

  std::string Record(const std::function<void()>& act) {
    Painting(1);
    EXPECT_EQ(Script().WriteScriptHeader(0), kResultSuccess);
    act();
    Script().SetMode(kScriptIdle);
    const std::string script = scratch.Path("events.txt");
    std::filesystem::copy_file(Script().GetRecordingFile()->GetPath().ToNarrow(), script,
                               std::filesystem::copy_options::overwrite_existing);
    return script;
  }

  // The transform, when given, changes the script's drawing state as the
  // script's own statements would before its events.
  void Replay(const std::string& script, int scale,
              const std::function<void(ScriptDrawState&)>& transform = {}) {
    Painting(scale);
    Script().SetFitToPainting(1);
    const tCFRef file(Wide(script));
    ASSERT_EQ(Script().OpenScriptForPlayback(&file), kResultSuccess);
    ASSERT_EQ(Script().StartPlayback(0), kResultSuccess);
    if (transform) transform(Script().GetDrawState());
    for (int i = 0; i < 500 && Script().GetMode() == kScriptPlaying; ++i) {
      Script().Tick();
      headless.GetClock().AdvanceMilliseconds(4);
    }
    EXPECT_EQ(Script().GetMode(), kScriptPlaybackStopped);
  }

  CTN3UIManager ui;
  RecordingMessageBox boxes;
  ScratchFolder scratch;
};

// Each action writes its one event while recording, and nothing while the
// recording is paused or a script plays.
TEST_F(LayerEventsRoundTripTest, EachActionWritesOneEventOnlyWhileRecording) {
  CImage8 grain(12, 12);
  PaintChecker(grain);
  const struct {
    const char* event;
    std::function<void()> act;
  } actions[] = {
      {"LayerName", [&] { Rename(); }},
      {"PaperChange", [&] { ChangePaper(nullptr); }},
      {"PaperChange", [&] { ChangePaper(&grain); }},
      {"LayerXForm", [&] { TransformTopLayer(); }},
      {"CanvasXForm", [&] { ZoomIn(); }},
      {"ToolPreset", [&] { ApplyPreset(); }},
      {"TextLayer", [&] { EditNewTextLayer(); }},
  };
  for (const auto& action : actions) {
    for (const int mode : {kScriptRecording, kScriptRecordingPaused, kScriptPlaying}) {
      SCOPED_TRACE(std::string(action.event) + " in mode " + std::to_string(mode));
      Painting(1);
      ASSERT_EQ(Script().WriteScriptHeader(0), kResultSuccess);
      Script().SetMode(mode);
      action.act();
      EXPECT_EQ(EventsNamed(action.event), mode == kScriptRecording ? 1 : 0);
      Script().SetMode(kScriptIdle);
    }
  }
}

// Played on the recorded size every value comes back; on twice the size
// the grain scale and the tool's size double, the zoom halves and the
// moved paint lands twice as far.
TEST_F(LayerEventsRoundTripTest, RecordedEventsPlayBackOnTheRecordedAndTheDoubledSize) {
  CImage8 grain(12, 12);
  PaintChecker(grain);
  const struct {
    const char* event;
    std::function<void()> act;
    std::function<void(const SOutcome&, const SOutcome&, int)> same;
  } cases[] = {
      {"LayerName", [&] { Rename(); },
       [](const SOutcome& recorded, const SOutcome& played, int) {
         EXPECT_EQ(played.name, recorded.name);
         EXPECT_EQ(played.name, "Sky\t\"blue\"");
       }},
      {"PaperChange", [&] { ChangePaper(&grain); },
       [](const SOutcome& recorded, const SOutcome& played, int scale) {
         EXPECT_EQ(recorded.paper.colour, 0xFFE0C080u);
         EXPECT_EQ(recorded.grain.size(), 144u);
         EXPECT_EQ(played.paper.colour, recorded.paper.colour);
         EXPECT_EQ(played.paper.opacity, recorded.paper.opacity);
         EXPECT_FLOAT_EQ(played.paper.grainScale, recorded.paper.grainScale * scale);
         EXPECT_FLOAT_EQ(played.paper.grainDepth, recorded.paper.grainDepth);
         EXPECT_FLOAT_EQ(played.paper.shine, recorded.paper.shine);
         EXPECT_FLOAT_EQ(played.paper.reflect, recorded.paper.reflect);
         EXPECT_EQ(played.grain, recorded.grain);
       }},
      {"CanvasXForm", [&] { ZoomIn(); },
       [](const SOutcome& recorded, const SOutcome& played, int scale) {
         EXPECT_GT(recorded.zoom, 1.0f);
         EXPECT_FLOAT_EQ(played.zoom, recorded.zoom / static_cast<float>(scale));
         EXPECT_FLOAT_EQ(played.rotation, recorded.rotation);
       }},
      {"ToolPreset", [&] { ApplyPreset(); },
       [](const SOutcome& recorded, const SOutcome& played, int scale) {
         EXPECT_FLOAT_EQ(recorded.toolSize, 0.35f);
         EXPECT_EQ(played.toolId, recorded.toolId);
         EXPECT_FLOAT_EQ(played.toolSize, recorded.toolSize * static_cast<float>(scale));
       }},
      {"LayerXForm", [&] { TransformTopLayer(); },
       [](const SOutcome& recorded, const SOutcome& played, int scale) {
         EXPECT_EQ(recorded.painted.left, 90) << "moved by 60 cells";
         EXPECT_EQ(played.painted.left, recorded.painted.left * scale);
         EXPECT_EQ(played.painted.top, recorded.painted.top * scale);
         EXPECT_EQ(played.painted.right + 1, (recorded.painted.right + 1) * scale);
         EXPECT_EQ(played.painted.bottom + 1, (recorded.painted.bottom + 1) * scale);
       }},
  };
  for (const auto& event : cases) {
    SCOPED_TRACE(event.event);
    const std::string script = Record(event.act);
    const SOutcome recorded = Outcome();
    for (const int scale : {1, 2}) {
      SCOPED_TRACE("scale " + std::to_string(scale));
      Replay(script, scale);
      event.same(recorded, Outcome(), scale);
    }
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// The transform's offset is a move, not a place: a script that draws
// moved by an offset of its own moves the layer by the recorded amount
// still, and one that draws twice as large moves it twice as far; on a
// painting twice the size either move doubles again.
TEST_F(LayerEventsRoundTripTest, ALayerMoveIsScaledButNotPlacedByTheScriptsTransform) {
  const std::string script = Record([&] { TransformTopLayer(); });
  const struct {
    const char* what;
    std::function<void(ScriptDrawState&)> transform;
    tCPoint move;
  } cases[] = {
      {"at rest", {}, {60, 25}},
      {"drawing moved", [](ScriptDrawState& state) { state.offsetX = 40, state.offsetY = 10; },
       {60, 25}},
      {"drawing doubled", [](ScriptDrawState& state) { state.scaleX = state.scaleY = 2; },
       {120, 50}},
  };
  for (const auto& c : cases) {
    for (const int scale : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(scale));
      Replay(script, scale, c.transform);
      const tCRect painted = Outcome().painted;
      EXPECT_EQ(painted.left, 30 * scale + c.move.x * scale);
      EXPECT_EQ(painted.top, 20 * scale + c.move.y * scale);
      EXPECT_EQ(painted.right + 1, 50 * scale + c.move.x * scale);
      EXPECT_EQ(painted.bottom + 1, 40 * scale + c.move.y * scale);
    }
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// A picture imported as a layer and moved from where the import offers
// it lands where it was placed; on twice the size its centre lands twice
// as far, the picture keeping its own size as the transform's scale does.
TEST_F(LayerEventsRoundTripTest, AnImportedPicturePlacedAndMovedLandsInPlace) {
  CImage picture(40, 30, 0);
  PaintPicture(picture);
  const std::string script = Record([&] {
    ASSERT_EQ(AddPictureLayer(ui, picture), 0);
    SLayerXFormState* live = GetLayerBackbone()->GetLiveLayerXForm();
    ASSERT_EQ(live->targetLayer, 2);
    live->offsetX += 50.0f;
    live->offsetY -= 20.0f;
    ASSERT_EQ(Send(layer_message::kEndTransform, 1), 0);
  });
  ASSERT_EQ(Stack().GetLayerCount(), 3);
  // Offered in the middle of the painting, then moved.
  const tCRect recorded = Layer(2).GetContentBounds(nullptr);
  ASSERT_EQ(tCPoint(recorded.left, recorded.top), tCPoint(180 + 50, 135 - 20));
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Replay(script, scale);
    ASSERT_EQ(Stack().GetLayerCount(), 3);
    const tCRect played = Layer(2).GetContentBounds(nullptr);
    EXPECT_EQ(played.right - played.left, recorded.right - recorded.left);
    EXPECT_EQ(played.bottom - played.top, recorded.bottom - recorded.top);
    EXPECT_EQ(played.left + played.right + 1, (recorded.left + recorded.right + 1) * scale);
    EXPECT_EQ(played.top + played.bottom + 1, (recorded.top + recorded.bottom + 1) * scale);
    // The picture unturned: its first pixel at the corner.
    const CPaintCell* corner = CellAt(*Layer(2).GetPaintCellMap(), played.left, played.top);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->colour, Picture(0, 0));
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// A resize, its paint stretched or placed, played on twice the size makes
// the painting twice the recorded new size, the paint where the recorded
// resize put it, scaled.
TEST_F(LayerEventsRoundTripTest, AResizePlayedOnTwiceTheSizeKeepsThePaintingsScale) {
  for (const int stretch : {0, 1}) {
    SCOPED_TRACE("stretch " + std::to_string(stretch));
    const std::string script = Record([&] {
      SPaintingResizeRequest request;
      request.width = 600;
      request.height = 450;
      request.resample = stretch;
      request.offsetX = 20;
      request.offsetY = 10;
      ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageResizePainting, nullptr,
                                        PayloadOf(&request)),
                0);
    });
    ASSERT_EQ(canvas->GetWidth(), 600);
    ASSERT_EQ(canvas->GetHeight(), 450);
    const tCRect recorded = Layer(1).GetContentBounds(nullptr);
    Replay(script, 2);
    EXPECT_EQ(canvas->GetWidth(), 1200);
    EXPECT_EQ(canvas->GetHeight(), 900);
    const tCRect played = Layer(1).GetContentBounds(nullptr);
    EXPECT_NEAR(played.left, recorded.left * 2, 1);
    EXPECT_NEAR(played.top, recorded.top * 2, 1);
    EXPECT_NEAR(played.right + 1, (recorded.right + 1) * 2, 1);
    EXPECT_NEAR(played.bottom + 1, (recorded.bottom + 1) * 2, 1);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// A transform or name for a layer this painting lacks is told once and
// skipped; the layers there are left as they were.
TEST_F(LayerEventsRoundTripTest, EventsForAMissingLayerAreToldOnceAndSkipped) {
  const std::string script = scratch.Path("missing.txt");
  WriteScriptFile(script, {u"<Events>",
                           u"Wait: 0.000s\tEvType: Command\tCommandID: LayerXForm\tIdx: 5"
                           u"\tScale: (1, 1)\tRot: 0\tOff: (60, 25)\tMirH: NO\tMirV: NO\tRas: NO",
                           u"Wait: 0.000s\tEvType: Command\tCommandID: LayerName\tIdx: 7"
                           u"\tName: \"Lost\"",
                           u"</Events>"});
  Replay(script, 1);
  const SOutcome played = Outcome();
  EXPECT_EQ(played.painted.left, 30) << "the top layer stays put";
  EXPECT_NE(played.name, "Lost");
  EXPECT_EQ(Layer(0).GetName().ToNarrow() == "Lost", false);
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

}  // namespace
