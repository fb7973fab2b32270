/*
 * Drives the shadow editor through the pane manager and checks that its sliders, colour, preview
 * drag and closing buttons work on the pane's settings. A test opens the pane with a pointer to a
 * ShadowSettings record, makes changes through the pane's own calls, and reads them back from the
 * settings, the sliders or the shadow effect on the preview sample. On OK the edited record comes
 * back to the requester as a message.
 */
#include "ui/dialogs/ShadowEditPane.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/widgets/CoWidget.h"
#include "framework/widgets/WidgetEffectShadow.h"
#include "tests/ui/dialogs/DialogPaneTesting.h"
#include "ui/kit/BlockSlider.h"

namespace {

using Pane = CTN3ShadowEditPane;
constexpr uint32_t kShowShadowEditor = 0xB2DFA166u;

// Keeps the shadows the editor answers with.
class ShadowRequester : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    // The payload is a pointer to the pane's record, so the record is copied to stay readable
    // after the pane has been deleted.
    if (code == Pane::kMessageShadowChosen) answers.push_back(*PointerOf<ShadowSettings>(payload));
    return 0;
  }
  std::vector<ShadowSettings> answers;
};

class ShadowEditPaneTest : public DialogPaneTest {
 protected:
  void TearDown() override {
    // A pane that a test left open has to be closed before the base fixture takes its own parts
    // down.
    if (Pane* pane = Find<Pane>(Pane::kPaneId)) pane->Close(0, 0, 0, 0);
    DialogPaneTest::TearDown();
  }
  Pane* Open(const ShadowSettings& shadow) {
    CTN3ShadowEditSetup setup;
    setup.settings = &shadow;
    manager.ExecuteCommand(kShowShadowEditor, CommandParameter::Record(&setup), &requester);
    Pane* pane = nullptr;
    // The pane is found by its type among the open ones. If there is none, the expectation below
    // fails without ending the test, so callers assert the pointer before using it.
    for (int i = 0; i < manager.GetOpenPaneCount() && !pane; ++i)
      pane = dynamic_cast<Pane*>(manager.GetOpenPaneAt(i));
    EXPECT_TRUE(pane && pane->IsOpen());
    return pane;
  }
  static float SliderValue(Pane* pane, int id) {
    auto* slider = dynamic_cast<CTN3BlockSlider*>(pane->FindControl(id));
    // No case expects -1, so a missing slider fails the comparison instead of crashing the test.
    return slider ? slider->GetFraction() : -1.0f;
  }
  static CWidgetEffectShadow* Shadow(Pane* pane) {
    CWidget* sample = pane->GetBody()->FindChildById(Pane::kSample);
    return sample ? dynamic_cast<CWidgetEffectShadow*>(sample->GetUnderEffect(0)) : nullptr;
  }

  ShadowRequester requester;
  CTN3PaneClassRegistration editor{Pane::kPaneId, ConstructPane<Pane>};
};

