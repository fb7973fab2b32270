// The painter's check of the selection tool in the program on the headless
// display: the tool picked by its key or its backbone message, a rectangle
// dragged with the mouse and with the pen, a lasso drawn with the button
// held, a polygon of clicks, and a wand tap on the unpainted part of a
// painting. Each leaves
// the mask selected where the shape is and nowhere else; the arrow keys
// nudge the selection, and an oil stroke after it paints only inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "platform/VirtualKeys.h"
#include "script/recorder/ScriptManager.h"
#include "tests/app/CanvasRows.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tools/base/SelectionTool.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;
using Grid = std::vector<std::vector<int>>;

constexpr int kOilBrush = 4900;
constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr uint32_t kInk = 0xFF203060u;

// 1 for each cell the selection covers more than half; all 0 without a
// selection in force.
Grid SelectedCells(CCanvas& canvas) {
  Grid cells(canvas.GetHeight(), std::vector<int>(canvas.GetWidth(), 0));
  if (canvas.GetSelectionMode() != 1) return cells;
  const tCRect all(0, 0, canvas.GetWidth(), canvas.GetHeight());
  CImNav16 nav(canvas.GetSelectionMask(), &all);
  for (int y = 0; y < canvas.GetHeight(); ++y)
    for (int x = 0; x < canvas.GetWidth(); ++x) cells[y][x] = (nav.GetRow(y)[x] >> 8) < 128;
  return cells;
}

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

struct SStageResult {
  int toolId = -1;
  Grid selected;
  Grid covered;
  // The window as shown before each step the stage asked for, and at the
  // stage's end.
  std::vector<WindowImage> shots;
};

// What a stage does at its start (pick a tool, choose a kind), then the
// input it plays, in window client pixels, and before which of its steps
// the window is looked at.
struct SStage {
  std::function<void(CDWKApp&)> prepare;
  std::function<std::vector<Step>(CCanvas&)> input;
  std::vector<size_t> shotsBefore{};
};

CToolBase* CurrentTool(CDWKApp& app) {
  CToolBase* tool = nullptr;
  app.QueryBackbone(CScriptManager::kQueryCurrentTool, &app, PayloadOf(&tool));
  return tool;
}

// Plays its stages one after the other, each step of input once the one
// before it is taken, and keeps what each stage left.
class SelectionDragApp : public CDWKApp {
 public:
  SelectionDragApp(platform::headless::HeadlessPlatform& headless, std::vector<SStage> stages)
      : m_headless(headless), m_stages(std::move(stages)) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++m_ticks;
    // The window settles before the first stage.
    if (m_ticks < 50) return result;
    if (m_ticks > 30000) {
      QuitWithoutSaving(*this);
      return result;
    }
    auto& backend = m_headless.GetBackend();
    if (m_playing) {
      if (backend.GetScriptedStepsLeft() != 0) return result;
      // A tool's loop reads the newest pointer position: a few ticks
      // between steps let it read each one.
      if (m_next < m_steps.size() && ++m_settled > 2) {
        const std::vector<size_t>& wanted = m_stages[results.size()].shotsBefore;
        if (std::find(wanted.begin(), wanted.end(), m_next) != wanted.end()) Shoot();
        m_headless.GetClock().AdvanceMilliseconds(20);
        backend.ScriptInput(GetMainWindow()->GetHandle(), {m_steps[m_next++]});
        m_settled = 0;
      } else if (m_next == m_steps.size() && ++m_settled > 20) {
        Keep();
      }
      return result;
    }
    if (results.size() == m_stages.size()) {
      QuitWithoutSaving(*this);
      return result;
    }
    const SStage& stage = m_stages[results.size()];
    if (stage.prepare) stage.prepare(*this);
    m_headless.GetClock().AdvanceMilliseconds(600);
    m_steps = stage.input(*GetBackbone()->GetCanvas());
    m_shots.clear();
    m_next = 0;
    m_settled = 0;
    m_playing = true;
    return result;
  }

  std::vector<SStageResult> results;

 private:
  void Keep() {
    CCanvas& canvas = *GetBackbone()->GetCanvas();
    SStageResult kept;
    CToolBase* tool = CurrentTool(*this);
    kept.toolId = tool ? tool->GetToolId() : -1;
    kept.selected = SelectedCells(canvas);
    kept.covered = CoveredCells(canvas);
    Shoot();
    kept.shots = std::move(m_shots);
    results.push_back(std::move(kept));
    m_playing = false;
  }
  void Shoot() {
    m_shots.emplace_back();
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), m_shots.back());
  }

  platform::headless::HeadlessPlatform& m_headless;
  std::vector<SStage> m_stages;
  std::vector<Step> m_steps;
  std::vector<WindowImage> m_shots;
  size_t m_next = 0;
  int m_ticks = 0;
  int m_settled = 0;
  bool m_playing = false;
};

