// The program's run with a stroke whose undo record cannot be written, as
// when the temporary folder is full: the painter is told once, in a box
// that comes after the stroke has ended, never during it; a recording's
// line the folder refuses is told the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/app/WindowProcedureDepth.h"
#include "framework/widgets/Widget.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerManager.h"
#include "platform/PrivateTemp.h"
#include "tests/app/ProgramRunTesting.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kTickLimit = 400;
constexpr int kHistoryLostString = static_cast<int>(CDWKBackbone::kStringHistoryLost);

// A first stroke that is kept, then the folder goes and a second stroke
// and a third follow, each with its button held for a few ticks; each tick
// notes whether a box was asked while a stroke ran.
class LostHistoryApp : public CDWKApp {
 public:
  explicit LostHistoryApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (++ticks >= kTickLimit) {
      if (!IsQuitting()) QuitWithoutSaving(*this);
      return result;
    }
    CCanvas* canvas = GetBackbone()->GetCanvas();
    const bool stroking = !canvas->GetPointerIdle() || GetWindowProcedureDepth() > 0;
    const size_t boxes = m_headless.GetMessageBoxes().GetAsked().size();
    if (stroking && boxes > m_boxesBeforeStroke) boxDuringStroke = true;
    if (!stroking) m_boxesBeforeStroke = boxes;
    if (m_headless.GetBackend().GetScriptedStepsLeft() != 0 || IsQuitting()) return result;
    // The button stays down for a few ticks of the stroke's own loop.
    if (stroking) {
      if (m_release && ++m_heldTicks == 3) {
        m_headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(),
                                            {Step::Button(0, false, m_release->x, m_release->y)});
        m_release.reset();
      }
      return result;
    }
    CDWKUndoManager& undo = GetBackbone()->GetUndoManager();
    if (ticks == 1) {
      SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kOilBrush);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (strokes == 0) {
      Stroke(*canvas, 0);
    } else if (strokes == 1) {
      keptBefore = undo.CanUndo();
      // Every record now opens a level, in a folder that is gone. A layer's
      // snapshot waits for the next record, as after its eye was clicked:
      // the stroke's press writes it first, and fails as the stroke begins.
      undo.SetLevelSize(0);
      std::filesystem::remove_all(platform::PrivateTempFolder());
      undo.RequestLayerSnapshot(0, canvas->GetLayerManager()->GetLayers());
      Stroke(*canvas, 30);
    } else if (strokes == 2) {
      boxesAfterLostStroke = boxes;
      // The stroke began a new history; its end fails again, untold.
      std::filesystem::remove_all(platform::PrivateTempFolder());
      Stroke(*canvas, 60);
    } else if (ticks >= m_lastStroke + 5) {
      QuitWithoutSaving(*this);
    }
    return result;
  }

  int ticks = 0;
  int strokes = 0;
  int keptBefore = -1;
  size_t boxesAfterLostStroke = 0;
  bool boxDuringStroke = false;

 private:
  void Stroke(CCanvas& canvas, int down) {
    const tCRect frame = canvas.GetWidget()->GetFrame();
    const int x = (frame.left + frame.right) / 2 - 60;
    const int y = (frame.top + frame.bottom) / 2 - 40 + down;
    m_headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(),
                                        {Step::Move(x, y), Step::Button(0, true, x, y),
                                         Step::Move(x + 40, y + 4), Step::Move(x + 80, y + 8)});
    m_release = tCPoint(x + 80, y + 8);
    m_heldTicks = 0;
    ++strokes;
    m_lastStroke = ticks;
  }

  platform::headless::HeadlessPlatform& m_headless;
  int m_lastStroke = 0;
  // Where the running stroke's button comes up.
  std::optional<tCPoint> m_release;
  int m_heldTicks = 0;
  size_t m_boxesBeforeStroke = 0;
};

using UndoHistoryLostRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(UndoHistoryLostRunTest, ThePainterIsToldOnceAfterTheStrokeThatEndedTheHistory) {
  LostHistoryApp app(headless);
  ASSERT_EQ(Run(app, {{kHistoryLostString, u"Undo history ended."}}), 0);
  ASSERT_EQ(app.strokes, 3);
  EXPECT_EQ(app.keptBefore, 1);
  EXPECT_FALSE(app.boxDuringStroke);
  EXPECT_EQ(app.boxesAfterLostStroke, 1u);
  const auto asked = headless.GetMessageBoxes().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(u"Undo history ended."), std::u16string::npos);
}

// A recording's refused line and an ended history, both in one tick: one
// box tells both, once, however often the recording was refused.
class LostLinesApp : public CDWKApp {
 public:
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    if (++ticks == 1) {
      CScriptHost* host = GetBackbone()->GetScriptManager().GetHost();
      host->TellRecordingRefused();
      host->TellRecordingRefused();
      SendToBackbone(CDWKUndoManager::kMessageHistoryLost, this, 0);
    } else if (ticks == 10 && !IsQuitting()) {
      QuitWithoutSaving(*this);
    }
    return result;
  }
  int ticks = 0;
};

TEST_F(UndoHistoryLostRunTest, ARecordingsRefusedLineIsToldOnceWithTheHistoryInOneBox) {
  LostLinesApp app;
  constexpr int kRecordingRefusedString = static_cast<int>(CDWKBackbone::kStringRecordingRefused);
  ASSERT_EQ(Run(app, {{kHistoryLostString, u"Undo history ended."},
                      {kRecordingRefusedString, u"Script lines lost."}}),
            0);
  const auto asked = headless.GetMessageBoxes().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(u"Undo history ended.\nScript lines lost."), std::u16string::npos);
}

}  // namespace