TEST_F(ShadowEditPaneTest, TheSlidersShowTheRecordAndWriteItBack) {
  ShadowSettings shadow;
  shadow.SetDefaults();
  Pane* pane = Open(shadow);
  ASSERT_NE(pane, nullptr);
  struct Case {
    int slider;
    float shown;
    float set;
    ShadowSettings expected;
  };
  const auto with = [](auto change) {
    ShadowSettings s;
    change(s);
    return s;
  };
  // Fractions run from 0 to 1. Blur spans 0 to 50, so 0.5 writes 25; the offsets span -50 to 50,
  // so a shown 0.52 stands for 0.52 x 100 - 50 = 2.
  const Case cases[] = {
      {Pane::kBlurSlider, 0.08f, 0.5f, with([](ShadowSettings& s) { s.blur = 25.0f; })},
      {Pane::kOpacitySlider, 0.625f, 1.0f, with([](ShadowSettings& s) { s.opacity = 1.0f; })},
      // round(0.004 * 100 - 50) = round(-49.6) = -50.
      {Pane::kOffsetXSlider, 0.52f, 0.004f, with([](ShadowSettings& s) { s.offsetX = -50; })},
      {Pane::kOffsetYSlider, 0.52f, 1.0f, with([](ShadowSettings& s) { s.offsetY = 50; })},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SliderValue(pane, c.slider), c.shown, 1e-5f) << c.slider;
    pane->SetFromSlider(c.slider, c.set);
  }
  // Read after the four writes, so a slider that disturbed another one's value would show up here.
  const ShadowSettings& edited = *pane->GetSettings();
  EXPECT_FLOAT_EQ(edited.blur, 25.0f);
  EXPECT_FLOAT_EQ(edited.opacity, 1.0f);
  EXPECT_EQ(edited.offsetX, -50);
  EXPECT_EQ(edited.offsetY, 50);
  // The preview follows.
  ASSERT_NE(Shadow(pane), nullptr);
  EXPECT_FLOAT_EQ(Shadow(pane)->GetBlurRadius(), 25.0f);
  EXPECT_EQ(Shadow(pane)->GetOpacity(), 255);
  EXPECT_EQ(Shadow(pane)->GetOffset(), (tCPoint{-50, 50}));
  // A value from outside the range is kept within it.
  pane->SetFromSlider(Pane::kBlurSlider, 7.0f);
  // The fraction 7 counts as 1, which gives the full blur of 50 and not 350.
  EXPECT_FLOAT_EQ(pane->GetSettings()->blur, 50.0f);
}

TEST_F(ShadowEditPaneTest, AColourAndADragOnThePreviewChangeTheShadow) {
  ShadowSettings shadow;
  Pane* pane = Open(shadow);
  ASSERT_NE(pane, nullptr);
  pane->OnMessage(Pane::kMessageItemColour, nullptr, 0xFFC02040, 1);
  EXPECT_EQ(pane->GetSettings()->colour, 0xFFC02040u);
  auto* swatch = dynamic_cast<CCoWidget*>(pane->FindControl(Pane::kSwatch)->GetWidget());
  EXPECT_EQ(swatch->GetColour(), 0xFFC02040u);
  // The alpha byte is masked out, as this check is about the colour channels alone.
  EXPECT_EQ(Shadow(pane)->GetColour() & 0x00FFFFFFu, 0x00C02040u);
  // From (2, 2), the pointer's way (+80, -10) gives (50, -8).
  pane->DragOffsetBy({2, 2}, {80, -10}, 0);
  // 2 + 80 = 82 is held at the limit of 50, while 2 - 10 = -8 lies within the range. The slider
  // then stands at (-8 + 50) / 100 = 0.42.
  EXPECT_EQ(pane->GetSettings()->offsetX, 50);
  EXPECT_EQ(pane->GetSettings()->offsetY, -8);
  EXPECT_NEAR(SliderValue(pane, Pane::kOffsetYSlider), 0.42f, 1e-5f);
}

TEST_F(ShadowEditPaneTest, OkAnswersTheEditedRecordOnceAndCancelNothing) {
  ShadowSettings shadow;
  shadow.enabled = 0;
  for (int button : {Pane::kOkId, Pane::kCancelId}) {
    requester.answers.clear();
    Pane* pane = Open(shadow);
    ASSERT_NE(pane, nullptr);
    pane->SetFromSlider(Pane::kOpacitySlider, 0.25f);
    pane->Accept(button);
    // The queued work runs and the closed pane is deleted before the answers are counted, so a
    // second answer sent late would be seen and the next round starts without the old pane.
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
    if (button == Pane::kCancelId) {
      EXPECT_TRUE(requester.answers.empty());
      continue;
    }
    ASSERT_EQ(requester.answers.size(), 1u);
    EXPECT_FLOAT_EQ(requester.answers[0].opacity, 0.25f);
    EXPECT_EQ(requester.answers[0].enabled, 0) << "passed through as it came";
  }
  EXPECT_FLOAT_EQ(shadow.opacity, 0.625f) << "the requester's own record is not written";
}

}  // namespace