std::vector<tCPoint> WindowPoints(CCanvas& canvas, const std::vector<tCPointF>& cells) {
  const tCPoint widget = canvas.GetWidget()->GetFrame().TopLeft();
  std::vector<tCPoint> points;
  for (const tCPointF cell : cells) {
    const tCPointF at = canvas.CanvasToWindow(cell);
    points.push_back({widget.x + static_cast<int>(at.x), widget.y + static_cast<int>(at.y)});
  }
  return points;
}

// The cells along the corners in turn, a few cells apart.
std::vector<tCPointF> Path(const std::vector<tCPointF>& corners, int stepsPerSide = 12) {
  std::vector<tCPointF> cells{corners.front()};
  for (size_t i = 1; i < corners.size(); ++i)
    for (int s = 1; s <= stepsPerSide; ++s) {
      const float t = static_cast<float>(s) / stepsPerSide;
      const tCPointF from = corners[i - 1], to = corners[i];
      cells.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
  return cells;
}

enum class Device { kMouse, kPen };

std::function<std::vector<Step>(CCanvas&)> Drag(std::vector<tCPointF> cells, Device device) {
  return [cells, device](CCanvas& canvas) {
    const std::vector<tCPoint> points = WindowPoints(canvas, cells);
    if (device == Device::kPen) return PenDragSteps(points, 0.8f, 0.8f);
    std::vector<Step> steps{Step::Move(points.front().x, points.front().y),
                            Step::Button(0, true, points.front().x, points.front().y)};
    for (const tCPoint point : points) steps.push_back(Step::Move(point.x, point.y));
    steps.push_back(Step::Button(0, false, points.back().x, points.back().y));
    return steps;
  };
}

// Mouse clicks on each cell in turn, the pointer moving between them with
// the button up.
std::function<std::vector<Step>(CCanvas&)> Clicks(std::vector<tCPointF> cells) {
  return [cells](CCanvas& canvas) {
    std::vector<Step> steps;
    for (const tCPoint at : WindowPoints(canvas, cells)) {
      steps.push_back(Step::Move(at.x, at.y));
      steps.push_back(Step::Button(0, true, at.x, at.y));
      steps.push_back(Step::Button(0, false, at.x, at.y));
    }
    return steps;
  };
}

// A tap of the pen.
std::function<std::vector<Step>(CCanvas&)> Tap(tCPointF cell) {
  return [cell](CCanvas& canvas) {
    const tCPoint at = WindowPoints(canvas, {cell}).front();
    return PenDragSteps({at, at}, 0.6f, 0.6f);
  };
}

std::function<std::vector<Step>(CCanvas&)> Key(int key) {
  return [key](CCanvas&) { return std::vector<Step>{Step::Key(key, true), Step::Key(key, false)}; };
}

std::function<std::vector<Step>(CCanvas&)> ShiftKey(int key) {
  return [key](CCanvas&) {
    return std::vector<Step>{Step::Key(platform::kKeyShift, true), Step::Key(key, true),
                             Step::Key(key, false), Step::Key(platform::kKeyShift, false)};
  };
}

// A click on the middle of the main window's widget of this id.
std::function<std::vector<Step>(CCanvas&)> ClickWidget(int id) {
  return [id](CCanvas& canvas) {
    CWidget* widget = canvas.GetWidget()->GetBackdrop()->FindChildById(id);
    if (!widget) return std::vector<Step>{};
    tCPoint at{widget->GetWidth() / 2, widget->GetHeight() / 2};
    widget->LocalToWindowPoint(at);
    return std::vector<Step>{Step::Move(at.x, at.y), Step::Button(0, true, at.x, at.y),
                             Step::Button(0, false, at.x, at.y)};
  };
}

// The kind chosen as the tool settings pane chooses it.
std::function<void(CDWKApp&)> ChooseKind(int kind) {
  return [kind](CDWKApp& app) {
    if (auto* tool = dynamic_cast<CSelectionTool*>(CurrentTool(app)))
      tool->SetProperty(CSelectionTool::kKindId, static_cast<float>(kind));
  };
}

std::function<void(CDWKApp&)> PickBySelectionMessage(int toolId, int kind = -1) {
  return [toolId, kind](CDWKApp& app) {
    app.SendToBackbone(CDWKBackbone::kMessagePickTool, &app, toolId);
    if (toolId == kOilBrush) app.SendToBackbone(kNotifyPaintColour, &app, kInk);
    if (kind >= 0) ChooseKind(kind)(app);
  };
}

// The shape's cells as a grid, from a test of each cell's centre.
Grid ShapeOf(const Grid& like, const std::function<bool(float, float)>& inside) {
  Grid shape(like.size(), std::vector<int>(like.front().size(), 0));
  for (size_t y = 0; y < shape.size(); ++y)
    for (size_t x = 0; x < shape[y].size(); ++x) shape[y][x] = inside(x + 0.5f, y + 0.5f);
  return shape;
}

// Cells that differ from the wanted grid, counting only those this many
// cells or more from where the wanted grid changes (the anti-aliased edge
// is left to the shape tests).
int MismatchesAwayFromEdges(const Grid& got, const Grid& wanted, int margin = 2) {
  const int h = static_cast<int>(wanted.size()), w = static_cast<int>(wanted.front().size());
  std::vector<std::vector<int>> sums(h + 1, std::vector<int>(w + 1, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      sums[y + 1][x + 1] = wanted[y][x] + sums[y][x + 1] + sums[y + 1][x] - sums[y][x];
  int mismatches = 0;
  const int side = 2 * margin + 1;
  for (int y = margin; y < h - margin; ++y)
    for (int x = margin; x < w - margin; ++x) {
      const int top = y - margin, left = x - margin;
      const int around = sums[top + side][left + side] - sums[top][left + side] -
                         sums[top + side][left] + sums[top][left];
      if (around != 0 && around != side * side) continue;
      mismatches += got[y][x] != wanted[y][x];
    }
  return mismatches;
}

int Count(const Grid& grid) {
  int count = 0;
  for (const auto& row : grid) count += static_cast<int>(std::count(row.begin(), row.end(), 1));
  return count;
}

bool InRectangle(float x, float y) { return x >= 300 && x < 500 && y >= 200 && y < 350; }

// Inside the triangle (300, 200), (500, 200), (400, 350).
bool InTriangle(float x, float y) {
  if (y < 200 || y > 350) return false;
  const float half = 100.0f * (350.0f - y) / 150.0f;
  return x >= 400.0f - half && x <= 400.0f + half;
}

class ProgramSelectionDragCheckTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    WriteProgramStrings();
  }
  std::vector<SStageResult> Play(std::vector<SStage> stages, Device device = Device::kMouse) {
    platform::headless::HeadlessPlatform display{platform::headless::HeadlessPlatform::kFakeClock};
    display.GetBackend().AttachPen(device == Device::kPen);
    const size_t count = stages.size();
    SelectionDragApp app(display, std::move(stages));
    EXPECT_EQ(RunWithArguments(app, {}), 0);
    EXPECT_EQ(app.results.size(), count) << "every stage played";
    return app.results;
  }
};

const std::vector<tCPointF> kRectangleDrag = Path({{300.0f, 200.0f}, {500.0f, 350.0f}});
const std::vector<tCPointF> kStrokeAcross = Path({{200.0f, 275.5f}, {600.0f, 275.5f}}, 60);

}  // namespace

