// The painter's road into scripts through the program's own panes, on the
// headless display: "Record Script" opens the recorder, its OK brings up
// the record controls, two drags are recorded with a pause between them,
// stop-and-save opens the saver, whose OK saves the script where the
// save dialog says; a second run plays the script onto a new painting, which
// then holds the strokes where the recorded one did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellTile.h"
#include "ui/manager/FileChooser.h"
#include "script/recorder/ScriptManager.h"
#include "tests/app/CanvasRows.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/manager/UIManager.h"
#include "ui/script/RecordControls.h"
#include "ui/script/ScriptRecorder.h"
#include "ui/script/ScriptSaver.h"

namespace {

// Both rows double as indexes into the covered-cell grid, so they must lie inside the painting.
constexpr int kFirstRow = 60;
constexpr int kSecondRow = 140;
constexpr uint32_t kRecordScript = 0xB2DFA137u;

using Cells = std::vector<std::vector<int>>;

// The save dialog, answered with the script's path.
class ScriptFileChooser : public CTN3FileChooser {
 public:
  // Answers at once with the path set beforehand and keeps the kind asked for, so the test can
  // check that exactly one request came and that it was for a script.
  int ChooseFile(SChooseFileRequest& request) override {
    kinds.push_back(request.kind);
    *request.file = tCFRef(tCString(std::filesystem::path(path).u16string().c_str()));
    return 0;
  }
  std::string path;
  std::vector<uint32_t> kinds;
};

// A small state machine stepped by TickHook: tick 3 starts the run, later ticks feed pen steps,
// and once the input has rested the next step is taken. The public fields hold what the test reads
// after the run; those still at -1 mark a step that was not reached.
class ScriptPanesApp : public CDWKApp {
 public:
  ScriptPanesApp(platform::headless::HeadlessPlatform& headless, bool record)
      : m_headless(headless), m_record(record) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    // Asks for another tick each time, since the whole run is counted in ticks and must go on
    // without input.
    TickDemand().RequestTick();
    ++m_ticks;
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    // One pen step goes in at a time, and only after the backend has used up the last, so each
    // gets its own 20 ms on the fake clock.
    if (m_next < m_drag.size() && backend.GetScriptedStepsLeft() == 0) {
      m_headless.GetClock().AdvanceMilliseconds(20);
      backend.ScriptInput(GetMainWindow()->GetHandle(), {m_drag[m_next++]});
    }
    const bool dragDone = m_next == m_drag.size() && backend.GetScriptedStepsLeft() == 0;
    // Counts ticks in a row without pending input. With no drag queued, as in playback, it grows
    // from the first tick, so with an idle backend the value passes 50 on tick 51.
    m_settled = dragDone ? m_settled + 1 : 0;
    if (m_ticks == 3) (m_record ? StartRecording() : StartPlaying());
    if (m_ticks > 3 && m_settled > 50 && !m_done) m_record ? NextRecordingStep() : EndPlaying();
    // The tick limit ends a run that hangs; the cells are then never noted, and the test fails on
    // the empty grid or the unset result.
    if (m_done || m_ticks > 30000) QuitWithoutSaving(*this);
    return result;
  }

  std::string script;
  int recorderFound = 0;
  int controlsShown = 0;
  int modeAfterOk = -1;
  std::vector<int> glyphs;
  int saved = -1;
  ScriptFileChooser chooser;
  int opened = -1;
  int played = -1;
  Cells covered;

 private:
  CTN3UIManager& Interface() { return *GetUIManager(); }
  CTN3ScriptRecordControls* Controls() {
    return dynamic_cast<CTN3ScriptRecordControls*>(
        Interface().FindPane(CTN3ScriptRecordControls::kPaneId, nullptr, 0, nullptr));
  }
  void Press(int id) {
    if (CTN3ScriptRecordControls* controls = Controls())
      controls->OnButtonClicked(controls->FindControl(id));
  }

  void StartRecording() {
    Interface().ExecuteCommand(kRecordScript, CommandParameter(), nullptr);
    auto* recorder = dynamic_cast<CTN3ScriptRecorder*>(
        Interface().FindPane(CTN3ScriptRecorder::kPaneId, nullptr, 0, nullptr));
    recorderFound = recorder ? 1 : 0;
    // OK has to come before the mode and the controls are read, as both are its results.
    if (recorder) recorder->Accept(CTN3ControlPane::kOkId);
    modeAfterOk = GetBackbone()->GetScriptManager().GetMode();
    controlsShown = Controls() && Controls()->IsShown() ? 1 : 0;
    // Only queues the steps; TickHook feeds them from the next tick on.
    Drag(kFirstRow);
  }

