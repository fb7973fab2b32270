// The painter's check of the watercolour and the pen in the program itself:
// its application object runs on the headless display with a new painting,
// the tool is picked through the backbone, and pen drags over the window
// paint; the window's pixels and the layer's cells are read after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/ToolIds.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/WindowPixmap.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/GloopPen.h"
#include "tools/InkPen.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/base/ToolProperty.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr int kTickLimit = 600;

// One drag in painting cells, in the paint colour given, with the pressure
// rising evenly from `from` to `to`: straight from start to end in steps of
// four cells, or through the cells of `path` one step each where it is
// given.
struct SDrag {
  tCPoint start, end;
  PixelARGB colour;
  float from, to;
  std::vector<tCPoint> path = {};
  // When not 0, picked before the drag and then given the settings.
  int tool = 0;
  std::vector<CToolBase::SPropertyValue> settings = {};
};

// The cells of the current layer and the window as one drag left them.
struct SAfterDrag {
  std::vector<CPaintCell> cells;
  WindowImage window;
};

// On its first tick picks the tool; then lays the drags one after another,
// each once the last has lifted, reading the window and the layer after
// each, and quits.
class DragsApp : public CDWKApp {
 public:
  DragsApp(platform::headless::HeadlessPlatform& headless, int tool, std::vector<SDrag> drags,
           std::vector<std::pair<int, float>> settings = {})
      : m_headless(headless), m_tool(tool), m_drags(std::move(drags)),
        m_settings(std::move(settings)) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    ++ticks;
    if (ticks == 1) {
      width = canvas->GetWidth();
      height = canvas->GetHeight();
      backend.GetWindowImage(GetMainWindow()->GetHandle(), before);
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, m_tool);
      for (const auto& [id, value] : m_settings) {
        GetBackbone()->GetTool(m_tool, 1)->SetProperty(id, value);
      }
      origin = WindowPixelOf({0, 0});
      hundredth = WindowPixelOf({100, 100}) - origin;
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
      StartDrag(0);
    } else if (backend.GetScriptedStepsLeft() == 0 && !canvas->GetStrokeActive() &&
               ++m_idle > 2) {
      SAfterDrag seen;
      backend.GetWindowImage(GetMainWindow()->GetHandle(), seen.window);
      auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
          seen.cells.push_back(cell ? *cell : CPaintCell{});
        }
      }
      afterDrags.push_back(std::move(seen));
      if (afterDrags.size() < m_drags.size()) {
        StartDrag(afterDrags.size());
      } else {
        QuitWithoutSaving(*this);
      }
    }
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }

  // Once past half of each drag while its stroke is drawn, the window as it
  // shows then. Taken from the message hook, not a tick: ticks come from
  // their own thread, and a busy machine can hold them back until the drag
  // is over; what a tick would draw is drawn here first.
  int HookMessage(const platform::Message* message) override {
    const int result = CDWKApp::HookMessage(message);
    CCanvas* canvas = ticks > 0 ? GetBackbone()->GetCanvas() : nullptr;
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    if (canvas && duringDrags.size() == afterDrags.size() && canvas->GetStrokeActive() &&
        backend.GetScriptedStepsLeft() <= m_halfSteps) {
      if (HasPendingPaint()) GetMainWindow()->OnPaint();
      duringDrags.emplace_back();
      backend.GetWindowImage(GetMainWindow()->GetHandle(), duringDrags.back());
    }
    return result;
  }

  // The window pixel that shows the cell.
  tCPoint At(int x, int y) const { return {origin.x + x, origin.y + y}; }

  int ticks = 0;
  int picked = -1;
  int width = 0, height = 0;
  tCPoint origin, hundredth;
  WindowImage before;
  // The window halfway through each drag, while its stroke is drawn.
  std::vector<WindowImage> duringDrags;
  std::vector<SAfterDrag> afterDrags;

 private:
  tCPoint WindowPixelOf(tCPoint cell) const {
    CCanvas* canvas = GetBackbone()->GetCanvas();
    const tCPointF at = canvas->CanvasToWindow(
        {static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f});
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::floor(at.x)),
            widget.y + static_cast<int>(std::floor(at.y))};
  }

  void StartDrag(size_t index) {
    const SDrag& drag = m_drags[index];
    m_idle = 0;
    if (drag.tool != 0) {
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, drag.tool);
      for (CToolBase::SPropertyValue setting : drag.settings) {
        GetBackbone()->GetCurrentTool()->OnMessage(CToolBase::kMessageProperty, this,
                                                   PayloadOf(&setting), 1);
      }
    }
    SendToBackbone(kNotifyPaintColour, this, drag.colour);
    const int steps = std::max(std::abs(drag.end.x - drag.start.x),
                               std::abs(drag.end.y - drag.start.y)) / 4;
    std::vector<tCPoint> points;
    for (int i = 0; i <= steps && drag.path.empty(); ++i) {
      points.push_back(WindowPixelOf({drag.start.x + (drag.end.x - drag.start.x) * i / steps,
                                      drag.start.y + (drag.end.y - drag.start.y) * i / steps}));
    }
    for (const tCPoint cell : drag.path) points.push_back(WindowPixelOf(cell));
    m_halfSteps = static_cast<int>(points.size()) / 2;
    m_headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(),
                                        PenDragSteps(points, drag.from, drag.to));
  }

  platform::headless::HeadlessPlatform& m_headless;
  int m_tool;
  std::vector<SDrag> m_drags;
  std::vector<std::pair<int, float>> m_settings;
  int m_idle = 0;
  int m_halfSteps = 0;
};

