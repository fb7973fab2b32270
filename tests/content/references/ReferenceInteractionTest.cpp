// A reference window handled with the pointer on the headless display:
// drags by the handle, the picture and the right button, resizing from a
// corner, turning from an edge, the wheel, the pan at the picture's edge,
// a pinch, a lost release, colour sampling and the context menu.
#include <cmath>
#include <numbers>

#include "framework/app/GestureRecord.h"
#include "framework/widgets/RotaterWidget.h"
#include "framework/widgets/WidgetEffectFrisketShadow.h"
#include "platform/VirtualKeys.h"
#include "tests/content/references/ReferenceTesting.h"
#include "ui/kit/MenuManager.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

// The colours sent as the paint colour, and the tool it names when asked.
class ColourLog : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (!set && code == CTN2Reference::kMessageToolId) {
      *reinterpret_cast<int32_t*>(payload) = tool;
      return 0;
    }
    if (set && code == CTN2Reference::kMessagePaintColour)
      colours.push_back(static_cast<PixelARGB>(payload));
    if (set && (code == CTN2Reference::kMessageTracingImage ||
                code == CTN2Reference::kMessageTracingShown))
      tracing.push_back({code, payload});
    if (set && code == CTN3ReferenceManager::kMessageRemove && references)
      references->OnMessage(code, this, payload, set);
    return 0;
  }
  std::vector<PixelARGB> colours;
  std::vector<std::pair<uint32_t, int64_t>> tracing;
  int32_t tool = 4900;
  CTN3ReferenceManager* references = nullptr;
};

// Blocks of 50 pixels, each of its own colour.
std::unique_ptr<CImage> BlockPicture(int width, int height) {
  auto image = std::make_unique<CImage>(width, height);
  CImNav nav(image.get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      nav.GetRow(y)[x] = 0xFF000000u | ((x / 50) * 40u << 16) | ((y / 50) * 60u << 8) | 0x20u;
  return image;
}

PixelARGB BlockColour(int x, int y) {
  return 0xFF000000u | ((x / 50) * 40u << 16) | ((y / 50) * 60u << 8) | 0x20u;
}

class ReferenceInteractionTest : public ReferenceTest {
 protected:
  void SetUp() override {
    ReferenceTest::SetUp();
    log.references = references.get();
    tCCmdTarget::SetBackboneTarget(&log);
  }
  void TearDown() override {
    tCCmdTarget::SetBackboneTarget(nullptr);
    ReferenceTest::TearDown();
  }

  // A window of the block picture, level, at rest.
  CTN2Reference* AddLevelWindow(int width = 400, int height = 200) {
    auto picture = BlockPicture(width, height);
    tCMemFile png;
    EncodePng(picture.get(), &png);
    ReferenceImageQuery query;
    query.stream = &png;
    if (references->AddFromQuery(&query)) return nullptr;
    Settle();
    CTN2Reference* window = references->GetReference(references->GetCount() - 1);
    CRotaterWidget* image = window->GetImageWidget();
    window->ApplyTransform(window->CentreFraction(),
                           {static_cast<float>(image->GetWidth()),
                            static_cast<float>(image->GetHeight())},
                           1.0f, 0.0f, {0.0f, 0.0f});
    return window;
  }
  // A point of the display picture in the main window's client pixels.
  tCPoint ClientOfDisplay(CTN2Reference* window, tCPoint display) {
    tCPoint point = window->GetImageWidget()->SourceToView(display);
    return ClientOfWidget(window->GetImageWidget(), point);
  }
  tCPoint ClientOfWidget(CWidget* widget, tCPoint point) {
    widget->LocalToRootPoint(point);
    backdrop->ScreenToLocalPoint(point);
    return point;
  }
  tCPoint CentreOf(CWidget* widget) {
    return ClientOfWidget(widget, {widget->GetWidth() / 2, widget->GetHeight() / 2});
  }
  // Where a source pixel is shown, in the window's client pixels.
  tCPoint ClientOfSource(CTN2Reference* window, tCPointF source) {
    CImage* display = window->GetDisplayImage();
    CImageBase* picture = window->GetSourceImage();
    const CTN2Reference::SViewGeometry view = CTN2Reference::ViewGeometry(
        {display->GetWidth(), display->GetHeight()}, {picture->GetWidth(), picture->GetHeight()},
        window->GetZoom(), window->GetPan());
    const float x = view.to.left + (source.x - view.from.left) * (view.to.right - view.to.left) /
                                       (view.from.right - view.from.left);
    const float y = view.to.top + (source.y - view.from.top) * (view.to.bottom - view.to.top) /
                                      (view.from.bottom - view.from.top);
    return ClientOfDisplay(window, {static_cast<int>(x), static_cast<int>(y)});
  }
  void Script(const std::vector<Step>& steps) {
    headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(), steps);
    platform::headless::RunUntilIdle(1000);
  }
  // The pointer rests at the point: each look ahead of the program takes
  // one step of the script, and a drag's round looks a few times, so each
  // point is given for as many looks as a round takes.
  static void Rest(std::vector<Step>& steps, tCPoint at) {
    for (int look = 0; look < 4; ++look) steps.push_back(Step::Move(at.x, at.y));
  }
  // A drag from the point through the offsets, each from the press.
  void Drag(tCPoint from, const std::vector<tCPoint>& offsets, int button = 0) {
    std::vector<Step> steps{Step::Move(from.x, from.y), Step::Button(button, true, from.x, from.y)};
    tCPoint at = from;
    for (tCPoint offset : offsets) {
      at = from + offset;
      Rest(steps, at);
    }
    steps.push_back(Step::Button(button, false, at.x, at.y));
    Script(steps);
  }
  static bool IsLifted(CTN2Reference* window) {
    auto* shadow = dynamic_cast<CWidgetEffectFrisketShadow*>(
        window->GetImageWidget()->GetUnderEffect(0));
    return shadow && shadow->IsLifted();
  }

  ColourLog log;
};

