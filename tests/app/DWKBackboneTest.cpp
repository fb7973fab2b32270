/*
 * Runs one CDWKBackbone as the hub of the program and checks what comes out at the far end of its
 * messages. The fixture gives the hub a canvas with three layers; the tests then call a member
 * directly or send a code to the hub, and read the result from that member, from the undo level's
 * file or from the log that plays the backdrop. The undo tests have to reset the history before
 * they record a stroke or a stencil change. The escape test also sets up a headless platform and
 * an application, because it injects keys and drives playback by ticks.
 */
#include "app/DWKBackbone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "content/stencils/FrisketWidget.h"
#include "content/tracing/TracingManager.h"
#include "framework/app/App.h"
#include "framework/base/FileRef.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCreators.h"
#include "paint/undo/PaintSource.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "script/recorder/ScriptManager.h"
#include "tests/paint/MessageLog.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

// The hub with a 64 x 64 canvas holding [0 paint, 1 paint, 2 text].
class DWKBackboneTest : public ::testing::Test {
 protected:
  DWKBackboneTest() {
    auto owned = std::make_unique<CCanvas>(64, 64);
    // The raw pointer is read before the move, because `owned` is null afterwards and the tests
    // still need to reach the canvas.
    canvas = owned.get();
    backbone.SetCanvas(std::move(owned));
    for (int kind : {CLayerBase::kKindPaint, CLayerBase::kKindPaint, CLayerBase::kKindText}) {
      CLayerBase* layer = CreateLayerObject(kind);
      layer->Resize(64, 64);
      Stack().GetLayers().Add(layer);
    }
    Stack().RefreshLayerStates();
  }

  CLayerManager& Stack() { return *canvas->GetLayerManager(); }
  CLayer* Paint(int index) { return static_cast<CLayer*>(Stack().GetLayer(index)); }
  // The answer comes back through the payload pointer, not the return value. It starts at -1, so a
  // query that nobody answers cannot pass for 0 or 1.
  int Ask(uint32_t code) {
    int32_t answer = -1;
    backbone.QueryBackbone(code, nullptr, PayloadOf(&answer));
    return answer;
  }
  // A failed assertion leaves only this helper, not the test that called it.
  void StartHistory() { ASSERT_EQ(backbone.GetUndoManager().Reset(64, 64, canvas), kResultSuccess); }
  // The nav and the source live on this stack frame, so the whole record is opened, filled and
  // closed before the helper returns.
  void Stroke(int index) {
    Stack().SetCurrentIndex(index);
    CPaintCellNav nav(Paint(index)->GetPaintCellMap());
    PaintSource source;
    source.layer = &nav;
    canvas->BeginUndoRecord(0);
    // The area is recorded before the cell is written, since undo needs the pixels as they were.
    // The cell at (12, 11) lies inside that area.
    canvas->RecordUndoArea(&source, {10, 10, 30, 12});
    PutCell(*Paint(index)->GetPaintCellMap(), 12, 11, {0xFF00FF00u, 1, 0, 0});
    canvas->EndUndoRecord();
  }

  // Members are built in this order and destroyed in reverse, so the log exists before the
  // backbone and outlives it.
  MessageLog backdrop{MessageLog::Role::kBackdrop};
  CDWKBackbone backbone;
  CCanvas* canvas = nullptr;
};

// BeginTransform is given a step callback; this one answers 0 and leaves the record alone, so the
// handles depend on the view only.
int IgnoreTransformStep(tCCmdTarget*, uint32_t, uint32_t, XFormRecord*, int) { return 0; }

