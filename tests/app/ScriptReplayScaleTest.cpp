// A stroke recorded on a painting and replayed, fitted, onto a painting of
// twice the size paints the same stroke twice as large: driven through the
// backbone, the pen on the canvas widget and the script player.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/PaintingFileFormat.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/BackbonePainterTesting.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tools/AirBrushNew.h"
#include "tools/EraserNew.h"
#include "tools/PenNew.h"
#include "tools/PencilNew.h"
#include "tools/WaterColour.h"

namespace {

constexpr int kSide = 256;
constexpr PixelARGB kInk = 0xFF203060u;

// The colour, opacity and paint depth of a cell, as floats for averaging.
struct SCellValue {
  float alpha = 0.0f, red = 0.0f, green = 0.0f, blue = 0.0f, depth = 0.0f;
  bool Covered() const { return alpha > 127.5f; }
};

// A painting's current layer, side x side cells.
using Cells = std::vector<SCellValue>;

// Each 2 x 2 block of the larger painting as one cell: the box average.
Cells Downsampled(const Cells& large, int side) {
  const int half = side / 2;
  Cells small(static_cast<size_t>(half) * half);
  for (int y = 0; y < half; ++y) {
    for (int x = 0; x < half; ++x) {
      SCellValue& out = small[y * half + x];
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const SCellValue& in = large[(2 * y + dy) * side + 2 * x + dx];
          out.alpha += in.alpha / 4.0f;
          out.red += in.red / 4.0f;
          out.green += in.green / 4.0f;
          out.blue += in.blue / 4.0f;
          out.depth += in.depth / 4.0f;
        }
      }
    }
  }
  return small;
}

struct SBox {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

SBox CoveredBox(const Cells& cells, int side) {
  SBox box;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (!cells[y * side + x].Covered()) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

// The covered cells of a column, the stroke's width there.
int CoveredInColumn(const Cells& cells, int side, int x) {
  int covered = 0;
  for (int y = 0; y < side; ++y) covered += cells[y * side + x].Covered() ? 1 : 0;
  return covered;
}

// Whether the cell lies within one cell of the covered area's edge: a
// neighbour (diagonals included) differs from it.
bool OnEdge(const Cells& cells, int side, int x, int y) {
  const bool covered = cells[y * side + x].Covered();
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= side || ny >= side) continue;
      if (cells[ny * side + nx].Covered() != covered) return true;
    }
  }
  return false;
}

class ScriptReplayScaleTest : public BackbonePainterTest {
 protected:
  CScriptManager& Script() { return backbone.GetScriptManager(); }

  // A new painting on paper without grain depth, so the strokes show their
  // geometry alone.
  void FlatPainting(int side) {
    NewPainting(side, side);
    CLayerManager* layers = canvas->GetLayerManager();
    CCanvasInfo surface;
    ASSERT_EQ(layers->ExchangeCanvasInfo(&surface, 0), kResultSuccess);
    surface.grainDepth = 0.0f;
    ASSERT_EQ(layers->ExchangeCanvasInfo(&surface, 1), kResultSuccess);
  }

  // Opaque paint over the whole layer, for the eraser to take away.
  void FillLayer(int side) {
    auto* const layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    CPaintCell paint{};
    paint.colour = 0xFF806040u;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) PutCell(*layer->GetPaintCellMap(), x, y, paint);
    }
  }

  Cells Snapshot(int side) {
    Cells cells(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const CPaintCell cell = Cell(x, y);
        cells[y * side + x] = {static_cast<float>(cell.colour >> 24),
                               static_cast<float>((cell.colour >> 16) & 0xFFu),
                               static_cast<float>((cell.colour >> 8) & 0xFFu),
                               static_cast<float>(cell.colour & 0xFFu),
                               static_cast<float>(cell.depth)};
      }
    }
    return cells;
  }

  // A gentle S from left to right, recorded while it is painted, the
  // script's head first: the painting's size and its starting features
  // (tools, colour, surface) as the painting file writes them.
  std::string Record(int toolId, float size, float from = 0.8f, float to = 0.8f) {
    FlatPainting(kSide);
    if (toolId == CEraserNew::kToolId) FillLayer(kSide);
    EXPECT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, toolId), 0);
    EXPECT_EQ(backbone.SendToBackbone(CToolBase::kNotifyColourChanged, nullptr, kInk), 0);
    EXPECT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageToolSize, nullptr, PayloadOf(&size)),
              0);
    EXPECT_EQ(Script().WriteScriptHeader(painting_file::kSectionTools |
                                         painting_file::kSectionColour |
                                         painting_file::kSectionSurface),
              kResultSuccess);
    std::vector<tCPointF> path;
    for (int i = 0; i <= 60; ++i) {
      const float t = static_cast<float>(i) / 60.0f;
      path.push_back({40.0f + 170.0f * t, 128.0f + 40.0f * std::sin(3.0f * t)});
    }
    DragThrough(path, from, to);
    Script().SetMode(kScriptIdle);
    // Opening a script resets the manager, which deletes its recording.
    const std::string script = scratch.Path("stroke.txt");
    std::filesystem::copy_file(Script().GetRecordingFile()->GetPath().ToNarrow(), script,
                               std::filesystem::copy_options::overwrite_existing);
    return script;
  }

  // The script played to its end, fitted onto a new painting of the side.
  void Replay(const std::string& script, int side, int toolId = 0) {
    FlatPainting(side);
    if (toolId == CEraserNew::kToolId) FillLayer(side);
    Script().SetFitToPainting(1);
    const tCFRef file(Wide(script));
    ASSERT_EQ(Script().OpenScriptForPlayback(&file), kResultSuccess);
    ASSERT_EQ(Script().StartPlayback(0), kResultSuccess);
    // Ticks a few milliseconds apart, as the application's: a recorded
    // wait passes, the airbrush spraying on through it.
    for (int i = 0; i < 2000 && Script().GetMode() == kScriptPlaying; ++i) {
      Script().Tick();
      headless.GetClock().AdvanceMilliseconds(4);
    }
    EXPECT_EQ(Script().GetMode(), kScriptPlaybackStopped);
  }

  ScratchFolder scratch;
};

