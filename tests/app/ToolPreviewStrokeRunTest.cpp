// The tool picker's live preview paints its demonstration strokes beside
// the painter's: the program itself, on the headless display, picks tools
// and drags the pen with the picker shown (a demonstration after each
// pick) and with it closed. A demonstration leaves the painter's tool as
// it was, and the strokes paint as without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "app/ProxyCanvas.h"
#include "canvas/Canvas.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCell.h"
#include "paint/layers/LayerManager.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/MemFile.h"
#include "framework/widgets/Widget.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/StrokeWatch.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/base/ToolBase.h"
#include "tools/base/ToolPaintSource.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodToolPicker.h"

namespace {

constexpr int kOilBrush = 4900;
constexpr int kInkPen = 4917;
constexpr int kTickLimit = 600;
// Rows above and below a stroke's path that belong to it.
constexpr int kStrokeReach = 36;

// Hears the strokes' samples (letting the pen's time pass) and the
// preview's notices of demonstrations painted.
class DemoWatch : public StrokeWatch<CTN3UIBaseObject> {
  using Base = StrokeWatch<CTN3UIBaseObject>;

 public:
  using Base::Base;
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code == CProxyCanvas::kNoticeDemoPainted) ++demos;
    return Base::OnMessage(code, sender, payload, set);
  }
  int demos = 0;
};

// Picks each tool of the plan in turn and drags the pen along its own row
// once the stroke before has ended; then keeps the painting's cells and
// quits.
class PickAndPaintApp : public CDWKApp {
 public:
  struct SStroke {
    int toolId;
    int row;
  };

  PickAndPaintApp(platform::headless::HeadlessPlatform& headless, bool pickerShown)
      : m_headless(headless), m_pickerShown(pickerShown) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    if (++ticks == 1) {
      m_watch = std::make_unique<DemoWatch>(m_headless.GetClock());
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (ScriptedInputSettled(backend) && !canvas->GetStrokeActive() &&
               !IsQuitting()) {
      if (next == 0) ShowOrClosePicker();
      if (next == 1 && m_picker && m_pickerShown) DemonstrateBetweenStrokes();
      if (next < plan.size()) {
        SendToBackbone(CDWKBackbone::kMessagePickTool, this, plan[next].toolId);
        m_headless.GetClock().AdvanceMilliseconds(200);
        Drag(canvas, plan[next++].row);
      } else {
        KeepStrokes(canvas);
        demos = m_watch->demos;
        strokeEnds = m_watch->strokeEnds;
        m_watch.reset();
        QuitWithoutSaving(*this);
      }
    }
    if (ticks >= kTickLimit && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }

  // The oil brush's first stroke, a stroke of another tool well away from
  // it, and the oil brush again with the paint its first stroke left in the
  // nib.
  std::vector<SStroke> plan{{kOilBrush, 80}, {kInkPen, 320}, {kOilBrush, 190}};
  size_t next = 0;
  int ticks = 0;
  bool pickerFound = false;
  bool pickerOpen = false;
  // The demonstration between the first two strokes ran, and the painter's
  // tool was as before it.
  bool demonstratedBetween = false;
  bool toolUntouched = false;
  int demos = -1;
  int strokeEnds = -1;
  // The cells around each stroke's path, row by row.
  std::vector<std::vector<CPaintCell>> strokes;

 private:
  // The pods have opened the picker by the time the first stroke starts.
  void ShowOrClosePicker() {
    m_picker = dynamic_cast<CTN3PodToolPicker*>(
        GetUIManager()->FindPane(CTN3PodToolPicker::kPaneId, nullptr, 0, nullptr));
    pickerFound = m_picker != nullptr;
    if (m_picker && !m_pickerShown) m_picker->Close(0, 0, 0, 0);
    pickerOpen = m_picker && m_picker->IsShown();
  }

  // Everything of the painter's tool that its next stroke starts from,
  // and the paint colour.
  std::vector<unsigned char> StrokeStartState() {
    CToolBase& tool = *GetBackbone()->GetCurrentTool();
    tCMemFile record;
    tool.WriteSettingsRecord(&record);
    std::vector<unsigned char> state(record.GetData(), record.GetData() + record.GetDataSize());
    const auto add = [&state](const auto& value) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
      state.insert(state.end(), bytes, bytes + sizeof value);
    };
    add(tool.GetOldHead().paint);
    add(tool.GetNewHead().paint);
    add(tool.GetNewHead().point);
    add(tool.GetStrokeCount());
    add(tool.GetRandom());
    add(tool.GetLastSample());
    add(tool.GetPrevSample());
    add(GetToolPaintSource()->GetCurrentColour());
    return state;
  }