uint32_t Red(uint32_t c) { return (c >> 16) & 0xFFu; }
uint32_t Green(uint32_t c) { return (c >> 8) & 0xFFu; }
uint32_t Blue(uint32_t c) { return c & 0xFFu; }
uint32_t Alpha(uint32_t c) { return c >> 24; }
uint32_t Brightness(uint32_t c) { return Red(c) + Green(c) + Blue(c); }

class ProgramWetAndInkCheck
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void RunDrags(DragsApp& app) {
    headless.GetBackend().AttachPen(true);
    const int ran = Run(app);
    headless.GetBackend().AttachPen(false);
    ASSERT_EQ(ran, 0);
    ASSERT_LT(app.ticks, kTickLimit) << "the drags never ended";
    ASSERT_EQ(app.picked, 0);
    ASSERT_EQ(app.hundredth, tCPoint(100, 100)) << "the view shows the painting at its size";
  }
  static uint32_t Pixel(const WindowImage& image, tCPoint p) {
    return image.pixels[static_cast<size_t>(p.y * image.width + p.x)] & 0xFFFFFFu;
  }
  static void SaveWindow(const WindowImage& image, const std::string& name) {
    SaveWindowPixmap(image, name);
  }
};

TEST_F(ProgramWetAndInkCheck, AWatercolourDragLeavesWetPaintWithADarkerEdgeAndACrossingCarriesIt) {
  // Red across the middle, then blue down through it while it is wet.
  const tCPoint middle{400, 300};
  const std::vector<SDrag> drags{
      {{middle.x - 200, middle.y}, {middle.x + 200, middle.y}, 0xFFC02020u, 0.8f, 0.8f},
      {{middle.x, middle.y - 200}, {middle.x, middle.y + 200}, 0xFF2040C0u, 0.8f, 0.8f}};
  DragsApp app(headless, tool_id::kWaterColour, drags);
  RunDrags(app);
  ASSERT_EQ(app.afterDrags.size(), 2u);
  ASSERT_GT(app.width, middle.x + 200);
  ASSERT_GT(app.height, middle.y + 200);
  const auto cell = [&](size_t drag, int x, int y) {
    return app.afterDrags[drag].cells[static_cast<size_t>(y * app.width + x)];
  };

  // The red stroke: wet wherever it laid paint, in a band along its path.
  const int x = middle.x - 100;
  int painted = 0;
  for (int y = middle.y - 100; y <= middle.y + 100; ++y) {
    const CPaintCell c = cell(0, x, y);
    if (Alpha(c.colour) == 0) continue;
    EXPECT_EQ(c.GetWet(), 1u) << y;
    ++painted;
  }
  EXPECT_GT(painted, 6);
  EXPECT_EQ(Alpha(cell(0, x, middle.y - 100).colour), 0u);
  // In the window its edge ring shows darker than its middle.
  const WindowImage& first = app.afterDrags[0].window;
  const uint32_t centre = Brightness(Pixel(first, app.At(x, middle.y)));
  uint32_t darkest = centre;
  for (int y = middle.y - 60; y <= middle.y + 60; ++y) {
    darkest = std::min(darkest, Brightness(Pixel(first, app.At(x, y))));
  }
  EXPECT_LT(darkest + 20, centre);
  EXPECT_LT(centre, Brightness(Pixel(app.before, app.At(x, middle.y))));
  SaveWindow(first, "watercolour-stroke");

  // The blue stroke picked red up where it crossed: below the crossing its
  // cells hold more red than above it, where it met only dry paper.
  const auto redAlong = [&](int y0, int y1) {
    long long red = 0;
    for (int y = y0; y < y1; ++y) {
      for (int dx = -3; dx <= 3; ++dx) {
        const CPaintCell c = cell(1, middle.x + dx, y);
        if (Alpha(c.colour) != 0) red += static_cast<long long>(Red(c.colour)) - Blue(c.colour);
      }
    }
    return red;
  };
  EXPECT_GT(redAlong(middle.y + 40, middle.y + 120), redAlong(middle.y - 120, middle.y - 40));
  SaveWindow(app.afterDrags[1].window, "watercolour-crossing");
}