// The replay filters and steps its points again (no exact equality): the
// covered cells agree but for a band of one cell along the edges. Inside
// the stroke both lay the same colour on empty paper, so the colour agrees
// to a few levels; neither tool leaves paint depth on empty paper, so the
// depth agrees to under a level. The opacity is no part of the geometry:
// the pencil's graphite follows the nib's profile cell by cell, which at
// twice the size is sampled twice as finely, and the ink's soft edge falls
// elsewhere within a 2 x 2 block; on average it differs by under a tenth.
TEST_F(ScriptReplayScaleTest, AStrokeReplayedOnTwiceTheSizeMatchesTheRecordedOneScaled) {
  const struct {
    int toolId;
    float size;
  } tools[] = {{CPenNew::kToolId, 0.2f}, {CPencilNew::kToolId, 1.0f}};
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.toolId);
    const std::string script = Record(tool.toolId, tool.size);
    const Cells recorded = Snapshot(kSide);
    Replay(script, 2 * kSide);
    const Cells large = Snapshot(2 * kSide);
    const Cells replayed = Downsampled(large, 2 * kSide);

    int covered = 0, inside = 0;
    SCellValue difference;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const SCellValue& was = recorded[y * kSide + x];
        const SCellValue& now = replayed[y * kSide + x];
        covered += was.Covered();
        if (was.Covered() != now.Covered()) {
          EXPECT_TRUE(OnEdge(recorded, kSide, x, y)) << "cell " << x << ", " << y;
          continue;
        }
        if (!was.Covered()) continue;
        ++inside;
        difference.alpha += std::abs(was.alpha - now.alpha);
        difference.red += std::abs(was.red - now.red);
        difference.green += std::abs(was.green - now.green);
        difference.blue += std::abs(was.blue - now.blue);
        difference.depth += std::abs(was.depth - now.depth);
      }
    }
    ASSERT_GT(covered, 500) << "a stroke of some length and width";
    ASSERT_GT(inside, covered * 3 / 4);
    const float n = static_cast<float>(inside);
    EXPECT_LT(difference.alpha / n, 25.5f);
    for (const float channel : {difference.red, difference.green, difference.blue})
      EXPECT_LT(channel / n, 4.0f);
    EXPECT_LT(difference.depth / n, 1.0f);

    // Twice the recorded box, within one recorded cell.
    const SBox was = CoveredBox(recorded, kSide);
    const SBox now = CoveredBox(large, 2 * kSide);
    EXPECT_NEAR(now.left, 2 * was.left, 2);
    EXPECT_NEAR(now.top, 2 * was.top, 2);
    EXPECT_NEAR(now.right, 2 * was.right, 2);
    EXPECT_NEAR(now.bottom, 2 * was.bottom, 2);
    // The whole nib scaled: the stroke twice as wide across its middle.
    int wasWidth = 0, nowWidth = 0;
    for (int x = 80; x <= 180; x += 10) {
      wasWidth += CoveredInColumn(recorded, kSide, x);
      nowWidth += CoveredInColumn(large, 2 * kSide, 2 * x);
    }
    const float columns = 11.0f;
    EXPECT_NEAR(static_cast<float>(nowWidth) / columns, 2.0f * wasWidth / columns, 1.0f);
    std::printf("tool %d: width ratio %.3f; mean differences: opacity %.2f, colour %.2f %.2f "
                "%.2f, depth %.2f over %d cells\n",
                tool.toolId, static_cast<float>(nowWidth) / wasWidth, difference.alpha / n,
                difference.red / n, difference.green / n, difference.blue / n,
                difference.depth / n, inside);
  }
}