TEST_F(ProgramSelectionDragCheckTest, TheKeyPicksTheToolAMouseDragSelectsARectangleTheArrowsNudgeItAndPaintStaysInside) {
  const std::vector<SStageResult> results = Play({
      {nullptr, Key('M')},
      {ChooseKind(CSelectionTool::kRectangle), Drag(kRectangleDrag, Device::kMouse)},
      // Shift with the right arrow nudges the selection ten cells, and the
      // left arrow alone one back.
      {nullptr, ShiftKey(platform::kKeyRight)},
      {nullptr, Key(platform::kKeyLeft)},
      {PickBySelectionMessage(kOilBrush), Drag(kStrokeAcross, Device::kMouse)},
  });
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0].toolId, CSelectionTool::kToolId) << "the key M picks the selection tool";
  const Grid rectangle = ShapeOf(results[1].selected, InRectangle);
  EXPECT_EQ(MismatchesAwayFromEdges(results[1].selected, rectangle), 0);
  EXPECT_NEAR(Count(results[1].selected), 200 * 150, 2 * (200 + 150));

  const auto moved = [](int by) {
    return [by](float x, float y) { return InRectangle(x - by, y); };
  };
  EXPECT_EQ(MismatchesAwayFromEdges(results[2].selected, ShapeOf(rectangle, moved(10))), 0);
  EXPECT_EQ(MismatchesAwayFromEdges(results[3].selected, ShapeOf(rectangle, moved(9))), 0);

  // The stroke from far left of the rectangle to far right of it.
  const SStageResult& painted = results[4];
  EXPECT_EQ(painted.toolId, kOilBrush);
  int inside = 0;
  int outside = 0;
  for (size_t y = 0; y < rectangle.size(); ++y)
    for (size_t x = 0; x < rectangle[y].size(); ++x) {
      if (!painted.covered[y][x]) continue;
      const float left = x - 9.0f;
      const bool near = InRectangle(left - 1.0f, y) || InRectangle(left + 1.0f, y) ||
                        InRectangle(left, y - 1.0f) || InRectangle(left, y + 1.0f);
      (near ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 150) << "the stroke paints across the rectangle";
  EXPECT_EQ(outside, 0) << "and nowhere outside it";
}