TEST_F(ProgramWetAndInkCheck, APenDragWithRisingPressureLeavesAWideningLineInTheInkColour) {
  const tCPoint middle{400, 300};
  constexpr PixelARGB kInk = 0xFF203080u;
  DragsApp app(headless, tool_id::kPen,
               {{{middle.x - 250, middle.y}, {middle.x + 250, middle.y}, kInk, 0.1f, 1.0f}});
  RunDrags(app);
  ASSERT_EQ(app.afterDrags.size(), 1u);
  const SAfterDrag& after = app.afterDrags[0];
  const auto inked = [&](int x, int y) {
    return Alpha(after.cells[static_cast<size_t>(y * app.width + x)].colour) != 0;
  };
  // The width of the line across the column.
  const auto widthAt = [&](int x) {
    int count = 0;
    for (int y = middle.y - 60; y <= middle.y + 60; ++y) count += inked(x, y);
    return count;
  };
  const int early = widthAt(middle.x - 200), late = widthAt(middle.x + 200);
  EXPECT_GT(early, 0);
  EXPECT_GT(late, early + 1);
  EXPECT_LE(widthAt(middle.x), late);
  EXPECT_GE(widthAt(middle.x), early);
  // In the ink colour, and nothing away from the line.
  for (int y = 0; y < app.height; ++y) {
    for (int x = 0; x < app.width; ++x) {
      if (!inked(x, y)) continue;
      const bool nearPath = std::abs(y - middle.y) <= 60 && x >= middle.x - 280 &&
                            x <= middle.x + 280;
      EXPECT_TRUE(nearPath) << x << "," << y;
      if (!nearPath) return;
    }
  }
  const CPaintCell onPath = after.cells[static_cast<size_t>(middle.y * app.width + middle.x + 200)];
  EXPECT_EQ(onPath.colour & 0xFFFFFFu, kInk & 0xFFFFFFu);
  // The window shows the ink on the line and the paper away from it.
  const uint32_t paper = Pixel(app.before, app.At(10, 10));
  EXPECT_NE(Pixel(after.window, app.At(middle.x + 200, middle.y)), paper);
  EXPECT_EQ(Pixel(after.window, app.At(10, 10)), paper);
  SaveWindow(after.window, "pen-line");
}

