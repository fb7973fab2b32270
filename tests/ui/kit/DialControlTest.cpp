/*
 * Checks a half-circle gauge alone and then inside its control. The first tests build a bare
 * gauge, size it, and read back the value at a point or the alpha of rendered pixels. The rest
 * bind a control and drive it by owner messages, typed text or scripted mouse steps, then compare
 * the gauge, the label, the queried value and what the owner was told. Positions are given as
 * turns about the gauge's centre, so one helper serves both the pixel checks and the drags.
 */
#include <cmath>
#include <numbers>
#include <string>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/kit/ValueControlTesting.h"
#include "ui/kit/Button.h"
#include "ui/kit/DialControl.h"
#include "ui/kit/DialWidget.h"

namespace {

class DialControlTest : public ValueControlTest {
 protected:
  CTN3DialControl* MakeDial() {
    return Bind<CTN3DialControl>(kDialId);
  }
  tCString ValueText(CTN3DialControl* dial) {
    auto* label = dynamic_cast<CTxWidget*>(
        dial->GetWidget()->FindChildById(CTN3DialControl::kValueLabelId));
    return label ? label->GetText() : tCString(u"(none)");
  }
  // The last argument of 1 makes this message a set; Query sends the same code with 0. The payload
  // is the address of a local, so it holds good just for the length of the call.
  void Set(CTN3DialControl* dial, float value) {
    dial->OnMessage(CTN3DialControl::kMessageValue, &owner, PayloadOf(&value), 1);
  }
  float Query(CTN3DialControl* dial) {
    // Starts at 99, outside the range of -1 to 1, so a query that nobody answers can't pass for a
    // real value.
    float value = 99.0f;
    dial->OnMessage(CTN3DialControl::kMessageValue, &owner, PayloadOf(&value), 0);
    return value;
  }
  void Typed(CTN3DialControl* dial, const char16_t* text) {
    tCString typed(text);
    dial->OnMessage(CTN3DialControl::kMessageTypedText, &owner, PayloadOf(&typed), 1);
  }
  // The point at the turn and the distance from the gauge's centre.
  static tCPoint AtTurn(const CTN3DialWidget& gauge, double turn, double distance) {
    // The centre is the middle of the bottom row. Turn 0.5 points straight down and turns grow
    // clockwise: 0.75 is the left end, 1.0 the top and 1.25 the right end, so the value at a turn
    // is (turn - 0.75) * 2. In a 101 x 51 gauge the centre is (50, 50), and turn 1.0 at distance
    // 40 gives (50, 10).
    const double cx = (gauge.GetWidth() - 1) * 0.5;
    const double cy = gauge.GetHeight() - 1.0;
    const double angle = (turn - 0.5) * 2.0 * std::numbers::pi;
    return {static_cast<int>(std::lround(cx - distance * std::sin(angle))),
            static_cast<int>(std::lround(cy + distance * std::cos(angle)))};
  }
  static int AlphaAt(CTN3DialWidget& gauge, tCPoint point) {
    // Reads the image as last rendered, so Render must come first, and the point must lie inside
    // the image.
    CImNav nav(gauge.GetImage());
    return static_cast<int>(nav.GetRow(point.y)[point.x] >> 24);
  }
};

TEST_F(DialControlTest, PointsRoundTheCentreGiveTheirValues) {
  CTN3DialWidget gauge;
  gauge.SetSize(101, 51, 0);
  // With the centre at (50, 50), (15, 15) is 35 left and 35 up, an eighth of a turn past the left
  // end, hence 0.25. The two points at y = 60 lie below the centre line and take the value of the
  // nearer end.
  const struct {
    tCPoint point;
    float value;
  } cases[] = {{{50, 10}, 0.5f},  {{10, 50}, 0.0f}, {{90, 50}, 1.0f},
               {{20, 60}, 0.0f},  {{80, 60}, 1.0f}, {{15, 15}, 0.25f}};
  for (const auto& c : cases) {
    const std::optional<float> value = gauge.ValueAtPoint(c.point);
    ASSERT_TRUE(value.has_value());
    EXPECT_NEAR(*value, c.value, 0.01f) << c.point.x << "," << c.point.y;
  }
}

TEST_F(DialControlTest, ARingUnderAPixelDrawsNothingAndAnswersNoValue) {
  CTN3DialWidget gauge;
  gauge.SetSize(2, 2, 0);
  // A full value would give the longest arc, so blank pixels here come from the size and not from
  // an empty arc. Render still returns 0, and callers of ValueAtPoint have to cope with an empty
  // answer.
  gauge.SetValue(1.0f, 0);
  EXPECT_EQ(gauge.Render(), 0);
  EXPECT_FALSE(gauge.ValueAtPoint({0, 0}).has_value());
  CImNav nav(gauge.GetImage());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(nav.GetRow(y)[x], 0u);
}

TEST_F(DialControlTest, TheArcRunsFromTheStartToTheValueWithSoftEnds) {
  CTN3DialWidget gauge;
  gauge.SetSize(201, 101, 0);
  // The radius halfway through the ring: 200 * 0.37 - 1 = 73, so turn 1.0 samples (100, 27), well
  // away from the ring's inner and outer edges.
  const double middle = (200 * (0.275 + 0.465) / 2) - 1;
  gauge.SetValue(0.0f, 0);
  ASSERT_EQ(gauge.Render(), 0);
  // Nothing beyond the start but its soft edge.
  EXPECT_EQ(AlphaAt(gauge, AtTurn(gauge, 1.0, middle)), 0);
  EXPECT_EQ(AlphaAt(gauge, AtTurn(gauge, 0.8, middle)), 0);
  // Turn 0.75 is the very start of the arc, where even a value of 0 leaves a partly transparent
  // edge: neither clear nor solid.
  EXPECT_GT(AlphaAt(gauge, AtTurn(gauge, 0.75, middle)), 0);
  EXPECT_LT(AlphaAt(gauge, AtTurn(gauge, 0.75, middle)), 255);
  gauge.SetValue(1.0f, 0);
  ASSERT_EQ(gauge.Render(), 0);
  for (const double turn : {0.8, 1.0, 1.2})
    EXPECT_GT(AlphaAt(gauge, AtTurn(gauge, turn, middle)), 250) << turn;
  // Outside the ring and below the centre line nothing is drawn.
  EXPECT_EQ(AlphaAt(gauge, AtTurn(gauge, 1.0, 20)), 0);
  EXPECT_EQ(AlphaAt(gauge, {5, 5}), 0);
}

TEST_F(DialControlTest, TheGaugeIsPaintedOncePerChangeNotPerFrame) {
  CTN3DialControl* dial = MakeDial();
  CTN3DialWidget* gauge = dial->GetDial();
  ASSERT_NE(gauge, nullptr);
  TickAfter(10);
  platform::headless::RunUntilIdle(1000);
  // The baseline is taken after a first tick has drawn the gauge and the queue has run dry;
  // otherwise the first painting would be counted as a repaint.
  const int painted = gauge->GetRenderCount();
  for (int frame = 0; frame < 5; ++frame) {
    gauge->Invalidate(1);
    TickAfter(10);
  }
  EXPECT_EQ(gauge->GetRenderCount(), painted);
  // Two invalidated frames follow this one change, yet the count may rise by just one: the second
  // frame has to reuse the image.
  Set(dial, 0.7f);
  gauge->Invalidate(1);
  TickAfter(10);
  gauge->Invalidate(1);
  TickAfter(10);
  EXPECT_EQ(gauge->GetRenderCount(), painted + 1);
}

TEST_F(DialControlTest, ANegativeValueShowsItsMagnitudeAndTheSign) {
  CTN3DialControl* dial = MakeDial();
  dial->EnableSign(1);
  ASSERT_NE(dial->GetSignButton(), nullptr);
  Set(dial, -0.4f);
  EXPECT_EQ(ValueText(dial), tCString(u"40%"));
  auto* sign = dynamic_cast<CImWidget*>(dial->GetSignButton()->GetWidget());
  ASSERT_NE(sign, nullptr);
  EXPECT_TRUE(sign->IsVisible());
  EXPECT_FLOAT_EQ(Query(dial), -0.4f);
  EXPECT_FLOAT_EQ(dial->GetDial()->GetValue(), 0.4f);
  // A value set by the owner is not reported back to it; typed numbers and drags are.
  EXPECT_TRUE(Reported().empty());
}

TEST_F(DialControlTest, TypedNumbersAreClampedToTheSignedOrPlainRange) {
  CTN3DialControl* dial = MakeDial();
  dial->EnableSign(1);
  // -150 percent is -1.5, cut to -1.0 while the sign is on. With the sign off the same text gives
  // 0.0, as the range then starts at zero.
  Typed(dial, u"-150");
  EXPECT_FLOAT_EQ(Query(dial), -1.0f);
  Typed(dial, u"30");
  EXPECT_FLOAT_EQ(Query(dial), 0.3f);
  dial->EnableSign(0);
  Typed(dial, u"-150");
  EXPECT_FLOAT_EQ(Query(dial), 0.0f);
  EXPECT_EQ(Reported(), (std::vector<float>{-1.0f, 0.3f, 0.0f}));
  // Text that is no integer changes nothing.
  Typed(dial, u"12.5");
  Typed(dial, u"abc");
  EXPECT_FLOAT_EQ(Query(dial), 0.0f);
  EXPECT_EQ(Reported().size(), 3u);
}

TEST_F(DialControlTest, ADragFromTheLeftRoundTheBottomStaysAtTheMinimum) {
  CTN3DialControl* dial = MakeDial();
  CTN3DialWidget* gauge = dial->GetDial();
  // 0.36 of the width lies between the ring's 0.275 and 0.465, so the press lands on the ring.
  const double radius = gauge->GetWidth() * 0.36;
  std::vector<Step> steps;
  const tCPoint start = ClientPoint(gauge, AtTurn(*gauge, 0.76, radius));
  steps.push_back(Step::Button(0, true, start.x, start.y));
  // The path leaves the left end, passes the bottom at 0.5 and climbs to 0.27, the same place as
  // 1.27, just below the right end. Taken alone, a point there would read as 1.0; the drag has to
  // remember which side it came from and hold 0.0.
  for (const double turn : {0.74, 0.65, 0.55, 0.45, 0.35, 0.27}) {
    const tCPoint at = ClientPoint(gauge, AtTurn(*gauge, turn, radius));
    steps.push_back(Step::Move(at.x, at.y));
  }
  steps.push_back(Step::Button(0, false, steps.back().x, steps.back().y));
  Script(steps);
  EXPECT_FLOAT_EQ(gauge->GetValue(), 0.0f);
  ASSERT_FALSE(Reported().empty());
  for (const float reported : Reported()) EXPECT_LT(reported, 0.1f);
}

TEST_F(DialControlTest, ADragToTheTopSetsTheMiddle) {
  CTN3DialControl* dial = MakeDial();
  CTN3DialWidget* gauge = dial->GetDial();
  const double radius = gauge->GetWidth() * 0.36;
  // The turns 0.8, 0.9 and 1.0 stand for the values 0.1, 0.3 and 0.5. Points are rounded to whole
  // pixels, so the result is compared with a tolerance and the label is checked against the value
  // actually reached.
  const tCPoint start = ClientPoint(gauge, AtTurn(*gauge, 0.8, radius));
  const tCPoint way = ClientPoint(gauge, AtTurn(*gauge, 0.9, radius));
  const tCPoint top = ClientPoint(gauge, AtTurn(*gauge, 1.0, radius));
  Script({Step::Button(0, true, start.x, start.y), Step::Move(way.x, way.y),
          Step::Move(top.x, top.y), Step::Button(0, false, top.x, top.y)});
  EXPECT_NEAR(gauge->GetValue(), 0.5f, 0.02f);
  const int percent = static_cast<int>(std::lround(gauge->GetValue() * 100.0f));
  EXPECT_EQ(ValueText(dial).ToNarrow(), std::to_string(percent) + "%");
}

TEST_F(DialControlTest, ADialDeletedWhileItsPromptIsOpenIsNoLiveTarget) {
  CTN3DialControl* dial = MakeDial();
  EXPECT_TRUE(manager.IsLiveTarget(dial));
  // Clearing the list ends the dial. From here the pointer is just an address to look up and must
  // not be followed.
  controls.clear();
  EXPECT_FALSE(manager.IsLiveTarget(dial));
}

TEST_F(DialControlTest, ADisabledDialStaysUsable) {
  CTN3DialControl* dial = MakeDial();
  // Disable leaves this control enabled, and typed text still gets through.
  dial->Disable();
  EXPECT_TRUE(dial->IsEnabled());
  Typed(dial, u"20");
  EXPECT_FLOAT_EQ(Query(dial), 0.2f);
}

}  // namespace