TEST_F(ProgramSelectionDragCheckTest, TheToolPickersSelectionButtonPicksTheTool) {
  constexpr int kSelectionButton = 109276;
  const std::vector<SStageResult> results =
      Play({{PickBySelectionMessage(kOilBrush), ClickWidget(kSelectionButton)}});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].toolId, CSelectionTool::kToolId);
}

TEST_F(ProgramSelectionDragCheckTest, ShapesDrawnWithThePointerSelectWhatTheyEnclose) {
  struct SCase {
    const char* name;
    Device device;
    int kind;
    std::vector<tCPointF> path;
    bool (*inside)(float, float);
  };
  const std::vector<SCase> cases{
      {"pen rectangle", Device::kPen, CSelectionTool::kRectangle, kRectangleDrag, InRectangle},
      {"mouse ellipse", Device::kMouse, CSelectionTool::kEllipse, kRectangleDrag,
       [](float x, float y) {
         const float dx = (x - 400.0f) / 100.0f, dy = (y - 275.0f) / 75.0f;
         return dx * dx + dy * dy <= 1.0f;
       }},
      {"mouse lasso", Device::kMouse, CSelectionTool::kLasso,
       Path({{300.0f, 200.0f}, {500.0f, 200.0f}, {400.0f, 350.0f}, {301.0f, 201.0f}}), InTriangle},
      {"pen lasso", Device::kPen, CSelectionTool::kLasso,
       Path({{300.0f, 200.0f}, {500.0f, 200.0f}, {400.0f, 350.0f}, {301.0f, 201.0f}}), InTriangle},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SStageResult> results = Play(
        {{PickBySelectionMessage(CSelectionTool::kToolId, c.kind), Drag(c.path, c.device)}},
        c.device);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].toolId, CSelectionTool::kToolId);
    const Grid wanted = ShapeOf(results[0].selected, c.inside);
    EXPECT_GT(Count(wanted), 10000);
    EXPECT_EQ(MismatchesAwayFromEdges(results[0].selected, wanted), 0);
  }
}

