// Painter's checks of the pencil, the eraser and the airbrush: pen drags
// over the canvas's window on the headless display, through the canvas's
// own stroke input, as a painter's pen reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

#include "document/project/ProjectInfo.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/SineTable.h"
#include "tests/paint/undo/UndoTesting.h"
#include "tests/tools/PaintToolTesting.h"
#include "tests/canvas/input/CanvasPainterTesting.h"
#include "tools/AirBrushNew.h"
#include "tools/EraserNew.h"
#include "tools/PencilNew.h"
#include "tools/base/ToolProperty.h"

namespace {

constexpr PixelARGB kColour = 0xFF2060A0u;

// How far the values range, over their mean.
double Spread(const std::vector<int>& values) {
  if (values.empty()) return 0.0;
  const auto [least, most] = std::minmax_element(values.begin(), values.end());
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
  return mean > 0.0 ? (*most - *least) / mean : 0.0;
}

class ToolPainterCheck : public CanvasPainterFixture {
 protected:
  void SetUp() override {
    CanvasPainterFixture::SetUp();
    BuildSineTable();
  }
  // The tools of a check go before the canvas does.
  void TearDown() override {
    hub.currentTool = &oil;
    canvas.SetEraserTool(nullptr);
    CanvasPainterFixture::TearDown();
  }
  void Use(CToolBase* tool) {
    tool->SettingsChanged();
    hub.currentTool = tool;
    ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageToolChanged, nullptr, 0, 1), 0);
  }
  // A pen drag through the cells with the tip or the eraser end, the
  // pressure rising evenly from the first to the last.
  void Drag(const std::vector<tCPointF>& cells, float from, float to, bool eraser = false) {
    std::vector<Step> steps;
    for (size_t i = 0; i <= cells.size() + 1; ++i) {
      const size_t at = i == 0 ? 0 : std::min(i - 1, cells.size() - 1);
      PenStep pen;
      const tCPoint pixel = WindowPixelOf(cells[at]);
      pen.x = pixel.x;
      pen.y = pixel.y;
      pen.eraser = eraser;
      // Hovering first, lifted last.
      if (i > 0 && i <= cells.size()) {
        const float t = cells.size() > 1 ? static_cast<float>(at) / (cells.size() - 1) : 0.0f;
        pen.pressure = from + (to - from) * t;
      }
      steps.push_back(Step::Pen(pen));
    }
    backend().ScriptInput(handle(), steps);
    platform::headless::RunUntilIdle(5000);
    ASSERT_EQ(backend().GetScriptedStepsLeft(), 0);
    ASSERT_EQ(canvas.GetStrokeActive(), 0);
  }
  CPaintCellMap& Cells() { return *CurrentPaintLayer()->GetPaintCellMap(); }
  CPaintCell Cell(int x, int y) {
    const CPaintCell* cell = CellAt(Cells(), x, y);
    return cell ? *cell : CPaintCell{};
  }
  int Alpha(int x, int y) { return static_cast<int>(Cell(x, y).colour >> 24); }
  // A cell's colour, depth and attribute bytes in one number.
  static uint64_t Packed(const CPaintCell& c) {
    return (static_cast<uint64_t>(c.colour) << 32) | (static_cast<uint64_t>(c.depth) << 16) |
           (static_cast<uint64_t>(c.wetShine) << 8) | c.metallic;
  }
  // Every cell as it stands, row by row.
  std::vector<uint64_t> Snapshot() {
    std::vector<uint64_t> all;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) all.push_back(Packed(Cell(x, y)));
    }
    return all;
  }
  // The cells the newest paint record keeps for undo, by their place in a
  // snapshot: each block's cells within the canvas, row by row.
  std::map<size_t, uint64_t> KeptCells() {
    constexpr int kBlock = 16;
    undo.FlushBufferedRecord();
    std::map<size_t, uint64_t> kept;
    const std::vector<SStoredRecord> records = StoredRecords(undo, undo.GetLevelCount() - 1);
    const auto last = std::find_if(records.rbegin(), records.rend(), [](const SStoredRecord& r) {
      return r.header.kind == undo_kind::kPaintBlocks;
    });
    if (last == records.rend()) return kept;
    for (int e = 0; e < static_cast<int>(last->header.n); ++e) {
      const uint8_t* entry = last->body.data() + e * kPaintBlockEntrySize;
      int32_t block[2];
      std::memcpy(block, entry, sizeof block);
      const auto* cells = reinterpret_cast<const CPaintCell*>(entry + sizeof block);
      const int left = block[0] * kBlock, top = block[1] * kBlock;
      for (int y = top; y < std::min(top + kBlock, kHeight); ++y) {
        for (int x = left; x < std::min(left + kBlock, kWidth); ++x) {
          kept[static_cast<size_t>(y * kWidth + x)] = Packed(*cells++);
        }
      }
    }
    return kept;
  }

  CColourSource colour{kColour};
};

