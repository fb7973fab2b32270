/*
 * Drives the selection tool on a real canvas and checks the 16-bit mask it leaves, read by its
 * high bytes: 0 is a fully selected cell, 255 one left out. A shape goes in through ApplyShape, in
 * window points, or through a Play call, in canvas points, and the mask is compared with a
 * distance formula, a table or a second rendering. The fixtures build on one another: the base
 * owns the tool and a paint layer, and the derived ones add painted squares, a recorder with a
 * larger canvas, or a stroke target. Undo records and the selection mode are checked beside the
 * mask.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "canvas/CanvasLassoPath.h"
#include "framework/base/Result.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "tests/canvas/SelectionTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/base/SelectionRecorder.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/StrokeTarget.h"

namespace {

constexpr float kPi = 3.14159265f;

// The canvas without a view maps window points to cells one to one.
class CanvasSelectionTool : public SelectionFixture {
 protected:
  // Nothing is selected at the start, as every cell gets 255. The derived fixtures rely on the
  // layer added here being current: they paint on it or stroke over it.
  CanvasSelectionTool(int width = 64, int height = 48) : SelectionFixture(width, height) {
    selector.SetSelectionCanvas(&canvas);
    SetHighs([](int, int) { return 255; });
    // Undo steps are replayed through the layer stack's current layer.
    EXPECT_EQ(Stack().AddLayer(1, 0, CLayerBase::kKindPaint, 0, 0), 0);
  }

  int Kinds(int kind) {
    int found = 0;
    for (const SStoredRecord& record : Records()) found += record.header.kind == kind;
    return found;
  }
  // The selection's coverage summed, in cells.
  double Covered() {
    double sum = 0.0;
    // The mask runs opposite to coverage: a high byte of 0 adds a whole cell, 51 adds 0.8 and 255
    // nothing.
    for (uint8_t high : Highs()) sum += (255 - high) / 255.0;
    return sum;
  }
  // The rectangle serves the kinds made by a drag or a click. The lasso and polygon tests pass an
  // empty one, since those kinds take their points from the canvas's lasso path.
  int Apply(int kind, tCRectF rect) {
    selector.SetShapeKind(kind);
    return selector.ApplyShape(&canvas, rect);
  }
  // Every cell farther than the margin from the shape's border is fully in
  // or out by the reference; the border's cells may be anything.
  template <class Distance>
  void ExpectShape(Distance signedDistance, float margin) {
    // The distance is negative inside the shape and positive outside. Cells between -margin and
    // margin are skipped, so a reference that comes out too near zero tests fewer cells but does
    // not fail a good mask.
    for (int y = 0; y < canvas.GetHeight(); ++y)
      for (int x = 0; x < canvas.GetWidth(); ++x) {
        const float d = signedDistance(static_cast<float>(x), static_cast<float>(y));
        if (d < -margin) {
          EXPECT_EQ(High(x, y), 0) << x << ", " << y;
        } else if (d > margin) {
          EXPECT_EQ(High(x, y), 255) << x << ", " << y;
        }
      }
  }
  // Right and bottom are exclusive: {15, 15, 16, 16} paints the single cell (15, 15).
  void PaintSquare(CLayer* layer, tCRect square, PixelARGB colour) {
    CPaintCell cell{};
    cell.colour = colour;
    for (int y = square.top; y < square.bottom; ++y)
      for (int x = square.left; x < square.right; ++x) PutCell(*layer->GetPaintCellMap(), x, y, cell);
  }
  CLayer* CurrentPaintLayer() { return dynamic_cast<CLayer*>(Stack().GetCurrentLayer()); }

  CSelectionTool selector;
};

TEST_F(CanvasSelectionTool, ARectangleSelectsItsCellsInOneUndoStepThatRestoresTheMask) {
  // The cell numbers below hold only while window and canvas points agree, so that is checked
  // first.
  ASSERT_EQ(canvas.WindowToCanvas({5.0f, 7.0f}), tCPointF(5.0f, 7.0f));
  const std::vector<uint8_t> before = Highs();
  ASSERT_EQ(Apply(CSelectionTool::kRectangle, {10.0f, 10.0f, 20.0f, 20.0f}), 0);
  // Rows 10 to 19 and columns 11 to 19 are wholly inside; the left column
  // and the far row and column lie on the edges.
  for (int y = 8; y < 22; ++y)
    for (int x = 8; x < 22; ++x)
      EXPECT_EQ(High(x, y), x >= 11 && x <= 19 && y >= 10 && y <= 19 ? 0 : 255) << x << ", " << y;
  EXPECT_EQ(canvas.GetSelectionMode(), 1);
  EXPECT_EQ(Kinds(25), 1);
  undo.Replay(1);
  EXPECT_EQ(Highs(), before);

  // A quarter of a row is left out at the top.
  ASSERT_EQ(Apply(CSelectionTool::kRectangle, {10.0f, 10.25f, 20.0f, 20.0f}), 0);
  // Row 10 is covered from 10.25 to 11. 0.75 * 65535 is cut to 49151, the shift by 8 gives 191,
  // and the mask holds 255 - 191 = 64.
  EXPECT_EQ(High(15, 10), 255 - (static_cast<int>(0.75f * 65535.0f) >> 8));
  // The whole canvas selected is no selection at all.
  ASSERT_EQ(Apply(CSelectionTool::kRectangle, {-1.0f, -1.0f, 65.0f, 49.0f}), 0);
  // Mode 0 goes with a mask of zeros here, while the fixture's unselected canvas holds 255 in each
  // cell. The mask alone therefore does not tell whether a selection is active.
  EXPECT_EQ(Highs(), Uniform(0));
  EXPECT_EQ(canvas.GetSelectionMode(), 0);
}

TEST_F(CanvasSelectionTool, ARectangleOnATurnedViewIsATurnedSquareOfItsArea) {
  // 0.125 is an eighth of a turn, 45 degrees. The rectangle is laid in window points around the
  // place where the canvas's centre appears, so on the canvas it is a square of side 16 standing
  // on a corner.
  ASSERT_EQ(canvas.SetRotation(0.125f, 0), 0);
  const tCPointF centre = canvas.CanvasToWindow({32.0f, 24.0f});
  ASSERT_EQ(Apply(CSelectionTool::kRectangle,
                  {centre.x - 8.0f, centre.y - 8.0f, centre.x + 8.0f, centre.y + 8.0f}),
            0);
  const tCPointF diagonal = canvas.WindowToCanvas({centre.x + 8.0f, centre.y + 8.0f}) -
                            canvas.WindowToCanvas({centre.x - 8.0f, centre.y - 8.0f});
  ASSERT_LT(std::min(std::fabs(diagonal.x), std::fabs(diagonal.y)), 0.01f)
      << "the square's corners lie on the canvas's axes from its centre";
  // The edges fade inwards over a pixel's width across them.
  EXPECT_GT(Covered(), 256.0 - 64.0);
  // The square's area is 16 * 16 = 256 and its outline is 64 long. A fade one cell wide on the
  // inner side can take away at most 64, and nothing may be added outside.
  EXPECT_LT(Covered(), 256.0);
  // Half the diagonal is 8 * sqrt(2), about 11.3. Dividing by sqrt(2) turns the excess of |u| +
  // |v| into the distance at right angles to a side: at the centre -11.3 / 1.41 = -8, half the
  // side.
  ExpectShape(
      [&](float x, float y) {
        // A square turned by 45 degrees: |u| + |v| within half the diagonal.
        return (std::fabs(x - 32.0f) + std::fabs(y - 24.0f) - 8.0f * std::sqrt(2.0f)) /
               std::sqrt(2.0f);
      },
      1.5f);
}

TEST_F(CanvasSelectionTool, AnEllipseAtThirtyDegreesLiesAlongItsAxes) {
  const float angle = 30.0f * kPi / 180.0f;
  ASSERT_EQ(selector.PlayEllipse(&canvas, {32.0f, 24.0f}, 14.0f, 7.0f, angle, 0), 0);
  // The long axis points along (-cos 30, sin 30): angle 0 lays it along x.
  const float ux = -std::cos(angle), uy = std::sin(angle);
  ExpectShape(
      [&](float x, float y) {
        const float u = (x - 32.0f) * ux + (y - 24.0f) * uy;
        const float v = -(x - 32.0f) * uy + (y - 24.0f) * ux;
        // The root is 1 on the outline. Scaling its excess by the short radius is exact on the
        // short axis but gives half the distance on the long one: at u = 17, (17 / 14 - 1) * 7 =
        // 1.5. The skipped border is thus three cells deep at the long ends.
        return (std::sqrt(u * u / (14.0f * 14.0f) + v * v / (7.0f * 7.0f)) - 1.0f) * 7.0f;
      },
      1.5f);
  // The area is about 308 cells, and about 377 with both radii one cell longer. Coverage between
  // the two means that this edge fades outwards, unlike the turned square's.
  EXPECT_GT(Covered(), kPi * 14.0 * 7.0);
  EXPECT_LT(Covered(), kPi * 15.0 * 8.0);
  EXPECT_EQ(Kinds(25), 1);
}

TEST_F(CanvasSelectionTool, ASelfCrossingPolygonFillsByEvenAndOdd) {
  // A bow tie: the two triangles left and right are in, those between out.
  const std::vector<tCPointF> tie = {{10, 10}, {40, 40}, {40, 10}, {10, 40}, {10, 10}};
  ASSERT_EQ(selector.PlayPolygon(&canvas, tie, 0), 0);
  ExpectShape(
      [](float x, float y) {
        const float u = x - 25.0f, v = y - 25.0f;
        const bool inside = std::fabs(v) < std::fabs(u) && std::fabs(u) < 15.0f;
        // At (15, 25), u is -10 and v is 0: 7.07 from the diagonals and 5 from the left side, so
        // the result is -5. The distances are to endless lines, which can make a cell outside seem
        // nearer than it is and merely skips it.
        const float edge = std::min(std::fabs(std::fabs(u) - std::fabs(v)) / std::sqrt(2.0f),
                                    std::fabs(std::fabs(u) - 15.0f));
        return inside ? -edge : edge;
      },
      1.5f);
  // The edges fade outwards over a pixel.
  EXPECT_GT(Covered(), 450.0);
  // Each triangle has a base of 30 and a height of 15, together 450 cells. The outline is 2 * 30 +
  // 2 * 42.4, about 145, which bounds what a fade one cell wide can add.
  EXPECT_LT(Covered(), 450.0 + 145.0);
}

TEST_F(CanvasSelectionTool, APathTooSmallToEncloseACellLeavesTheMaskAlone) {
  Select({2, 2, 6, 6});
  const std::vector<uint8_t> before = Highs();
  struct SCase {
    const char* name;
    int kind;
    std::vector<tCPointF> path;
  };
  // Two points have no area, the points on one line fold back on themselves, and the sliver
  // encloses 0.5 * 20 * 0.02 = 0.2 of a cell.
  const SCase cases[] = {
      {"a lasso of two points", CSelectionTool::kLasso, {{10, 10}, {30, 30}}},
      {"a polygon on one line", CSelectionTool::kPolygon, {{10, 10}, {20, 20}, {30, 30}, {10, 10}}},
      {"a sliver", CSelectionTool::kLasso, {{10, 10}, {30, 10}, {30, 10.02f}, {10, 10}}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CCanvasLassoPath* path = canvas.GetLassoPath();
    // The path must stand in the canvas before ApplyShape reads it, and is ended only afterwards.
    path->BeginLasso(c.path[0]);
    for (size_t i = 1; i < c.path.size(); ++i) path->AppendLassoPoint(c.path[i], 0);
    ASSERT_EQ(Apply(c.kind, tCRectF()), 0);
    path->EndLasso(0);
    EXPECT_EQ(Highs(), before);
    EXPECT_EQ(canvas.GetSelectionMode(), 1);
    // The call succeeds, yet no record may remain, or there would be an undo step that changes
    // nothing.
    EXPECT_EQ(Records().size(), 0u);
    EXPECT_EQ(selector.PlayPolygon(&canvas, c.path, 0), 0);
    EXPECT_EQ(Highs(), before);
  }
}

// A layer of two blue squares, one cell of the first a touch off its
// colour, and a second layer with a square of its own.
class CanvasSelectionWand : public CanvasSelectionTool {
 protected:
  static constexpr PixelARGB kBlue = 0xFF2040C0u;
  static constexpr PixelARGB kNearBlue = 0xFF2442C0u;  // 4 and 2 off: 20 squared
  // Adding a layer makes it current, so the last square lands on the upper one. The final step
  // returns to layer 0, which the cases limited to the current layer then read.
  CanvasSelectionWand() {
    lower = CurrentPaintLayer();
    PaintSquare(lower, {10, 10, 30, 30}, kBlue);
    PaintSquare(lower, {15, 15, 16, 16}, kNearBlue);
    PaintSquare(lower, {30, 10, 34, 30}, 0x80204080u);
    EXPECT_EQ(Stack().AddLayer(1, 0, CLayerBase::kKindPaint, 1, 0), 0);
    PaintSquare(CurrentPaintLayer(), {44, 30, 54, 40}, kBlue);
    Stack().SetCurrentLayer(0);
  }
  CLayer* lower = nullptr;
};

TEST_F(CanvasSelectionWand, TheWandSelectsTheConnectedCellsOfTheClickedColour) {
  struct SCase {
    const char* name;
    float tolerance;
    int antiAlias;
    int layerOnly;
    tCPointF click;
    int high[5];  // at (20, 20), (15, 15), (32, 20), (2, 2), (48, 35)
  };
  // The last case shows that colour alone is not enough: the square at (20, 20) has the same blue,
  // but other cells lie between, so it stays out. In the fifth case the click is over the upper
  // square, yet only the lower layer is read, and that is empty there.
  const SCase cases[] = {
      {"exact colour", 0.0f, 1, 1, {20, 20}, {0, 255, 255, 255, 255}},
      // The cell at the tolerance's edge matches least, not most.
      {"a near colour at the edge of the tolerance", 0.01f, 1, 1, {20, 20}, {0, 255, 255, 255, 255}},
      {"a near colour without anti-aliasing", 0.01f, 0, 1, {20, 20}, {0, 0, 255, 255, 255}},
      {"half the colours", 0.5f, 0, 1, {20, 20}, {0, 0, 0, 255, 255}},
      {"the empty cells of the layer", 0.0f, 1, 1, {48, 35}, {255, 255, 255, 0, 0}},
      {"the empty cells of all layers", 0.0f, 1, 0, {2, 2}, {255, 255, 255, 0, 255}},
      {"a square of the upper layer", 0.0f, 1, 0, {48, 35}, {255, 255, 255, 255, 0}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Mask and mode both go back, so that no case is combined with the selection of the one
    // before.
    SetHighs([](int, int) { return 255; });
    canvas.SetSelectionMode(0);
    selector.SetProperty(CSelectionTool::kToleranceId, c.tolerance);
    selector.SetProperty(CSelectionTool::kAntiAliasId, static_cast<float>(c.antiAlias));
    selector.SetProperty(CSelectionTool::kCurrentLayerOnlyId, static_cast<float>(c.layerOnly));
    // The click travels as the rectangle's left and top; the other two values are zero for the
    // wand.
    ASSERT_EQ(Apply(CSelectionTool::kMagicWand, {c.click.x, c.click.y, 0.0f, 0.0f}), 0);
    const tCPoint probes[] = {{20, 20}, {15, 15}, {32, 20}, {2, 2}, {48, 35}};
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(High(probes[i].x, probes[i].y), c.high[i]) << probes[i].x << ", " << probes[i].y;
  }
}

TEST_F(CanvasSelectionWand, TheWandBesideTheCanvasOrOnAnEmptyLayerSelectsAll) {
  // A click outside has no cell to match, and the tool answers with the whole canvas instead of an
  // error or an empty mask.
  ASSERT_EQ(Apply(CSelectionTool::kMagicWand, {-5.0f, 3.0f, 0.0f, 0.0f}), 0);
  EXPECT_EQ(Highs(), Uniform(0));
  Select({1, 1, 3, 3});
  selector.SetCombineMode(1);
  ASSERT_EQ(Stack().AddLayer(1, 0, CLayerBase::kKindPaint, 2, 0), 0);
  selector.SetProperty(CSelectionTool::kCurrentLayerOnlyId, 1.0f);
  // The layer just added is current and has no paint, so each cell matches the clicked one and the
  // region covers the canvas, the small square included.
  ASSERT_EQ(Apply(CSelectionTool::kMagicWand, {20.0f, 20.0f, 0.0f, 0.0f}), 0);
  EXPECT_EQ(Highs(), Uniform(0));
}

TEST(SelectionWandMatch, TheMatchFallsWithTheDistanceWithinTheTolerance) {
  struct SCase {
    float tolerance;
    int antiAlias;
    PixelARGB reference, colour;
    uint16_t match;
  };
  // The colours at tolerance 0.01 differ by 4 and 2, the same step as kNearBlue. Alpha scales a
  // match: 65535 * 0x80 / 0xFF is 32896. Between two fully transparent colours the other channels
  // do not count, so they match even at tolerance 0. An alpha of 1 against 0 costs 257 * 65535 /
  // 32768 = 513 at tolerance 0.5 and leaves 65022, but at 0.001 it leaves nothing.
  const SCase cases[] = {
      {0.0f, 1, 0xFF102030u, 0xFF102030u, 65535},
      {0.0f, 1, 0xFF102030u, 0xFF102031u, 0},
      // At the tolerance's edge: 65535 - 66135 wrapped to 64936 before.
      {0.01f, 1, 0xFF102030u, 0xFF142230u, 0},
      {0.01f, 0, 0xFF102030u, 0xFF142230u, 65535},
      {0.5f, 1, 0xFF102030u, 0xFF102030u, 65535},
      {0.5f, 1, 0xFF102030u, 0x80102030u, 65535 * 0x80 / 0xFF},
      {0.5f, 1, 0xFF102030u, 0x00102030u, 0},
      {0.0f, 1, 0x00000000u, 0x00FFFFFFu, 65535},
      {0.5f, 1, 0x00000000u, 0x01000000u, 65535 - 257 * 65535 / 32768},
      {0.5f, 0, 0x00000000u, 0x01000000u, 65535},
      {0.001f, 1, 0x00000000u, 0x01000000u, 0},
  };
  CSelectionTool tool;
  for (const SCase& c : cases) {
    tool.SetProperty(CSelectionTool::kToleranceId, c.tolerance);
    tool.SetProperty(CSelectionTool::kAntiAliasId, static_cast<float>(c.antiAlias));
    EXPECT_EQ(tool.WandMatch(c.reference, c.colour), c.match)
        << std::hex << c.reference << " " << c.colour << " at " << c.tolerance;
  }
}

TEST_F(CanvasSelectionTool, ShapesCombineByEveryModeWithAndWithoutFeathering) {
  // The discs are 20 cells wide and overlap in columns 28 to 35, so each mode meets cells in one
  // disc, in both and in neither.
  const tCRectF first(16.0f, 14.0f, 36.0f, 34.0f);
  const tCRectF second(28.0f, 14.0f, 48.0f, 34.0f);
  for (const float feather : {0.0f, 0.08f}) {
    for (int mode = 0; mode < CSelectionTool::kCombineModes; ++mode) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", feather " << feather);
      // Earlier records are dropped, so that the count of two below holds on each pass of the
      // loops.
      undo.Reset(canvas.GetWidth(), canvas.GetHeight(), &canvas);
      SetHighs([](int, int) { return 255; });
      canvas.SetSelectionMode(0);
      selector.SetProperty(CSelectionTool::kFeatherId, feather);
      selector.SetCombineMode(mode);
      ASSERT_EQ(Apply(CSelectionTool::kEllipse, first), 0);
      const std::vector<uint8_t> once = Highs();
      ASSERT_EQ(Apply(CSelectionTool::kEllipse, second), 0);
      EXPECT_EQ(selector.GetCombineMode(), mode);
      // The second disc's own coverage, feathered as the tool does.
      CImage16 disc(canvas.GetWidth(), canvas.GetHeight());
      {
        CImNav16 pixels(&disc);
        CSelectionTool plain;
        // Centre and radius follow from the second rectangle: (28 + 48) / 2 = 38 and 20 / 2 = 10.
        plain.FillEllipse({38.0f, 24.0f}, 10.0f, 10.0f, -kPi / 2.0f, {&pixels, 1});
      }
      if (feather > 0.0f) {
        // The property counts in hundredths here, 0.08 becoming a blur of 8. This factor has to
        // agree with the tool's, or the feathered passes fail.
        ASSERT_EQ(BlurImage16(&disc, feather * 100.0f), 1);
      }
      CImNav16 coverage(&disc);
      CSelectionTool combiner;
      combiner.SetCombineMode(mode);
      for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x) {
          // a is the new disc's coverage cut from 16 bits to 8, and b the coverage already there,
          // turned round from the mask. Swapping them would matter to a mode that treats old and
          // new differently.
          const int a = coverage.GetRow(y)[x] >> 8;
          const int b = 255 - once[static_cast<size_t>(y * canvas.GetWidth() + x)];
          ASSERT_EQ(High(x, y), 255 - combiner.CombineCoverage(a, b)) << x << ", " << y;
        }
      EXPECT_EQ(Kinds(25), 2);
      undo.Replay(1);
      EXPECT_EQ(Highs(), once) << "the second shape undone bit for bit";
    }
  }
}

// Keeps what the tool records.
class ShapeLog : public CSelectionRecorder {
 public:
  // Answering true lets the tool's shapes reach the methods below, which return 0 so that it
  // carries on.
  bool IsRecordingSelections() const override { return true; }
  int RecordSelectionQuad(int mode, const tCPointF corners[4]) override {
    quads.push_back({mode, {corners[0], corners[1], corners[2], corners[3]}});
    return 0;
  }
  int RecordSelectionEllipse(int mode, tCPointF centre, float longRadius, float shortRadius,
                             float angle) override {
    ellipses.push_back({mode, centre, longRadius, shortRadius, angle});
    return 0;
  }
  int RecordSelectionPolygon(int mode, const tCPointF* points, int count) override {
    // The points belong to the caller, so they are copied and can be read after the call has
    // ended.
    polygons.push_back({mode, std::vector<tCPointF>(points, points + count)});
    return 0;
  }
  int RecordSelectionMagicWand(int mode, tCPointF point) override {
    wands.push_back({mode, point});
    return 0;
  }
  int RecordSelectionPan(tCPointF offset) override {
    pans.push_back(offset);
    return 0;
  }
  struct SQuad {
    int mode;
    std::vector<tCPointF> corners;
  };
  struct SEllipse {
    int mode;
    tCPointF centre;
    float longRadius, shortRadius, angle;
  };
  struct SPolygon {
    int mode;
    std::vector<tCPointF> points;
  };
  struct SWand {
    int mode;
    tCPointF point;
  };
  std::vector<SQuad> quads;
  std::vector<SEllipse> ellipses;
  std::vector<SPolygon> polygons;
  std::vector<SWand> wands;
  std::vector<tCPointF> pans;
};

// Shapes are recorded on a canvas of 400 by 300 and played on one of 800 by 600, with lengths and
// positions doubled. The recorder is set without naming a tool, so it is not tied to the small
// canvas's one.
class RecordedSelection : public CanvasSelectionTool {
 protected:
  RecordedSelection() : CanvasSelectionTool(400, 300) {
    SetSelectionRecorder(&log);
    EXPECT_EQ(large.Init(), 0);
    largeTool.SetSelectionCanvas(&large);
  }
  // The recorder is cleared here because log is destroyed with the fixture, right after this body,
  // and the pointer would otherwise outlast it.
  ~RecordedSelection() override { SetSelectionRecorder(nullptr); }
  std::vector<uint8_t> LargeHighs() {
    CImNav16 mask(large.GetSelectionMask());
    std::vector<uint8_t> highs;
    for (int y = 0; y < mask.GetHeight(); ++y)
      for (int x = 0; x < mask.GetWidth(); ++x) highs.push_back(mask.GetRow(y)[x] >> 8);
    return highs;
  }
  void ClearLarge() {
    CImNav16 mask(large.GetSelectionMask());
    // 0xFF00 has the high byte 255, a cell left out. The mode has to go back as well, or the next
    // shape would count as a second one.
    for (int y = 0; y < mask.GetHeight(); ++y)
      for (int x = 0; x < mask.GetWidth(); ++x) mask.GetRow(y)[x] = 0xFF00;
    large.SetSelectionMode(0);
  }
  // Played at twice the size, against the same shape made there.
  template <class Play>
  void ExpectDoubledAs(int kind, tCRectF made, Play play) {
    ClearLarge();
    ASSERT_EQ(play(), 0);
    // The result is copied out before the mask is cleared for the direct shape.
    const std::vector<uint8_t> played = LargeHighs();
    ClearLarge();
    largeTool.SetShapeKind(kind);
    // Callers hold copies of their log entry, not references, since the log is emptied here.
    log.quads.clear();
    log.ellipses.clear();
    log.polygons.clear();
    ASSERT_EQ(largeTool.ApplyShape(&large, made), 0);
    const std::vector<uint8_t> direct = LargeHighs();
    ASSERT_EQ(played.size(), direct.size());
    int changed = 0;
    for (size_t i = 0; i < played.size(); ++i) {
      // The index runs row by row: 1605 is column 5 of row 2. A difference of one step is let
      // through as rounding.
      EXPECT_LE(std::abs(played[i] - direct[i]), 1) << i % 800 << ", " << i / 800;
      changed += direct[i] != 255;
    }
    // Two empty masks would agree as well, so some cell must have been selected.
    EXPECT_GT(changed, 0);
  }

  ShapeLog log;
  CCanvas large{800, 600};
  CSelectionTool largeTool;
};

TEST_F(RecordedSelection, ShapesRecordedOnAPaintingReplayOnOneTwiceItsSize) {
  ASSERT_EQ(Apply(CSelectionTool::kRectangle, {40.5f, 30.25f, 140.0f, 90.75f}), 0);
  ASSERT_EQ(log.quads.size(), 1u);
  EXPECT_EQ(log.quads[0].mode, 0);
  const ShapeLog::SQuad quad = log.quads[0];
  ExpectDoubledAs(CSelectionTool::kRectangle, {81.0f, 60.5f, 280.0f, 181.5f}, [&] {
    tCPointF corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = {quad.corners[i].x * 2, quad.corners[i].y * 2};
    return largeTool.PlayQuad(&large, corners, quad.mode);
  });

  selector.SetCombineMode(1);
  ASSERT_EQ(Apply(CSelectionTool::kEllipse, {100.0f, 50.0f, 220.0f, 130.0f}), 0);
  ASSERT_EQ(log.ellipses.size(), 1u);
  EXPECT_EQ(log.ellipses[0].mode, 1) << "the mode of a second shape over a selection";
  const ShapeLog::SEllipse ellipse = log.ellipses[0];
  // Centre and radii are doubled but the angle is not, as scaling does not turn the shape. The
  // replay passes the recorded mode 1 while the test sets none on largeTool; on a cleared canvas
  // both must give the same mask.
  ExpectDoubledAs(CSelectionTool::kEllipse, {200.0f, 100.0f, 440.0f, 260.0f}, [&] {
    return largeTool.PlayEllipse(&large, {ellipse.centre.x * 2, ellipse.centre.y * 2},
                                 ellipse.longRadius * 2, ellipse.shortRadius * 2, ellipse.angle,
                                 ellipse.mode);
  });

  CCanvasLassoPath* path = canvas.GetLassoPath();
  const tCPointF lasso[] = {{50, 50}, {150, 60}, {150, 60}, {120, 200}, {40, 180}, {50, 50}};
  path->BeginLasso(lasso[0]);
  for (size_t i = 1; i < std::size(lasso); ++i) path->AppendLassoPoint(lasso[i], 0);
  ASSERT_EQ(Apply(CSelectionTool::kLasso, tCRectF()), 0);
  ASSERT_EQ(log.polygons.size(), 1u);
  EXPECT_EQ(log.polygons[0].points.size(), 4u) << "the repeated and the closing point left out";
  const ShapeLog::SPolygon polygon = log.polygons[0];
  // The large canvas needs its own doubled path by now, because the direct lasso made inside
  // ExpectDoubledAs reads it from there.
  CCanvasLassoPath* largePath = large.GetLassoPath();
  largePath->BeginLasso({lasso[0].x * 2, lasso[0].y * 2});
  for (size_t i = 1; i < std::size(lasso); ++i)
    largePath->AppendLassoPoint({lasso[i].x * 2, lasso[i].y * 2}, 0);
  ExpectDoubledAs(CSelectionTool::kLasso, tCRectF(), [&] {
    std::vector<tCPointF> doubled;
    for (const tCPointF& point : polygon.points) doubled.push_back({point.x * 2, point.y * 2});
    return largeTool.PlayPolygon(&large, doubled, polygon.mode);
  });
}

TEST_F(RecordedSelection, ANudgeIsRecordedInCellsWhateverTheZoom) {
  Select({10, 10, 20, 20});
  ASSERT_EQ(canvas.SetZoom(2.0f, 0), 0);
  // The offset is in window points. At zoom 2 it is halved to (5, -3) cells.
  float offset[2] = {10.0f, -6.0f};
  ASSERT_EQ(selector.OnMessage(CSelectionTool::kMessageNudge, nullptr, PayloadOf(offset), 1), 0);
  ASSERT_EQ(log.pans.size(), 1u);
  EXPECT_FLOAT_EQ(log.pans[0].x, 5.0f);
  EXPECT_FLOAT_EQ(log.pans[0].y, -3.0f);
  // The square moves from columns and rows 10 to 19 to columns 15 to 24 and rows 7 to 16. Cell
  // (16, 9) is in the new place but not in the old, so a nudge that did nothing would fail here.
  EXPECT_EQ(High(16, 9), 0) << "the selection moved by five cells right and three up";
}

// The brush's strokes, driven through the tool base's stroke operations.
class SelectionBrush : public CanvasSelectionTool {
 protected:
  SelectionBrush() {
    BuildStrokeFalloffTable();
    // The tests later ask this same cell map whether a stroke has left anything in transit.
    target.layer = Stack().GetCurrentLayer();
    target.paintCells = CurrentPaintLayer()->GetPaintCellMap();
    brush.SetSelectionCanvas(&canvas);
    brush.SetShapeKind(CSelectionTool::kPaintedShape);
    brush.SetSize(0.2f);
  }
  // A horizontal stroke along row 24 from column 12 to 52.
  int Stroke(CSelectionTool& tool) {
    // Up to 20 points follow, two cells apart, until one fails. StrokeEnd runs even then, which
    // gives the tool its chance to clear up, and the undo record is closed on either path. The
    // stroke's own failure is returned ahead of the end's result.
    canvas.BeginUndoRecord(25);
    SPenSample sample;
    sample.x = 12.0f;
    sample.y = 24.0f;
    sample.pressure = 1.0f;
    int result = tool.StrokeStart(&canvas, target, SStrokePoint(sample, 0));
    for (int step = 1; step <= 20 && result == 0; ++step) {
      sample.x = 12.0f + 2.0f * static_cast<float>(step);
      SStrokePoint point(sample, 0);
      result = tool.StrokePoint(&canvas, target, &point, 0);
    }
    const int ended = tool.StrokeEnd(&canvas, target, SStrokePoint(sample, 0));
    canvas.EndUndoRecord();
    return result ? result : ended;
  }
  int Full(int high) {
    int count = 0;
    for (uint8_t value : Highs()) count += value == high;
    return count;
  }

  SStrokeTarget target;
  CSelectionTool brush;
};

TEST_F(SelectionBrush, SoftAndHardDabsTakeTheStrokesCellsOutOfTheSelection) {
  int fullCells[2] = {};
  for (const float hardness : {0.0f, 1.0f}) {
    SCOPED_TRACE(::testing::Message() << "hardness " << hardness);
    SetHighs([](int, int) { return 255; });
    canvas.SetSelectionMode(0);
    brush.SetProperty(CSelectionTool::kHardnessId, hardness);
    ASSERT_EQ(Stroke(brush), 0);
    EXPECT_GT(High(32, 24), 200) << "the middle of the stroke";
    // The mask was 255 here before the stroke, with mode 0. Without an active selection the stroke
    // takes the whole canvas as selected and removes cells from that.
    EXPECT_EQ(High(32, 5), 0) << "far from the stroke the canvas is selected";
    EXPECT_EQ(canvas.GetSelectionMode(), 1);
    EXPECT_EQ(target.paintCells->IsTransitUsed(), 0);
    EXPECT_EQ(target.paintCells->GetTransitBounds(), tCRect(-1, -1, -1, -1));
    // The comparison serves as the index, 0 for the soft brush and 1 for the hard one. Counted are
    // the cells at exactly the value of the stroke's middle.
    fullCells[hardness > 0.5f] = Full(High(32, 24));
  }
  EXPECT_GT(fullCells[1], fullCells[0]) << "a hard brush lays its peak over more cells";
}

TEST_F(SelectionBrush, TheEraserEndGivesTheStrokesCellsBack) {
  SetHighs([](int, int) { return 200; });
  // A high byte of 200 is a faint selection, 55 of 255, which leaves the stroke something to raise
  // and the far cell something to keep.
  canvas.SetSelectionMode(1);
  brush.SetCombineMode(2);
  ASSERT_EQ(Stroke(brush), 0);
  EXPECT_LT(High(32, 24), 50);
  EXPECT_EQ(High(32, 5), 200);
}

// Fails every segment from its third on, those of the stroke's end too.
class FailingBrush : public CSelectionTool {
 public:
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override {
    // The base lays its amounts before the failure is reported, so the failing segment leaves
    // something to clear up.
    const int laid = CSelectionTool::ContinueStroke(target, dirty);
    return ++segments >= 3 ? kResultOutOfMemory : laid;
  }
  int segments = 0;
};

TEST_F(SelectionBrush, AStrokeThatFailsLeavesNoAmountsForTheNextStroke) {
  FailingBrush failing;
  failing.SetSelectionCanvas(&canvas);
  failing.SetShapeKind(CSelectionTool::kPaintedShape);
  failing.SetSize(0.2f);
  failing.SetCombineMode(1);
  Select({0, 0, 64, 20});
  const std::vector<uint8_t> before = Highs();
  EXPECT_EQ(Stroke(failing), kResultOutOfMemory);
  EXPECT_EQ(target.paintCells->IsTransitUsed(), 0);
  EXPECT_EQ(target.paintCells->GetTransitBounds(), tCRect(-1, -1, -1, -1));
  // The first two segments succeeded, yet nothing of them may show in the mask.
  EXPECT_EQ(Highs(), before);
}

}  // namespace