TEST_F(ProgramSelectionDragCheckTest, APolygonOfClicksClosesOnItsFirstVertexAndSelectsItsInside) {
  const std::vector<SStageResult> results = Play(
      {{PickBySelectionMessage(CSelectionTool::kToolId, CSelectionTool::kPolygon),
        Clicks({{300.0f, 200.0f}, {500.0f, 200.0f}, {400.0f, 350.0f}, {301.0f, 201.0f}})}});
  ASSERT_EQ(results.size(), 1u);
  const Grid wanted = ShapeOf(results[0].selected, InTriangle);
  EXPECT_EQ(MismatchesAwayFromEdges(results[0].selected, wanted), 0);
  EXPECT_GT(Count(results[0].selected), 10000);
}

TEST_F(ProgramSelectionDragCheckTest, AWandTapSelectsTheUnpaintedAreaAroundAStroke) {
  const std::vector<SStageResult> results = Play(
      {{PickBySelectionMessage(kOilBrush), Drag(kStrokeAcross, Device::kPen)},
       {PickBySelectionMessage(CSelectionTool::kToolId, CSelectionTool::kMagicWand),
        Tap({640.0f, 600.0f})}},
      Device::kPen);
  ASSERT_EQ(results.size(), 2u);
  const Grid& painted = results[0].covered;
  ASSERT_GT(Count(painted), 1000);
  Grid unpainted = painted;
  for (auto& row : unpainted)
    for (int& cell : row) cell = !cell;
  // The stroke's soft rim, faint paint the wand's tolerance leaves out, is
  // between the two: only cells four or more away from it are asked for.
  EXPECT_EQ(MismatchesAwayFromEdges(results[1].selected, unpainted, 4), 0);
  EXPECT_GT(Count(results[1].selected), Count(unpainted) * 9 / 10);
}

