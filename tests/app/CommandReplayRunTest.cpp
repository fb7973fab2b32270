// A recording of commands through the program's own runs on the headless
// display: a colour, a tool, "Add New Layer", a stroke on the new layer,
// "Undo" and "Redo" are recorded as a painter's keys would run them, and the
// saved script played onto a new painting of a second run leaves the same
// layers, current layer, colour, tool and paint.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerManager.h"
#include "script/recorder/ScriptManager.h"
#include "tests/app/CanvasRows.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tools/base/ToolBase.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr uint32_t kQueryPaintColour = 0xFF000014u;
constexpr uint32_t kAddNewLayer = 0xB2DFA051u;
constexpr uint32_t kUndo = 0xB2DFA095u;
constexpr uint32_t kRedo = 0xB2DFA096u;
constexpr uint32_t kToolSelect = 0xB2DFA155u;
constexpr uint32_t kInk = 0xFF7A2040u;
constexpr int kRow = 90;
using tool_id::kPencil;

// What a run leaves, noted when it is done.
struct Outcome {
  int layers = 0;
  int current = -1;
  uint32_t colour = 0;
  int tool = 0;
  std::vector<std::vector<int>> covered;
};

// One class makes both runs. With play false it paints, records and saves the script; with play
// true it opens that script and waits for the playback to end. TickHook paces either run by
// counting ticks, as the program's own loop must take each step before the next.
class CommandReplayApp : public CDWKApp {
 public:
  CommandReplayApp(platform::headless::HeadlessPlatform& headless, bool play, std::string script)
      : m_headless(headless), m_play(play), m_script(std::move(script)) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++m_ticks;
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    // One pen step goes in per tick, and not before the backend has used up the last one. The fake
    // clock is moved on by 20 ms first, so that the steps of the stroke lie apart in time.
    if (m_next < m_drag.size() && backend.GetScriptedStepsLeft() == 0) {
      m_headless.GetClock().AdvanceMilliseconds(20);
      backend.ScriptInput(GetMainWindow()->GetHandle(), {m_drag[m_next++]});
    }
    CScriptManager& script = GetBackbone()->GetScriptManager();
    if (m_ticks == 3) Start(script);
    // A playing run has no drag, so m_next and the size are both 0 and it counts as dragged from
    // the fourth tick on. Asking for more than 3 ticks keeps the recording run's still empty drag
    // from counting before Start has filled it.
    const bool dragged = m_ticks > 3 && m_next == m_drag.size() && backend.GetScriptedStepsLeft() == 0;
    if (dragged) ++m_settled;
    // Undo and Redo come on the 50th settled tick and the run is finished after the 100th, which
    // leaves time for the stroke and then for the two commands. A playing run skips them, as they
    // must come from the script.
    if (!m_play && m_settled == 50 && !m_undone) {
      // As the shortcuts run them: through the interface's dispatcher.
      Run(kUndo, {});
      Run(kRedo, {});
      m_undone = true;
    }
    // While a script still plays, Finish returns without setting m_done and is called again on the
    // next tick. Should it never end, the bound of 20000 ticks quits the run with finished still
    // at -1, and the test fails on that.
    if (m_settled > 100 && !m_done) Finish(script);
    if (m_done || m_ticks > 20000) QuitWithoutSaving(*this);
    return result;
  }

  int started = -1;
  int finished = -1;
  Outcome outcome;

 private:
  void Run(uint32_t id, const CommandParameter& parameter) {
    GetUIManager()->ExecuteCommand(id, parameter, nullptr);
  }

  void Start(CScriptManager& script) {
    if (m_play) {
      const tCFRef file(tCString(std::filesystem::path(m_script).u16string().c_str()));
      started = script.OpenScriptForPlayback(&file);
      if (!started) started = script.StartPlayback(0);
      return;
    }
    started = script.WriteScriptHeader(0);
    // The colour goes to the backbone as a message and not through Run, yet the test expects it in
    // the script as the command SetForeColour.
    SendToBackbone(kNotifyPaintColour, this, kInk);
    Run(kToolSelect, CommandParameter::Integer(kPencil));
    Run(kAddNewLayer, {});
    m_headless.GetClock().AdvanceMilliseconds(600);
    m_headless.GetBackend().AttachPen(true);
    m_drag = PenDragSteps(RowDragPoints(*GetBackbone()->GetCanvas(), kRow), 0.9f, 0.9f);
    m_next = 0;
  }

  void Finish(CScriptManager& script) {
    if (m_play) {
      if (script.GetMode() == kScriptPlaying) return;
      // A playback that ended in the stopped state is reported as 0, one that ended in another
      // mode by that mode's number.
      finished = script.GetMode() == kScriptPlaybackStopped ? 0 : script.GetMode();
    } else {
      const tCFRef file(tCString(std::filesystem::path(m_script).u16string().c_str()));
      finished = script.SaveScriptAs(&file);
      script.StopRecording(0);
    }
    CCanvas& canvas = *GetBackbone()->GetCanvas();
    outcome.layers = canvas.GetLayerManager()->GetLayerCount();
    outcome.current = canvas.GetLayerManager()->GetCurrentIndex();
    QueryBackbone(kQueryPaintColour, this, PayloadOf(&outcome.colour));
    if (CToolBase* tool = GetBackbone()->GetCurrentTool()) outcome.tool = tool->GetToolId();
    outcome.covered = CoveredCells(canvas);
    m_done = true;
  }

  platform::headless::HeadlessPlatform& m_headless;
  bool m_play;
  std::string m_script;
  int m_ticks = 0;
  int m_settled = 0;
  bool m_undone = false;
  bool m_done = false;
  std::vector<platform::headless::HeadlessBackend::InputStep> m_drag;
  size_t m_next = 0;
};

class CommandReplayRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    WriteProgramStrings();
  }
};

int CountCovered(const std::vector<std::vector<int>>& covered) {
  int count = 0;
  for (const auto& row : covered)
    for (int cell : row) count += cell;
  return count;
}

TEST_F(CommandReplayRunTest, ARecordingOfCommandsAndAStrokePlaysBackToTheSamePainting) {
  const std::string script = scratch.Path("commands.tnscript");
  CommandReplayApp recorder(headless, false, script);
  ASSERT_EQ(RunWithArguments(recorder, {}), 0);
  ASSERT_EQ(recorder.started, 0);
  ASSERT_EQ(recorder.finished, 0);
  const Outcome& recorded = recorder.outcome;
  ASSERT_EQ(recorded.layers, 2) << "Add New Layer";
  ASSERT_EQ(recorded.tool, kPencil);
  // The top byte is set on the answer before comparing, so a colour given as 0x007A2040 also
  // matches kInk, 0xFF7A2040.
  ASSERT_EQ(recorded.colour | 0xFF000000u, kInk);
  ASSERT_GT(CountCovered(recorded.covered), 100) << "the stroke on the new layer";
  std::u16string events;
  for (const std::u16string& line : ReadScriptLines(script)) events += line + u"\n";
  // Here recorded is one line to look for and hides the outcome of that name. Each must be
  // somewhere in the script; their order is not checked.
  for (const std::u16string recorded :
       {u"CommandID: SetForeColour", u"CommandID: CID_ToolSelect", u"CommandID: Add New Layer",
        u"CommandID: Undo", u"CommandID: Redo"})
    EXPECT_NE(events.find(recorded), std::u16string::npos) << tCString(recorded.c_str()).ToNarrow();

  platform::headless::HeadlessPlatform again{platform::headless::HeadlessPlatform::kFakeClock};
  CommandReplayApp player(again, true, script);
  ASSERT_EQ(RunWithArguments(player, {}), 0);
  ASSERT_EQ(player.started, 0);
  EXPECT_EQ(player.finished, 0) << "the mode the playback ended in";
  const Outcome& played = player.outcome;
  EXPECT_EQ(played.layers, recorded.layers);
  EXPECT_EQ(played.current, recorded.current);
  EXPECT_EQ(played.colour | 0xFF000000u, kInk);
  EXPECT_EQ(played.tool, kPencil);
  int differing = 0;
  for (size_t y = 0; y < recorded.covered.size(); ++y)
    for (size_t x = 0; x < recorded.covered[y].size(); ++x)
      differing += recorded.covered[y][x] != played.covered[y][x];
  // One cell in fifty may differ: with 500 cells recorded, 10 may. More than 100 are known to be
  // covered, so the bound is at least 2. The loops above index the played cells by the recorded
  // sizes and so need canvases of one size.
  EXPECT_LE(differing, CountCovered(recorded.covered) / 50) << "the replayed stroke's cells";
  EXPECT_GT(CountCovered(played.covered), 100);
}

}  // namespace