TEST_F(DWKBackboneTest, TheTransformFrameFollowsTheViewWhenTheCanvasTurns) {
  CWidget view;
  CWidget overlayWidget;
  canvas->SetWidget(&view);
  CXFormOverlayManager& overlay = backbone.GetTransformOverlay();
  overlay.AttachWidget(&overlayWidget);
  XFormRecord record;
  record.bounds = {8.0f, 8.0f, 40.0f, 24.0f};
  tCCmdTarget target;
  overlay.BeginTransform(&record, IgnoreTransformStep, &target, 0, 0);
  canvas->SetRotation(0.125f, 0);
  // What the canvas does around a view change reaches the overlay through
  // the backbone: the frame's corners are where the turned view shows them.
  canvas->UpdateTransformHandles(0);
  ASSERT_EQ(overlay.HandlesValid(), 1);
  // Handle 2 belongs to the corner (40, 24), the last two numbers of the bounds, which are
  // therefore edges and not a width and height.
  const tCPointF expected = canvas->CanvasToWindow({40.0f, 24.0f});
  EXPECT_FLOAT_EQ(overlay.GetHandlePoints()[2].x, expected.x);
  EXPECT_FLOAT_EQ(overlay.GetHandlePoints()[2].y, expected.y);
  // The record, the target and both widgets are locals, while the hub and the canvas belong to the
  // fixture and live longer. Each is let go here so that no pointer to a dead local remains.
  overlay.EndTransform(&target, 0);
  overlay.AttachWidget(nullptr);
  canvas->SetWidget(nullptr);
}

// No call here fills the table, so building the fixture must be enough. A table of zeros would
// fail both checks.
TEST_F(DWKBackboneTest, TheStrokeFalloffIsReadyOnceTheBackboneExists) {
  EXPECT_FLOAT_EQ(StrokeFalloffTable[0], 1.0f);
  EXPECT_LT(StrokeFalloffTable[5000], StrokeFalloffTable[100]);
}

TEST_F(DWKBackboneTest, ThePaintingSetUpStartsTheHistoryThatStrokesFill) {
  StartHistory();
  // A fresh history has nothing to undo or redo, which makes the change after the stroke below
  // meaningful.
  EXPECT_EQ(Ask(CDWKBackbone::kMessageCanUndo), 0);
  EXPECT_EQ(Ask(CDWKBackbone::kMessageCanRedo), 0);

  Stroke(1);
  EXPECT_EQ(Ask(CDWKBackbone::kMessageCanUndo), 1);
  EXPECT_EQ(Ask(CDWKBackbone::kMessageCanRedo), 0);
  CDWKUndoManager& undo = backbone.GetUndoManager();
  ASSERT_EQ(undo.GetLevelCount(), 1);
  // Two blocks of the stroke's rows, each 2056 bytes.
  EXPECT_EQ(undo.GetLevelEnd(0), 32 + 2 * 2056);
  EXPECT_GE(backdrop.Count(CDWKUndoManager::kMessageHistoryChanged), 1);

  // The name is copied before the second reset, because that reset has to delete the file and
  // there may be no level 0 left to ask afterwards.
  const std::filesystem::path level = undo.GetLevelName(0).ToNarrow();
  StartHistory();
  EXPECT_EQ(Ask(CDWKBackbone::kMessageCanUndo), 0);
  EXPECT_FALSE(std::filesystem::exists(level));
}

