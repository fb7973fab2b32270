/*
 * Checks how the cursor manager works out a tool's outline under the pointer and which parts of
 * the view it asks to have repainted. A test places a tool with Hover, calls UpdateOutline to
 * bring the state up to date, then reads GetOutline or the rectangles gathered in view->rects.
 * After a change of zoom, key, tool or setting, UpdateOutline is called again before the state is
 * read. The later tests repaint only the gathered rectangles and compare the picture with a clean
 * one. Tests that give the canvas a tool of their own put the fixture's tool back before theirs is
 * destroyed.
 */
#include <cmath>
#include <vector>

#include "framework/imaging/RectHelpers.h"
#include "tests/ui/kit/CursorTesting.h"

namespace {

constexpr float kPi = 3.14159265f;

class OutlineStateTest : public CursorTest {};

// With a nib of 40 the radius is 40 / 2 * zoom: 20 at zoom 1 and 40 at zoom 2. The sample is in
// window pixels too, so x = 100 becomes 200 once the view origin is back at zero.
TEST_F(OutlineStateTest, TheRadiusIsHalfTheNibInWindowPixels) {
  tool.Hover(100.0f, 80.0f);
  ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
  EXPECT_EQ(cursors->GetOutline().shape, tool_id::kEraser);
  EXPECT_FLOAT_EQ(cursors->GetOutline().radius, 20.0f);
  EXPECT_FLOAT_EQ(cursors->GetOutline().radius2, 20.0f);
  EXPECT_FLOAT_EQ(cursors->GetOutline().sample.x, 100.0f);
  // Zooming in makes the same nib's outline larger.
  ASSERT_EQ(canvas.SetZoom(2.0f, 0), 0);
  canvas.SetViewOrigin(0, 0, 0);
  ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
  EXPECT_FLOAT_EQ(cursors->GetOutline().radius, 40.0f);
  EXPECT_FLOAT_EQ(cursors->GetOutline().zoom, 2.0f);
  EXPECT_FLOAT_EQ(cursors->GetOutline().sample.x, 200.0f);
  // An aspect gives the second half-axis.
  tool.aspect = 0.5f;
  ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
  // The second half-axis is the radius times the aspect: 40 * 0.5 = 20.
  EXPECT_FLOAT_EQ(cursors->GetOutline().radius2, 20.0f);
}

// The eraser rows at bias 0.5 fit a floor of 0.05 plus 0.95 times the doubled pressure, held at 1:
// a pressure of 0.25 gives 0.05 + 0.95 * 0.5 = 0.525, and 2.0 gives no more than 1. The oil brush
// answers the same pressure of 0.25 with 0.4, so the factor depends on the tool as well.
TEST_F(OutlineStateTest, ThePressureSettingIsBiasedIntoTheSizeFactor) {
  struct Case {
    int toolId;
    float pressure;
    float bias;
    float factor;
  };
  const Case cases[] = {
      {tool_id::kEraser, 0.5f, 0.5f, 1.0f},
      {tool_id::kEraser, 0.25f, 0.5f, 0.525f},
      {tool_id::kEraser, 0.5f, 0.0f, 0.05f},
      {tool_id::kEraser, 0.5f, 1.0f, 1.0f},
      // The curve has no value at bias 1 and pressure 0: its end wins.
      {tool_id::kEraser, 0.0f, 1.0f, 0.05f},
      {tool_id::kEraser, 2.0f, 0.5f, 1.0f},
      {tool_id::kOilBrush, 0.25f, 0.5f, 0.4f},
      {tool_id::kOilBrush, 0.75f, 0.5f, 0.875f},
  };
  for (const Case& c : cases) {
    OutlineTool caseTool(c.toolId);
    caseTool.Hover(100.0f, 80.0f);
    caseTool.SetMousePressure(c.pressure);
    canvas.SetCurrentTool(&caseTool);
    // The bias has to be set before the update, which is what passes the factor to the tool; the
    // newest one is the last in factors.
    SetPressureBias(c.bias);
    cursors->UpdateOutline(nullptr, 0);
    ASSERT_FALSE(caseTool.factors.empty());
    EXPECT_TRUE(std::isfinite(caseTool.factors.back()));
    EXPECT_NEAR(caseTool.factors.back(), c.factor, 1e-6f)
        << "pressure " << c.pressure << " bias " << c.bias;
    // caseTool ends with this pass of the loop, so the canvas must stop using it first.
    canvas.SetCurrentTool(&tool);
  }
}

TEST_F(OutlineStateTest, TheAngleFollowsTheStrokeTheViewAndShift) {
  struct Case {
    tCPointF direction;
    float viewTurns;
    bool shift;
    float angle;
  };
  const Case cases[] = {
      {{1.0f, 0.0f}, 0.0f, false, 0.0f},
      {{0.0f, 1.0f}, 0.0f, false, 1.5f * kPi},
      {{-1.0f, 0.0f}, 0.0f, false, kPi},
      // Turning the view turns the outline the other way.
      {{1.0f, 0.0f}, 0.25f, false, 1.5f * kPi},
      {{0.0f, 1.0f}, 0.0f, true, kPi / 2.0f},
  };
  for (const Case& c : cases) {
    tool.Hover(100.0f, 80.0f, c.direction);
    // The rotation is given in turns, not radians: 0.25 is a quarter turn and takes the angle from
    // 0 to 1.5 pi.
    ASSERT_EQ(canvas.SetRotation(c.viewTurns, 0), 0);
    Key(platform::kKeyShift, c.shift);
    ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
    EXPECT_NEAR(cursors->GetOutline().angle, c.angle, 1e-4f)
        << c.direction.x << "," << c.direction.y << " view " << c.viewTurns;
  }
  // The last row leaves Shift pressed, so it is let go here.
  Key(platform::kKeyShift, false);
}

// Each cause is undone before the next is tried, so that only one can be hiding the outline at a
// time. Shift brings the outline back even in the precise style.
TEST_F(OutlineStateTest, NoOutlineForASmallNibAToolWithoutOneOrThePreciseStyle) {
  tool.Hover(100.0f, 80.0f);
  tool.nib = 15.0f;
  EXPECT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineNotShown);
  tool.nib = 40.0f;
  tool.hasOutline = false;
  EXPECT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineNotShown);
  tool.hasOutline = true;
  cursors->SetCursorStyle(CTN2CursorManager::kPreciseStyle);
  EXPECT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineNotShown);
  Key(platform::kKeyShift, true);
  EXPECT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
  Key(platform::kKeyShift, false);
  cursors->SetCursorStyle(CTN2CursorManager::kOutlineStyle);
  canvas.SetCurrentTool(nullptr);
  EXPECT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineNotShown);
  // With no tool the state itself is emptied as well, so no shape is left for a later drawing.
  EXPECT_EQ(cursors->GetOutline().shape, outline_shape::kNone);
}

