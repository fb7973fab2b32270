#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/CanvasScriptRecorder.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/StringPrompt.h"
#include "ui/manager/PaneFactory.h"
#include "paint/LayerBackbone.h"
#include "ui/panes/CanvasMoverPane.h"

namespace {

// Zoom is rounded to a whole percent and held between 5 and 800, so 0.004, which is 0.4%, reads 5.
// Angles wrap instead: 0.99999 of a turn is 359.9964 degrees, which rounds to 360 and must read 0,
// and 1.5 turns read 180. Values that are not finite fall back to 100% and 0 degrees.
TEST(CanvasMoverReadoutTest, ZoomShowsWithinTheViewsRangeAndAnglesWithinOneTurn) {
  const struct {
    float zoom;
    int percent;
  } zooms[] = {{1.0f, 100}, {0.004f, 5}, {2.0f, 200}, {9.0f, 800}, {0.333f, 33}, {NAN, 100}};
  for (const auto& z : zooms)
    EXPECT_EQ(CTN3CanvasMoverPane::ZoomPercent(z.zoom), z.percent) << z.zoom;
  const struct {
    float angle;
    int degrees;
  } angles[] = {{0.99999f, 0}, {-0.25f, 270}, {0.25f, 90}, {1.5f, 180}, {0.0f, 0}, {INFINITY, 0}};
  for (const auto& a : angles)
    EXPECT_EQ(CTN3CanvasMoverPane::AngleDegrees(a.angle), a.degrees) << a.angle;
}

// Reading stops at the first character that cannot continue the number, so "1,5" gives 1 and the
// percent sign is ignored. Text that starts with no number, and results that are not finite such
// as "nan" or the overflowing "1e999", give no value at all.
TEST(CanvasMoverReadoutTest, TypedNumbersAreReadInTheCLocaleAndOthersChangeNothing) {
  const struct {
    const char16_t* text;
    bool number;
    double value;
  } cases[] = {{u"900", true, 900.0}, {u" 12.5 %", true, 12.5}, {u"-40", true, -40.0},
               {u"+7", true, 7.0},    {u"abc", false, 0.0},     {u"", false, 0.0},
               {u"1,5", true, 1.0},   {u"nan", false, 0.0},     {u"inf", false, 0.0},
               {u"1e999", false, 0.0}};
  for (const auto& c : cases) {
    const std::optional<double> read = CTN3CanvasMoverPane::LeadingNumber(tCString(c.text));
    EXPECT_EQ(read.has_value(), c.number) << tCString(c.text).ToNarrow();
    if (read) { EXPECT_DOUBLE_EQ(*read, c.value); }
  }
  // Typed zooms are clamped to the view's range before use: 900% becomes a factor of 8 and 1%
  // becomes 0.05.
  EXPECT_FLOAT_EQ(CTN3CanvasMoverPane::ZoomFromPercent(900.0), 8.0f);
  EXPECT_FLOAT_EQ(CTN3CanvasMoverPane::ZoomFromPercent(1.0), 0.05f);
  EXPECT_FLOAT_EQ(CTN3CanvasMoverPane::ZoomFromPercent(250.0), 2.5f);
  // Typed angles are clamped to one turn, not wrapped: 400 degrees gives 1.0, not the 40 degrees
  // left over, and -30 gives 0.
  EXPECT_FLOAT_EQ(CTN3CanvasMoverPane::AngleFromDegrees(400.0), 1.0f);
  EXPECT_FLOAT_EQ(CTN3CanvasMoverPane::AngleFromDegrees(-30.0), 0.0f);
  EXPECT_FLOAT_EQ(CTN3CanvasMoverPane::AngleFromDegrees(90.0), 0.25f);
}

TEST(CanvasMoverReadoutTest, ShiftSnapsTheDialToTwentyFourthsOfATurn) {
  for (float angle : {0.01f, 0.3f, -0.2f, 1.49f}) {
    const float snapped = CTN3CanvasMoverPane::SnappedAngle(angle, true);
    // A multiple of 1/24 times 24 is a whole number, so it must equal its own rounding. For
    // example 1.49 * 24 is 35.76, which snaps to 36 and so to 1.5 turns.
    EXPECT_FLOAT_EQ(snapped * 24.0f, std::round(snapped * 24.0f)) << angle;
    // The nearest step is at most half a step away, which is 1/48 of a turn; the small extra
    // allows for float rounding.
    EXPECT_LE(std::abs(snapped - angle), 1.0f / 48.0f + 1e-6f);
    EXPECT_FLOAT_EQ(CTN3CanvasMoverPane::SnappedAngle(angle, false), angle);
  }
}

// Both drawing calls must report success and leave every pixel as filled, so a tiny dial is not an
// error for the caller.
TEST(CanvasMoverDialTest, ADialTooSmallForItsRingIsLeftAsItIs) {
  for (int size : {1, 2, 4}) {
    CImage image(size, size);
    CImNav(&image).Fill(0xFF808080u);
    EXPECT_EQ(CTN3CanvasMoverPane::CutRing(image, 1.0f, CTN3CanvasMoverPane::kInnerRing), 0);
    EXPECT_EQ(
        CTN3CanvasMoverPane::DrawDial(image, CTN3CanvasMoverPane::kInnerRing, 0.3f, 0xFFEBEBEBu),
        0);
    CImNav nav(&image);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) EXPECT_EQ(nav.GetRow(y)[x], 0xFF808080u) << size;
  }
}