TEST_F(ToolPainterCheck, ThePencilOverGrainedPaperLeavesMoreGraphiteOnThePeaksThanInTheHollows) {
  // Paper grain in stripes four cells wide, high and low, one grain pixel
  // a cell.
  CImage8 grain(8, 8);
  CImNav8 nav(&grain);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) nav.GetRow(y)[x] = x < 4 ? 255 : 0;
  }
  CCanvasInfo paper;
  paper.colour = 0xFFFFFFFFu;
  paper.grainScale = 0.5f;
  paper.grainDepth = 0.5f;
  paper.grainImage = &grain;
  canvas.GetLayerManager()->ExchangeCanvasInfo(&paper, 1);
  CPencilNew pencil;
  pencil.SetProperty(CToolProperty::kSizeId, 2.0f);
  Use(&pencil);
  Drag(Line({15.5f, 40.5f}, {85.5f, 40.5f}, 36), 0.6f, 0.6f);

  long long peaks = 0, hollows = 0;
  for (int y = 30; y <= 50; ++y) {
    for (int x = 24; x < 80; ++x) ((x & 7) < 4 ? peaks : hollows) += Alpha(x, y);
  }
  EXPECT_GT(hollows, 0);
  EXPECT_GT(peaks, hollows);
  EXPECT_EQ(Cell(50, 40).colour & 0xFFFFFFu, kColour & 0xFFFFFFu);
}

TEST_F(ToolPainterCheck, InLineModeThePencilsLineShowsWhileDrawnAndBecomesSmoothPaintAtPenUp) {
  CPencilNew pencil;
  pencil.SetProperty(CPencilNew::kLineModeId, 1.0f);
  Use(&pencil);
  const uint32_t paperPixel = 0xFFFFFFu;
  // The pen wavers two cells up and down along the line.
  std::vector<tCPointF> path;
  for (int i = 0; i < 30; ++i) path.push_back({15.5f + 2.0f * i, (i & 1) ? 42.5f : 40.5f});
  int samples = 0, liveShown = 0, livePaint = -1;
  std::vector<int> liveEdge;
  hub.onSample = [&] {
    ++samples;
    if (samples == 20) {
      CImNav shown(canvas.GetCompositeImage());
      for (int x = 20; x < 50; ++x) liveShown += (shown.GetRow(41)[x] & 0xFFFFFFu) != paperPixel;
      livePaint = 0;
      for (int x = 20; x < 50; ++x) livePaint += Alpha(x, 41);
    }
    liveEdge.clear();
    for (int x = 22; x < 64; ++x) liveEdge.push_back(TransitAt(Cells(), x, 43) >> 8);
  };
  Drag(path, 0.8f, 0.8f);
  // Live: shown in the window from the coverage, not yet paint.
  EXPECT_GT(liveShown, 20);
  EXPECT_EQ(livePaint, 0);

  // At pen-up: paint of the current colour, and the coverage gone.
  EXPECT_FALSE(Cells().IsTransitUsed());
  EXPECT_EQ(Cell(40, 41).colour & 0xFFFFFFu, kColour & 0xFFFFFFu);
  EXPECT_GT(Alpha(40, 41), 100);
  // The live line's rim waved with the pen; the painted line's rim beside
  // its middle row is even.
  std::vector<int> paintedEdge;
  for (int x = 22; x < 64; ++x) paintedEdge.push_back(Alpha(x, 42));
  EXPECT_GT(Spread(liveEdge), 1.0) << "the pen did not waver";
  EXPECT_LT(Spread(paintedEdge), 0.3);
}