// Four messages must leave four records in one level, in the order sent: added gives type 21,
// created 22, the stencils' state 19 and removal 20.
TEST_F(DWKBackboneTest, StencilChangesAreKeptForUndoThroughTheHub) {
  StartHistory();
  CFrisketWidget stencil;
  stencil.id = 0x33;
  EXPECT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageRecordStencilAdded, nullptr,
                                    PayloadOf(&stencil)),
            0);
  // Here the stencil travels as the sender and the payload is a plain number. That 5 has to come
  // back as the second header field of record 22.
  backbone.SendToBackbone(CDWKBackbone::kMessageRecordStencilCreated, &stencil, 5);
  backbone.SendToBackbone(CDWKBackbone::kMessageRecordStencils, nullptr, PayloadOf(&stencil));
  // Every stencil the backdrop holds, of which it has none.
  backbone.SendToBackbone(CDWKBackbone::kMessageRecordStencilsRemoved, nullptr, 0);

  CDWKUndoManager& undo = backbone.GetUndoManager();
  std::ifstream in(undo.GetLevelName(0).ToNarrow(), std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  std::vector<std::vector<int32_t>> headers;
  // Each record is a 32-byte header followed by as many bytes as header[3] says, so a body of 24
  // bytes would put the next header at 56. The loop stops once no whole header fits before the
  // level's end.
  for (int64_t at = 0; at + 32 <= undo.GetLevelEnd(0);) {
    int32_t header[4];
    // The bytes are copied out because a char buffer at an arbitrary offset need not be aligned
    // for int32_t.
    std::memcpy(header, bytes.data() + at, sizeof header);
    headers.push_back({header[0], header[1]});
    at += 32 + header[3];
  }
  EXPECT_EQ(headers, (std::vector<std::vector<int32_t>>{{21, 0}, {22, 5}, {19, 0}, {20, 0}}));
  // The removal of every stencil keeps their count and the mark for all.
  int32_t removal[2];
  // Removal was sent last, so its two numbers are found by counting back from the level's end:
  // they start 24 bytes before it, with 16 more bytes after them.
  std::memcpy(removal, bytes.data() + undo.GetLevelEnd(0) - 16 - 8, sizeof removal);
  EXPECT_EQ(removal[0], 0);
  EXPECT_EQ(static_cast<uint32_t>(removal[1]), 0xFFFFFFFFu);
}

// Only layer 0 is given a cell at (5, 5) while layer 1 is current, so the pick has to move the
// current index from 1 to 0.
TEST_F(DWKBackboneTest, AutoPickMakesTheLayerUnderThePenCurrentThroughTheHub) {
  PutCell(*Paint(0)->GetPaintCellMap(), 5, 5, {0xFF0000FFu, 1, 0, 0});
  Stack().SetCurrentIndex(1);
  // Selecting layer 1 above may already have logged messages; the exact list compared below must
  // hold the pick's own and no others.
  backdrop.messages.clear();
  EXPECT_EQ(Stack().PickLayerAt({5.0f, 5.0f}, 1), 0);
  EXPECT_EQ(Stack().GetCurrentIndex(), 0);
  // The stack announces the change and the new current layer; the request
  // itself, answered 0, goes on to the backdrop as every unanswered one.
  EXPECT_EQ(backdrop.messages, (std::vector<MessageLog::Message>{
                                   {0xFF001099u, 0}, {0xFF001005u, 0}, {0xFF001004u, 0}}));
}

TEST_F(DWKBackboneTest, TheRenderersLiveTransformDecidesConversionAndTakesThePromptsAnswer) {
  ASSERT_EQ(backbone.SelectStandardRenderer(), kResultSuccess);
  // This is a reference into the renderer, so the scale written below is what the layer stack
  // sees, and the prompt's answer can be read back through it.
  SLayerXFormState& live = backbone.GetRenderer()->GetLayerXFormState();
  EXPECT_EQ(Stack().TransformNeedsConversion(2), 0);
  live.scaleX = 3.0f;
  // The same scale of 3 asks for conversion on the text layer 2 but not on the paint layer 1.
  EXPECT_EQ(Stack().TransformNeedsConversion(2), 1);
  EXPECT_EQ(Stack().TransformNeedsConversion(1), 0);
  Stack().AnswerTransformPrompt(1);
  EXPECT_EQ(live.mode, 1);
}

TEST_F(DWKBackboneTest, TheCanvasReachesTheHubsRendererAndHoldsATracingManager) {
  ASSERT_EQ(backbone.SelectStandardRenderer(), kResultSuccess);
  EXPECT_EQ(canvas->GetRenderer(), backbone.GetRenderer());
  auto* tracing = dynamic_cast<CTracingManager*>(canvas->GetTracing());
  // The cast gives null for no tracing object as well as for one of another type, so the test must
  // stop here before using the pointer.
  ASSERT_NE(tracing, nullptr);
  EXPECT_EQ(tracing->GetCanvas(), canvas);
}