// The rows of the line's middle in each column from x0 to x1: the alpha-
// weighted mean row of the column's cells, -1 where it has none.
std::vector<float> CentreLine(const SAfterDrag& after, int width, int x0, int x1, int y0, int y1) {
  std::vector<float> centre;
  for (int x = x0; x <= x1; ++x) {
    double sum = 0.0, weight = 0.0;
    for (int y = y0; y <= y1; ++y) {
      const double a = Alpha(after.cells[static_cast<size_t>(y * width + x)].colour);
      sum += a * y;
      weight += a;
    }
    centre.push_back(weight > 0.0 ? static_cast<float>(sum / weight) : -1.0f);
  }
  return centre;
}

// How often a line turns between rising and falling by more than two
// cells.
int DirectionChanges(const std::vector<float>& line) {
  int changes = 0, heading = 0;
  float turn = line.front();
  for (float y : line) {
    if (y < 0.0f) continue;
    const int now = y > turn + 2.0f ? 1 : y < turn - 2.0f ? -1 : 0;
    if (now == 0) continue;
    if (heading != 0 && now != heading) ++changes;
    heading = now;
    turn = y;
  }
  return changes;
}

TEST_F(ProgramWetAndInkCheck, AnInkZigZagShowsWhileDrawnAndBecomesASmootherLineAtPenUp) {
  constexpr PixelARGB kInk = 0xFF802040u;
  std::vector<tCPoint> zigzag;
  for (int x = 250; x <= 550; x += 2) {
    const int phase = (x - 250) % 16;
    zigzag.push_back({x, 300 + 3 * (phase < 8 ? phase - 4 : 12 - phase) / 2});
  }
  DragsApp app(headless, tool_id::kInkPen, {{{}, {}, kInk, 0.8f, 0.8f, zigzag}},
               {{CToolProperty::kSizeId, 0.05f}, {CInkPen::kSmoothingId, 0.5f}});
  RunDrags(app);
  ASSERT_EQ(app.afterDrags.size(), 1u);
  ASSERT_EQ(app.duringDrags.size(), 1u);
  const uint32_t paper = Pixel(app.before, app.At(400, 200));
  int shown = 0;
  for (const tCPoint p : zigzag) shown += Pixel(app.duringDrags[0], app.At(p.x, p.y)) != paper;
  EXPECT_GT(shown, static_cast<int>(zigzag.size()) / 4) << "the live stroke is on show";

  const SAfterDrag& after = app.afterDrags[0];
  const std::vector<float> centre = CentreLine(after, app.width, 270, 530, 270, 330);
  std::vector<float> drawn;
  for (const tCPoint p : zigzag) drawn.push_back(static_cast<float>(p.y));
  EXPECT_LT(DirectionChanges(centre), DirectionChanges(drawn) / 2);
  const CPaintCell onLine = after.cells[static_cast<size_t>(
      static_cast<int>(std::lround(centre[130])) * app.width + 400)];
  EXPECT_GT(Alpha(onLine.colour), 0u);
  EXPECT_EQ(onLine.colour & 0xFFFFFFu, kInk & 0xFFFFFFu);
  SaveWindow(after.window, "ink-zigzag");
}