namespace {

// Points of a rubber band, in canvas cells: on the band, or where an
// earlier band was and the later one is not.
using Probes = std::vector<tCPointF>;

// Points along the ring of the ellipse inscribed in the rectangle, at the
// angles in degrees.
Probes OnEllipse(tCRectF r, std::vector<float> degrees) {
  Probes points;
  for (const float d : degrees) {
    const float t = d * 3.14159265f / 180.0f;
    points.push_back({(r.left + r.right) / 2 + (r.right - r.left) / 2 * std::cos(t),
                      (r.top + r.bottom) / 2 + (r.bottom - r.top) / 2 * std::sin(t)});
  }
  return points;
}

// Points along the segment, its ends left out.
Probes OnSegment(tCPointF from, tCPointF to) {
  Probes points;
  for (int i = 2; i <= 8; ++i) {
    const float t = i / 10.0f;
    points.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  return points;
}

Probes Joined(std::initializer_list<Probes> parts) {
  Probes all;
  for (const Probes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace

TEST_F(ProgramSelectionDragCheckTest,
       TheShapeBeingDraggedIsShownFollowsThePointerAndGoesWhenCancelled) {
  struct SCase {
    const char* name;
    int kind;
    // The drag goes through the corners, a leg at a time; the first look
    // is after the first leg, the second at the end of the drag.
    std::vector<tCPointF> corners;
    Probes drawnFirst, erasedThen, drawnThen;
  };
  const tCPointF a{300.0f, 200.0f}, b{400.0f, 275.0f}, c{500.0f, 350.0f};
  const std::vector<SCase> cases{
      {"rectangle",
       CSelectionTool::kRectangle,
       {a, b, c},
       Joined({OnSegment(a, {300, 275}), OnSegment(a, {400, 200}), OnSegment({400, 200}, b),
               OnSegment({300, 275}, b)}),
       Joined({OnSegment({400, 200}, b), OnSegment({300, 275}, b)}),
       Joined({OnSegment({500, 200}, c), OnSegment({300, 350}, c)})},
      {"ellipse",
       CSelectionTool::kEllipse,
       {a, b, c},
       OnEllipse({300, 200, 400, 275}, {0, 45, 90, 135, 180, 225, 270, 315}),
       OnEllipse({300, 200, 400, 275}, {0, 30, 45, 60, 90}),
       OnEllipse({300, 200, 500, 350}, {0, 45, 90, 180, 270})},
      {"lasso",
       CSelectionTool::kLasso,
       {a, {500, 200}, {400, 350}},
       OnSegment(a, {500, 200}),
       {},
       Joined({OnSegment(a, {500, 200}), OnSegment({500, 200}, {400, 350})})},
  };
  constexpr int kStepsPerLeg = 12;
  for (const SCase& sc : cases) {
    SCOPED_TRACE(sc.name);
    std::vector<tCPoint> drawnFirst, erasedThen, drawnThen;
    const auto input = [&](CCanvas& canvas) {
      drawnFirst = WindowPoints(canvas, sc.drawnFirst);
      erasedThen = WindowPoints(canvas, sc.erasedThen);
      drawnThen = WindowPoints(canvas, sc.drawnThen);
      const std::vector<tCPoint> points = WindowPoints(canvas, Path(sc.corners, kStepsPerLeg));
      std::vector<Step> steps{Step::Move(points.front().x, points.front().y),
                              Step::Button(0, true, points.front().x, points.front().y)};
      for (const tCPoint point : points) steps.push_back(Step::Move(point.x, point.y));
      // Escape with the button still down cancels the shape.
      steps.push_back(Step::Key(platform::kKeyEscape, true));
      steps.push_back(Step::Key(platform::kKeyEscape, false));
      steps.push_back(Step::Button(0, false, points.back().x, points.back().y));
      return steps;
    };
    const size_t pathSteps = 1 + kStepsPerLeg * (sc.corners.size() - 1);
    const std::vector<SStageResult> results =
        Play({{PickBySelectionMessage(CSelectionTool::kToolId, sc.kind),
               input,
               {0, 2 + 1 + kStepsPerLeg, 2 + pathSteps}}});
    ASSERT_EQ(results.size(), 1u);
    const std::vector<WindowImage>& shots = results[0].shots;
    ASSERT_EQ(shots.size(), 4u) << "before, after the first leg, at the end and after the release";
    const auto changed = [&](const WindowImage& shot, const std::vector<tCPoint>& points) {
      int count = 0;
      for (const tCPoint p : points) {
        const size_t at = static_cast<size_t>(p.y) * shot.width + p.x;
        count += shot.pixels[at] != shots[0].pixels[at];
      }
      return count;
    };
    EXPECT_EQ(changed(shots[1], drawnFirst), static_cast<int>(drawnFirst.size()))
        << "the band is drawn while the button is held";
    EXPECT_EQ(changed(shots[2], erasedThen), 0) << "where it was is repainted as it moves on";
    EXPECT_EQ(changed(shots[2], drawnThen), static_cast<int>(drawnThen.size()));
    EXPECT_EQ(changed(shots[3], drawnThen), 0) << "and it goes when the shape is cancelled";
    EXPECT_EQ(Count(results[0].selected), 0);
  }
}