float Turns(float radians) { return radians / (2.0f * std::numbers::pi_v<float>); }

}  // namespace

// The handle, the picture's inside and the right button all drag the
// window; the right button's first seven pixels of travel count for
// nothing, so its drag goes through a point past them first.
TEST_F(ReferenceInteractionTest, DragsMoveTheWindowByThePointersTravel) {
  struct Case {
    const char* what;
    int button;
    bool byHandle;
    std::vector<tCPoint> offsets;
    tCPoint moved;
  } const cases[] = {
      {"handle", 0, true, {{10, 5}, {40, 25}}, {40, 25}},
      {"picture", 0, false, {{10, 5}, {40, 25}}, {40, 25}},
      {"right button", 1, false, {{10, 0}, {50, 25}}, {40, 25}},
      {"right button on the handle", 1, true, {{0, 10}, {40, 35}}, {40, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTN2Reference* window = AddLevelWindow();
    ASSERT_NE(window, nullptr);
    CWidget* pane = window->GetWidget();
    CWidget* handle = pane->FindChildById(CTN2Reference::kHandleId);
    ASSERT_NE(handle, nullptr);
    const tCPoint before = pane->GetTopLeft();
    CImage* display = window->GetDisplayImage();
    const tCPoint from =
        c.byHandle ? CentreOf(handle)
                   : ClientOfDisplay(window, {display->GetWidth() / 2, display->GetHeight() / 2});
    Drag(from, c.offsets, c.button);
    EXPECT_EQ(pane->GetTopLeft() - before, c.moved);
    EXPECT_TRUE(handle->IsVisible()) << "the handle comes back at the release";
    EXPECT_FALSE(IsLifted(window)) << "the shadow is at rest again";
    references->Remove(window, 0);
    Settle();
  }
}

// A corner drag scales the picture widget about the window's centre,
// keeps its proportions and stops at 120 pixels; a drag outwards grows it.
TEST_F(ReferenceInteractionTest, ACornerDragKeepsTheAspectAndStopsAtTheSmallestSide) {
  CTN2Reference* window = AddLevelWindow();
  ASSERT_NE(window, nullptr);
  CRotaterWidget* image = window->GetImageWidget();
  window->ApplyTransform(window->CentreFraction(), {400.0f, 300.0f}, 1.0f, 0.0f, {0.0f, 0.0f});
  const tCRect frame = window->GetWidget()->GetFrame();
  const tCPoint centre((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
  const tCPoint corner = ClientOfDisplay(window, {3, 3});
  // Nearly to the centre: the smallest side holds.
  Drag(corner, {{100, 75}, {180, 135}});
  EXPECT_EQ(image->GetWidth(), 160);
  EXPECT_EQ(image->GetHeight(), 120);
  const tCRect after = window->GetWidget()->GetFrame();
  EXPECT_NEAR((after.left + after.right) / 2, centre.x, 1);
  EXPECT_NEAR((after.top + after.bottom) / 2, centre.y, 1);

  // Outwards from the bottom-right corner: the width and height grow
  // alike.
  CImage* display = window->GetDisplayImage();
  Drag(ClientOfDisplay(window, {display->GetWidth() - 3, display->GetHeight() - 3}),
       {{20, 15}, {40, 30}});
  EXPECT_GT(image->GetWidth(), 160);
  EXPECT_NEAR(static_cast<float>(image->GetWidth()) / image->GetHeight(), 4.0f / 3.0f, 0.02f);
}

TEST_F(ReferenceInteractionTest, AnEdgeDragAlongAQuarterCircleTurnsAQuarterTurn) {
  CTN2Reference* window = AddLevelWindow();
  ASSERT_NE(window, nullptr);
  CRotaterWidget* image = window->GetImageWidget();
  CImage* display = window->GetDisplayImage();
  const tCPoint press = ClientOfDisplay(window, {display->GetWidth() - 3, display->GetHeight() / 2});
  const tCPoint centre = CentreOf(image);
  const float radius = static_cast<float>(press.x - centre.x);
  std::vector<tCPoint> offsets;
  for (int step = 1; step <= 6; ++step) {
    const float angle = step * std::numbers::pi_v<float> / 12.0f;
    offsets.push_back(tCPoint(centre.x + static_cast<int>(std::lround(radius * std::cos(angle))),
                              centre.y + static_cast<int>(std::lround(radius * std::sin(angle)))) -
                      press);
  }
  Drag(press, offsets);
  EXPECT_NEAR(Turns(image->GetAngle()), 0.25f, 0.01f);

  // Turning on past a full turn stays within one turn.
  image->SetAngle(6.2f);
  Drag(press, {{0, 20}, {-10, 40}});
  EXPECT_GE(image->GetAngle(), 0.0f);
  EXPECT_LT(Turns(image->GetAngle()), 1.0f);
  EXPECT_TRUE(std::isfinite(image->GetAngle()));
  const float kept = image->GetAngle();
  for (const float angle : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
    window->SetTurn(angle);
    EXPECT_EQ(image->GetAngle(), kept) << "a turn that is no number changes nothing";
  }
  window->SetTurn(-std::numbers::pi_v<float> / 2.0f);
  EXPECT_NEAR(Turns(image->GetAngle()), 0.75f, 1e-5f);
}

// The source point under the pointer stays there, within a pixel, as the
// wheel zooms in and out again.
TEST_F(ReferenceInteractionTest, TheWheelZoomsAboutThePointer) {
  CTN2Reference* window = AddLevelWindow(600, 400);
  ASSERT_NE(window, nullptr);
  CRotaterWidget* image = window->GetImageWidget();
  const tCPoint pointer = ClientOfSource(window, {380.0f, 150.0f});
  tCPoint local = pointer;
  backdrop->LocalToScreenPoint(local);
  image->RootToLocalPoint(local);
  const tCPointF at(static_cast<float>(local.x), static_cast<float>(local.y));
  tCPointF before;
  ASSERT_TRUE(window->WidgetToSource(at, before));
  for (const int notches : {1, 3, -2}) {
    SCOPED_TRACE(notches);
    const float zoom = window->GetZoom();
    headless.GetBackend().InjectWheel(GetMainWindow()->GetHandle(), 120 * notches, pointer.x,
                                      pointer.y);
    platform::headless::RunUntilIdle(1000);
    EXPECT_EQ(window->GetZoom() > zoom, notches > 0);
    tCPointF after;
    ASSERT_TRUE(window->WidgetToSource(at, after));
    EXPECT_NEAR(after.x, before.x, 1.0f);
    EXPECT_NEAR(after.y, before.y, 1.0f);
  }
}

// Shift with a drag pans the view; far beyond the picture the drawn pan
// holds at the edge (the empty colour shows) while the pan keeps all.
TEST_F(ReferenceInteractionTest, AShiftDragPansAndTheDrawnPanHoldsAtThePicturesEdge) {
  CTN2Reference* window = AddLevelWindow();
  ASSERT_NE(window, nullptr);
  CImage* display = window->GetDisplayImage();
  const tCPoint from = ClientOfDisplay(window, {display->GetWidth() / 2, display->GetHeight() / 2});
  const int far = 300;
  std::vector<Step> steps{Step::Key(platform::kKeyShift, true), Step::Move(from.x, from.y),
                          Step::Button(0, true, from.x, from.y)};
  Rest(steps, {from.x - 100, from.y});
  Rest(steps, {from.x - far, from.y});
  steps.push_back(Step::Button(0, false, from.x - far, from.y));
  steps.push_back(Step::Key(platform::kKeyShift, false));
  Script(steps);
  EXPECT_NEAR(window->GetPan().x, static_cast<float>(far), 0.01f);
  const CTN2Reference::SViewGeometry view = CTN2Reference::ViewGeometry(
      {display->GetWidth(), display->GetHeight()}, {400, 200}, 1.0f, window->GetPan());
  EXPECT_LT(view.drawnPan.x, static_cast<float>(far));
  CImNav nav(display);
  EXPECT_EQ(nav.GetRow(display->GetHeight() / 2)[view.inset.right - 2], CTN2Reference::kEmptyColour);
  EXPECT_EQ(nav.GetRow(display->GetHeight() / 2)[view.inset.left + 2],
            BlockColour(static_cast<int>(view.drawnPan.x) + 2, 100));
}

// Two fingers: a pinch of ratio 2 doubles the picture widget, up to 1000
// pixels a side; the turn is the gesture's; the end puts the shadow back.
TEST_F(ReferenceInteractionTest, APinchScalesTheWindowBetweenItsBoundsAndTurnsIt) {
  CTN2Reference* window = AddLevelWindow();
  ASSERT_NE(window, nullptr);
  CRotaterWidget* image = window->GetImageWidget();
  const int side = image->GetWidth();
  const auto gesture = [&](float scale, float rotation, int phase) {
    SGestureRecord record;
    record.scale = scale;
    record.rotation = rotation;
    CWidget* handled = nullptr;
    image->DispatchGesture(&handled, {side / 2, side / 2}, record, phase);
  };
  gesture(1.0f, 0.0f, kPhaseBegin);
  EXPECT_TRUE(IsLifted(window));
  gesture(2.0f, 0.0f, kPhaseContinue);
  EXPECT_EQ(image->GetWidth(), 2 * side);
  gesture(5.0f, 0.125f, kPhaseContinue);
  EXPECT_EQ(image->GetWidth(), 1000);
  EXPECT_NEAR(Turns(image->GetAngle()), 0.875f, 1e-4f);
  gesture(0.1f, 0.125f, kPhaseEnd);
  EXPECT_EQ(image->GetWidth(), 120);
  EXPECT_FALSE(IsLifted(window));
}

// The display takes the grab away in the middle of a drag: the drag ends
// where the pointer last was, and what follows moves nothing.
TEST_F(ReferenceInteractionTest, ALostReleaseEndsTheDragAtTheLastPoint) {
  CTN2Reference* window = AddLevelWindow();
  ASSERT_NE(window, nullptr);
  CWidget* pane = window->GetWidget();
  CWidget* handle = pane->FindChildById(CTN2Reference::kHandleId);
  const tCPoint before = pane->GetTopLeft();
  const tCPoint from = CentreOf(handle);
  std::vector<Step> steps{Step::Move(from.x, from.y), Step::Button(0, true, from.x, from.y)};
  Rest(steps, {from.x + 40, from.y + 25});
  steps.push_back(Step::CaptureLost());
  Script(steps);
  EXPECT_EQ(pane->GetTopLeft() - before, tCPoint(40, 25));
  EXPECT_TRUE(handle->IsVisible());
  EXPECT_FALSE(IsLifted(window));
  // The button is still down for the display, the pointer goes on.
  steps.clear();
  Rest(steps, {from.x + 90, from.y + 60});
  Script(steps);
  EXPECT_EQ(pane->GetTopLeft() - before, tCPoint(40, 25));
  Script({Step::Button(0, false, from.x + 90, from.y + 60)});
  EXPECT_EQ(pane->GetTopLeft() - before, tCPoint(40, 25));
}

// With Alt, the colour shown under the pointer becomes the paint colour,
// whatever the zoom and the tilt; over the frame and beyond the picture
// nothing is sent.
TEST_F(ReferenceInteractionTest, SamplingSendsThePicturesColourUnderThePointerOnly) {
  struct Case {
    float zoom;
    float tilt;
    tCPointF pan;
  } const cases[] = {{1.0f, 0.0f, {0.0f, 0.0f}}, {3.0f, 0.1f, {60.0f, 30.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " tilt " << c.tilt);
    CTN2Reference* window = AddLevelWindow();
    ASSERT_NE(window, nullptr);
    CRotaterWidget* image = window->GetImageWidget();
    window->ApplyTransform(window->CentreFraction(),
                           {static_cast<float>(image->GetWidth()),
                            static_cast<float>(image->GetHeight())},
                           c.zoom, c.tilt, c.pan);
    // Two points of different blocks inside what the view shows (at zoom
    // 3 a third of the picture from the pan on).
    const tCPointF first(c.pan.x + 75.0f, c.pan.y + 25.0f);
    const tCPointF second(c.pan.x + 25.0f, c.pan.y + 60.0f);
    const tCPoint a = ClientOfSource(window, first);
    const tCPoint b = ClientOfSource(window, second);
    const tCPoint frame = ClientOfDisplay(window, {2, window->GetDisplayImage()->GetHeight() / 2});
    const tCPoint beyond = ClientOfWidget(image, {1, 1});
    log.colours.clear();
    std::vector<Step> steps{Step::Key(platform::kKeyMenu, true), Step::Move(a.x, a.y),
                            Step::Button(0, true, a.x, a.y)};
    for (const tCPoint at : {a, frame, beyond, b}) Rest(steps, at);
    steps.push_back(Step::Button(0, false, b.x, b.y));
    steps.push_back(Step::Key(platform::kKeyMenu, false));
    Script(steps);
    const std::vector<PixelARGB> expected{
        BlockColour(static_cast<int>(first.x), static_cast<int>(first.y)),
        BlockColour(static_cast<int>(second.x), static_cast<int>(second.y))};
    EXPECT_EQ(log.colours, expected);
    references->Remove(window, 0);
    Settle();
  }
}

// The sampler tool samples without Alt, and the pointer shapes over the
// picture follow the tool and the frame's bands.
TEST_F(ReferenceInteractionTest, TheSamplerToolSamplesAndACursorQueryAnswersItsPointer) {
  CTN2Reference* window = AddLevelWindow();
  ASSERT_NE(window, nullptr);
  log.tool = CTN2Reference::kSamplerTool;
  const tCPoint a = ClientOfSource(window, {75.0f, 25.0f});
  Drag(a, {{0, 0}});
  ASSERT_FALSE(log.colours.empty());
  EXPECT_EQ(log.colours.front(), BlockColour(75, 25));

  // The pointer shapes: the sampler's over the picture, the zones' with
  // another tool.
  struct Case {
    int32_t tool;
    tCPoint display;
    int32_t code;
  } const cases[] = {{CTN2Reference::kSamplerTool, {200, 100}, 34},
                     {4900, {200, 100}, 35},
                     {4900, {2, 2}, 32},
                     {4900, {397, 2}, 33},
                     {4900, {200, 2}, 40},
                     {4900, {2, 100}, 40}};
  for (const Case& c : cases) {
    log.tool = c.tool;
    const tCPoint client = ClientOfDisplay(window, c.display);
    headless.GetBackend().InjectMouseMove(GetMainWindow()->GetHandle(), client.x, client.y);
    platform::headless::RunUntilIdle(100);
    int32_t code = -1;
    window->OnMessage(CTN2Reference::kMessageCursorQuery, window->GetImageWidget(),
                      PayloadOf(&code), 0);
    EXPECT_EQ(code, c.code) << c.display.x << ", " << c.display.y;
  }
}

TEST_F(ReferenceInteractionTest, TheZonesFollowTheFramesBands) {
  const tCPoint display(300, 150);  // bands of 10
  struct Case {
    tCPoint point;
    CTN2Reference::Zone zone;
  } const cases[] = {
      {{0, 0}, CTN2Reference::kZoneTopLeft},       {{150, 5}, CTN2Reference::kZoneTop},
      {{295, 5}, CTN2Reference::kZoneTopRight},    {{300, 75}, CTN2Reference::kZoneRight},
      {{300, 150}, CTN2Reference::kZoneBottomRight}, {{150, 145}, CTN2Reference::kZoneBottom},
      {{5, 145}, CTN2Reference::kZoneBottomLeft},  {{5, 75}, CTN2Reference::kZoneLeft},
      {{10, 10}, CTN2Reference::kZoneInside},      {{-1, 75}, CTN2Reference::kZoneNone},
      {{150, 151}, CTN2Reference::kZoneNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTN2Reference::ZoneAt(c.point, display), c.zone) << c.point.x << ", " << c.point.y;
}

TEST_F(ReferenceInteractionTest, ScaledSizesKeepTheirProportionsWithinTheBounds) {
  struct Case {
    tCPoint start;
    double factor;
    int largest;
    tCPoint size;
  } const cases[] = {
      {{400, 300}, 0.1, 16384, {160, 120}},   {{300, 400}, 0.1, 16384, {120, 160}},
      {{400, 300}, 2.0, 16384, {800, 600}},   {{400, 300}, 1000.0, 16384, {16384, 12288}},
      {{335, 335}, 5.0, 1000, {1000, 1000}},  {{400, 100}, 0.5, 1000, {480, 120}},
  };
  for (const Case& c : cases) {
    tCPoint size;
    ASSERT_TRUE(CTN2Reference::ScaledSize(c.start, c.factor, 120, c.largest, size));
    EXPECT_EQ(size, c.size) << c.start.x << " x " << c.start.y << " by " << c.factor;
  }
  tCPoint size;
  for (const double factor : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(CTN2Reference::ScaledSize({400, 300}, factor, 120, 16384, size)) << factor;
}

// The context menu's items, chosen as the menu manager hands them back.
TEST_F(ReferenceInteractionTest, TheContextMenuResetsFitsHidesAndRemoves) {
  CTN2Reference* window = AddLevelWindow();
  ASSERT_NE(window, nullptr);
  CRotaterWidget* image = window->GetImageWidget();
  const auto choose = [&](int item) {
    return window->OnMessage(CTN2Reference::kMessageMenuChoice,
                             CTN3MenuManager::MenuIdAsSender(CTN2Reference::kContextMenuId), item,
                             1);
  };
  window->ApplyTransform(window->CentreFraction(), {200.0f, 200.0f}, 2.5f, 0.3f, {20.0f, 10.0f});
  EXPECT_EQ(choose(CTN2Reference::kMenuFitPicture), 2);
  EXPECT_FLOAT_EQ(window->GetZoom(), 1.0f);
  EXPECT_EQ(window->GetPan(), tCPointF(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(image->GetAngle(), 0.3f) << "fitting keeps the turn";
  EXPECT_EQ(choose(CTN2Reference::kMenuResetView), 2);
  EXPECT_FLOAT_EQ(image->GetAngle(), 0.0f);
  EXPECT_EQ(image->GetWidth(), window->GetSide());
  // Another menu's choice is not the window's.
  EXPECT_EQ(window->OnMessage(CTN2Reference::kMessageMenuChoice,
                              CTN3MenuManager::MenuIdAsSender(100036), CTN2Reference::kMenuHide,
                              1),
            0);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(choose(CTN2Reference::kMenuHide), 2);
  EXPECT_FALSE(window->IsVisible());
  EXPECT_EQ(references->GetCount(), 1) << "a hidden picture stays listed";
  EXPECT_EQ(choose(CTN2Reference::kMenuRemove), 2);
  EXPECT_EQ(references->GetCount(), 0);
}

// The handle sits on the picture's upper edge, in front of the picture so
// that it can be seen and pressed.
TEST_F(ReferenceInteractionTest, TheHandleLiesOnThePicturesUpperEdgeInFront) {
  CTN2Reference* window = AddLevelWindow();
  ASSERT_NE(window, nullptr);
  CWidget* pane = window->GetWidget();
  CWidget* handle = pane->FindChildById(CTN2Reference::kHandleId);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(handle->IsVisible());
  // The first child is the front one.
  EXPECT_LT(pane->IndexOfChild(handle), pane->IndexOfChild(window->GetImageWidget()));
  const tCPoint top = ClientOfDisplay(window, {200, 0});
  const tCRect& frame = handle->GetFrame();
  tCPoint handleTop(frame.left, frame.top);
  pane->LocalToRootPoint(handleTop);
  backdrop->ScreenToLocalPoint(handleTop);
  EXPECT_NEAR(handleTop.x + frame.right - frame.left, top.x + 34, 40)
      << "handle " << frame.left << "," << frame.top << " " << frame.right << "," << frame.bottom
      << " picture top " << top.x << "," << top.y << " handle top " << handleTop.x << ","
      << handleTop.y;
  EXPECT_NEAR(handleTop.y, top.y, 20);
  CWidget* hit = nullptr;
  const tCPoint middle = CentreOf(handle);
  backdrop->FindWidgetAt(&hit, middle);
  EXPECT_EQ(hit, handle);
}

// The strip with the zoom and pan handles fades in while the pointer is
// over the picture, stays a moment after it left, then fades out.
TEST_F(ReferenceInteractionTest, TheStripFadesInOverThePictureAndOutAfterwards) {
  CTN2Reference* window = AddLevelWindow();
  ASSERT_NE(window, nullptr);
  CWidget* strip = window->GetWidget()->FindChildById(CTN2Reference::kStripId);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetOpacity(), 0);
  // As the program's main window does.
  backdrop->SetHoverTracking(1);
  const auto pointAt = [&](tCPoint client) {
    headless.GetBackend().InjectMouseMove(GetMainWindow()->GetHandle(), client.x, client.y);
    platform::headless::RunUntilIdle(100);
    backdrop->UpdateHover();
  };
  const auto ticksFor = [&](int milliseconds) {
    for (int t = 0; t < milliseconds; t += 5) {
      headless.GetClock().AdvanceMilliseconds(5);
      backdrop->DispatchTick();
    }
  };
  CImage* display = window->GetDisplayImage();
  pointAt(ClientOfDisplay(window, {display->GetWidth() / 2, display->GetHeight() / 2}));
  ticksFor(400);
  EXPECT_EQ(strip->GetOpacity(), 200);
  pointAt({790, 590});
  ticksFor(100);
  EXPECT_EQ(strip->GetOpacity(), 200) << "it stays a moment";
  ticksFor(600);
  EXPECT_EQ(strip->GetOpacity(), 0);
}

// The picture becomes the tracing image as well: the pool keeps it for
// both, and the tracing image is shown.
TEST_F(ReferenceInteractionTest, UseAsTracingImageHandsThePictureOverAndKeepsIt) {
  CTN2Reference* window = AddLevelWindow();
  ASSERT_NE(window, nullptr);
  CImageBase* picture = window->GetSourceImage();
  EXPECT_EQ(window->OnMessage(CTN2Reference::kMessageMenuChoice,
                              CTN3MenuManager::MenuIdAsSender(CTN2Reference::kContextMenuId),
                              CTN2Reference::kMenuUseAsTracing, 1),
            2);
  const std::vector<std::pair<uint32_t, int64_t>> expected{
      {CTN2Reference::kMessageTracingImage, PayloadOf(picture)},
      {CTN2Reference::kMessageTracingShown, 1}};
  EXPECT_EQ(log.tracing, expected);
  EXPECT_TRUE(picture->IsPooled()) << "neither owner deletes it";
  EXPECT_EQ(window->GetSourceImage(), picture);
}
