// The floating colour picker as the program ships it: its geometry, and
// the drag that runs inside its opening, driven by the pointer and the
// button of the fake display.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/pickers/FloatingColourGeometry.h"
#include "ui/pickers/FloatingColourPicker.h"
#include "ui/pickers/PickerColour.h"
#include "ui/pickers/PodColourPicker.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;
constexpr uint32_t kChosen = CTN3FloatingColourPicker::kMessageColourChosen;
constexpr uint32_t kPaintColour = 0xF1000002u;

// Logs the paint colours the interface manager sets.
class PaintColourLog : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (code == kPaintColour && set) colours.push_back(static_cast<uint32_t>(payload));
    return 0;
  }
  std::vector<uint32_t> colours;
};

class FloatingColourPickerTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&backbone);
    RegisterPickerPanes();
    main = dynamic_cast<CWinWindow*>(GetMainWindow())->GetHandle();
  }
  void TearDown() override {
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }
  CTN3FloatingColourPicker* Picker() {
    return dynamic_cast<CTN3FloatingColourPicker*>(
        manager.FindPane(CTN3FloatingColourPicker::kPaneId, nullptr, 0, nullptr));
  }
  // The content point of the picker in the main window's client pixels,
  // the picker standing where it opens for a press at `press`.
  tCPoint ClientOf(CTN3FloatingColourPicker& picker, tCPoint contentPoint) {
    picker.GetWidget()->LocalToRootPoint(contentPoint);
    backdrop->ScreenToLocalPoint(contentPoint);
    return contentPoint;
  }
  // Opens the picker as a long press does: the button held at `press`,
  // then the moves (content points, once the picker stands under the
  // press) and the release.
  void PressAndDrag(tCPoint press, uint32_t colour, tCCmdTarget* requester,
                    const std::vector<tCPoint>& moves) {
    headless.GetClock().AdvanceMilliseconds(500);
    headless.GetBackend().InjectMouseMove(main, press.x, press.y);
    headless.GetBackend().InjectMouseButton(main, 0, true, press.x, press.y);
    platform::headless::RunUntilIdle(100);
    // The picker is built before the drag so that its content points can
    // be scripted; it is placed again as it opens.
    CTN3FloatingColourPicker* built = dynamic_cast<CTN3FloatingColourPicker*>(
        manager.FindPane(CTN3FloatingColourPicker::kPaneId, requester, 1, nullptr));
    ASSERT_NE(built, nullptr);
    std::vector<Step> steps;
    tCPoint last = press;
    if (!moves.empty()) {
      // Where the start swatch will stand: under the press.
      const tCPoint swatchCentre =
          built->GetStartSwatch()->GetTopLeft() +
          tCPoint(built->GetStartSwatch()->GetWidth() / 2, built->GetStartSwatch()->GetHeight() / 2);
      for (const tCPoint& move : moves) {
        last = press + (move - swatchCentre);
        steps.push_back(Step::Move(last.x, last.y));
      }
    }
    steps.push_back(Step::Button(0, false, last.x, last.y));
    headless.GetBackend().ScriptInput(main, steps);
    manager.ShowPane(CTN3FloatingColourPicker::kPaneId, colour, requester, 0, 0, nullptr);
    platform::headless::RunUntilIdle(1000);
  }
  static std::vector<int64_t> Answers(const HeardInterfaceObject& requester) {
    std::vector<int64_t> colours;
    for (const auto& heard : requester.heard)
      if (heard.code == kChosen && heard.sender == &requester) colours.push_back(heard.payload);
    return colours;
  }

  PaintColourLog backbone;
  platform::WindowHandle main = 0;
};

}  // namespace

TEST(FloatingColourGeometryTest, TheRingSpreadsTheHuesPastItsGapAndTheWedgeFollows) {
  struct Case {
    float dx, dy;  // from the ring's centre
    float hue;
    bool beyondTheHues;  // u below 0.1 or above 0.9
  };
  // Straight down is u 0: hues there wrap (u 0.9..1 gives 0..0.125, u
  // 0..0.1 gives 0.875..1).
  const Case cases[] = {{0.0f, 100.0f, 0.875f, true},   {100.0f, 0.0f, 0.1875f, false},
                        {0.0f, -100.0f, 0.5f, false},   {-100.0f, 0.0f, 0.8125f, false},
                        {-30.9f, 95.1f, 0.0625f, true}, {30.9f, 95.1f, 0.9375f, true}};
  for (const Case& c : cases) {
    EXPECT_NEAR(FloatingRingHueAt(c.dx, c.dy), c.hue, 1e-3f) << c.dx << "," << c.dy;
    if (c.beyondTheHues) continue;
    const float hue = FloatingRingHueAt(c.dx, c.dy);
    // The wedge stands on the ring at the point's angle, pointing inwards.
    const SHueWedgePlace place = HueWedgePlaceOf(hue, 130.0f, 117.0f);
    const float length = std::hypot(c.dx, c.dy);
    EXPECT_NEAR(place.x, 130.0f + 117.0f * c.dx / length, 0.05f);
    EXPECT_NEAR(place.y, 130.0f + 117.0f * c.dy / length, 0.05f);
  }
  EXPECT_FLOAT_EQ(HueWedgePlaceOf(0.5f, 130.0f, 117.0f).turns, 1.0f);
}

