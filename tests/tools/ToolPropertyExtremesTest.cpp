// A script can hand any tool property any real it reads, and the playback
// scale can carry a large one past the largest float. Every tool the
// program makes must take each such value and still paint a short stroke
// that stays inside the canvas (the sanitizers catch what goes wrong on
// the way).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/PaintToolTesting.h"
#include "tests/tools/ToolCaseNames.h"
#include "tools/AirBrushNew.h"
#include "tools/ChalkNew.h"
#include "tools/CrayonNew.h"
#include "tools/EraserNew.h"
#include "tools/FillTool.h"
#include "tools/GlitterGun.h"
#include "tools/GloopPen.h"
#include "tools/InkPen.h"
#include "tools/OilPaintNew.h"
#include "tools/PaintRoller.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/PenNew.h"
#include "tools/PencilNew.h"
#include "tools/SampleTool.h"
#include "tools/StickerGun.h"
#include "tools/TextTool.h"
#include "tools/TransTools.h"
#include "tools/TubeNew.h"
#include "tools/WaterColour.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyRow.h"

namespace {

struct SToolMaker {
  const char* name;
  std::function<std::unique_ptr<CToolBase>()> make;
};

template <class Tool>
SToolMaker Maker(const char* name) {
  return {name, [] {
            auto tool = std::make_unique<Tool>();
            tool->SettingsChanged();
            return std::unique_ptr<CToolBase>(std::move(tool));
          }};
}

// The tools of the tool factory.
const SToolMaker kTools[] = {
    Maker<COilPaintNew>("oil brush"),
    Maker<CPencilNew>("pencil"),
    Maker<CCrayonNew>("crayon"),
    Maker<CChalkNew>("chalk"),
    Maker<CPenNew>("pen"),
    Maker<CEraserNew>("eraser"),
    Maker<CTubeNew>("tube"),
    Maker<CAirBrushNew>("airbrush"),
    Maker<CPaintRoller>("roller"),
    Maker<CWaterColour>("water colour"),
    Maker<CSelectionTool>("selection"),
    Maker<CSampleTool>("sampler"),
    Maker<CMoveTool>("move"),
    Maker<CRotateTool>("rotate"),
    Maker<CZoomTool>("scale"),
    Maker<CPaletteKnifeNew>("palette knife"),
    Maker<CGlitterGun>("glitter"),
    Maker<CInkPen>("ink pen"),
    Maker<CGloopPen>("gloop pen"),
    Maker<CFillTool>("fill"),
    Maker<CTextTool>("text"),
    Maker<CStickerGun>("sticker spray"),
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The ends of the float range, denormals, the unit range and the values
// a scaled property reaches past the largest float.
const float kValues[] = {-kInfinity, -3.4e38f, -1e9f, -1.0f,   0.0f,      1e-40f, 0.5f,
                         1.0f,       2.0f,     1e9f,  3.4e38f, kInfinity, NAN};

constexpr int kSide = 64;

// The listed properties and every row of the tool's table, which a script
// writes even while the pane does not list it.
std::vector<int> SettableIds(CToolBase& tool) {
  tCArray<CToolProperty*> list;
  tool.ListProperties(&list);
  std::vector<int> ids;
  for (int i = 0; i < list.GetCount(); ++i) {
    ids.push_back(list[i]->id);
    delete list[i];
  }
  for (const SToolPropertyRow& row : tool.PropertyTable()) ids.push_back(row.id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

bool InsideTheCanvas(const tCRect& r) {
  return r.left >= 0 && r.top >= 0 && r.right <= kSide && r.bottom <= kSide;
}

// Where the stroke marked cells dirty outside the canvas; empty when all
// of it lies inside. Redraws and undo blocks may reach past the canvas,
// which clips them.
std::string StrayDirt(const CCellCanvas& canvas) {
  std::string stray;
  auto report = [&stray](const char* what, const tCRect& r) {
    if (InsideTheCanvas(r)) return;
    stray += std::string(what) + " " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
             std::to_string(r.right) + "," + std::to_string(r.bottom) + "; ";
  };
  for (const tCRect& r : canvas.spans) report("span", {r.left, r.top, r.right + 1, r.bottom + 1});
  if (canvas.rowLast >= 0) report("rows", {0, canvas.rowFirst, 1, canvas.rowLast + 1});
  for (int y = 0; y < kSide; ++y) {
    if (canvas.last[y] >= 0) report("row span", {canvas.first[y], y, canvas.last[y] + 1, y + 1});
  }
  return stray;
}

class ToolPropertyExtremesTest : public ::testing::TestWithParam<SToolMaker> {
 protected:
  static void SetUpTestSuite() { BuildStrokeFalloffTable(); }

  // Wet paint under the stroke, for the tools that pick up or push it.
  static void LayWetPaint(SPaintBed& bed) {
    CPaintCell wet{0xFFE02020u, 2500, 0, 40};
    wet.SetWet(1);
    for (int y = 16; y < 48; ++y) {
      for (int x = 16; x < 48; ++x) bed.SetCell(x, y, wet);
    }
  }

  // Begin, the points between and the end, 8 ms apart.
  void Stroke(CToolBase& tool, CCellCanvas& canvas, SPaintBed& bed,
              std::initializer_list<SStrokePoint> points) {
    const SStrokePoint* p = points.begin();
    tool.StrokeStart(&canvas, bed.target, *p);
    for (++p; p + 1 < points.end(); ++p) {
      headless.GetClock().AdvanceMilliseconds(8);
      SStrokePoint sample = *p;
      tool.StrokePoint(&canvas, bed.target, &sample, 1);
    }
    headless.GetClock().AdvanceMilliseconds(8);
    tool.StrokeEnd(&canvas, bed.target, *p);
  }

  platform::headless::HeadlessPlatform headless;
  CColourSource colour{0xFF3080C0u};
};

TEST_P(ToolPropertyExtremesTest, AnyValueOfAnyPropertyLeavesAStrokeInsideTheCanvas) {
  const std::vector<int> ids = SettableIds(*GetParam().make());
  for (const int id : ids) {
    for (const float value : kValues) {
      std::unique_ptr<CToolBase> tool = GetParam().make();
      const float usual = tool->GetProperty(id);
      tool->SetProperty(id, value);
      SPaintBed bed(kSide, kSide);
      LayWetPaint(bed);
      CCellCanvas canvas(kSide, kSide);
      // Inside the canvas at pressures 0, 0.5 and 1; again under the
      // usual setting, with what the value left in the nib's paint; then,
      // at the value, from beyond one corner to beyond the other, easing
      // off from a sudden press.
      const auto inside = {PenAt(8, 10, 0.0f),  PenAt(20, 19, 0.0f), PenAt(32, 28, 0.5f),
                           PenAt(44, 37, 1.0f), PenAt(56, 46, 0.5f), PenAt(58, 55, 1.0f)};
      Stroke(*tool, canvas, bed, inside);
      tool->SetProperty(id, usual);
      Stroke(*tool, canvas, bed, inside);
      tool->SetProperty(id, value);
      Stroke(*tool, canvas, bed,
             {PenAt(-20, -30, 1.0f), PenAt(10, 5, 0.0f), PenAt(40, 40, 0.3f), PenAt(70, 75, 0.6f),
              PenAt(100, 110, 0.9f), PenAt(100, 120, 0.0f)});
      EXPECT_EQ(StrayDirt(canvas), "")
          << "property " << std::hex << static_cast<uint32_t>(id) << " = " << value;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolPropertyExtremesTest, ::testing::ValuesIn(kTools),
                         SToolCaseName());

}  // namespace
