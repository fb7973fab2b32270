/*
 * Plays recorded selection events through the script manager and compares the mask they leave on
 * the canvas with the shape expected. Small builders write the event lines, PlayEvents or
 * PlayRecording runs them, and the backbone's answer hands the manager the selection tool, which
 * changes the canvas. The first group checks bounds under three placements, which Place must set
 * before the events are played. The second plays a recording on a painting of twice its size and
 * compares the mask cell by cell with one the tool makes directly at that size.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "canvas/SelectionMask.h"
#include "framework/imaging/ImNav.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/paint/undo/UndoTesting.h"
#include "tests/script/playback/ScriptStrokeReplayTesting.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/ToolRequest.h"

namespace {

// Widens byte by byte, which is right only for ASCII text.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string Event(const std::string& fields) {
  return U16("Wait: 0.000s\tEvType: Command\tCommandID: " + fields);
}

// The corners go row by row, not round the outline: A top left, B top right, C bottom left, D
// bottom right. PlayQuad takes its corners in the same order further down.
std::u16string Quad(int mode, float left, float top, float right, float bottom) {
  auto point = [](float x, float y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  };
  return Event("SelectionQuad\tMode: " + std::to_string(mode) + " (Mode)\tPtA: " +
               point(left, top) + "\tPtB: " + point(right, top) + "\tPtC: " +
               point(left, bottom) + "\tPtD: " + point(right, bottom));
}

// A polygon event as the recorder writes it: ten points a line.
std::vector<std::u16string> Polygon(const std::vector<tCPointF>& points, int declared = -1) {
  // A negative count means the true one. Any other value is written as given, so a test can
  // announce 5 points and supply 4.
  const int count = declared < 0 ? static_cast<int>(points.size()) : declared;
  std::vector<std::u16string> lines{Event("SelectionPolygon\tMode: 0 (Replace)\tPointCount: " +
                                          std::to_string(count) + "\tPoints: {")};
  std::string line = "\t";
  for (size_t i = 0; i < points.size(); ++i) {
    line += "\t(" + std::to_string(points[i].x) + ", " + std::to_string(points[i].y) + ")";
    if (i + 1 != points.size()) line += ",";
    // Ten points fill a line, so it is flushed after indices 9, 19 and so on.
    if (i % 10 == 9) {
      lines.push_back(U16(line));
      line = "\t";
    }
  }
  // After exactly 20 points only the leading tab is left, and no further line is written.
  if (line.size() > 1) lines.push_back(U16(line));
  lines.push_back(u"    }    // End of Polygon selection point list.");
  return lines;
}

// The points are evenly spaced from the right of the centre, and the first is not repeated at the
// end: with 4 points the angles are 0, 90, 180 and 270 degrees.
std::vector<tCPointF> Circle(int count, tCPointF centre, float radius) {
  std::vector<tCPointF> points;
  for (int i = 0; i < count; ++i) {
    const double a = 2.0 * std::numbers::pi * i / count;
    points.push_back({centre.x + radius * static_cast<float>(std::cos(a)),
                      centre.y + radius * static_cast<float>(std::sin(a))});
  }
  return points;
}

std::vector<std::u16string> Join(std::vector<std::vector<std::u16string>> parts) {
  std::vector<std::u16string> lines;
  for (auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// The three ways a recording lands on the painting: as recorded, on one
// of twice the size, and turned a quarter about (200, 150).
enum Placement { kAsRecorded, kDoubled, kTurned };

// A shape's bounds as recorded, where each placement takes them.
tCRectF Placed(tCRectF r, Placement placement) {
  switch (placement) {
    case kAsRecorded: return r;
    case kDoubled: return {2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom};
    // A quarter turn about (200, 150) takes (x, y) to (350 - y, x - 50), so the old bottom gives
    // the new left. The quad {150, 100, 250, 140} becomes {210, 100, 250, 200}.
    case kTurned: return {350 - r.bottom, r.left - 50, 350 - r.top, r.right - 50};
  }
  return r;
}

// The selection tool behind the backbone, on a canvas of 800 x 800.
class ScriptSelectionReplayTest : public ScriptStrokeReplayTest {
 protected:
  explicit ScriptSelectionReplayTest(int width = 800, int height = 800)
      : ScriptStrokeReplayTest(width, height) {
    // The earlier answer is copied before it is replaced, and the new one passes on to it whatever
    // is not a tool request.
    auto earlier = backbone.answer;
    backbone.answer = [this, earlier](uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
      if (code == ToolRequest::kMessage) {
        auto* request = PointerOf<ToolRequest>(payload);
        // A request for another tool is answered as well, but its tool field stays untouched.
        if (request->id == CSelectionTool::kToolId) request->tool = selectionTool;
        return 0;
      }
      return earlier(code, sender, payload, set);
    };
  }

  // The manager's own statement loop, the placement set as the run starts
  // (which resets it).
  class PlacedLoop : public CScriptStatementLoop {
   public:
    int Run(CScriptManager& manager) override {
      // Only the first run after Place sets the state. Later runs of the same script go on with
      // the state as it then stands.
      if (!placed) {
        placed = true;
        ScriptDrawState& state = manager.GetDrawState();
        state = ScriptDrawState();
        // Scale one comes first, so that a doubled run does not carry over into the next
        // placement.
        manager.SetPlaybackScale({1.0f, 1.0f});
        if (placement == kDoubled) manager.SetPlaybackScale({2.0f, 2.0f});
        if (placement == kTurned) {
          state.centreX = 200.0f;
          state.centreY = 150.0f;
          state.rotation = std::numbers::pi_v<float> / 2.0f;
        }
      }
      // With no loop set the manager runs its own statements instead of coming back here. This
      // loop is put back afterwards so that the next step passes through it again.
      manager.SetStatementLoop(nullptr);
      const int result = manager.RunStatements();
      manager.SetStatementLoop(this);
      return result;
    }
    Placement placement = kAsRecorded;
    bool placed = false;
  };

  void Place(Placement placement) {
    placedLoop.placement = placement;
    placedLoop.placed = false;
    manager->SetStatementLoop(&placedLoop);
  }

  // The mode is reset along with the mask, because the shape tests expect a new selection to set
  // it to 1.
  void Deselect() {
    ASSERT_EQ(ClearSelectionMask(&canvas), 0);
    canvas.SetSelectionMode(0);
  }

  tCRect Bounds() { return SelectionMaskBounds(&canvas); }

  PlacedLoop placedLoop;
  CSelectionTool tool;
  // The backbone's answer reads this pointer at the time of the request, so a test can set it to
  // null and play without the tool.
  CSelectionTool* selectionTool = &tool;
};

// Within two cells on each side: the edges are anti-aliased, right and
// bottom exclusive.
void ExpectNear(const tCRect& bounds, const tCRectF& wanted) {
  // The small excess over 2 keeps float rounding from failing a difference of exactly two cells.
  EXPECT_NEAR(bounds.left, wanted.left, 2.01f);
  EXPECT_NEAR(bounds.top, wanted.top, 2.01f);
  EXPECT_NEAR(bounds.right, wanted.right, 2.01f);
  EXPECT_NEAR(bounds.bottom, wanted.bottom, 2.01f);
}

}  // namespace

TEST_F(ScriptSelectionReplayTest, EachShapeLandsWhereThePlacementTakesIt) {
  // A third of a right angle, which is 30 degrees.
  const float third = std::numbers::pi_v<float> / 6.0f;
  // The ellipse's half extents along x and y at 30 degrees.
  const float wide = std::sqrt(2700.0f + 100.0f);
  // Half the height is the root of 3600 / 4 + 400 * 3 / 4 = 1200, about 34.6. Half the width takes
  // the shares the other way round, 2700 + 100 = 2800, about 52.9.
  const float tall = std::sqrt(900.0f + 300.0f);
  struct SCase {
    const char* name;
    std::vector<std::u16string> events;
    tCRectF recorded;  // left > right: nothing selected
    int boxes;  // 2: one error or more
  };
  // Recorded bounds are in the recording's own cells, and Placed maps them for the run. The case
  // with two short polygons expects one box in total, so the second shortfall must stay silent.
  const SCase cases[] = {
      {"a quad adding to no selection acts as replace", {Quad(1, 150, 100, 250, 140)},
       {150, 100, 250, 140}, 0},
      {"an ellipse at 30 degrees",
       {Event("SelectionEllipse\tMode: 0 (Replace)\tLoc: (200, 150)\tLongRad: 60\tShortRad: 20"
              "\tRot: " + std::to_string(third))},
       {200 - wide, 150 - tall, 200 + wide, 150 + tall}, 0},
      {"a polygon of 3 points", Polygon({{150, 100}, {250, 100}, {200, 180}}),
       {150, 100, 250, 180}, 0},
      {"a polygon of 200 points", Polygon(Circle(200, {200, 150}, 50)), {150, 100, 250, 200}, 0},
      {"a polygon of 2 points selects nothing", Polygon({{150, 100}, {250, 140}}), {1, 1, 0, 0},
       0},
      {"a count of 5 holding 4 points uses the 4, told once",
       Join({Polygon({{150, 100}, {250, 100}, {250, 140}, {150, 140}}, 5),
             Polygon({{150, 100}, {250, 100}, {250, 140}, {150, 140}}, 5)}),
       {150, 100, 250, 140}, 1},
      {"a count over the bound is refused with its block",
       Join({Polygon({{150, 100}, {250, 100}, {200, 180}}, 1000001)}), {1, 1, 0, 0}, 2},
      {"a pan moves the selection by cells of the recording",
       {Quad(0, 150, 100, 250, 140), Event("SelectionPan\tOff: (10, 5)")},
       {160, 105, 260, 145}, 0},
      {"an ellipse of radius 1 selects nothing",
       {Event("SelectionEllipse\tMode: 0 (Replace)\tLoc: (200, 150)\tLongRad: 0.5\tShortRad: 0.5")},
       {1, 1, 0, 0}, 0},
      {"a mode of 7 is refused", {Quad(7, 150, 100, 250, 140)}, {1, 1, 0, 0}, 2},
      {"an ellipse of no radius is refused when not finite",
       {Event("SelectionEllipse\tMode: 0 (Replace)\tLoc: (200, 150)\tLongRad: 1/0\tShortRad: 20")},
       {1, 1, 0, 0}, 2},
  };
  for (const SCase& c : cases) {
    for (const Placement placement : {kAsRecorded, kDoubled, kTurned}) {
      SCOPED_TRACE(std::string(c.name) + ", placement " + std::to_string(placement));
      // Placed would turn the pan's move as well, but a pan is not turned, so the expected bounds
      // would be wrong. APanIsScaledButNotTurned covers that placement.
      if (placement == kTurned && std::string(c.name).find("pan") != std::string::npos) continue;
      // Without this a refused event would leave the previous run's selection in place, and the
      // check for an empty mask would fail.
      Deselect();
      boxes.boxes.clear();
      Place(placement);
      PlayEvents(c.events);
      if (c.boxes == 2) EXPECT_FALSE(boxes.boxes.empty());
      else EXPECT_EQ(static_cast<int>(boxes.boxes.size()), c.boxes);
      // Inverted bounds mark a case that selects nothing, for which the mask reports -1 on all
      // four sides.
      if (c.recorded.left > c.recorded.right) {
        EXPECT_EQ(Bounds(), tCRect(-1, -1, -1, -1));
        continue;
      }
      tCRectF wanted = Placed(c.recorded, placement);
      // The turn swaps the ellipse's extents about its centre.
      if (placement == kTurned && std::string(c.name).find("ellipse") != std::string::npos)
        wanted = {200 - tall, 150 - wide, 200 + tall, 150 + wide};
      ExpectNear(Bounds(), wanted);
      EXPECT_EQ(canvas.GetSelectionMode(), 1);
    }
  }
}

// The pan is scaled, not turned: the script's rotation moves positions on
// the painting, the recorded move is the painter's.
TEST_F(ScriptSelectionReplayTest, APanIsScaledButNotTurned) {
  Place(kTurned);
  PlayEvents({Quad(0, 150, 100, 250, 140), Event("SelectionPan\tOff: (10, 0)")});
  // The turned quad is {210, 100, 250, 200} and the pan adds 10 to x. Had the move been turned
  // too, it would have gone into y.
  ExpectNear(Bounds(), {210 + 10, 100, 250 + 10, 200});
}

TEST_F(ScriptSelectionReplayTest, WithoutTheToolEveryEventPassesAndItsBlockCloses) {
  selectionTool = nullptr;
  PlayEvents(Join({{Quad(0, 150, 100, 250, 140)}, Polygon({{150, 100}, {250, 100}, {200, 180}}),
                   {Event("SelectionMagicWand\tMode: 0 (Replace)\tLoc: (200.5, 150.25)")}}));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(Bounds(), tCRect(-1, -1, -1, -1));
}

// Point lines as a hand may write them: several points or none on a line,
// commas left out; other text is the line's error.
TEST_F(ScriptSelectionReplayTest, PointLinesTakeAnyNumberOfPoints) {
  PlayEvents({Event("SelectionPolygon\tMode: 0\tPointCount: 4\tPoints: {"), u"(150, 100) (250, 100),",
              u"", u"\t(250, 140), (150, 140) }", u"}"});
  EXPECT_TRUE(boxes.boxes.empty());
  ExpectNear(Bounds(), {150, 100, 250, 140});
  // The first outline must go, or the empty bounds expected after the faulty line could not be
  // seen.
  Deselect();
  PlayEvents({Event("SelectionPolygon\tMode: 0\tPointCount: 3\tPoints: {"),
              u"(150, 100), (250, 100), (200, 180) and more", u"}"});
  EXPECT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(Bounds(), tCRect(-1, -1, -1, -1));
}

namespace {

// A recording of a painting of 400 x 300 played on one of 800 x 600, its
// undo steps kept.
class ScriptSelectionDoubledTest : public ScriptSelectionReplayTest {
 protected:
  ScriptSelectionDoubledTest() : ScriptSelectionReplayTest(800, 600) {
    // The undo manager is attached before the events run, so that the selection steps are recorded
    // and can be counted.
    canvas.SetUndoManager(&undo);
    undo.Reset(canvas.GetWidth(), canvas.GetHeight(), &canvas);
    EXPECT_EQ(made.Init(), kResultSuccess);
    host.width = 800;
    host.height = 600;
  }
  // The undo manager belongs to this class and is destroyed before the base's canvas, so the
  // canvas has to let go of it here.
  ~ScriptSelectionDoubledTest() override { canvas.SetUndoManager(nullptr); }

  void PlayRecording(const std::vector<std::u16string>& events) {
    std::vector<std::u16string> lines{u"<Header>", u"\tPainting Width: 400",
                                      u"\tPainting Height: 300", u"</Header>", u"<Events>"};
    lines.insert(lines.end(), events.begin(), events.end());
    lines.push_back(u"</Events>");
    // The recorded size and the fit are set before Play. From 400 x 300 to 800 x 600 the shapes
    // grow by two on both axes.
    manager->SetRecordedPainting(400, 300, 0);
    manager->SetFitToPainting(1);
    ASSERT_EQ(Play(Script("doubled.txt", lines)), kResultSuccess);
    TickUntilStopped(200);
  }

  static std::vector<int> Highs(CCanvas& on) {
    CImNav16 mask(on.GetSelectionMask());
    std::vector<int> highs;
    // Row by row, the high byte of the 16-bit cells is kept, so a difference of 1 in the result is
    // 256 in the mask.
    for (int y = 0; y < mask.GetHeight(); ++y)
      for (int x = 0; x < mask.GetWidth(); ++x) highs.push_back(mask.GetRow(y)[x] >> 8);
    return highs;
  }

  // Counts the selection records among those stored. The undo manager is not reset between shapes,
  // so the number grows from case to case.
  int SelectionRecords() {
    int count = 0;
    for (const SStoredRecord& record : StoredRecords(undo, 0))
      count += record.header.kind == CSelectionTool::kUndoSelection ? 1 : 0;
    return count;
  }

  CDWKUndoManager undo;
  // The same shape made at double size by the tool itself.
  CCanvas made{800, 600};
  CSelectionTool maker;
};

}  // namespace

TEST_F(ScriptSelectionDoubledTest, EachShapeGivesTheMaskOfItsDoubleWithOneUndoStep) {
  struct SCase {
    const char* name;
    std::vector<std::u16string> events;
    std::function<int(CSelectionTool&, CCanvas&)> doubled;
  };
  const SCase cases[] = {
      {"rectangle", {Quad(0, 50.5f, 40, 210, 130.25f)},
       [](CSelectionTool& tool, CCanvas& on) {
         // Twice the recorded corners: 50.5 gives 101 and 130.25 gives 260.5.
         const tCPointF corners[4] = {{101, 80}, {420, 80}, {101, 260.5f}, {420, 260.5f}};
         return tool.PlayQuad(&on, corners, 0);
       }},
      {"ellipse",
       {Event("SelectionEllipse\tMode: 0 (Replace)\tLoc: (200, 150)\tLongRad: 90\tShortRad: 40"
              "\tRot: 0.5")},
       [](CSelectionTool& tool, CCanvas& on) {
         // Centre and radii double, while the angle stays 0.5 because an even scale does not turn
         // anything.
         return tool.PlayEllipse(&on, {400, 300}, 180, 80, 0.5f, 0);
       }},
      {"polygon", Polygon({{20, 20}, {380, 40}, {300, 280}, {60, 200}}),
       [](CSelectionTool& tool, CCanvas& on) {
         return tool.PlayPolygon(&on, {{40, 40}, {760, 80}, {600, 560}, {120, 400}}, 0);
       }},
  };
  int records = 0;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the comparison canvas is cleared. On the played one, mode 0 has to replace the shape
    // before.
    ASSERT_EQ(ClearSelectionMask(&made), 0);
    PlayRecording(c.events);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(SelectionRecords(), ++records) << "one undo step per shape";
    ASSERT_EQ(c.doubled(maker, made), 0);
    const std::vector<int> played = Highs(canvas);
    const std::vector<int> wanted = Highs(made);
    ASSERT_EQ(played.size(), wanted.size());
    int selected = 0;
    int worst = 0;
    for (size_t i = 0; i < played.size(); ++i) {
      worst = std::max(worst, std::abs(played[i] - wanted[i]));
      // A high byte of 255 is a cell outside the selection, and lower values are at least partly
      // selected.
      selected += played[i] < 255 ? 1 : 0;
    }
    EXPECT_LE(worst, 1);
    // Two empty masks would also agree, so the shape must cover a real area.
    EXPECT_GT(selected, 1000);
  }
}

// The wand's point is mapped like any other: on each placement it lands in
// the painted block placed the same way, a fractional point included.
TEST_F(ScriptSelectionReplayTest, TheMagicWandSelectsTheBlockItsPointLandsIn) {
  const tCRectF block{150, 100, 250, 140};
  auto* layer = dynamic_cast<CLayer*>(Stack().GetCurrentLayer());
  ASSERT_NE(layer, nullptr);
  for (const Placement placement : {kAsRecorded, kDoubled, kTurned}) {
    SCOPED_TRACE(placement);
    Deselect();
    // The block of the placement before has to go, or the wand could find its paint as well.
    layer->GetPaintCellMap()->ClearTiles();
    const tCRectF placed = Placed(block, placement);
    CPaintCell paint{};
    paint.colour = 0xFF2060A0u;
    paint.depth = 40;
    for (int y = static_cast<int>(placed.top); y < static_cast<int>(placed.bottom); ++y)
      for (int x = static_cast<int>(placed.left); x < static_cast<int>(placed.right); ++x)
        PutCell(*layer->GetPaintCellMap(), x, y, paint);
    Place(placement);
    // Doubled, the point is (401, 240.5) in the block {300, 200, 500, 280}. Turned, it is (229.75,
    // 150.5) in {210, 100, 250, 200}.
    PlayEvents({Event("SelectionMagicWand\tMode: 0 (Replace)\tLoc: (200.5, 120.25)")});
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectNear(Bounds(), placed);
  }
}

// More points than the bound, whatever the count says: the list is let go
// and the block passed over to its close.
TEST_F(ScriptSelectionReplayTest, AnOutlineBeyondTheBoundIsRefused) {
  std::vector<std::u16string> lines{
      Event("SelectionPolygon\tMode: 0\tPointCount: 3\tPoints: {")};
  std::u16string line;
  for (int i = 0; i < 100; ++i) line += u"(150, 100), (250, 100), (200, 180), ";
  // A line holds 300 points, and the loop runs once more than the division gives, so the total
  // always passes the bound. A bound of 1000000 would give 3334 lines and 1000200 points.
  for (int i = 0; i <= CScriptManager::kMaxPolygonPoints / 300; ++i) lines.push_back(line);
  lines.push_back(u"}");
  PlayEvents(lines);
  EXPECT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(Bounds(), tCRect(-1, -1, -1, -1));
}
