// A painting of four layers through the program's own start on the headless
// display: layers added with the program's command, a stroke of the oil
// brush on each, saved, and opened again from the command line with every
// layer's cells as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/base/StrokePoint.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/ToolStroke.h"

namespace {

constexpr int kOilBrush = 4900;
constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr uint32_t kAddNewLayer = 0xB2DFA051u;
constexpr int kLayers = 4;
constexpr uint32_t kColours[kLayers] = {0xFFFF0000u, 0xFF00A040u, 0xFF2040FFu, 0xFFE0C000u};

// Every layer's cells tile by tile, an absent tile a mark of its own.
std::vector<std::vector<unsigned char>> LayerCells(CCanvas* canvas) {
  std::vector<std::vector<unsigned char>> all;
  CLayerManager& layers = *canvas->GetLayerManager();
  for (int i = 0; i < layers.GetLayerCount(); ++i) {
    std::vector<unsigned char>& bytes = all.emplace_back();
    auto* const layer = dynamic_cast<CLayer*>(layers.GetLayer(i));
    if (!layer) continue;
    CPaintCellMap& map = *layer->GetPaintCellMap();
    for (int t = 0; t < map.GetTileCount(); ++t) {
      CPaintCellMap::CPaintCellTile* tile = map.GetTile(t, 1);
      const auto* cells = tile ? reinterpret_cast<const unsigned char*>(tile->GetCells()) : nullptr;
      bytes.push_back(cells ? 1 : 0);
      if (cells) bytes.insert(bytes.end(), cells, cells + 128 * 128 * sizeof(CPaintCell));
    }
  }
  return all;
}

// On its third tick adds three layers and paints a stroke of its own
// colour and row on each of the four when asked to save, then saves; notes
// every layer's cells and quits.
class FourLayerApp : public CDWKApp {
 public:
  explicit FourLayerApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    if (++ticks != 3) return result;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    if (!saveTo.empty()) {
      for (int i = 1; i < kLayers; ++i)
        added += GetUIManager()->ExecuteCommand(kAddNewLayer, {}, nullptr) == 0;
      CLayerManager& layers = *canvas->GetLayerManager();
      for (int i = 0; i < layers.GetLayerCount(); ++i) {
        layers.SetCurrentLayer(i);
        Paint(canvas, kColours[i % kLayers], 30.0f + 25.0f * static_cast<float>(i));
      }
      CProjectInfo request;
      request.file = tCFRef(tCString(std::filesystem::path(saveTo).u16string().c_str()));
      saved = SendToBackbone(CDWKBackbone::kMessageSavePainting, this, PayloadOf(&request));
    }
    cells = LayerCells(canvas);
    RequestQuit();
    return result;
  }

  std::string saveTo;
  int ticks = 0;
  int added = 0;
  int saved = -1;
  std::vector<std::vector<unsigned char>> cells;

 private:
  static SStrokePoint PenAt(float x, float y) {
    SStrokePoint p;
    p.x = x;
    p.y = y;
    p.pressure = 0.8f;
    p.flags = 1;
    return p;
  }
  void Paint(CCanvas* canvas, uint32_t colour, float row) {
    SendToBackbone(CDWKBackbone::kMessagePickTool, this, kOilBrush);
    SendToBackbone(kNotifyPaintColour, this, colour);
    std::vector<SStrokePoint> points{PenAt(40.0f, row)};
    for (float x = 42.5f; x <= 240.0f; x += 2.5f)
      points.push_back(PenAt(x, row + (x - 40.0f) * 0.2f));
    points.push_back(PenAt(240.0f, row + 40.0f));
    StrokeOnCurrentLayer(canvas, GetBackbone()->GetCurrentTool(), m_headless, points);
  }

  platform::headless::HeadlessPlatform& m_headless;
};

class FourLayerPaintingRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    WriteProgramStrings();
  }
};

TEST_F(FourLayerPaintingRunTest, FourPaintedLayersSaveAndOpenAgainCellForCell) {
  const std::string path = scratch.Path("four.ptg");
  FourLayerApp painter(headless);
  painter.saveTo = path;
  ASSERT_EQ(RunWithArguments(painter, {}), 0);
  ASSERT_EQ(painter.added, kLayers - 1);
  ASSERT_EQ(painter.saved, 0);
  ASSERT_EQ(painter.cells.size(), size_t{kLayers});
  for (int i = 0; i < kLayers; ++i) {
    for (int j = 0; j < i; ++j)
      ASSERT_NE(painter.cells[size_t(i)], painter.cells[size_t(j)]) << "layers " << j << " " << i;
  }

  FourLayerApp opened(headless);
  ASSERT_EQ(RunWithArguments(opened, {path}), 0);
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
  ASSERT_EQ(opened.cells.size(), size_t{kLayers});
  for (int i = 0; i < kLayers; ++i)
    EXPECT_TRUE(opened.cells[size_t(i)] == painter.cells[size_t(i)]) << "layer " << i;
}

}  // namespace