// The rim is the ring's alpha moved up by an eighth of the height, in a
// texture over the dial; an offset of a whole size or a widget of another
// size lays none.
TEST(CanvasMoverDialTest, TheRingHighlightIsTheRingMovedByItsOffset) {
  CImage image(40, 40);
  CImNav(&image).Fill(0u);
  // One pixel with alpha 0xC0 at column 10, row 20 stands for the ring, so the shift can be read
  // off exactly.
  CImNav(&image).GetRow(20)[10] = 0xC0000000u;
  CWidget dial;
  dial.SetSize(40, 40, 0);
  // An offset of 1.0 would move the ring a full 40 pixels, right out of the picture; that counts
  // as success but adds no effect in slot 2.
  EXPECT_EQ(CTN3CanvasMoverPane::AddRingHighlight(&dial, image, {0.0f, 1.0f}, 2), 0);
  EXPECT_EQ(dial.GetOverEffect(2), nullptr);
  CWidget other;
  other.SetSize(30, 40, 0);
  // The widget is 30 wide and the image 40, and this mismatch is reported as code 6.
  EXPECT_EQ(CTN3CanvasMoverPane::AddRingHighlight(&other, image, {0.0f, -0.125f}, 2), 6);
  ASSERT_EQ(CTN3CanvasMoverPane::AddRingHighlight(&dial, image, {0.0f, -0.125f}, 2), 0);
  auto* rim = dynamic_cast<CWidgetEffectTexture*>(dial.GetOverEffect(2));
  ASSERT_NE(rim, nullptr);
  EXPECT_EQ(rim->GetOpacity(), CTN3CanvasMoverPane::kRingHighlightOpacity);
  auto* moved = dynamic_cast<CImage8*>(rim->GetImage());
  ASSERT_NE(moved, nullptr);
  CImNav8 nav(moved);
  // An offset of -0.125 times 40 rows is 5 rows up, so the pixel from row 20 appears in row 15
  // with its alpha unchanged, and the rest of the picture stays empty.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(nav.GetRow(y)[x], x == 10 && y == 15 ? 0xC0 : 0) << x << "," << y;
}