TEST(FloatingColourGeometryTest, APointJustBeyondASlopedEdgeSnapsOntoItAndFartherChangesNothing) {
  constexpr float r = 86.0f;
  struct Case {
    float dx, dy;
    bool picks;
    float lightness, saturation;
  };
  // At dx 43 the top-right edge stands 43 above the centre.
  const Case cases[] = {{0.0f, 0.0f, true, 0.5f, 0.5f},
                        {43.0f, -45.0f, true, 0.75f, 1.0f},
                        {43.0f, -47.0f, false, 0, 0},
                        {-43.0f, 45.0f, true, 0.25f, 0.0f},
                        {86.0f, 2.0f, true, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    SLightnessSaturation picked{-1.0f, -1.0f};
    EXPECT_EQ(FloatingDiamondPick(c.dx, c.dy, r, &picked), c.picks) << c.dx << "," << c.dy;
    if (!c.picks) continue;
    EXPECT_NEAR(picked.lightness, c.lightness, 0.02f) << c.dx << "," << c.dy;
    EXPECT_NEAR(picked.saturation, c.saturation, 1e-4f) << c.dx << "," << c.dy;
  }
  SLightnessSaturation none{};
  EXPECT_FALSE(FloatingDiamondPick(0.0f, 0.0f, 0.0f, &none));
  EXPECT_FALSE(FloatingDiamondPick(NAN, 0.0f, r, &none));
}

TEST_F(FloatingColourPickerTest, AClickWithoutAMoveAnswersTheStartColourToWhoeverAsked) {
  HeardInterfaceObject requester;
  manager.RegisterObject(&requester);
  PressAndDrag({400, 300}, 0xFF3366CCu, &requester, {});
  EXPECT_EQ(Answers(requester), std::vector<int64_t>{0xFF3366CCu});
  CTN3FloatingColourPicker* picker = Picker();
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(picker->IsOpen());
  EXPECT_EQ(picker->GetNewSwatch()->GetColour() | 0xFF000000u, 0xFF3366CCu);
  // Asked for by no one, the colour becomes the paint colour.
  PressAndDrag({400, 300}, 0xFF804020u, nullptr, {});
  EXPECT_EQ(backbone.colours, std::vector<uint32_t>{0xFF804020u});
  manager.UnregisterObject(&requester);
}

TEST_F(FloatingColourPickerTest, ADragOverTheRingTakesItsHueAndOverTheStartSwatchRestoresTheStart) {
  HeardInterfaceObject requester;
  manager.RegisterObject(&requester);
  // Right on the ring (content x 10 + 120 + 107, at the centre's height).
  PressAndDrag({400, 300}, 0xFF3366CCu, &requester, {{200, 200}, {237, 130}});
  CTN3FloatingColourPicker* picker = Picker();
  ASSERT_NE(picker, nullptr);
  EXPECT_NEAR(picker->GetHue(), 0.1875f, 0.01f);
  float hue = 0, lightness = 0, saturation = 0;
  HlsFromColour(0xFF3366CCu, &hue, &lightness, &saturation);
  const std::vector<int64_t> ring = Answers(requester);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0], ColourFromHls(picker->GetHue(), lightness, saturation));
  // Into the diamond, then back over the start swatch: the start colour
  // exactly.
  requester.heard.clear();
  const tCPoint swatch = picker->GetStartSwatch()->GetTopLeft() + tCPoint(5, 5);
  PressAndDrag({400, 300}, 0xFF3366CCu, &requester, {{130, 100}, swatch});
  EXPECT_EQ(Answers(requester), std::vector<int64_t>{0xFF3366CCu});
  manager.UnregisterObject(&requester);
}

TEST_F(FloatingColourPickerTest, AGreyStartKeepsTheHueOfTheLastUse) {
  HeardInterfaceObject requester;
  manager.RegisterObject(&requester);
  PressAndDrag({400, 300}, 0xFF3366CCu, &requester, {});
  const float hue = Picker()->GetHue();
  PressAndDrag({400, 300}, 0xFF808080u, &requester, {});
  EXPECT_FLOAT_EQ(Picker()->GetHue(), hue);
  EXPECT_EQ(Picker()->GetSaturation(), 0.0f);
  manager.UnregisterObject(&requester);
}

TEST_F(FloatingColourPickerTest, ShiftFreezesTheColourAndItsReleaseTakesThePositionAtOnce) {
  HeardInterfaceObject requester;
  manager.RegisterObject(&requester);
  PressAndDrag({400, 300}, 0xFF3366CCu, &requester, {});
  CTN3FloatingColourPicker& picker = *Picker();
  const float hue = picker.GetHue();
  const tCPoint ringTop(130, 22);
  picker.TrackPoint(ringTop, true);
  EXPECT_FLOAT_EQ(picker.GetHue(), hue);
  // The pointer has not moved since, yet the release counts.
  picker.TrackPoint(ringTop, false);
  EXPECT_NEAR(picker.GetHue(), 0.5f, 0.01f);
  manager.UnregisterObject(&requester);
}