TEST_F(OutlineStateTest, AnUprightSprayIsRoundAndATiltedOneNarrowsByItsSetting) {
  OutlineTool spray(tool_id::kAirbrush);
  spray.propertyId = CTN2CursorManager::kSprayTiltProperty;
  canvas.SetCurrentTool(&spray);
  // The last argument is the tilt, 1 for upright. The direction alone would give an angle of 0, as
  // in the angle table, so the 1.5 pi below comes from the spray.
  spray.Hover(100.0f, 80.0f, {1.0f, 0.0f}, 1.0f);
  ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
  EXPECT_FLOAT_EQ(cursors->GetOutline().sample.tilt, 1.0f);
  // Upright, the cone turns a quarter further.
  EXPECT_NEAR(cursors->GetOutline().angle, 1.5f * kPi, 1e-4f);
  // The pointer is not moved again, so the drop of the tilt from 1 to 0.5 comes from the property
  // alone.
  spray.propertyValue = 0.8f;
  ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
  EXPECT_FLOAT_EQ(cursors->GetOutline().sample.tilt, 0.5f);
  canvas.SetCurrentTool(&tool);
}

// Whether the pixel lies within reach of the ring of radius r about c.
bool NearRing(int x, int y, tCPointF c, float r, float reach) {
  const float d = std::hypot(static_cast<float>(x) - c.x, static_cast<float>(y) - c.y);
  // Counts both sides of the ring. With r = 18 and reach = 9, distances from 9 to 27 pass, while
  // the centre, 18 away from the ring, does not; invalidating the whole disc would therefore fail.
  return std::fabs(d - r) <= reach;
}