TEST(CanvasMoverDialTest, TheRingIsOpaqueBetweenItsRadiiAndTheKnobFollowsTheAngle) {
  CImage image(120, 120);
  ASSERT_EQ(CTN3CanvasMoverPane::CutRing(image, 1.0f, CTN3CanvasMoverPane::kInnerRing), 0);
  ASSERT_EQ(
      CTN3CanvasMoverPane::DrawDial(image, CTN3CanvasMoverPane::kInnerRing, 0.25f, 0xFFEBEBEBu), 0);
  CImNav nav(&image);
  EXPECT_EQ(nav.GetRow(60)[60] >> 24, 0u) << "the middle is open";
  EXPECT_EQ(nav.GetRow(60)[2] >> 24, 255u) << "the ring";
  EXPECT_EQ(nav.GetRow(0)[0] >> 24, 0u) << "outside the ring";
  // At a quarter turn the knob stands right of the centre, not below it.
  const int knob = 60 + static_cast<int>(std::lround((0.735 + 0.265 / 3) * (59.5 - 0.8)));
  // The knob's centre lies at 60 + round(0.8233 * 58.7) = 60 + 48 = 108, so column 108 of the
  // middle row has its colour. The mask leaves alpha out of the comparison.
  EXPECT_EQ(nav.GetRow(60)[knob] & 0x00FFFFFFu, 0x111111u);
  // The same distance straight down would be hit if the angle's axes were swapped.
  EXPECT_NE(nav.GetRow(knob)[60] & 0x00FFFFFFu, 0x111111u);
}

// A white highlight is toned down to 0xEA, black stays black, and a colour with zero alpha gives
// the dial's plain 0xEB grey. The hover amount runs from 0 for plain to 255 for the full
// highlight.
TEST(CanvasMoverDialTest, TheDialMixesTheHighlightIntoItsPlainColourByTheHoverAmount) {
  EXPECT_EQ(CTN3CanvasMoverPane::DialHighlight(0xFFFFFFFFu), 0xFFEAEAEAu);
  EXPECT_EQ(CTN3CanvasMoverPane::DialHighlight(0xFF000000u), 0xFF000000u);
  EXPECT_EQ(CTN3CanvasMoverPane::DialHighlight(0x00000000u), 0xFFEBEBEBu) << "a clear colour";
  EXPECT_EQ(CTN3CanvasMoverPane::MixDialColour(0xFF102030u, 0), 0xFFEBEBEBu);
  EXPECT_EQ(CTN3CanvasMoverPane::MixDialColour(0xFF102030u, 255), 0xFF102030u);
  const uint32_t half = CTN3CanvasMoverPane::MixDialColour(0xFF000000u, 128);
  // Mixing about half of black into 0xEB (235) leaves some 117; the tolerance of 2 permits
  // different roundings.
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 0xEB / 2, 2);
}

// The backbone as the mover sees it: the canvas with its view's zoom,
// rotation and position.
class ViewBackbone : public tCCmdTarget {
 public:
  // The canvas keeps a pointer to the view widget, so the destructor takes it away again before
  // either member is destroyed.
  ViewBackbone() { canvas.SetWidget(&view); }
  ~ViewBackbone() override { canvas.SetWidget(nullptr); }
  // The set flag gives the direction: non-zero copies the payload into the field, zero copies the
  // field out to the payload. Codes not listed are answered with 0 and change nothing.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    switch (code) {
      case CCanvas::kQueryCanvas:
        *PointerOf<CCanvas*>(payload) = &canvas;
        return 0;
      case 0xFF001054u:
      case 0xFF001055u: {
        float& value = code == 0xFF001054u ? zoom : rotation;
        auto* given = PointerOf<float>(payload);
        if (set)
          value = *given;
        else
          *given = value;
        // The flag is sampled at the moment the rotation arrives, because it is down again by the
        // time a test could look.
        if (set && code == 0xFF001055u) dragFlagWhenTurned = canvas.GetViewDragActive();
        return 0;
      }
      case 0xFF003023u: {
        auto* point = PointerOf<tCPoint>(payload);
        if (set)
          position = *point;
        else
          *point = position;
        return 0;
      }
      default:
        return 0;
    }
  }
  float zoom = 1.0f;
  float rotation = 0.0f;
  tCPoint position{0, 0};
  // The canvas turns about the window's middle while its drag flag is held.
  int dragFlagWhenTurned = -1;
  CWidget view;
  CCanvas canvas{40, 30};
};