TEST_F(ToolPainterCheck, ThePensEraserEndTakesThickOilPaintsDepthLightlyAndAllOfItPressedFully) {
  CEraserNew eraser;
  eraser.SettingsChanged();
  canvas.SetEraserTool(&eraser);
  CPencilNew pencil;
  CAirBrushNew airbrush;
  // Whatever tool is current, the pen's eraser end erases.
  for (CToolBase* current : std::vector<CToolBase*>{&pencil, &airbrush}) {
    SCOPED_TRACE(current->GetToolId());
    CProjectInfo description;
    description.width = kWidth;
    description.height = kHeight;
    ASSERT_EQ(canvas.SetUpForSize(description), 0);
    COilPaintNew brush;
    brush.SetSize(0.1f);
    Use(&brush);
    const std::vector<tCPointF> path = Line({15.5f, 40.5f}, {85.5f, 40.5f}, 36);
    for (int coat = 0; coat < 4; ++coat) Drag(path, 0.9f, 0.9f);
    std::vector<CPaintCell> painted;
    for (int x = 0; x < kWidth; ++x) painted.push_back(Cell(x, 40));
    ASSERT_GT(painted[30].depth, 40) << "the paint is not thick";

    Use(current);
    Drag(Line({20.5f, 40.5f}, {45.5f, 40.5f}, 26), 0.3f, 0.3f, true);
    Drag(Line({55.5f, 40.5f}, {80.5f, 40.5f}, 26), 1.0f, 1.0f, true);
    EXPECT_EQ(hub.currentTool, current);
    EXPECT_FALSE(Cells().IsTransitUsed());
    // Light pressure: shallower, the colour kept whole.
    for (int x = 24; x <= 36; ++x) {
      EXPECT_LT(Cell(x, 40).depth, painted[x].depth) << x;
      EXPECT_EQ(Cell(x, 40).colour, painted[x].colour) << x;
    }
    // Full pressure: gone.
    for (int x = 58; x <= 68; ++x) EXPECT_EQ(Alpha(x, 40), 0) << x;
  }
}

TEST_F(ToolPainterCheck, TheAirbrushHeldStillBuildsUpOnlyWithBuildUpAndPenUpMakesPaintOfTheColour) {
  long long sprayed[2] = {};
  for (const int buildUp : {1, 0}) {
    SCOPED_TRACE(buildUp);
    CProjectInfo description;
    description.width = kWidth;
    description.height = kHeight;
    ASSERT_EQ(canvas.SetUpForSize(description), 0);
    CAirBrushNew airbrush;
    airbrush.SetProperty(CToolProperty::kSizeId, 0.1f);
    airbrush.SetProperty(CAirBrushNew::kBuildUpId, static_cast<float>(buildUp));
    Use(&airbrush);
    // The pen rests on one cell for 40 samples.
    Drag(std::vector<tCPointF>(40, tCPointF{50.5f, 40.5f}), 0.4f, 0.4f);
    EXPECT_FALSE(Cells().IsTransitUsed());
    EXPECT_EQ(Cell(50, 40).colour & 0xFFFFFFu, kColour & 0xFFFFFFu);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) sprayed[buildUp] += Alpha(x, y);
    }
  }
  EXPECT_GT(sprayed[0], 0);
  EXPECT_GT(sprayed[1], sprayed[0]);
}

TEST_F(ToolPainterCheck, TheAirbrushsUndoRecordKeepsEveryCellItsDropletsTouchedAsItWas) {
  Drag(Line({10.5f, 40.5f}, {90.5f, 40.5f}, 40), 0.9f, 0.9f);
  const std::vector<uint64_t> before = Snapshot();
  CAirBrushNew airbrush;
  airbrush.SetProperty(CToolProperty::kSizeId, 0.4f);
  airbrush.SetProperty(CAirBrushNew::kSpatterId, 1.0f);
  // The simulated tilt cuts the footprint short on one side; the droplets
  // still reach the whole nib's disc.
  airbrush.SetProperty(CAirBrushNew::kTiltId, 1.0f);
  Use(&airbrush);
  Drag(Line({45.5f, 40.5f}, {55.5f, 40.5f}, 6), 1.0f, 1.0f);
  const std::vector<uint64_t> sprayed = Snapshot();

  const std::map<size_t, uint64_t> kept = KeptCells();
  int touched = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (sprayed[i] == before[i]) continue;
    ++touched;
    const auto found = kept.find(i);
    ASSERT_NE(found, kept.end()) << "not kept: " << i % kWidth << "," << i / kWidth;
    EXPECT_EQ(found->second, before[i]) << i % kWidth << "," << i / kWidth;
  }
  EXPECT_GT(touched, 100);
}

}  // namespace
