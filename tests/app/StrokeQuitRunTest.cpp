// The program asked to end while a stroke or a Control straight line is
// being drawn, with the mouse or the pen still down: by a close of the
// window or by the end of the session. The stroke's pump takes the
// request; the stroke ends there as it does when the pen lifts at that
// point (the same cells, one undo step, the same recording), and only
// then does the end go on, its save question covering the whole stroke.
// The sanitizer build sees a touch of the canvas widget the closed window
// took.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/library/ContentFolders.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileRef.h"
#include "framework/widgets/Widget.h"
#include "paint/ToolIds.h"
#include "paint/undo/UndoManager.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/VirtualKeys.h"
#include "script/recorder/ScriptManager.h"
#include "tests/app/CurrentLayerCells.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/StrokeWatch.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIBaseObject.h"

namespace {

using Backend = platform::headless::HeadlessBackend;
using Step = Backend::InputStep;

constexpr int kTickLimit = 400;

enum class Device { kMouse, kPen };
enum class Ending { kPenLift, kClose, kSessionEnd };

// Picks the crayon, whose strokes come out alike from run to run (the oil
// brush carries its streaks on to the next stroke) and which ends on the
// pen's own pressure (the pencil on the last one), presses on the middle
// of the painting (with Control held for a straight line) and drags; on a
// tick while the stroke runs the pointer moves on, and there the pen lifts
// or the program is asked to end. What the painting holds is read when the
// end runs, or after the lift.
class EndDuringStrokeApp : public CDWKApp {
 public:
  EndDuringStrokeApp(platform::headless::HeadlessPlatform& headless, Device device, bool straight,
                     Ending ending, std::string scriptPath)
      : m_headless(headless),
        m_device(device),
        m_straight(straight),
        m_ending(ending),
        m_scriptPath(std::move(scriptPath)) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    if (ticks == 1) {
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kCrayon);
      recording = GetBackbone()->GetScriptManager().WriteScriptHeader(0);
      // The clock moves on with the stroke's samples only: the ticks the
      // stroke holds come at the real clock's pace.
      m_watch = std::make_unique<StrokeWatch<CTN3UIBaseObject>>(m_headless.GetClock());
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (ticks == 3) {
      const tCRect frame = canvas->GetWidget()->GetFrame();
      m_at = {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
      levelsBefore = GetBackbone()->GetUndoManager().GetLevelCount();
      cellsBefore = CurrentLayerCellBytes(canvas);
      m_steps = PressAndDrag();
    }
    if (!m_ended && ticks >= 3 && TakenIn(*canvas)) {
      if (m_next < m_steps.size()) {
        Inject(m_steps[m_next++]);
        m_samplesBefore = m_watch->samples;
      } else if (canvas->GetStrokeActive()) {
        sawStroke = true;
        End();
      }
    } else if (m_ended && !canvas->GetStrokeActive() && !IsQuitting()) {
      if (m_ending == Ending::kPenLift && !read) Read();
      promptShown = promptShown || SavePromptShown();
      QuitWithoutSaving(*this);
    }
    // A run that cannot finish still ends.
    if (ticks >= kTickLimit && !IsQuitting()) {
      m_watch.reset();
      QuitWithoutSaving(*this);
    }
    return result;
  }

  // The first run of the close and of the session's end reads the
  // painting as the end finds it.
  int ConfirmQuit() override {
    if (m_ended && !read) Read();
    return CDWKApp::ConfirmQuit();
  }
  int OnTerminate(int flags) override {
    if (m_ended && !read) Read();
    return CDWKApp::OnTerminate(flags);
  }

  int ticks = 0;
  int picked = -1;
  int recording = -1;
  int levelsBefore = -1;
  std::vector<unsigned char> cellsBefore;
  bool sawStroke = false;
  bool read = false;
  bool strokeActiveAtEnd = false;
  int levels = -1;
  std::vector<unsigned char> cells;
  int scriptSaved = -1;
  std::string script;
  bool promptShown = false;