// What a stroke changed, measured from the cells: those whose opacity it
// changed by an eighth or more (the eraser's taken away), which leaves out
// the faintest fringe of soft edges and scattered mist.
struct SStrokeShape {
  SBox box;
  // The changed cells of columns across the middle, on average.
  float width = 0.0f;
  // The opacity laid over the stroke's first 20 recorded cells, per
  // recorded column: at twice the size a cell counts a quarter.
  float startOpacity = 0.0f;
};

SStrokeShape ShapeOf(Cells cells, int side, bool erased) {
  const float scale = static_cast<float>(side) / kSide;
  SStrokeShape shape;
  for (int y = 0; y < side; ++y) {
    for (int x = static_cast<int>(40 * scale); x < static_cast<int>(60 * scale); ++x)
      shape.startOpacity += cells[y * side + x].alpha;
  }
  shape.startOpacity /= scale * scale * 20.0f;
  for (SCellValue& cell : cells) {
    const float change = erased ? 255.0f - cell.alpha : cell.alpha;
    cell.alpha = change >= 32.0f ? 255.0f : 0.0f;
  }
  shape.box = CoveredBox(cells, side);
  int covered = 0, columns = 0;
  for (int x = 80; x <= 180; x += 10, ++columns)
    covered += CoveredInColumn(cells, side, static_cast<int>(x * scale));
  shape.width = static_cast<float>(covered) / columns;
  return shape;
}

// Every tool's stroke, replayed fitted onto paintings of twice and half the
// recorded size, keeps its place, length and width scaled: within one cell
// of the coarser painting of the two. The measure is the replay at the
// recorded size, which repaints the live stroke (the airbrush, which sprays
// on through the replayed waits, somewhat more densely). The pencil's
// pressure rises along the stroke from a faint start, which keeps its
// opacity at either size. The thin pencil, fainter by the size it was set
// to, keeps that faintness at twice the size (at half it would be narrower
// than a cell); its graphite grows with the cube of the nib's cover of a
// cell, and twice the cells sample the nib's peak more finely, so it lays
// up to a quarter more there.
TEST_F(ScriptReplayScaleTest, EveryToolsStrokeScalesWithThePaintingBothWays) {
  const std::vector<int> bothWays{2 * kSide, kSide / 2};
  const struct {
    const char* what;
    int toolId;
    float size, from, to;
    std::vector<int> sides;
    float opacityShare;
  } tools[] = {
      {"oil", 4900, 0.3f, 0.8f, 0.8f, bothWays, 0.0f},
      {"pencil", CPencilNew::kToolId, 1.0f, 0.3f, 0.9f, bothWays, 0.15f},
      {"thin pencil", CPencilNew::kToolId, 0.05f, 0.6f, 0.6f, {2 * kSide}, 0.3f},
      {"pen", CPenNew::kToolId, 0.2f, 0.8f, 0.8f, bothWays, 0.0f},
      {"eraser", CEraserNew::kToolId, 0.1f, 0.8f, 0.8f, bothWays, 0.0f},
      {"airbrush", CAirBrushNew::kToolId, 0.1f, 0.8f, 0.8f, bothWays, 0.0f},
      {"watercolour", CWaterColour::kToolId, 0.05f, 0.8f, 0.8f, bothWays, 0.0f},
  };
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.what);
    const std::string script = Record(tool.toolId, tool.size, tool.from, tool.to);
    const bool erased = tool.toolId == CEraserNew::kToolId;
    Replay(script, kSide, tool.toolId);
    const SStrokeShape was = ShapeOf(Snapshot(kSide), kSide, erased);
    ASSERT_GT(was.box.right - was.box.left, 100) << "a stroke of some length";
    ASSERT_GT(was.width, 1.0f) << "and width";
    for (const int side : tool.sides) {
      SCOPED_TRACE(side);
      Replay(script, side, tool.toolId);
      const SStrokeShape now = ShapeOf(Snapshot(side), side, erased);
      const float s = static_cast<float>(side) / kSide;
      const float cell = std::max(s, 1.0f);
      EXPECT_NEAR(now.box.left, s * was.box.left, cell);
      EXPECT_NEAR(now.box.top, s * was.box.top, cell);
      EXPECT_NEAR(now.box.right, s * was.box.right, cell);
      EXPECT_NEAR(now.box.bottom, s * was.box.bottom, cell);
      EXPECT_NEAR(now.width, s * was.width, cell);
      if (tool.opacityShare > 0.0f) {
        EXPECT_NEAR(now.startOpacity / was.startOpacity, 1.0f, tool.opacityShare);
      }
    }
  }
}

}  // namespace
