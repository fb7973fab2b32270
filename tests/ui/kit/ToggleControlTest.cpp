/*
 * Drives the on/off toggle through owner messages and scripted clicks, and reads the outcome from
 * its value, its shading and its reports. The owner's callback counts chosen values, which
 * separates a user's choice from a value the owner sets. The shading spans the toggle as its over
 * effect and leaves out the side in force.
 */
#include "framework/imaging/PixelBlend.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "tests/ui/kit/ControlTesting.h"
#include "ui/kit/ToggleControl.h"

namespace {

constexpr int kToggleId = 130841;

class ToggleControlTest : public ControlTest {
 protected:
  const char* LayoutFile() const override { return "layouts/choices.txt"; }
  tCString LayoutName() const override { return tCString(u"Choices"); }

  void SetUp() override {
    ControlTest::SetUp();
    owner.onMessage = [this](uint32_t code) {
      if (code == CTN3ToggleControl::kMessageValueChosen) ++choices;
    };
  }
  CWidgetEffectGradient* Shading() {
    return dynamic_cast<CWidgetEffectGradient*>(Widget(kToggleId)->GetOverEffect(0));
  }
  float Queried(CTN3ToggleControl* toggle) {
    // A last argument of 0 asks for the value, which the toggle writes through the payload; 1 sets
    // it. The -1 would remain if nothing answered.
    float value = -1.0f;
    toggle->OnMessage(CTN3ToggleControl::kMessageValue, &owner, PayloadOf(&value), 0);
    return value;
  }
  int choices = 0;
};

TEST_F(ToggleControlTest, AClickOnAnOnToggleTurnsItOffAndUnshadesOff) {
  SetString(kToggleId, "Snap");
  auto* toggle = Bind<CTN3ToggleControl>(kToggleId);
  float on = 1.0f;
  toggle->OnMessage(CTN3ToggleControl::kMessageValue, &owner, PayloadOf(&on), 1);
  EXPECT_EQ(Queried(toggle), 1.0f);
  ASSERT_NE(Shading(), nullptr);
  EXPECT_EQ(Shading()->GetExcluded().GetBounds(), Widget(CTN3ToggleControl::kOnId)->GetFrame());
  const tCPoint centre = CentreOf(Widget(kToggleId));
  Script({Step::Button(0, true, centre.x, centre.y), Step::Button(0, false, centre.x, centre.y)});
  // The one report comes from the click; the value set by the owner before it was not reported
  // back.
  EXPECT_EQ(choices, 1);
  EXPECT_EQ(Queried(toggle), 0.0f);
  EXPECT_EQ(Shading()->GetExcluded().GetBounds(), Widget(CTN3ToggleControl::kOffId)->GetFrame());
}

TEST_F(ToggleControlTest, ALabelTextOfThePlaceholderLeavesTheLabel) {
  const struct {
    const char* text;
    // The placeholder goes first, while the label still holds the layout's "Label"; "Snap" is then
    // written into that same widget.
    const char16_t* shown;
  } cases[] = {{"%%Nothing", u"Label"}, {"Snap", u"Snap"}};
  for (const auto& c : cases) {
    SetString(kToggleId, c.text);
    Bind<CTN3ToggleControl>(kToggleId);
    auto* label = dynamic_cast<CTxWidget*>(Widget(CTN3ToggleControl::kLabelId));
    EXPECT_EQ(label->GetText(), tCString(c.shown)) << c.text;
    // Drops the control so that the next round can bind a new one to the same widget.
    controls.clear();
  }
}

TEST_F(ToggleControlTest, ADarkTintGivesTheNeutralShading) {
  auto* toggle = Bind<CTN3ToggleControl>(kToggleId);
  EXPECT_EQ(toggle->SetTint(0xFF000040u, 0), 0);
  // The tint is too dark to use, so the neutral grey shows in place of its blue.
  EXPECT_EQ(Shading()->GetGradient().GetPoint(0).colour, 0xFFD0D0D0u);
  EXPECT_EQ(Shading()->GetBlendMode(), static_cast<int>(PixelBlendMode::Multiply));
}

}  // namespace
