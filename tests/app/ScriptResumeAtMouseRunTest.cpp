// A stroke recorded through the program's own run on the headless display
// and saved; a hand-written script holds "WaitResumeAtMouse();" and that
// stroke. Opened in a second run as a painter opens a file, it plays under
// its playback controls, paints nothing until the painter presses on the
// canvas, and the stroke then starts at the pressed cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "document/PaintingFileFormat.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "script/recorder/ScriptManager.h"
#include "tests/app/CanvasRows.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "ui/manager/UIManager.h"

namespace {

namespace fs = std::filesystem;
using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kOilBrush = 4900;
constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr uint32_t kInk = 0xFF203060u;
constexpr int kRecordedRow = 60;
// Where the painter presses, in canvas cells.
constexpr int kPressX = 90;
constexpr int kPressY = 150;
// Ticks the run is left waiting before the press comes.
constexpr int kTicksWaited = 60;

tCFRef FileOf(const std::string& path) { return tCFRef(tCString(fs::path(path).u16string().c_str())); }

// Records one drag along a row and saves it as a script, or plays a script
// and presses on the canvas once it waits to be placed; then notes the
// painted cells and quits.
class ResumeApp : public CDWKApp {
 public:
  ResumeApp(platform::headless::HeadlessPlatform& headless, bool record, std::string script)
      : m_headless(headless), m_record(record), m_script(std::move(script)) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++m_ticks;
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    if (m_next < m_steps.size() && backend.GetScriptedStepsLeft() == 0) {
      m_headless.GetClock().AdvanceMilliseconds(20);
      backend.ScriptInput(GetMainWindow()->GetHandle(), {m_steps[m_next++]});
    }
    CScriptManager& script = GetBackbone()->GetScriptManager();
    if (m_ticks == 3) Start(script);
    if (!m_record) {
      // The script plays in real time: its recorded waits pass on the clock.
      if (pressed) m_headless.GetClock().AdvanceMilliseconds(20);
      WatchPlayback(script);
    }
    const bool inputDone = m_next == m_steps.size() && backend.GetScriptedStepsLeft() == 0;
    if (m_ticks > 3 && inputDone && (m_record || pressed)) ++m_settled;
    if (!m_done && m_settled > 50 && (m_record || script.GetMode() != kScriptPlaying)) Finish(script);
    if (m_done || m_ticks > 20000) QuitWithoutSaving(*this);
    return result;
  }

  int started = -1;
  int finished = -1;
  bool pressed = false;
  int paintedWhileWaiting = -1;
  int modeAtEnd = -1;
  std::vector<std::vector<int>> covered;

 private:
  void Start(CScriptManager& script) {
    if (m_record) {
      SendToBackbone(CDWKBackbone::kMessagePickTool, this, kOilBrush);
      SendToBackbone(kNotifyPaintColour, this, kInk);
      started =
          script.WriteScriptHeader(painting_file::kSectionTools | painting_file::kSectionColour);
      m_headless.GetClock().AdvanceMilliseconds(600);
      m_headless.GetBackend().AttachPen(true);
      m_steps = PenDragSteps(RowDragPoints(*GetBackbone()->GetCanvas(), kRecordedRow), 0.8f, 0.8f);
      return;
    }
    SendToBackbone(CDWKBackbone::kMessagePickTool, this, kOilBrush);
    SendToBackbone(kNotifyPaintColour, this, kInk);
    tCArray<tCFRef> files;
    files.Add(FileOf(m_script));
    GetUIManager()->OpenFiles(&files);
    started = script.GetMode() == kScriptPlaying ? 0 : script.GetMode();
  }

  // The press comes only after the run has rested in its wait a while.
  void WatchPlayback(CScriptManager& script) {
    if (pressed || script.GetMode() != kScriptWaitingToBePlaced) return;
    if (++m_waited < kTicksWaited) return;
    CCanvas& canvas = *GetBackbone()->GetCanvas();
    paintedWhileWaiting = Painted(CoveredCells(canvas));
    const tCPoint widget = canvas.GetWidget()->GetFrame().TopLeft();
    const tCPointF at = canvas.CanvasToWindow({kPressX + 0.5f, kPressY + 0.5f});
    const int x = widget.x + static_cast<int>(at.x);
    const int y = widget.y + static_cast<int>(at.y);
    m_headless.GetClock().AdvanceMilliseconds(600);
    m_steps = {Step::Move(x, y), Step::Button(0, true, x, y), Step::Button(0, false, x, y)};
    m_next = 0;
    pressed = true;
  }