// The transform overlay, shown on a layer, and the script recorder: what a
// view drag hides and what every change of the view is told to.
class OverlayAndRecorder : public CLayerBackbone, public CCanvasScriptRecorder {
 public:
  // Registers the object as both the layer backbone and the script recorder, so it starts to
  // listen when constructed. The destructor withdraws both, and a test can therefore keep it as a
  // local.
  OverlayAndRecorder() {
    SetLayerBackbone(this);
    SetCanvasScriptRecorder(this);
  }
  ~OverlayAndRecorder() override {
    SetCanvasScriptRecorder(nullptr);
    SetLayerBackbone(nullptr);
  }
  tCCmdTarget* GetTransformTarget() override { return &target; }
  void SetTransformShown(int shown, int) override { shownCalls.push_back(shown); }
  void EndTransform(tCCmdTarget*, int) override {}
  bool IsPlayingScript() const override { return false; }
  void RecordCanvasXForm(const CCanvas&) override { ++views; }

  tCCmdTarget target;
  std::vector<int> shownCalls;
  int views = 0;
};

using Step = platform::headless::HeadlessBackend::InputStep;
constexpr int kAltKey = 0x12;

// Opens one mover pane over a ViewBackbone for each test. Input helpers run the message loop
// before they return, so a test can check the backbone straight after them.
class CanvasMoverPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetString(3000000272, "%");
    SetString(3000000273, " deg");
    tCCmdTarget::SetBackboneTarget(&backbone);
    pane = new CTN3CanvasMoverPane();
    ASSERT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    ASSERT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
  }
  void TearDown() override {
    // The pane is released while the backbone target still points to a live object, and only then
    // is the target cleared.
    manager.ReleasePane(pane);
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }
  std::string ZoomText() { return pane->GetZoomText()->GetText().ToNarrow(); }
  std::string AngleText() { return pane->GetAngleText()->GetText().ToNarrow(); }
  CWidget* Widget(int id) { return pane->GetWidget()->FindChildById(id); }
  tCPoint CentreOf(CWidget* widget) {
    return WindowPoint(widget, {widget->GetWidth() / 2, widget->GetHeight() / 2});
  }
  // A point of the widget in its floating window's coordinates.
  tCPoint WindowPoint(CWidget* widget, tCPoint point) {
    widget->LocalToRootPoint(point);
    dynamic_cast<CBackdrop*>(pane->GetFloatingWindow()->GetBackdrop())->ScreenToLocalPoint(point);
    return point;
  }
  void Script(const std::vector<Step>& steps) {
    auto* window = dynamic_cast<CWinWindow*>(pane->GetFloatingWindow());
    ASSERT_NE(window, nullptr);
    headless.GetBackend().ScriptInput(window->GetHandle(), steps);
    platform::headless::RunUntilIdle(1000);
  }
  // A press on the widget, moved by (dx, dy) in two steps, released.
  void Drag(CWidget* widget, int dx, int dy, bool alt = false) {
    // The start point is worked out once, before any input, and later steps are offsets from it.
    // The halfway step uses integer division, so a drag of 5 moves by 2 and then to 5; a drag of
    // (0, 0) amounts to a click.
    const tCPoint at = CentreOf(widget);
    std::vector<Step> steps;
    // Alt goes down before the press and comes up after the release, so it is held for the whole
    // gesture.
    if (alt) steps.push_back(Step::Key(kAltKey, true));
    steps.push_back(Step::Move(at.x, at.y));
    steps.push_back(Step::Button(0, true, at.x, at.y));
    steps.push_back(Step::Move(at.x + dx / 2, at.y + dy / 2));
    steps.push_back(Step::Move(at.x + dx, at.y + dy));
    steps.push_back(Step::Button(0, false, at.x + dx, at.y + dy));
    if (alt) steps.push_back(Step::Key(kAltKey, false));
    Script(steps);
  }
  // The readout clicked, and the prompt it opens answered with the text.
  void Reply(int readout, const char16_t* text) {
    // The click is sent to the pane as a message, so the readout needs no mouse position.
    pane->OnMessage(CTN3Pane::kMessageControlClick, pane->GetControls().Find(readout), 0, 1);
    CTN3Pane* prompt = nullptr;
    // Prompts that are open but hidden are passed over, since an earlier reply may have left one
    // behind.
    for (int i = 0; i < manager.GetOpenPaneCount(); ++i)
      if (manager.GetOpenPaneAt(i)->GetPaneId() == CStringPrompt::kPaneId &&
          manager.GetOpenPaneAt(i)->IsShown())
        prompt = manager.GetOpenPaneAt(i);
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(prompt->FindCustomData(static_cast<int32_t>(0xB2DFA19Cu)), nullptr);
    tCString answer(text);
    // The answer is a local passed by address, so it is delivered by a direct call that ends
    // before the string does.
    pane->OnMessage(CTN3UIManager::kMessagePromptReply, prompt, PayloadOf(&answer), 1);
    prompt->Close(0, 0, 0, 0);
    platform::headless::RunUntilIdle(1000);
  }

  ViewBackbone backbone;
  CTN3PaneClassRegistration stringPrompt{CStringPrompt::kPaneId, ConstructPane<CStringPrompt>};
  CTN3CanvasMoverPane* pane = nullptr;
};