 private:
  // Until the stroke runs, every tick; then once its loop took the last
  // step in a pass of its own, so that every run paints the same samples.
  // None once a run that could not finish let the watch go.
  bool TakenIn(const CCanvas& canvas) const {
    return m_watch && (!canvas.GetStrokeActive() || m_watch->samples > m_samplesBefore);
  }
  // At once, so that no tick comes between the step and the loop's pass.
  void Inject(const Step& step) {
    Backend& backend = m_headless.GetBackend();
    const platform::WindowHandle window = GetMainWindow()->GetHandle();
    switch (step.kind) {
      case Step::Kind::kMove:
        backend.InjectMouseMove(window, step.x, step.y);
        break;
      case Step::Kind::kButton:
        backend.InjectMouseButton(window, step.code, step.down, step.x, step.y);
        break;
      case Step::Kind::kKey:
        backend.InjectKey(window, step.code, step.down);
        break;
      default:
        backend.InjectPen(window, step.pen);
        break;
    }
  }
  std::vector<Step> PressAndDrag() const {
    std::vector<Step> steps{Step::Move(m_at.x, m_at.y)};
    if (m_straight) steps.push_back(Step::Key(platform::kKeyControl, true));
    if (m_device == Device::kMouse) {
      steps.push_back(Step::Button(0, true, m_at.x, m_at.y));
      for (const int k : {1, 2}) steps.push_back(Step::Move(m_at.x + 20 * k, m_at.y + 10 * k));
      return steps;
    }
    steps.push_back(Step::Pen(PenAt(0, 0.0f)));
    for (const int k : {0, 1, 2}) steps.push_back(Step::Pen(PenAt(k, 0.4f + 0.2f * k)));
    return steps;
  }
  // The pen k steps along the drag.
  Backend::PenStep PenAt(int k, float pressure) const {
    Backend::PenStep pen;
    pen.x = m_at.x + 20 * k;
    pen.y = m_at.y + 10 * k;
    pen.pressure = pressure;
    return pen;
  }
  void End() {
    m_ended = true;
    Backend& backend = m_headless.GetBackend();
    const platform::WindowHandle window = GetMainWindow()->GetHandle();
    const Backend::PenStep last = PenAt(3, 0.9f);
    // The loop's next look at the pointer finds it moved.
    if (m_device == Device::kMouse)
      backend.InjectMouseMove(window, last.x, last.y);
    else
      backend.InjectPen(window, last);
    switch (m_ending) {
      case Ending::kPenLift:
        if (m_device == Device::kMouse) {
          backend.InjectMouseButton(window, 0, false, last.x, last.y);
        } else {
          Backend::PenStep lift = last;
          lift.pressure = 0.0f;
          backend.InjectPen(window, lift);
        }
        break;
      case Ending::kClose:
        platform::PostMessage(window, platform::kMessageClose, 0, 0);
        break;
      case Ending::kSessionEnd:
        // As the session's signal is passed on.
        platform::PostMessage(window, platform::kMessageEndSession, 1, 1);
        break;
    }
  }
  void Read() {
    read = true;
    m_watch.reset();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    strokeActiveAtEnd = canvas->GetStrokeActive() != 0;
    levels = GetBackbone()->GetUndoManager().GetLevelCount();
    cells = CurrentLayerCellBytes(canvas);
    const tCFRef file(tCString(std::filesystem::path(m_scriptPath).u16string().c_str()));
    scriptSaved = GetBackbone()->GetScriptManager().SaveScriptAs(&file);
    std::ifstream in(m_scriptPath, std::ios::binary);
    script.assign(std::istreambuf_iterator<char>(in), {});
  }
  bool SavePromptShown() {
    const CTN3Pane* prompt =
        GetUIManager()->FindPane(CTN3UIManager::kSavePromptPane, nullptr, 0, nullptr);
    return prompt && (prompt->IsOpen() || prompt->IsShown());
  }