TEST_F(ProgramWetAndInkCheck, AFullyTaperedInkLineIsThinnerAtItsEndsThanInItsMiddle) {
  DragsApp app(headless, tool_id::kInkPen, {{{250, 300}, {550, 300}, 0xFF202020u, 0.8f, 0.8f}},
               {{CToolProperty::kSizeId, 0.1f}, {CInkPen::kTaperId, 1.0f}});
  RunDrags(app);
  ASSERT_EQ(app.afterDrags.size(), 1u);
  const auto widthAt = [&](int x) {
    int count = 0;
    for (int y = 260; y <= 340; ++y) {
      count += Alpha(app.afterDrags[0].cells[static_cast<size_t>(y * app.width + x)].colour) > 0;
    }
    return count;
  };
  EXPECT_GT(widthAt(400), widthAt(265) + 2);
  EXPECT_GT(widthAt(400), widthAt(535) + 2);
  SaveWindow(app.afterDrags[0].window, "ink-taper");
}

// A flat and an oval nib, long along x and thin across it: a line drawn
// across the nib's length (down the page) is wide, one drawn along it
// (across the page) thin.
TEST_F(ProgramWetAndInkCheck, ACalligraphicInkNibDrawsWideAcrossItsLengthAndThinAlongIt) {
  for (const float flat : {1.0f, 0.0f}) {
    SCOPED_TRACE(flat != 0.0f ? "flat" : "oval");
    constexpr PixelARGB kInk = 0xFF204060u;
    DragsApp app(headless, tool_id::kInkPen,
                 {{{250, 250}, {550, 250}, kInk, 0.8f, 0.8f}, {{400, 300}, {400, 520}, kInk, 0.8f, 0.8f}},
                 {{CToolProperty::kSizeId, 0.15f},
                  {CInkPen::kFlatNibId, flat},
                  {CInkPen::kNibAspectId, 0.2f},
                  {CInkPen::kNibAngleId, 0.0f},
                  {CInkPen::kSmoothingId, 0.0f}});
    RunDrags(app);
    ASSERT_EQ(app.afterDrags.size(), 2u);
    const std::vector<CPaintCell>& cells = app.afterDrags[1].cells;
    const auto inked = [&](int x, int y) {
      const CPaintCell& cell = cells[static_cast<size_t>(y * app.width + x)];
      return Alpha(cell.colour) > 0 && (cell.colour & 0xFFFFFFu) == (kInk & 0xFFFFFFu);
    };
    int along = 0, across = 0;
    for (int y = 200; y <= 300; ++y) along += inked(400, y);
    for (int x = 350; x <= 450; ++x) across += inked(x, 420);
    EXPECT_GT(along, 0) << "the line across the page is drawn";
    EXPECT_GT(across, 2 * along) << along;
    SaveWindow(app.afterDrags[1].window, flat != 0.0f ? "ink-flat-nib" : "ink-oval-nib");
  }
}

TEST_F(ProgramWetAndInkCheck, AGloopPenHeldStillLeavesABlobWhoseRimIsStrongerThanItsMiddle) {
  std::vector<tCPoint> path(40, tCPoint(400, 300));
  for (int x = 401; x <= 440; ++x) path.push_back({x, 300});
  DragsApp app(headless, tool_id::kGloopPen, {{{}, {}, 0xFF206020u, 1.0f, 1.0f, path}},
               {{CToolProperty::kSizeId, 0.2f}});
  RunDrags(app);
  ASSERT_EQ(app.afterDrags.size(), 1u);
  const auto alpha = [&](int x, int y) {
    return Alpha(app.afterDrags[0].cells[static_cast<size_t>(y * app.width + x)].colour);
  };
  // Along the blob's middle row the fully covered cells settle to the
  // curve's floor; toward the rim, where the coverage only just passed the
  // threshold, the paint is at full strength. The outermost cells, where
  // the coverage is still rising through the threshold, are no part of the
  // middle (where the blob begins moves by a cell or two between runs).
  int first = 460, last = 380;
  uint32_t rim = 0;
  for (int x = 380; x <= 460; ++x) {
    if (alpha(x, 300) == 0) continue;
    first = std::min(first, x), last = std::max(last, x);
    rim = std::max(rim, alpha(x, 300));
  }
  constexpr int kRimCells = 4;
  ASSERT_GT(last - first, 4 * kRimCells) << "no blob along the middle row";
  uint32_t middle = 255;
  for (int x = first + kRimCells; x <= last - kRimCells; ++x) middle = std::min(middle, alpha(x, 300));
  EXPECT_NEAR(middle, 0.84 * 255, 3.0);
  EXPECT_EQ(rim, 255u);
  EXPECT_EQ(alpha(400, 250), 0u);
  SaveWindow(app.afterDrags[0].window, "gloop-blob");
}