TEST_F(OutlineStateTest, AMoveInvalidatesTheOldAndTheNewRingsAndLittleElse) {
  struct Move {
    tCPointF from;
    tCPointF to;
  };
  // The moves cover rings that overlap, rings that lie apart, a fractional position whose ring
  // runs off the widget, and no move at all.
  const Move moves[] = {{{100, 80}, {101, 80}},
                        {{100, 80}, {140, 120}},
                        {{100.5f, 80.25f}, {10.0f, 5.0f}},
                        {{100, 80}, {100, 80}}};
  for (const Move& move : moves) {
    tool.Hover(move.from.x, move.from.y);
    ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
    // Drops what the arrival at the starting point invalidated, so only the move itself is
    // measured.
    view->rects.clear();
    // What the drawing touches for the old and the new state.
    auto image = Plain(0xFF808080u);
    // Must come before the next update, while the old state is still current. The new ring is
    // later drawn into the same image, which then holds the pixels of both.
    cursors->DrawOutline({0, 0, kWidth, kHeight}, image.get());
    tool.Hover(move.to.x, move.to.y);
    ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
    cursors->DrawOutline({0, 0, kWidth, kHeight}, image.get());
    const std::vector<PixelARGB> drawn = Pixels(image.get());
    const std::vector<bool> covered = Invalidated();
    const bool moved = !(move.from == move.to);
    int coveredCount = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int i = y * kWidth + x;
        // A pixel that is no longer the grey was touched by one of the two rings and must be
        // repainted. Without a move the ring is drawn too but needs no repaint, so the check is
        // left out.
        if (moved && drawn[i] != 0xFF808080u) { ASSERT_TRUE(covered[i]) << x << "," << y; }
        if (!covered[i]) continue;
        ++coveredCount;
        // The ring of 18 pixels, 2.25 either side drawn; the sectors' boxes
        // reach a little further.
        ASSERT_TRUE(NearRing(x, y, move.from, 18.0f, 9.0f) || NearRing(x, y, move.to, 18.0f, 9.0f))
            << x << "," << y;
      }
    }
    // An unchanged pointer and tool invalidates nothing.
    if (!moved) { EXPECT_EQ(coveredCount, 0); }
  }
}

// The radius is 80000 / 2 * 32 = 1280000 pixels, so work that followed the ring's own extent would
// yield millions of rows. The bound on the rectangles ties the work to the widget's height
// instead.
TEST_F(OutlineStateTest, AHugeNibAtHighZoomScansOnlyTheWidget) {
  for (const int toolId : {tool_id::kOilBrush, tool_id::kAirbrush, tool_id::kEraser}) {
    OutlineTool huge(toolId);
    huge.nib = 80000.0f;
    huge.aspect = 0.5f;
    canvas.SetCurrentTool(&huge);
    ASSERT_EQ(canvas.SetZoom(32.0f, 0), 0);
    canvas.SetViewOrigin(-3000, -2000, 0);
    huge.Hover(100.0f, 70.0f);
    // Cleared before both updates, so the rectangles of the first appearance and of the move count
    // together against the limit.
    view->rects.clear();
    ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
    huge.Hover(101.0f, 70.0f);
    ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
    EXPECT_GT(cursors->GetOutline().radius, 1e6f);
    // Rectangles of rows of the widget at most, every one inside it.
    EXPECT_LE(view->rects.size(), static_cast<size_t>(4 * kHeight)) << toolId;
    for (const tCRect& r : view->rects) {
      // The comparisons include the edges, so a rectangle that merely touches the widget's border
      // is accepted.
      EXPECT_GE(r.right, 0);
      EXPECT_LE(r.left, kWidth);
      EXPECT_GE(r.bottom, 0);
      EXPECT_LE(r.top, kHeight);
    }
    canvas.SetCurrentTool(&tool);
  }
}

TEST_F(OutlineStateTest, ALongLassoSegmentIsCutToTheWidget) {
  view->rects.clear();
  // The added 150 puts the middle of the segment at (0, 75), so it meets the widget's left edge
  // there and something must be invalidated. The rest lies millions of pixels outside and must not
  // add rectangles.
  cursors->InvalidateSegment({-1e7f, -3e6f}, {1e7f, 3e6f + 150.0f});
  EXPECT_FALSE(view->rects.empty());
  EXPECT_LE(view->rects.size(), 200u);
  // A segment of no length has no direction to follow; the call only has to return.
  cursors->InvalidateSegment({5.0f, 5.0f}, {5.0f, 5.0f});
}

}  // namespace

