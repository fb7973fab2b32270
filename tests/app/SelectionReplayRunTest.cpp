// A rectangle selection and an oil stroke across it, recorded through the
// program's own run on the headless display (the rectangle dragged out
// with the mouse, the stroke painted with the pen),
// played in a second run onto a new painting of twice the size: the
// selection lands on the doubled rectangle and the stroke paints only
// inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "canvas/SelectionMask.h"
#include "document/PaintingFileFormat.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "script/recorder/ScriptManager.h"
#include "tests/app/CanvasRows.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/ToolTable.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kOilBrush = 4900;
constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr uint32_t kInk = 0xFF203060u;
// The rectangle dragged out, in cells of the recorded painting (below the
// menu bar, which takes presses over its strip of the window), and the
// row of the stroke, which runs from left of it to right of it.
constexpr tCRect kRectangle{60, 80, 160, 140};
constexpr int kStrokeRow = 110;

enum class Stage { kRecord, kPlayDoubled };

class SelectionReplayApp : public CDWKApp {
 public:
  SelectionReplayApp(platform::headless::HeadlessPlatform& headless, Stage stage)
      : m_headless(headless), m_stage(stage) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++m_ticks;
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    if (m_next < m_drag.size() && backend.GetScriptedStepsLeft() == 0) {
      m_headless.GetClock().AdvanceMilliseconds(20);
      backend.ScriptInput(GetMainWindow()->GetHandle(), {m_drag[m_next++]});
    }
    CScriptManager& script = GetBackbone()->GetScriptManager();
    if (m_ticks == 3) Start(script);
    const bool dragDone = m_next == m_drag.size() && backend.GetScriptedStepsLeft() == 0;
    if (m_ticks > 3 && dragDone) ++m_settled;
    if (m_settled > 50 && !m_done) Next(script);
    if (m_done || m_ticks > 30000) QuitWithoutSaving(*this);
    return result;
  }

  std::string script;
  int started = -1;
  int finished = -1;
  tCRect selection;
  std::vector<std::vector<int>> covered;
  int width = 0;

 private:
  CCanvas& Canvas() { return *GetBackbone()->GetCanvas(); }

  // A drag through these cells of the painting: with the mouse, as a
  // rectangle is dragged out, or with the pen, as a stroke is painted.
  void Drag(const std::vector<tCPointF>& cells, bool mouse = false) {
    CCanvas& canvas = Canvas();
    const tCPoint widget = canvas.GetWidget()->GetFrame().TopLeft();
    std::vector<tCPoint> points;
    for (const tCPointF cell : cells) {
      const tCPointF at = canvas.CanvasToWindow(cell);
      points.push_back({widget.x + static_cast<int>(at.x), widget.y + static_cast<int>(at.y)});
    }
    m_headless.GetClock().AdvanceMilliseconds(600);
    using Step = platform::headless::HeadlessBackend::InputStep;
    if (mouse) {
      m_drag = {Step::Move(points.front().x, points.front().y),
                Step::Button(0, true, points.front().x, points.front().y)};
      for (const tCPoint point : points) m_drag.push_back(Step::Move(point.x, point.y));
      m_drag.push_back(Step::Button(0, false, points.back().x, points.back().y));
    } else {
      m_headless.GetBackend().AttachPen(true);
      m_drag = PenDragSteps(points, 0.8f, 0.8f);
    }
    m_next = 0;
    m_settled = 0;
  }

  void PickTool(int id) {
    GetUIManager()->ExecuteCommand(FindToolRow(id)->command, CommandParameter(), this);
  }

  void Start(CScriptManager& script) {
    if (m_stage == Stage::kPlayDoubled) {
      CProjectInfo request;
      request.width = 2 * Canvas().GetWidth();
      request.height = 2 * Canvas().GetHeight();
      SendToBackbone(CDWKBackbone::kMessageNewPainting, this, PayloadOf(&request));
      const tCFRef file(tCString(std::filesystem::path(this->script).u16string().c_str()));
      started = script.OpenScriptForPlayback(&file);
      script.SetFitToPainting(1);
      if (!started) started = script.StartPlayback(0);
      m_step = 2;
      return;
    }
    SendToBackbone(kNotifyPaintColour, this, kInk);
    started = script.WriteScriptHeader(painting_file::kSectionColour);
    PickTool(CSelectionTool::kToolId);
    // The rectangle dragged out corner to corner with the mouse.
    std::vector<tCPointF> corners;
    for (int i = 0; i <= 10; ++i)
      corners.push_back({kRectangle.left + i * kRectangle.Size().x / 10.0f,
                         kRectangle.top + i * kRectangle.Size().y / 10.0f});
    Drag(corners, true);
  }

  void Next(CScriptManager& script) {
    if (m_step == 0) {
      PickTool(kOilBrush);
      std::vector<tCPointF> row;
      for (float x = 20.0f; x <= 200.0f; x += 4.0f) row.push_back({x, kStrokeRow + 0.5f});
      Drag(row);
      m_step = 1;
      return;
    }
    if (m_step == 1) {
      const tCFRef file(tCString(std::filesystem::path(this->script).u16string().c_str()));
      finished = script.SaveScriptAs(&file);
      script.StopRecording(0);
    } else {
      if (script.GetMode() == kScriptPlaying) return;
      finished = script.GetMode() == kScriptPlaybackStopped ? 0 : script.GetMode();
    }
    selection = SelectionMaskBounds(&Canvas());
    covered = CoveredCells(Canvas());
    width = Canvas().GetWidth();
    m_done = true;
  }

  platform::headless::HeadlessPlatform& m_headless;
  Stage m_stage;
  int m_ticks = 0;
  int m_settled = 0;
  int m_step = 0;
  std::vector<platform::headless::HeadlessBackend::InputStep> m_drag;
  size_t m_next = 0;
  bool m_done = false;
};

class SelectionReplayRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    WriteProgramStrings();
  }
};

void ExpectNear(const tCRect& got, const tCRect& wanted) {
  EXPECT_NEAR(got.left, wanted.left, 2);
  EXPECT_NEAR(got.top, wanted.top, 2);
  EXPECT_NEAR(got.right, wanted.right, 2);
  EXPECT_NEAR(got.bottom, wanted.bottom, 2);
}

// The painted cells: all inside the rectangle (with a cell for its soft
// edge), and some of them.
int PaintedInside(const std::vector<std::vector<int>>& covered, const tCRect& rect) {
  int inside = 0;
  for (size_t y = 0; y < covered.size(); ++y)
    for (size_t x = 0; x < covered[y].size(); ++x) {
      if (!covered[y][x]) continue;
      const int cx = static_cast<int>(x), cy = static_cast<int>(y);
      EXPECT_TRUE(cx >= rect.left - 1 && cx <= rect.right && cy >= rect.top - 1 &&
                  cy <= rect.bottom)
          << cx << "," << cy;
      ++inside;
    }
  return inside;
}

}  // namespace

TEST_F(SelectionReplayRunTest, ARecordedRectangleAndStrokePlayDoubledOnAPaintingTwiceTheSize) {
  const std::string script = scratch.Path("selection.tnscript");
  SelectionReplayApp recording(headless, Stage::kRecord);
  recording.script = script;
  ASSERT_EQ(RunWithArguments(recording, {}), 0);
  ASSERT_EQ(recording.started, 0);
  ASSERT_EQ(recording.finished, 0);
  ExpectNear(recording.selection, kRectangle);
  EXPECT_GT(PaintedInside(recording.covered, recording.selection), 100);

  platform::headless::HeadlessPlatform again{platform::headless::HeadlessPlatform::kFakeClock};
  SelectionReplayApp player(again, Stage::kPlayDoubled);
  player.script = script;
  ASSERT_EQ(RunWithArguments(player, {}), 0);
  ASSERT_EQ(player.started, 0);
  EXPECT_EQ(player.finished, 0);
  EXPECT_EQ(player.width, 2 * recording.width);
  const tCRect doubled{2 * kRectangle.left, 2 * kRectangle.top, 2 * kRectangle.right,
                       2 * kRectangle.bottom};
  ExpectNear(player.selection, doubled);
  EXPECT_GT(PaintedInside(player.covered, player.selection), 400);
}