  // The picker shows the current tool again, as it does when it is
  // announced, between the painter's first stroke and the next: its
  // demonstration runs while the oil brush's nib holds the first stroke's
  // paint.
  void DemonstrateBetweenStrokes() {
    const std::vector<unsigned char> before = StrokeStartState();
    const int demosBefore = m_watch->demos;
    m_picker->OnMessage(CTN3UIManager::kMessageToolSelected, nullptr, 0, 1);
    demonstratedBetween = m_watch->demos == demosBefore + 1;
    toolUntouched = StrokeStartState() == before;
  }

  void KeepStrokes(CCanvas* canvas) {
    auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    for (const SStroke& stroke : plan) {
      std::vector<CPaintCell>& kept = strokes.emplace_back();
      for (int y = stroke.row - kStrokeReach; y < stroke.row + kStrokeReach; ++y)
        for (int x = 0; x < canvas->GetWidth(); ++x) {
          const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
          kept.push_back(cell ? *cell : CPaintCell{});
        }
    }
  }

  void Drag(CCanvas* canvas, int row) {
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    std::vector<tCPoint> points;
    for (int x = canvas->GetWidth() / 4; x <= canvas->GetWidth() * 3 / 4; x += 4) {
      const tCPointF at = canvas->CanvasToWindow({x + 0.5f, row + 0.5f});
      points.push_back({widget.x + static_cast<int>(at.x), widget.y + static_cast<int>(at.y)});
    }
    m_headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(),
                                        PenDragSteps(points, 0.3f, 0.9f));
  }

  platform::headless::HeadlessPlatform& m_headless;
  bool m_pickerShown;
  CTN3PodToolPicker* m_picker = nullptr;
  std::unique_ptr<DemoWatch> m_watch;
};

class ToolPreviewStrokeRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  // One run of the program with the picker shown or closed, from the
  // preferences of a first start: the run before kept its tools' stroke
  // counts and the picker's state there.
  void RunWithPicker(PickAndPaintApp& app) {
    std::filesystem::remove_all(scratch.Path("home"));
    for (const char* below : {"home/.local/share", "home/.config", "home/.cache"})
      std::filesystem::create_directories(scratch.Path(below));
    headless.GetBackend().AttachPen(true);
    const int ran = Run(app);
    headless.GetBackend().AttachPen(false);
    ASSERT_EQ(ran, 0);
    ASSERT_LT(app.ticks, kTickLimit) << "the strokes never ended";
    ASSERT_TRUE(app.pickerFound) << "the tool picker opens with the program";
  }
};

// The painted cells and their alpha summed.
struct SCoverage {
  int painted = 0;
  int64_t alpha = 0;
};
SCoverage CoverageOf(const std::vector<CPaintCell>& cells) {
  SCoverage coverage;
  for (const CPaintCell& cell : cells) {
    coverage.painted += (cell.colour >> 24) != 0;
    coverage.alpha += cell.colour >> 24;
  }
  return coverage;
}

TEST_F(ToolPreviewStrokeRunTest, StrokesAfterThePickersDemonstrationsPaintAsWithoutThem) {
  PickAndPaintApp with(headless, true);
  RunWithPicker(with);
  ASSERT_TRUE(with.pickerOpen);
  EXPECT_GE(with.demos, 4) << "a demonstration after each pick and the one asked for";
  ASSERT_TRUE(with.demonstratedBetween);
  EXPECT_TRUE(with.toolUntouched)
      << "the nib's paint, the stroke count, the random generator, the remembered samples, "
         "the settings and the paint colour are as before the demonstration";

  // A second program run in the same scratch folder, the picker closed
  // before the first pick.
  PickAndPaintApp without(headless, false);
  RunWithPicker(without);
  ASSERT_FALSE(without.pickerOpen);
  EXPECT_EQ(without.demos, 0) << "a closed picker paints no preview";

  EXPECT_EQ(with.strokeEnds, without.strokeEnds);
  ASSERT_EQ(with.strokes.size(), with.plan.size());
  ASSERT_EQ(without.strokes.size(), with.plan.size());
  // Two runs of the program do not paint their strokes exactly alike:
  // where a sample falls between ticks shifts a few cells, and a brush
  // that picks paint up carries the shift along (a few hundred cells of a
  // stroke's twenty thousand or more, with the preview or without it; up
  // to 3% on a busy machine). Each stroke is as wide and as strong as
  // without the preview: a tool the preview had touched painted 40% fainter.
  for (size_t i = 0; i < with.plan.size(); ++i) {
    SCOPED_TRACE(i);
    const SCoverage painted = CoverageOf(with.strokes[i]);
    const SCoverage alone = CoverageOf(without.strokes[i]);
    EXPECT_GT(alone.painted, 1000) << "the stroke painted";
    EXPECT_NEAR(painted.painted, alone.painted, alone.painted / 20);
    EXPECT_NEAR(static_cast<double>(painted.alpha), static_cast<double>(alone.alpha),
                alone.alpha / 20.0);
  }
}

}  // namespace