  platform::headless::HeadlessPlatform& m_headless;
  Device m_device;
  bool m_straight;
  Ending m_ending;
  std::string m_scriptPath;
  tCPoint m_at;
  std::unique_ptr<StrokeWatch<CTN3UIBaseObject>> m_watch;
  std::vector<Step> m_steps;
  size_t m_next = 0;
  int m_samplesBefore = 0;
  bool m_ended = false;
};

// The session's end posted ahead of a stroke's input, as a busy program
// finds it when the signal comes: the press and the drag, and the release
// unless the mouse is still down, wait in the queue behind the end. What
// the painting holds is read when the end runs.
class InputBehindSessionEndApp : public CDWKApp {
 public:
  InputBehindSessionEndApp(platform::headless::HeadlessPlatform& headless, bool released)
      : m_headless(headless), m_released(released) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++ticks;
    if (ticks == 1) {
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kCrayon);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (ticks == 3) {
      CCanvas* canvas = GetBackbone()->GetCanvas();
      cellsBefore = CurrentLayerCellBytes(canvas);
      const tCRect frame = canvas->GetWidget()->GetFrame();
      const tCPoint at{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
      const platform::WindowHandle window = GetMainWindow()->GetHandle();
      platform::PostMessage(window, platform::kMessageEndSession, 1, 1);
      Backend& backend = m_headless.GetBackend();
      backend.InjectMouseMove(window, at.x, at.y);
      backend.InjectMouseButton(window, 0, true, at.x, at.y);
      for (const int k : {1, 2}) backend.InjectMouseMove(window, at.x + 20 * k, at.y + 10 * k);
      if (m_released) backend.InjectMouseButton(window, 0, false, at.x + 40, at.y + 20);
    }
    // A run that cannot finish still ends.
    if (ticks >= kTickLimit && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }
  int OnTerminate(int flags) override {
    terminated = true;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    strokeActiveAtEnd = canvas->GetStrokeActive() != 0;
    cells = CurrentLayerCellBytes(canvas);
    return CDWKApp::OnTerminate(flags);
  }

  int ticks = 0;
  int picked = -1;
  bool terminated = false;
  bool strokeActiveAtEnd = false;
  std::vector<unsigned char> cellsBefore;
  std::vector<unsigned char> cells;

 private:
  platform::headless::HeadlessPlatform& m_headless;
  bool m_released;
};

// Where the end of the session keeps the painting for the next start.
std::filesystem::path RestartPaintingFile() {
  tCFRef file;
  EXPECT_EQ(GetApplicationDataFolder(&file), 0);
  EXPECT_EQ(file.AppendRelative(tCString(u"TNRestart.ptg")), 0);
  return std::filesystem::path(file.GetPath().View());
}

using StrokeQuitRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(StrokeQuitRunTest, AStrokeEndsWholeBeforeTheProgramEndsAsAskedDuringIt) {
  struct SStroke {
    Device device;
    bool straight;
  };
  for (const SStroke stroke : {SStroke{Device::kMouse, false}, SStroke{Device::kPen, false},
                               SStroke{Device::kMouse, true}, SStroke{Device::kPen, true}}) {
    std::vector<unsigned char> lifted;
    int liftedLevels = -1;
    std::string liftedScript;
    for (const Ending ending : {Ending::kPenLift, Ending::kClose, Ending::kSessionEnd}) {
      SCOPED_TRACE(testing::Message() << "pen " << (stroke.device == Device::kPen) << " straight "
                                      << stroke.straight << " ending " << static_cast<int>(ending));
      headless.GetBackend().AttachPen(stroke.device == Device::kPen);
      EndDuringStrokeApp app(headless, stroke.device, stroke.straight, ending,
                             scratch.Path("recorded.tnscript"));
      const int ran = Run(app);
      headless.GetBackend().AttachPen(false);
      // Kept, it would be offered at the next run's start.
      const bool kept = std::filesystem::remove(RestartPaintingFile());
      ASSERT_EQ(ran, 0);
      ASSERT_EQ(app.picked, 0);
      ASSERT_EQ(app.recording, 0);
      ASSERT_TRUE(app.sawStroke) << "the stroke never ran";
      ASSERT_TRUE(app.read) << "the end never ran";
      EXPECT_FALSE(app.strokeActiveAtEnd) << "the end ran inside the stroke";
      EXPECT_EQ(app.levels, app.levelsBefore + 1) << "the stroke is not one undo step";
      ASSERT_EQ(app.scriptSaved, 0);
      if (ending == Ending::kPenLift) {
        ASSERT_TRUE(app.cells != app.cellsBefore) << "the stroke painted nothing";
        lifted = app.cells;
        liftedLevels = app.levels;
        liftedScript = app.script;
        continue;
      }
      EXPECT_EQ(app.levels, liftedLevels);
      EXPECT_TRUE(app.cells == lifted) << "the stroke ended otherwise than at a lift";
      EXPECT_TRUE(app.script == liftedScript) << "the recording holds another stroke";
      // The session's end keeps the painting for the next start instead.
      EXPECT_EQ(app.promptShown, ending == Ending::kClose);
      EXPECT_EQ(kept, ending == Ending::kSessionEnd);
    }
  }
}

// The stroke whose input was queued when the session's end came is in the
// painting kept for the next start, ended as at a lift when the mouse is
// still down, instead of being painted after the copy was written.
TEST_F(StrokeQuitRunTest, InputQueuedBehindTheSessionEndIsPaintedBeforeThePaintingIsKept) {
  for (const bool released : {true, false}) {
    SCOPED_TRACE(released ? "released" : "still down");
    InputBehindSessionEndApp app(headless, released);
    ASSERT_EQ(Run(app), 0);
    EXPECT_TRUE(std::filesystem::remove(RestartPaintingFile())) << "the painting was not kept";
    ASSERT_EQ(app.picked, 0);
    ASSERT_TRUE(app.terminated) << "the end never ran";
    EXPECT_FALSE(app.strokeActiveAtEnd) << "the end ran inside the stroke";
    EXPECT_TRUE(app.cells != app.cellsBefore) << "the kept painting lacks the queued stroke";
  }
}

}  // namespace