// A thick wet oil stroke across the middle, then the knife in its first
// mode, or in its drag mode, down through it.
std::vector<SDrag> KnifeThroughOil(tCPoint middle, float mode) {
  return {{{middle.x - 200, middle.y}, {middle.x + 200, middle.y}, 0xFFC02020u, 0.9f, 0.9f,
           {}, tool_id::kOilBrush},
          {{middle.x, middle.y - 60}, {middle.x, middle.y + 160}, 0xFF2040C0u, 0.9f, 0.9f,
           {}, tool_id::kPaletteKnife,
           {{CPaletteKnifeNew::kModeId, mode}, {CPaletteKnifeNew::kLoadingId, 0.0f}}}};
}

TEST_F(ProgramWetAndInkCheck, AKnifeAcrossThickWetPaintLowersAndSpreadsItAndCarriesItsColour) {
  const tCPoint middle{400, 300};
  DragsApp app(headless, tool_id::kOilBrush, KnifeThroughOil(middle, 0.0f));
  RunDrags(app);
  ASSERT_EQ(app.afterDrags.size(), 2u);
  const auto cell = [&](size_t drag, int x, int y) {
    return app.afterDrags[drag].cells[static_cast<size_t>(y * app.width + x)];
  };
  // The oil stroke's depth on the knife's path, and how far down it lay.
  long long depthBefore = 0, depthAfter = 0;
  int lastOil = middle.y;
  for (int y = middle.y - 40; y <= middle.y + 40; ++y) {
    depthBefore += cell(0, middle.x, y).depth;
    depthAfter += cell(1, middle.x, y).depth;
    if (Alpha(cell(0, middle.x, y).colour) != 0) lastOil = std::max(lastOil, y);
  }
  ASSERT_GT(depthBefore, 0);
  EXPECT_LT(depthAfter, depthBefore);
  // Beyond the stroke, where the paper was blank, the knife laid the red.
  int carried = 0;
  for (int y = lastOil + 5; y <= lastOil + 60; ++y) {
    const CPaintCell c = cell(1, middle.x, y);
    EXPECT_EQ(Alpha(cell(0, middle.x, y).colour), 0u) << y;
    if (Alpha(c.colour) != 0 && Red(c.colour) > Blue(c.colour)) ++carried;
  }
  EXPECT_GT(carried, 5);
  const uint32_t paper = Pixel(app.before, app.At(middle.x, lastOil + 10));
  EXPECT_NE(Pixel(app.afterDrags[1].window, app.At(middle.x, lastOil + 10)), paper);
  SaveWindow(app.afterDrags[1].window, "palette-knife-across-oil");
}