TEST_F(DWKBackboneTest, TheUpdateSideTakesItsMessagesFirstAndTicksWithTheHub) {
  EXPECT_EQ(backbone.Init(), kResultSuccess);
  // Without an update server among the strings the news pane hears at once
  // that it cannot be reached.
  ASSERT_EQ(backbone.SendToBackbone(kMessageCheckForUpdates, nullptr, 0), kResultHandled);
  // The failure notice is counted in the backdrop's log, while the check itself counted as handled
  // and started no ticks.
  EXPECT_EQ(backdrop.Count(kMessageUpdateFailure), 1);
  EXPECT_FALSE(backbone.GetUpdateClient().IsTicking());
  ASSERT_EQ(backbone.SendToBackbone(kMessageStartTransferTicks, nullptr, 0), kResultHandled);
  EXPECT_TRUE(backbone.GetUpdateClient().IsTicking());
  EXPECT_EQ(backbone.TickWork(), kResultSuccess);
}

}  // namespace

TEST_F(DWKBackboneTest, TheScriptManagerIsTheHubsAndHearsWhatNobodyElseAnswered) {
  CScriptManager& script = backbone.GetScriptManager();
  EXPECT_EQ(GetApplicationScriptManager(), &script);

  // A colour announcement that no member takes reaches the script last.
  tCCmdTarget pane;
  // The sender is a bare target created here. The literal is unsigned, so it widens to a positive
  // 64-bit payload and its low 32 bits are the packed colour.
  backbone.SendToBackbone(CScriptManager::kNoticeColourChanged, &pane, 0xFF00FF00);
  EXPECT_EQ(script.GetDrawState().GetColourPacked(), 0xFF00FF00u);

  // A reset centres the drawing on the hub's painting.
  script.ResetContextStack();
  // The canvas is 64 x 64, so its centre is 64 / 2 = 32 both ways.
  EXPECT_EQ(script.GetDrawState().centreX, 32.0f);
  EXPECT_EQ(script.GetDrawState().centreY, 32.0f);

  // The hub's tick plays: without a script nothing happens, and a script
  // that was stopped stays stopped.
  script.SetMode(kScriptPlaybackStopped);
  EXPECT_EQ(backbone.TickWork(), 0);
  EXPECT_EQ(script.GetMode(), kScriptPlaybackStopped);
}

TEST_F(DWKBackboneTest, WhileEscapeIsHeldTheScriptRunsNoStatement) {
  platform::headless::HeadlessPlatform headless;
  CApp app;
  ScratchFolder scratch;
  const std::string path = scratch.Path("escape.txt");
  WriteScriptFile(path, {u"Wait: 1.5", u"Wait: 2.5"});
  CScriptManager& script = backbone.GetScriptManager();
  script.GetContext().Close();
  script.GetContext().reference = new tCFRef(Wide(path));
  ASSERT_EQ(script.StartPlayback(0), kResultSuccess);

  headless.GetBackend().InjectKey({}, platform::kKeyEscape, true);
  // Two ticks show that holding the key keeps playback where it is: the first statement stays
  // loaded, no delay is set and the mode is still playing.
  EXPECT_EQ(backbone.TickWork(), 0);
  EXPECT_EQ(backbone.TickWork(), 0);
  EXPECT_EQ(script.GetCurrentLine().View(), u"Wait: 1.5") << "read, but not run";
  EXPECT_EQ(script.GetWaitDelay(), 0u);
  EXPECT_EQ(script.GetMode(), kScriptPlaying);

  headless.GetBackend().InjectKey({}, platform::kKeyEscape, false);
  EXPECT_EQ(backbone.TickWork(), 0);
  // Once the key is up a single tick runs the waiting statement: 1.5 seconds become 1500 ms, and
  // the line count of 1 shows that the second statement has not been read.
  EXPECT_EQ(script.GetWaitDelay(), 1500u);
  EXPECT_EQ(script.GetContext().frame.line, 1);
  // The key messages nobody reads go, so no later test meets them.
  platform::Message posted;
  // The condition does the work, as each call removes one message. The limit of 100 ends the loop
  // even if messages kept coming.
  for (int i = 0; i < 100 && platform::PeekMessage(posted, {}, true); ++i) {
  }
}
