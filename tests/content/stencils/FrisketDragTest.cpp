// Left drags of stencils, pass by pass as the drag loop runs them: moving,
// turning about the pin, scaling and stretching, and a ruler stretched by
// its ends; one undo request per drag, the shadow lifted meanwhile and the
// protection rebuilt at the end; two-finger gestures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/app/GestureRecord.h"
#include "framework/widgets/WidgetEffectFrisketShadow.h"
#include "tests/content/stencils/ManagerTesting.h"

namespace {

using Keys = CTN3FrisketManager::SDragKeys;
constexpr float kPi = 3.14159265f;

class DragTest : public StencilManagerTest {
 public:
  DragTest() : StencilManagerTest(600, 400) {}

  // A drag from the press through the window points, ended after the last.
  void Drag(CFrisketWidget* stencil, tCPointF press, const std::vector<tCPointF>& points, Keys keys,
            int end = -1, int tool = 0) {
    CTN3FrisketManager::SStencilDrag drag;
    ASSERT_TRUE(manager.BeginStencilDrag(drag, stencil, press, end, tool));
    lifted = IsLifted(stencil);
    for (tCPointF point : points) ASSERT_EQ(manager.DragPass(drag, point, keys), 0);
    ASSERT_EQ(manager.EndStencilDrag(drag), 0);
  }
  static bool IsLifted(CFrisketWidget* stencil) {
    auto* shadow = dynamic_cast<CWidgetEffectFrisketShadow*>(stencil->GetUnderEffect(0));
    return shadow && shadow->IsLifted();
  }
  tCPointF Window(tCPointF canvasPoint) { return manager.CanvasToViewPoint(canvasPoint); }
  tCPointF PinPoint(CFrisketWidget* s) {
    return s->position + s->pinOffset + tCPointF{width / 2.0f, height / 2.0f};
  }
  CFrisketWidget* Ruler(float length, float scale = 1.0f) {
    CFrisketWidget* ruler =
        Add(nullptr, CFrisketWidget::kShapeRuler, CFrisketWidget::kModeRuler, {300, 200});
    if (!ruler) return nullptr;
    ruler->SetScale(scale, 0, 0);
    ruler->SetRulerLength(length, 1);
    return ruler;
  }