  // After the first drag: pause, resume and drag again; after the second:
  // stop and save.
  void NextRecordingStep() {
    CTN3ScriptRecordControls* controls = Controls();
    if (!controls) {
      // Without the controls the run ends here with saved still -1, instead of idling up to the
      // tick limit.
      m_done = true;
      return;
    }
    // The first call takes this branch, any later one falls through to saving. The drag queued
    // here resets the settled count, so the second call waits until that drag has rested too.
    if (m_step++ == 0) {
      Press(CTN3ScriptRecordControls::kRecordId);
      glyphs.push_back(controls->GetGlyph());
      // The same button pauses and resumes; this second press comes before the drag so that the
      // stroke falls into a running recording.
      Press(CTN3ScriptRecordControls::kRecordId);
      glyphs.push_back(controls->GetGlyph());
      Drag(kSecondRow);
      return;
    }
    Press(CTN3ScriptRecordControls::kStopAndSaveId);
    auto* saver = dynamic_cast<CTN3ScriptSaver*>(
        Interface().FindPane(CTN3ScriptSaver::kPaneId, nullptr, 0, nullptr));
    if (saver) {
      saver->EditScriptName({u"Two strokes", 1, 1});
      saver->EditAuthorName({u"Ann", 1, 1});
      chooser.path = script;
      CTN3FileChooser* programs = Interface().GetFileChooser();
      // The chooser is swapped in just for Accept, which asks it for the path, and the program's
      // own is put back because this one is a member of the app.
      Interface().SetFileChooser(&chooser);
      saved = saver->Accept(CTN3ControlPane::kOkId);
      Interface().SetFileChooser(programs);
    }
    NoteCells();
    m_done = true;
  }

  void StartPlaying() {
    CScriptManager& manager = GetBackbone()->GetScriptManager();
    const tCFRef file(tCString(std::filesystem::path(script).u16string().c_str()));
    opened = manager.OpenScriptForPlayback(&file);
    // A failed open is copied into played, and playback is not started.
    played = opened ? opened : manager.StartPlayback(0);
  }
  void EndPlaying() {
    CScriptManager& manager = GetBackbone()->GetScriptManager();
    // Called again on each settled tick until the script leaves the playing mode.
    if (manager.GetMode() == kScriptPlaying) return;
    // An earlier error is kept; a start that returned 0 counts only if playback ended as stopped,
    // otherwise the mode found takes its place.
    if (!played) played = manager.GetMode() == kScriptPlaybackStopped ? 0 : manager.GetMode();
    NoteCells();
    m_done = true;
  }

  void Drag(int row) {
    const std::vector<tCPoint> points = RowDragPoints(*GetBackbone()->GetCanvas(), row);
    // Presses right after the window came up are ignored.
    m_headless.GetClock().AdvanceMilliseconds(600);
    m_headless.GetBackend().AttachPen(true);
    m_drag = PenDragSteps(points, 0.8f, 0.8f);
    // Rewinding the index is what makes TickHook feed the new steps.
    m_next = 0;
  }

  // Must run before the program quits, while the canvas still exists.
  void NoteCells() { covered = CoveredCells(*GetBackbone()->GetCanvas()); }


  platform::headless::HeadlessPlatform& m_headless;
  bool m_record;
  int m_ticks = 0;
  int m_settled = 0;
  int m_step = 0;
  std::vector<platform::headless::HeadlessBackend::InputStep> m_drag;
  size_t m_next = 0;
  bool m_done = false;
};

class ScriptPanesRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    WriteProgramStrings();
  }
};

TEST_F(ScriptPanesRunTest, ARecordingMadeThroughThePanesIsSavedAndPlaysTheSameStrokes) {
  const std::string script = scratch.Path("strokes.tnscript");
  ScriptPanesApp recorder(headless, true);
  recorder.script = script;
  ASSERT_EQ(RunWithArguments(recorder, {}), 0);
  EXPECT_EQ(recorder.recorderFound, 1) << "\"Record Script\" opens the recorder";
  EXPECT_EQ(recorder.modeAfterOk, kScriptRecording);
  EXPECT_EQ(recorder.controlsShown, 1);
  EXPECT_EQ(recorder.glyphs, (std::vector<int>{CTN3ScriptRecordControls::kResumeGlyph,
                                                CTN3ScriptRecordControls::kPauseGlyph}));
  ASSERT_EQ(recorder.saved, 0);
  EXPECT_EQ(recorder.chooser.kinds, (std::vector<uint32_t>{CTN3ScriptSaver::kScriptFileKind}));
  ASSERT_TRUE(std::filesystem::exists(script));
  ASSERT_FALSE(recorder.covered.empty());
  ASSERT_TRUE(recorder.covered[kFirstRow][120]);
  ASSERT_TRUE(recorder.covered[kSecondRow][120]);

  // The second run gets its own platform and clock; it is declared before the player, which holds
  // a reference to it.
  platform::headless::HeadlessPlatform again{platform::headless::HeadlessPlatform::kFakeClock};
  ScriptPanesApp player(again, false);
  player.script = script;
  ASSERT_EQ(RunWithArguments(player, {}), 0);
  EXPECT_EQ(player.opened, 0);
  EXPECT_EQ(player.played, 0);
  // Equal row counts are required first, since the loop indexes both grids with the same y.
  ASSERT_EQ(player.covered.size(), recorder.covered.size());
  // The replayed strokes cover the recorded cells, give or take their rims.
  int differing = 0;
  int painted = 0;
  for (size_t y = 0; y < player.covered.size(); ++y)
    for (size_t x = 0; x < player.covered[y].size(); ++x) {
      painted += recorder.covered[y][x];
      // Counts cells missing from the replay as well as extra ones.
      differing += recorder.covered[y][x] != player.covered[y][x] ? 1 : 0;
    }
  EXPECT_GT(painted, 0);
  // Integer division: 1000 painted cells allow 50 to differ, fewer than 20 allow none.
  EXPECT_LE(differing, painted / 20) << differing << " of " << painted << " cells differ";
}

}  // namespace