TEST_F(CanvasMoverPaneTest, TheReadoutsFollowTheViewMessagesThatComeBack) {
  EXPECT_EQ(ZoomText(), "100%");
  EXPECT_EQ(AngleText(), "0 deg");
  for (const auto& c : {std::pair<float, std::string>{0.004f, "5%"}, {2.0f, "200%"}}) {
    float zoom = c.first;
    // The message goes to the manager, not to the pane, so the test also covers its being passed
    // on to open panes.
    manager.OnMessage(0xFF001054u, nullptr, PayloadOf(&zoom), 1);
    EXPECT_EQ(ZoomText(), c.second);
  }
  EXPECT_FLOAT_EQ(backbone.zoom, 1.0f) << "the pane does not change the view for it";
  for (const auto& c : {std::pair<float, std::string>{0.99999f, "0 deg"}, {-0.25f, "270 deg"}}) {
    float angle = c.first;
    manager.OnMessage(0xFF001055u, nullptr, PayloadOf(&angle), 1);
    EXPECT_EQ(AngleText(), c.second);
  }
}

TEST_F(CanvasMoverPaneTest, TypedValuesSetTheViewAndTextThatIsNoNumberChangesNothing) {
  // The steps build on each other: each text that is no number follows a valid one, so the value
  // to be kept, 8.0 or 1.0, differs from the view's starting value.
  Reply(CTN3CanvasMoverPane::kZoomReadoutId, u"900");
  EXPECT_FLOAT_EQ(backbone.zoom, 8.0f);
  Reply(CTN3CanvasMoverPane::kZoomReadoutId, u"big");
  EXPECT_FLOAT_EQ(backbone.zoom, 8.0f);
  Reply(CTN3CanvasMoverPane::kAngleReadoutId, u"400");
  EXPECT_FLOAT_EQ(backbone.rotation, 1.0f);
  Reply(CTN3CanvasMoverPane::kAngleReadoutId, u"nan");
  EXPECT_FLOAT_EQ(backbone.rotation, 1.0f);
  Reply(CTN3CanvasMoverPane::kAngleReadoutId, u"90");
  EXPECT_FLOAT_EQ(backbone.rotation, 0.25f);
}