namespace {

// The view as the window repaints it: each invalidated rectangle filled
// with the painting's grey and the outline drawn over it.
void Repaint(CTN2CursorManager& cursors, RecordingView& view, CImage* image) {
  for (const tCRect& rect : view.rects) {
    // Rectangles may reach past the image, so they are clipped before any pixel is addressed; one
    // with nothing left is skipped.
    const tCRect r = IntersectRects(rect, {0, 0, image->GetWidth(), image->GetHeight()});
    if (RectIsEmptyOrInverted(r)) continue;
    // Spans just the clipped rectangle, so its rows, width and height are those of r. Where
    // rectangles overlap, the later one wipes the shared pixels before the outline is drawn there
    // again.
    CImNav nav(image, &r);
    for (int y = 0; y < nav.GetHeight(); ++y)
      std::fill(nav.GetRow(y), nav.GetRow(y) + nav.GetWidth(), 0xFF808080u);
    cursors.DrawOutline(r, image);
  }
  // The next repaint must see only what the next update invalidates, or stale pixels would be
  // hidden.
  view.rects.clear();
}

TEST_F(OutlineStateTest, AMovingOutlineLeavesNothingBehind) {
  struct Shape {
    int toolId;
    float aspect;
    int secondForm;
  };
  const Shape shapes[] = {{tool_id::kEraser, 1.0f, 0},
                          {tool_id::kOilBrush, 0.5f, 0},
                          {tool_id::kOilBrush, 0.5f, 1},
                          {tool_id::kAirbrush, 1.0f, 0}};
  for (const Shape& shape : shapes) {
    OutlineTool moving(shape.toolId);
    moving.nib = 60.0f;
    moving.aspect = shape.aspect;
    moving.secondForm = shape.secondForm;
    canvas.SetCurrentTool(&moving);
    auto image = Plain(0xFF808080u);
    for (int step = 0; step < 60; ++step) {
      // Steps of 4.3 pixels put the centre at changing fractions of a pixel, and x runs from 60 to
      // 60 + 4.3 * 59 = 313.7. The turning direction below matters for the shapes that are not
      // round.
      const float x = 60.0f + 4.3f * static_cast<float>(step);
      const float y = 150.0f + 20.0f * std::sin(static_cast<float>(step) / 5.0f);
      moving.Hover(x, y, {1.0f, 0.3f * std::cos(static_cast<float>(step) / 5.0f)});
      ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
      Repaint(*cursors, *view, image.get());
    }
    // Holds the last outline alone on clean grey. The image built from 60 partial repaints must
    // match it exactly, so a remnant of an earlier step counts as stale.
    auto fresh = Plain(0xFF808080u);
    cursors->DrawOutline({0, 0, kWidth, kHeight}, fresh.get());
    const std::vector<PixelARGB> left = Pixels(image.get());
    const std::vector<PixelARGB> expected = Pixels(fresh.get());
    int stale = 0;
    for (size_t i = 0; i < left.size(); ++i) stale += left[i] != expected[i];
    EXPECT_EQ(stale, 0) << "tool " << shape.toolId << " form " << shape.secondForm;
    canvas.SetCurrentTool(&tool);
  }
}

// Picking a tool that shows no outline (the fill tool) while the eraser's
// is on show leaves nothing of it behind.
TEST_F(OutlineStateTest, ATurnToAToolWithoutAnOutlineRemovesTheOneShown) {
  auto image = Plain(0xFF808080u);
  tool.Hover(100.0f, 80.0f);
  ASSERT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineShown);
  Repaint(*cursors, *view, image.get());
  // Without this check the final comparison would also pass if the outline had never been drawn.
  ASSERT_NE(Pixels(image.get()), Pixels(Plain(0xFF808080u).get())) << "no outline drawn";

  OutlineTool fill(tool_id::kFill);
  fill.hasOutline = false;
  fill.Hover(100.0f, 80.0f);
  canvas.SetCurrentTool(&fill);
  // The update reports that nothing is shown, yet it must still invalidate the old ring: the
  // repaint below covers only the rectangles it leaves.
  EXPECT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineNotShown);
  EXPECT_EQ(cursors->GetOutline().shape, outline_shape::kNone);
  Repaint(*cursors, *view, image.get());
  EXPECT_EQ(Pixels(image.get()), Pixels(Plain(0xFF808080u).get())) << "the outline was left behind";
  canvas.SetCurrentTool(&tool);
}

}  // namespace
