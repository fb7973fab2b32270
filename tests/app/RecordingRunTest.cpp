// A recording through the program's own runs on the headless display: a
// pen drag is recorded and travels inside the saved painting; the painting
// named on the command line of the next run goes on recording, a second
// drag joins it, and the saved script plays both strokes onto a new
// painting of a third run. A program closed while it records asks whether
// to save, and the painting saved on that answer goes on recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "document/PaintingFileFormat.h"
#include "framework/app/ProgramEntry.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellTile.h"
#include "script/recorder/ScriptManager.h"
#include "tests/app/CanvasRows.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/manager/UIManager.h"
#include "ui/script/RecordControls.h"

namespace {

constexpr int kOilBrush = 4900;
constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr uint32_t kInk = 0xFF203060u;
constexpr int kFirstRow = 60;
constexpr int kSecondRow = 140;
constexpr int kThirdRow = 100;

// What one run does once the program has started.
enum class Stage { kRecordAndSavePainting, kRecordAndSaveScript, kPlayScript, kRecordAndQuit };

class RecordingApp : public CDWKApp {
 public:
  RecordingApp(platform::headless::HeadlessPlatform& headless, Stage stage)
      : m_headless(headless), m_stage(stage) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++m_ticks;
    // One step of the drag a tick, 20 ms apart, as a pen's packets come.
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    if (m_next < m_drag.size() && backend.GetScriptedStepsLeft() == 0) {
      m_headless.GetClock().AdvanceMilliseconds(20);
      backend.ScriptInput(GetMainWindow()->GetHandle(), {m_drag[m_next++]});
    }
    CScriptManager& script = GetBackbone()->GetScriptManager();
    if (m_ticks == 3) Start(script);
    // The drag's last steps are painted on the ticks after they arrive.
    if (m_ticks > 3 && m_next == m_drag.size() && backend.GetScriptedStepsLeft() == 0) ++m_settled;
    if (m_settled > 50 && !m_done) Finish(script);
    if (m_done && m_stage == Stage::kRecordAndQuit && m_ticks <= 20000) {
      AnswerSavePrompt();
      return result;
    }
    // A run that cannot finish still ends.
    if (m_done || m_ticks > 20000) QuitWithoutSaving(*this);
    return result;
  }

  int Covered(int x, int y) { return covered.size() > static_cast<size_t>(y) ? covered[y][x] : 0; }

  int modeAtStart = -1;
  int controlsShown = 0;
  int started = -1;
  int finished = -1;
  bool askedToSave = false;
  std::string painting;
  std::string savedScript;
  std::vector<std::vector<int>> covered;

 private:
  void Drag(int row) {
    const std::vector<tCPoint> points = RowDragPoints(*GetBackbone()->GetCanvas(), row);
    // Presses right after the window came up are ignored.
    m_headless.GetClock().AdvanceMilliseconds(600);
    m_headless.GetBackend().AttachPen(true);
    m_drag = PenDragSteps(points, 0.8f, 0.8f);
    m_next = 0;
  }

  void Start(CScriptManager& script) {
    modeAtStart = script.GetMode();
    switch (m_stage) {
      case Stage::kRecordAndSavePainting:
        // Chosen before the recording begins: its head keeps them.
        SendToBackbone(CDWKBackbone::kMessagePickTool, this, kOilBrush);
        SendToBackbone(kNotifyPaintColour, this, kInk);
        started =
            script.WriteScriptHeader(painting_file::kSectionTools | painting_file::kSectionColour);
        Drag(kFirstRow);
        break;
      case Stage::kRecordAndSaveScript: {
        // The reopened painting brought the tool and colour back, and the
        // record controls with the recording.
        started = 0;
        CTN3Pane* controls = GetUIManager()->FindPane(CTN3ScriptRecordControls::kPaneId, nullptr,
                                                      0, nullptr);
        controlsShown = controls && controls->IsShown() ? 1 : 0;
        Drag(kSecondRow);
        break;
      }
      case Stage::kRecordAndQuit:
        started = 0;
        Drag(kThirdRow);
        break;
      case Stage::kPlayScript: {
        const tCFRef file(tCString(std::filesystem::path(savedScript).u16string().c_str()));
        started = script.OpenScriptForPlayback(&file);
        if (!started) started = script.StartPlayback(0);
        break;
      }
    }
  }

  void Finish(CScriptManager& script) {
    switch (m_stage) {
      case Stage::kRecordAndSavePainting: {
        CProjectInfo request;
        request.file = tCFRef(tCString(std::filesystem::path(painting).u16string().c_str()));
        finished = SendToBackbone(CDWKBackbone::kMessageSavePainting, this, PayloadOf(&request));
        break;
      }
      case Stage::kRecordAndSaveScript: {
        const tCFRef file(tCString(std::filesystem::path(savedScript).u16string().c_str()));
        finished = script.SaveScriptAs(&file);
        script.StopRecording(0);
        break;
      }
      case Stage::kPlayScript:
        if (script.GetMode() == kScriptPlaying) return;
        finished = script.GetMode() == kScriptPlaybackStopped ? 0 : script.GetMode();
        break;
      case Stage::kRecordAndQuit:
        // The painter's own work this time: the quit asks about it.
        RequestQuit();
        finished = 0;
        break;
    }
    NoteCells();
    m_done = true;
  }