TEST_F(ProgramWetAndInkCheck, AKnifeDragSmearsRedIntoTheBlankCanvasFadingWithDistance) {
  const tCPoint middle{400, 300};
  DragsApp app(headless, tool_id::kOilBrush, KnifeThroughOil(middle, 2.0f));
  RunDrags(app);
  ASSERT_EQ(app.afterDrags.size(), 2u);
  const auto cell = [&](size_t drag, int x, int y) {
    return app.afterDrags[drag].cells[static_cast<size_t>(y * app.width + x)];
  };
  int lastOil = middle.y;
  for (int y = middle.y; y <= middle.y + 60; ++y) {
    if (Alpha(cell(0, middle.x, y).colour) != 0) lastOil = y;
  }
  // The red alpha a few cells across the drag, at a distance past the stroke.
  const auto redAt = [&](int distance) {
    long long sum = 0;
    for (int dx = -3; dx <= 3; ++dx) {
      const CPaintCell c = cell(1, middle.x + dx, lastOil + distance);
      if (Red(c.colour) > Blue(c.colour)) sum += Alpha(c.colour);
    }
    return sum;
  };
  EXPECT_GT(redAt(4), 0);
  EXPECT_GT(redAt(4), redAt(40));
  EXPECT_GE(redAt(40), redAt(90));
  SaveWindow(app.afterDrags[1].window, "palette-knife-drag");
}

// Two broad oil bands, red above blue, meeting along a row; then the knife
// in its blur or scatter mode down across them at x, its nib 76.5 cells
// across.
constexpr float kKnifeSize = 0.5f;
constexpr float kKnifeRadius = (3.0f + kKnifeSize * 147.0f) / 2.0f;
std::vector<SDrag> KnifeAcrossBands(int x, int meet, float mode) {
  const std::vector<CToolBase::SPropertyValue> broad{{CToolProperty::kSizeId, 0.6f}};
  return {{{x - 150, meet - 30},
           {x + 150, meet - 30},
           0xFFC02020u,
           0.9f,
           0.9f,
           {},
           tool_id::kOilBrush,
           broad},
          {{x - 150, meet + 30},
           {x + 150, meet + 30},
           0xFF2040C0u,
           0.9f,
           0.9f,
           {},
           tool_id::kOilBrush,
           broad},
          {{x, meet - 50},
           {x, meet + 50},
           0xFF202020u,
           1.0f,
           1.0f,
           {},
           tool_id::kPaletteKnife,
           {{CPaletteKnifeNew::kModeId, mode},
            {CPaletteKnifeNew::kBlurAmountId, 1.0f},
            {CToolProperty::kSizeId, kKnifeSize}}}};
}

// The largest step in red between neighbouring rows of a column, the rows
// whose red lies well between the two ends', and where it passes half way.
struct SRamp {
  int steepest = 0;
  int between = 0;
  int seam = -1;  // the first row past half way
};
template <class RedAt>
SRamp RampOf(int y0, int y1, RedAt redAt) {
  SRamp ramp;
  const int top = redAt(y0), bottom = redAt(y1);
  for (int y = y0; y < y1; ++y) {
    ramp.steepest = std::max(ramp.steepest, std::abs(redAt(y + 1) - redAt(y)));
    const int red = redAt(y);
    const int span = std::abs(top - bottom);
    ramp.between +=
        red > std::min(top, bottom) + span / 10 && red < std::max(top, bottom) - span / 10;
    if (ramp.seam < 0 && std::abs(red - top) > span / 2) ramp.seam = y;
  }
  return ramp;
}