  bool lifted = false;
};

TEST_F(DragTest, ASpaceDragMovesByThePointersTravelInCanvasUnits) {
  const struct {
    float zoom;
    bool shift;
    tCPointF moved;
  } cases[] = {
      {1.0f, false, {30.0f, -10.0f}},
      {2.0f, false, {15.0f, -5.0f}},
      // Shift keeps the longer axis only.
      {1.0f, true, {30.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    ASSERT_EQ(canvas.SetZoom(c.zoom, 0), 0);
    CFrisketWidget* stencil = Add(SolidMask(64, 64), 0, CFrisketWidget::kModeStencil, {300, 200});
    ASSERT_NE(stencil, nullptr);
    const tCPointF start = stencil->position;
    const tCPointF press = Window({300, 200});
    Keys keys;
    keys.space = true;
    keys.shift = c.shift;
    Drag(stencil, press, {press + tCPointF{10, -3}, press + tCPointF{30, -10}}, keys);
    EXPECT_NEAR(stencil->position.x - start.x, c.moved.x, 1e-3f);
    EXPECT_NEAR(stencil->position.y - start.y, c.moved.y, 1e-3f);
    delete stencil;
  }
}

// Round a quarter of a circle about the pin, which lies off the centre:
// the stencil turns a quarter and the pin stays where it is; Shift lands
// on the nearest 24th of a turn.
TEST_F(DragTest, AControlDragTurnsAboutThePin) {
  const struct {
    float arc;
    bool shift;
    float expected;
  } cases[] = {{0.25f, false, 0.25f}, {0.27f, true, 0.25f}, {0.27f, false, 0.27f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arc);
    CFrisketWidget* stencil = Add(SolidMask(64, 64), 0, CFrisketWidget::kModeStencil, {300, 200});
    ASSERT_NE(stencil, nullptr);
    stencil->SetPinOffset({20, 0}, 1);
    const tCPointF pin = PinPoint(stencil);
    const tCPointF k = Window(pin);
    std::vector<tCPointF> arc;
    for (int i = 1; i <= 8; ++i) {
      const float a = 2.0f * kPi * c.arc * static_cast<float>(i) / 8.0f;
      arc.push_back(k + tCPointF{80.0f * std::cos(a), 80.0f * std::sin(a)});
    }
    Keys keys;
    keys.control = true;
    keys.shift = c.shift;
    Drag(stencil, k + tCPointF{80, 0}, arc, keys);
    EXPECT_NEAR(stencil->rotation, c.expected, 1e-4f);
    EXPECT_NEAR(PinPoint(stencil).x, pin.x, 1e-3f);
    EXPECT_NEAR(PinPoint(stencil).y, pin.y, 1e-3f);
    delete stencil;
  }
}

// Alt scales by a thousandth per pixel to the right, with Shift the aspect
// by five thousandths; through zero or past the limits both stop at the
// setters' limits and never turn over.
TEST_F(DragTest, AnAltDragScalesOrStretchesTheAspectOnly) {
  const struct {
    bool shift;
    float travel;
    float scale;
    float aspect;
  } cases[] = {
      {false, 100.0f, 1.1f, 1.0f},
      {true, 100.0f, 1.0f, 1.5f},
      {false, -2000.0f, 20.0f / 64.0f, 1.0f},
      {true, -2000.0f, 1.0f, 0.1f},
      {true, 4000.0f, 1.0f, 10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.travel);
    CFrisketWidget* stencil = Add(SolidMask(64, 64), 0, CFrisketWidget::kModeStencil, {300, 200});
    ASSERT_NE(stencil, nullptr);
    const tCPointF press = Window({300, 200});
    Keys keys;
    keys.alt = true;
    keys.shift = c.shift;
    Drag(stencil, press, {press + tCPointF{c.travel / 2, 7}, press + tCPointF{c.travel, 3}}, keys);
    EXPECT_NEAR(stencil->scale, c.scale, 1e-4f);
    EXPECT_NEAR(stencil->aspect, c.aspect, 1e-4f);
    EXPECT_FLOAT_EQ(stencil->rotation, 0.0f);
    delete stencil;
  }
}

// The tools drag without any key; a painting tool with no key held leaves
// the press alone.
TEST_F(DragTest, TheMoveRotateAndScaleToolsDragWithoutKeys) {
  CFrisketWidget* stencil = Add(SolidMask(64, 64), 0, CFrisketWidget::kModeStencil, {300, 200});
  ASSERT_NE(stencil, nullptr);
  const tCPointF press = Window({300, 200}) + tCPointF{40, 0};
  Drag(stencil, press, {press + tCPointF{20, 10}}, {}, -1, CTN3FrisketManager::kMoveTool);
  EXPECT_NEAR(stencil->position.x, 20.0f, 1e-3f);
  Drag(stencil, press, {press + tCPointF{50, 0}}, {}, -1, CTN3FrisketManager::kScaleTool);
  EXPECT_NEAR(stencil->scale, 1.05f, 1e-4f);
  const tCPointF k = Window(PinPoint(stencil));
  Drag(stencil, k + tCPointF{40, 0}, {k + tCPointF{0, 40}}, {}, -1,
       CTN3FrisketManager::kRotateTool);
  EXPECT_NEAR(stencil->rotation, 0.25f, 1e-4f);

  backbone.answer = [](uint32_t code, tCCmdTarget*, int64_t payload, int set) {
    if (!set && code == CCanvas::kMessageToolId) *PointerOf<int32_t>(payload) = 4900;
    return 0;
  };
  CWidget* receiver = nullptr;
  EXPECT_EQ(manager.OnStencilLeftDown(stencil, &receiver, {30, 30}), 0);
  EXPECT_EQ(manager.DragStencil(stencil, &receiver, {30, 30}), 0);
  EXPECT_EQ(receiver, nullptr);
  backbone.answer = nullptr;
}

// However many passes, one undo request, before the first change; none
// for a press that does not move. The shadow is lifted while the stencil
// is handled, and the protection follows it at the end.
TEST_F(DragTest, ADragSendsOneUndoRequestAndRebuildsTheProtectionAtTheEnd) {
  CFrisketWidget* stencil = Add(SolidMask(40, 40), 0, CFrisketWidget::kModeStencil, {300, 200});
  ASSERT_NE(stencil, nullptr);
  ASSERT_EQ(Low(300, 200), 255);
  const tCPointF press = Window({300, 200});
  Keys keys;
  keys.space = true;
  backbone.messages.clear();
  Drag(stencil, press, {press, press}, keys);
  EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageWillChange), 0);

  std::vector<tCPointF> points;
  for (int i = 1; i <= 10; ++i) points.push_back(press + tCPointF{10.0f * i, 0});
  Drag(stencil, press, points, keys);
  EXPECT_TRUE(lifted);
  EXPECT_FALSE(IsLifted(stencil));
  ASSERT_EQ(backbone.Count(CTN3FrisketManager::kMessageWillChange), 1);
  EXPECT_EQ(backbone.messages.front().value, PayloadOf(stencil));
  EXPECT_EQ(Low(300, 200), 0);
  EXPECT_EQ(Low(400, 200), 255);
}

TEST_F(DragTest, TheEndZonesOfARulerAreItsLastTwelvePixels) {
  CFrisketWidget* ruler = Ruler(200.0f);
  ASSERT_NE(ruler, nullptr);
  CFrisketWidget* bitmap = Add(SolidMask(64, 64), 0, CFrisketWidget::kModeStencil, {300, 200});
  ASSERT_NE(bitmap, nullptr);
  const struct {
    CFrisketWidget* stencil;
    tCPointF at;
    int end;
  } cases[] = {
      {ruler, {395, 200}, 1},  {ruler, {205, 205}, 0},  {ruler, {300, 200}, -1},
      {ruler, {380, 200}, -1}, {ruler, {395, 225}, -1}, {bitmap, {300, 200}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.x);
    const tCPoint topLeft = c.stencil->GetFrame().TopLeft();
    const tCPointF at = Window(c.at);
    const tCPoint own{static_cast<int>(at.x) - topLeft.x, static_cast<int>(at.y) - topLeft.y};
    EXPECT_EQ(c.stencil->HitRulerEnd(own), c.end);
  }
}

// Stretching by end 1 keeps end 0 and the pin point where they are; the
// length stays within 10 and 10000. Alt stretches without turning, which
// a drag through the pin would do.
TEST_F(DragTest, ARulerEndDragStretchesWithinItsLimits) {
  const struct {
    float scale;
    float reach;
    float length;
  } cases[] = {{1.0f, 250.0f, 250.0f}, {1.0f, 5.0f, 10.0f}, {0.01f, 150.0f, 10000.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reach);
    CFrisketWidget* ruler = Ruler(200.0f / c.scale, c.scale);
    ASSERT_NE(ruler, nullptr);
    const tCPointF pin = PinPoint(ruler);
    const float fixedEnd = 300.0f - 100.0f;
    const tCPointF press = Window({398, 200});
    Keys keys;
    keys.alt = c.reach != 250.0f;
    Drag(ruler, press, {press + tCPointF{10, 0}, Window({fixedEnd + c.reach - 2, 200})}, keys, 1);
    EXPECT_NEAR(ruler->rulerLength, c.length, 1e-2f);
    if (c.length == c.reach) {
      const float centre = ruler->GetCanvasCentre().x;
      EXPECT_NEAR(centre - ruler->rulerLength * ruler->scale / 2.0f, fixedEnd, 1e-3f);
    }
    EXPECT_NEAR(PinPoint(ruler).x, pin.x, 1e-3f);
    EXPECT_NEAR(ruler->rotation, 0.0f, 1e-4f);
    delete ruler;
  }
}

// Two fingers, relative to the gesture's start: the pinch scales about the
// pin, the twist turns the other way round from the view's and the pan
// moves in canvas units. A gesture that changes nothing leaves no undo
// step, and a reading that is no number changes nothing.
TEST_F(DragTest, ATwoFingerGestureScalesTurnsAndMovesTheStencil) {
  const float nan = std::nanf("");
  const struct {
    const char* what;
    SGestureRecord m;
    float zoom;
    float scale;
    float rotation;
    tCPointF moved;
    int undo;
  } cases[] = {
      {"pinch", {2.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 2.0f, 0.0f, {0, 0}, 1},
      {"twist", {1.0f, 0.25f, 0.0f, 0.0f}, 1.0f, 1.0f, 0.75f, {0, 0}, 1},
      {"pan", {1.0f, 0.0f, 40.0f, 20.0f}, 2.0f, 1.0f, 0.0f, {20, 10}, 1},
      {"still", {1.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 0.0f, {0, 0}, 0},
      {"no number", {nan, 0.0f, nan, 0.0f}, 1.0f, 1.0f, 0.0f, {0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(canvas.SetZoom(c.zoom, 0), 0);
    CFrisketWidget* stencil = Add(SolidMask(64, 64), 0, CFrisketWidget::kModeStencil, {300, 200});
    ASSERT_NE(stencil, nullptr);
    const tCPointF start = stencil->position;
    backbone.messages.clear();
    CWidget* receiver = nullptr;
    ASSERT_EQ(manager.OnStencilManipulation(stencil, &receiver, {}, 0), 0);
    EXPECT_EQ(receiver, stencil);
    EXPECT_TRUE(IsLifted(stencil));
    SGestureRecord half = c.m;
    half.translationX /= 2.0f;
    ASSERT_EQ(manager.OnStencilManipulation(stencil, &receiver, half, 1), 0);
    ASSERT_EQ(manager.OnStencilManipulation(stencil, &receiver, c.m, 2), 0);
    EXPECT_FALSE(IsLifted(stencil));
    EXPECT_NEAR(stencil->scale, c.scale, 1e-5f);
    EXPECT_NEAR(stencil->rotation, c.rotation, 1e-5f);
    EXPECT_NEAR(stencil->position.x - start.x, c.moved.x, 1e-3f);
    EXPECT_NEAR(stencil->position.y - start.y, c.moved.y, 1e-3f);
    EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageWillChange), c.undo);
    delete stencil;
  }
}

}  // namespace