  void NoteCells() { covered = CoveredCells(*GetBackbone()->GetCanvas()); }

  // Answers the quit's save prompt "save" once it shows; the save goes to
  // the painting's own file and the program then ends.
  void AnswerSavePrompt() {
    if (askedToSave) return;
    CTN3Pane* prompt =
        GetUIManager()->FindPane(CTN3UIManager::kSavePromptPane, nullptr, 0, nullptr);
    if (!prompt || !prompt->IsShown()) return;
    askedToSave = true;
    GetUIManager()->OnMessage(CTN3UIManager::kAnswerSave, prompt, 0, 1);
  }


  platform::headless::HeadlessPlatform& m_headless;
  Stage m_stage;
  int m_ticks = 0;
  int m_settled = 0;
  std::vector<platform::headless::HeadlessBackend::InputStep> m_drag;
  size_t m_next = 0;
  bool m_done = false;
};

class RecordingRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    WriteProgramStrings();
  }
  int Run(CDWKApp& app, const std::vector<std::string>& paths) {
    return RunWithArguments(app, paths);
  }
};

TEST_F(RecordingRunTest, ARecordingGoesOnInTheReopenedPaintingAndPlaysBothStrokes) {
  const std::string painting = scratch.Path("recorded.ptg");
  const std::string script = scratch.Path("both.tnscript");

  RecordingApp first(headless, Stage::kRecordAndSavePainting);
  first.painting = painting;
  ASSERT_EQ(Run(first, {}), 0);
  ASSERT_EQ(first.started, 0);
  ASSERT_EQ(first.finished, 0);
  ASSERT_TRUE(first.Covered(120, kFirstRow)) << "the first drag left no paint";

  platform::headless::HeadlessPlatform again{platform::headless::HeadlessPlatform::kFakeClock};
  RecordingApp second(again, Stage::kRecordAndSaveScript);
  second.savedScript = script;
  ASSERT_EQ(Run(second, {painting}), 0);
  EXPECT_EQ(second.modeAtStart, kScriptRecording);
  EXPECT_EQ(second.controlsShown, 1);
  ASSERT_EQ(second.finished, 0);
  ASSERT_TRUE(second.Covered(120, kSecondRow)) << "the second drag left no paint";
  ASSERT_TRUE(std::filesystem::exists(script));

  platform::headless::HeadlessPlatform third{platform::headless::HeadlessPlatform::kFakeClock};
  RecordingApp player(third, Stage::kPlayScript);
  player.savedScript = script;
  ASSERT_EQ(Run(player, {}), 0);
  ASSERT_EQ(player.started, 0);
  EXPECT_EQ(player.finished, 0) << "the mode the playback ended in";
  EXPECT_TRUE(player.Covered(120, kFirstRow)) << "the first stroke was not played";
  EXPECT_TRUE(player.Covered(120, kSecondRow)) << "the second stroke was not played";
  EXPECT_FALSE(player.Covered(120, (kFirstRow + kSecondRow) / 2));
}

TEST_F(RecordingRunTest, AProgramClosedWhileRecordingAsksToSaveAndThePaintingGoesOnRecording) {
  const std::string painting = scratch.Path("recorded.ptg");
  RecordingApp first(headless, Stage::kRecordAndSavePainting);
  first.painting = painting;
  ASSERT_EQ(Run(first, {}), 0);
  ASSERT_EQ(first.finished, 0);

  platform::headless::HeadlessPlatform again{platform::headless::HeadlessPlatform::kFakeClock};
  RecordingApp closing(again, Stage::kRecordAndQuit);
  ASSERT_EQ(Run(closing, {painting}), 0);
  EXPECT_EQ(closing.modeAtStart, kScriptRecording);
  EXPECT_TRUE(closing.askedToSave) << "the quit did not ask about the recorded work";
  ASSERT_TRUE(closing.Covered(120, kThirdRow)) << "the drag left no paint";

  // Reopened, the saved painting holds the drag made before the close and
  // records on with its controls shown.
  platform::headless::HeadlessPlatform third{platform::headless::HeadlessPlatform::kFakeClock};
  RecordingApp reopened(third, Stage::kRecordAndSaveScript);
  reopened.savedScript = scratch.Path("after-close.tnscript");
  ASSERT_EQ(Run(reopened, {painting}), 0);
  EXPECT_EQ(reopened.modeAtStart, kScriptRecording);
  EXPECT_EQ(reopened.controlsShown, 1);
  EXPECT_TRUE(reopened.Covered(120, kThirdRow)) << "the answer \"save\" did not save the drag";
}

}  // namespace