TEST_F(CanvasMoverPaneTest, AHundredPixelsUpOnTheZoomButtonDoubleTheZoomAndAltStartsNoDrag) {
  Drag(Widget(CTN3CanvasMoverPane::kZoomButtonId), 0, -100);
  EXPECT_FLOAT_EQ(backbone.zoom, 2.0f);
  // Zoom is already 2.0, so a drag that wrongly started here would show as 4.0.
  Drag(Widget(CTN3CanvasMoverPane::kZoomButtonId), 0, -100, true);
  EXPECT_FLOAT_EQ(backbone.zoom, 2.0f) << "Alt";
  // The Alt drag comes before the plain one, while the position is still (0, 0), so any movement
  // would be visible.
  Drag(Widget(CTN3CanvasMoverPane::kPanButtonId), 30, 20, true);
  EXPECT_EQ(backbone.position, tCPoint(0, 0)) << "Alt";
  Drag(Widget(CTN3CanvasMoverPane::kPanButtonId), 30, 20);
  EXPECT_EQ(backbone.position, tCPoint(30, 20));
}

TEST_F(CanvasMoverPaneTest, AQuarterTurnButtonMovedFivePixelsClicksAndSixDragThePane) {
  Drag(Widget(128050), 5, 0);
  EXPECT_FLOAT_EQ(backbone.rotation, 0.25f);
  // Starting from 0 makes a wrongly taken click visible, because button 128051 would set 0.5.
  backbone.rotation = 0.0f;
  Drag(Widget(128051), 0, 6);
  EXPECT_FLOAT_EQ(backbone.rotation, 0.0f) << "no turn";
  // Button 128053 sets the rotation to 0, so the view must start from another angle for the click
  // to show.
  backbone.rotation = 0.5f;
  Drag(Widget(128053), 0, 0);
  EXPECT_FLOAT_EQ(backbone.rotation, 0.0f);
}

// A quarter-turn button takes a click anywhere on it, between the strokes of
// its label as well as on them.
TEST_F(CanvasMoverPaneTest, AQuarterTurnButtonTakesAClickAnywhereOnIt) {
  const std::pair<int, float> turns[] = {
      {128050, 0.25f}, {128051, 0.5f}, {128052, 0.75f}, {128053, 0.0f}};
  for (const auto& [id, angle] : turns) {
    SCOPED_TRACE(id);
    CWidget* button = Widget(id);
    ASSERT_NE(button, nullptr);
    // The two upper corners, one pixel inside the edge, are likely to miss the label's strokes.
    for (const tCPoint corner : {tCPoint(1, 1), tCPoint(button->GetWidth() - 2, 1)}) {
      // An eighth of a turn is none of the four targets, so each click has to change the rotation
      // to pass.
      backbone.rotation = 0.125f;
      const tCPoint at = WindowPoint(button, corner);
      Script({Step::Move(at.x, at.y), Step::Button(0, true, at.x, at.y),
              Step::Button(0, false, at.x, at.y)});
      EXPECT_FLOAT_EQ(backbone.rotation, angle) << corner.x;
    }
  }
}

// A drag hides the transform overlay for its length; the drags, the
// quarter turns and the typed values each leave the view for a script
// being recorded; a quarter turn turns the view as a drag of it would.
TEST_F(CanvasMoverPaneTest, EveryViewChangeIsRecordedAndADragHidesTheTransformOverlay) {
  OverlayAndRecorder overlay;
  Drag(Widget(CTN3CanvasMoverPane::kZoomButtonId), 0, -100);
  // One hide followed by one show, however many moves the drag contains.
  EXPECT_EQ(overlay.shownCalls, (std::vector<int>{0, 1}));
  // The view is recorded once for the drag, not once for each mouse move.
  EXPECT_EQ(overlay.views, 1);
  Drag(Widget(CTN3CanvasMoverPane::kPanButtonId), 30, 20);
  EXPECT_EQ(overlay.views, 2);
  Drag(Widget(128050), 0, 0);
  EXPECT_EQ(overlay.views, 3);
  // The flag was up while the rotation was set and, as the next check shows, is lowered again
  // afterwards.
  EXPECT_EQ(backbone.dragFlagWhenTurned, 1);
  EXPECT_EQ(backbone.canvas.GetViewDragActive(), 0);
  Reply(CTN3CanvasMoverPane::kZoomReadoutId, u"150");
  EXPECT_EQ(overlay.views, 4);
  EXPECT_EQ(overlay.shownCalls.size(), 4u) << "only the drags hide it";
}

}  // namespace