  void Finish(CScriptManager& script) {
    if (m_record) {
      const tCFRef file = FileOf(m_script);
      finished = script.SaveScriptAs(&file);
      script.StopRecording(0);
    }
    modeAtEnd = script.GetMode();
    covered = CoveredCells(*GetBackbone()->GetCanvas());
    m_done = true;
  }

  static int Painted(const std::vector<std::vector<int>>& cells) {
    int painted = 0;
    for (const std::vector<int>& row : cells) painted += static_cast<int>(std::count(row.begin(), row.end(), 1));
    return painted;
  }

  platform::headless::HeadlessPlatform& m_headless;
  bool m_record;
  std::string m_script;
  int m_ticks = 0;
  int m_settled = 0;
  int m_waited = 0;
  std::vector<Step> m_steps;
  size_t m_next = 0;
  bool m_done = false;
};

// The leftmost and rightmost painted cell of the row; (-1, -1) for none.
std::pair<int, int> PaintedSpan(const std::vector<std::vector<int>>& covered, int row) {
  if (row < 0 || static_cast<size_t>(row) >= covered.size()) return {-1, -1};
  const std::vector<int>& cells = covered[row];
  const auto first = std::find(cells.begin(), cells.end(), 1);
  if (first == cells.end()) return {-1, -1};
  const auto last = std::find(cells.rbegin(), cells.rend(), 1);
  return {static_cast<int>(first - cells.begin()), static_cast<int>(cells.rend() - last) - 1};
}

// The lines of the recording's first stroke event; empty without one.
std::vector<std::u16string> FirstStrokeEvent(const std::string& recording) {
  std::vector<std::u16string> stroke;
  for (const std::u16string& line : ReadScriptLines(recording)) {
    if (stroke.empty() && line != u"<StrokeEvent>") continue;
    stroke.push_back(line);
    if (line == u"</StrokeEvent>") return stroke;
  }
  return {};
}

class ScriptResumeAtMouseRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    // The script file pattern, so that the named file opens as a script,
    // and the program's version, which the script's is not newer than.
    WriteProgramStrings({{292, u"*.tnscript"}});
    WriteStrings("Languages/EN/Strings.tsf", {{100, u"3.0"}});
  }
};

}  // namespace

TEST_F(ScriptResumeAtMouseRunTest, TheRecordedStrokeWaitsForThePressAndStartsWhereItCame) {
  const std::string recording = scratch.Path("recording.tnscript");
  ResumeApp recorder(headless, true, recording);
  ASSERT_EQ(RunWithArguments(recorder, {}), 0);
  ASSERT_EQ(recorder.started, 0);
  ASSERT_EQ(recorder.finished, 0);
  const auto [recordedFrom, recordedTo] = PaintedSpan(recorder.covered, kRecordedRow);
  ASSERT_GE(recordedFrom, 0) << "the drag painted its row";
  std::vector<std::u16string> lines{u"<Version>", u"    Tintora Version: 1.0", u"</Version>",
                                    u"<Header>",  u"</Header>",                u"<Events>",
                                    u"WaitResumeAtMouse();"};
  const std::vector<std::u16string> stroke = FirstStrokeEvent(recording);
  ASSERT_FALSE(stroke.empty());
  lines.insert(lines.end(), stroke.begin(), stroke.end());
  const std::string script = scratch.Path("placed.tnscript");
  WriteScriptFile(script, lines);

  ResumeApp player(headless, false, script);
  ASSERT_EQ(RunWithArguments(player, {}), 0);
  ASSERT_EQ(player.started, 0);
  ASSERT_TRUE(player.pressed) << "the run came to wait for the press";
  EXPECT_EQ(player.paintedWhileWaiting, 0) << "nothing is drawn before the press";
  EXPECT_EQ(player.modeAtEnd, kScriptPlaybackStopped);
  EXPECT_EQ(PaintedSpan(player.covered, kRecordedRow), std::make_pair(-1, -1))
      << "the stroke left its recorded row";
  // The stroke's first point moved onto the pressed cell; the rest follows
  // at the same offset. A brush's edge may reach a cell or two further.
  const auto [from, to] = PaintedSpan(player.covered, kPressY);
  EXPECT_NEAR(from, kPressX - (40 - recordedFrom), 2);
  EXPECT_NEAR(to - from, recordedTo - recordedFrom, 2);
}
