// A recording made in the program's own run on the headless display: the
// layer renamed and the paper coloured by message, the view turned with the
// keys, then an oil stroke painted. The saved script named on the command
// line of a second run plays onto its fresh painting, which then has the
// layer's name, the paper, the turned view and the stroke's cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "paint/CanvasInfo.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "platform/VirtualKeys.h"
#include "script/recorder/ScriptManager.h"
#include "tests/app/CanvasRows.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kOilBrush = 4900;
constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr uint32_t kInk = 0xFF203060u;
constexpr uint32_t kPaperColour = 0xFFC8E0F0u;
constexpr int kF13 = 0x7C;
constexpr int kTurns = 18;
constexpr int kRow = 90;

// What the painting holds when a run ends.
struct SPaintingState {
  std::string layerName;
  uint32_t paperColour = 0;
  float rotation = -1.0f;
  std::vector<std::vector<int>> covered;
};

class LayerEventsApp : public CDWKApp {
 public:
  LayerEventsApp(platform::headless::HeadlessPlatform& headless, bool record)
      : m_headless(headless), m_record(record) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++m_ticks;
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    m_headless.GetClock().AdvanceMilliseconds(20);
    CScriptManager& script = GetBackbone()->GetScriptManager();
    if (m_record) {
      if (m_ticks == 3) BeginRecording(script);
      // The keys first, then the drag, one step a tick.
      if (m_ticks > 3 && m_next < m_steps.size() && backend.GetScriptedStepsLeft() == 0) {
        if (m_next == m_keysEnd) m_headless.GetBackend().AttachPen(true);
        backend.ScriptInput(GetMainWindow()->GetHandle(), {m_steps[m_next++]});
      }
      if (m_next == m_keysEnd && m_steps.size() == m_keysEnd) AddDrag();
      if (m_ticks > 3 && m_next == m_steps.size() && m_steps.size() > m_keysEnd &&
          backend.GetScriptedStepsLeft() == 0)
        ++m_settled;
      if (m_settled > 50 && !m_done) {
        const tCFRef file(tCString(std::filesystem::path(scriptPath).u16string().c_str()));
        saved = script.SaveScriptAs(&file);
        script.StopRecording(0);
        Finish();
      }
    } else if (!m_done && script.GetMode() == kScriptPlaybackStopped) {
      played = 1;
      Finish();
    }
    if (m_done || m_ticks > 5000) QuitWithoutSaving(*this);
    return result;
  }

  std::string scriptPath;
  int started = -1;
  int saved = -1;
  int played = 0;
  SPaintingState state;

 private:
  void BeginRecording(CScriptManager& script) {
    SendToBackbone(CDWKBackbone::kMessagePickTool, this, kOilBrush);
    SendToBackbone(kNotifyPaintColour, this, kInk);
    started = script.WriteScriptHeader(0);
    tCString name(u"Harbour \"sky\"");
    SLayerValueArg rename;
    rename.index = 0;
    rename.pointer = &name;
    SendToBackbone(layer_message::kLayerName, this, PayloadOf(&rename));
    CCanvasInfo paper;
    QueryPaperSettings(*this, &paper, kCanvasPaper);
    paper.colour = kPaperColour;
    SendPaperSettings(*this, &paper, kCanvasPaper);
    // Alt with F13 turns the view a step at a time.
    m_steps.push_back(Step::Key(platform::kKeyMenu, true));
    for (int i = 0; i < kTurns; ++i) {
      m_steps.push_back(Step::Key(kF13, true));
      m_steps.push_back(Step::Key(kF13, false));
    }
    m_steps.push_back(Step::Key(platform::kKeyMenu, false));
    m_keysEnd = m_steps.size();
  }

  // Through the view as the keys left it.
  void AddDrag() {
    const std::vector<tCPoint> points = RowDragPoints(*GetBackbone()->GetCanvas(), kRow);
    for (const Step& step : PenDragSteps(points, 0.8f, 0.8f)) m_steps.push_back(step);
  }

  void Finish() {
    CCanvas* canvas = GetBackbone()->GetCanvas();
    CLayerManager* layers = canvas->GetLayerManager();
    state.layerName = layers->GetLayer(0)->GetName().ToNarrow();
    CCanvasInfo paper;
    QueryPaperSettings(*this, &paper, kCanvasPaper);
    state.paperColour = paper.colour;
    state.rotation = canvas->GetRotation();
    state.covered = CoveredCells(*canvas);
    m_done = true;
  }

  platform::headless::HeadlessPlatform& m_headless;
  bool m_record;
  int m_ticks = 0;
  int m_settled = 0;
  std::vector<Step> m_steps;
  size_t m_keysEnd = 0;
  size_t m_next = 0;
  bool m_done = false;
};

class LayerEventsRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    // The script file's pattern, by which the command line's file is known
    // for a script.
    WriteProgramStrings({{292, u"*.tnscript"}});
  }
};

TEST_F(LayerEventsRunTest, ARecordedNamePaperTurnAndStrokePlayFromTheCommandLine) {
  const std::string script = scratch.Path("layer-events.tnscript");
  LayerEventsApp recorder(headless, true);
  recorder.scriptPath = script;
  ASSERT_EQ(RunWithArguments(recorder, {}), 0);
  ASSERT_EQ(recorder.started, 0);
  ASSERT_EQ(recorder.saved, 0);
  ASSERT_TRUE(std::filesystem::exists(script));
  EXPECT_EQ(recorder.state.layerName, "Harbour \"sky\"");
  EXPECT_EQ(recorder.state.paperColour, kPaperColour);
  EXPECT_NEAR(recorder.state.rotation, kTurns / 72.0f, 1e-4f) << "the keys turned the view";
  int painted = 0;
  for (const std::vector<int>& row : recorder.state.covered)
    for (const int cell : row) painted += cell;
  ASSERT_GT(painted, 100) << "the stroke left no paint";

  platform::headless::HeadlessPlatform again{platform::headless::HeadlessPlatform::kFakeClock};
  LayerEventsApp player(again, false);
  ASSERT_EQ(RunWithArguments(player, {script}), 0);
  ASSERT_EQ(player.played, 1) << "the script did not play to its end";
  EXPECT_EQ(player.state.layerName, recorder.state.layerName);
  EXPECT_EQ(player.state.paperColour, recorder.state.paperColour);
  EXPECT_FLOAT_EQ(player.state.rotation, recorder.state.rotation);
  EXPECT_EQ(player.state.covered, recorder.state.covered);
}

}  // namespace