TEST_F(ProgramWetAndInkCheck, AKnifeBlurAcrossAnEdgeLeavesASoftRampWithoutMovingThePaint) {
  const int x = 400, meet = 300;
  DragsApp app(headless, tool_id::kOilBrush, KnifeAcrossBands(x, meet, 3.0f));
  RunDrags(app);
  ASSERT_EQ(app.afterDrags.size(), 3u);
  const auto cell = [&](size_t drag, int cx, int y) {
    return app.afterDrags[drag].cells[static_cast<size_t>(y * app.width + cx)];
  };
  const auto cellRed = [&](size_t drag) {
    return [&, drag](int y) { return static_cast<int>(Red(cell(drag, x, y).colour)); };
  };
  // A column beside the pen's path: the cursor shows over the path itself.
  const auto windowRed = [&](size_t drag) {
    return [&, drag](int y) {
      return static_cast<int>(Red(Pixel(app.afterDrags[drag].window, app.At(x - 6, y))));
    };
  };
  // The bands meet sharply before the blur.
  ASSERT_GT(Red(cell(1, x, meet - 20).colour), Red(cell(1, x, meet + 20).colour) + 80);
  const SRamp cellsBefore = RampOf(meet - 20, meet + 20, cellRed(1));
  const SRamp cellsAfter = RampOf(meet - 20, meet + 20, cellRed(2));
  EXPECT_LT(cellsAfter.steepest * 2, cellsBefore.steepest);
  EXPECT_GT(cellsAfter.between, cellsBefore.between + 2);
  const SRamp shownBefore = RampOf(meet - 20, meet + 20, windowRed(1));
  const SRamp shownAfter = RampOf(meet - 20, meet + 20, windowRed(2));
  EXPECT_LT(shownAfter.steepest * 2, shownBefore.steepest);
  EXPECT_GT(shownAfter.between, shownBefore.between + 2);
  // In place: the seam stays where it was, and beyond the nib past the
  // drag's ends the cells are as they were.
  EXPECT_LE(std::abs(cellsAfter.seam - cellsBefore.seam), 2);
  const int reach = static_cast<int>(std::ceil(kKnifeRadius));
  for (int y = meet + 50 + reach + 1; y < meet + 60 + reach; ++y) {
    EXPECT_EQ(cell(2, x, y).colour, cell(1, x, y).colour) << y;
  }
  for (int y = meet - 60 - reach; y < meet - 50 - reach; ++y) {
    EXPECT_EQ(cell(2, x, y).colour, cell(1, x, y).colour) << y;
  }
  SaveWindow(app.afterDrags[1].window, "palette-knife-blur-before");
  SaveWindow(app.afterDrags[2].window, "palette-knife-blur");
}

TEST_F(ProgramWetAndInkCheck, AKnifeScatterLeavesFlecksOnTheBlankCanvasOnlyWithinItsNib) {
  const int x = 400, meet = 300;
  std::vector<SDrag> drags = KnifeAcrossBands(x, meet, 4.0f);
  drags.erase(drags.begin() + 1);  // red alone, blank canvas below it
  // Down from the red into the blank canvas.
  drags[1].start = {x, meet - 40};
  drags[1].end = {x, meet + 40};
  DragsApp app(headless, tool_id::kOilBrush, drags);
  RunDrags(app);
  ASSERT_EQ(app.afterDrags.size(), 2u);
  const float radius = kKnifeRadius;
  int flecks = 0;
  for (int y = 0; y < app.height; ++y) {
    for (int cx = 0; cx < app.width; ++cx) {
      const size_t i = static_cast<size_t>(y * app.width + cx);
      if (Alpha(app.afterDrags[0].cells[i].colour) != 0) continue;
      const CPaintCell c = app.afterDrags[1].cells[i];
      if (Alpha(c.colour) == 0) continue;
      ++flecks;
      // Within the nib of some point of the drag.
      const float dy = std::max(0.0f, std::abs(static_cast<float>(y - meet)) - 40.0f);
      const float dx = static_cast<float>(cx - x);
      ASSERT_LE(dx * dx + dy * dy, (radius + 1) * (radius + 1)) << cx << "," << y;
      EXPECT_GT(Red(c.colour), Blue(c.colour)) << cx << "," << y;
    }
  }
  EXPECT_GT(flecks, 30);
  // The window shows them on the paper.
  int shown = 0;
  const uint32_t paper = Pixel(app.before, app.At(x, meet + 30));
  for (int y = meet; y < meet + 40; ++y) {
    for (int cx = x - 15; cx <= x + 15; ++cx) {
      shown += Pixel(app.afterDrags[1].window, app.At(cx, y)) != paper;
    }
  }
  EXPECT_GT(shown, 10);
  SaveWindow(app.afterDrags[1].window, "palette-knife-scatter");
}

}  // namespace
