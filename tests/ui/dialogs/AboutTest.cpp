#include "ui/dialogs/About.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/widgets/TxWidget.h"
#include "platform/headless/FakeClock.h"
#include "tests/ui/dialogs/DialogPaneTesting.h"

namespace {

using About = CTN3About;
constexpr uint32_t kShowAboutBox = 0xB2DFA0A0u;

class AboutTest : public DialogPaneTest {
 protected:
  void SetUp() override {
    platform::SetClock(&clock);
    DialogPaneTest::SetUp();
  }
  void TearDown() override {
    if (About* about = Find<About>(About::kPaneId)) about->Close(0, 0, 0, 0);
    DialogPaneTest::TearDown();
    platform::SetClock(nullptr);
  }
  About* Open() {
    manager.ExecuteCommand(kShowAboutBox, CommandParameter(), nullptr);
    About* about = Find<About>(About::kPaneId);
    EXPECT_TRUE(about && about->IsOpen());
    return about;
  }
  // Time passes in steps of the milliseconds, one tick after each.
  static void Run(About* about, platform::headless::FakeClock& clock, int steps, int milliseconds) {
    for (int i = 0; i < steps; ++i) {
      clock.AdvanceMilliseconds(milliseconds);
      about->Tick();
    }
  }
  static int CreditsY(const About* about) { return about->GetCredits()->GetFrame().top; }

  platform::headless::FakeClock clock{(int64_t{1} << 32) * 1000 - 3'000'000};
  CTN3PaneClassRegistration aboutBox{About::kPaneId, ConstructPane<About>};
};

// The credits rest five seconds, scroll out a pixel a step until gone,
// come in from below and rest again at the top; the clock wraps meanwhile.
TEST_F(AboutTest, TheCreditsRestThenScrollOutAndComeBackFromBelow) {
  About* about = Open();
  ASSERT_NE(about, nullptr);
  ASSERT_NE(about->GetCredits(), nullptr);
  const int height = about->GetCredits()->GetHeight();
  const int window = about->GetCredits()->GetParent()->GetHeight();
  ASSERT_GT(height, window) << "the credits are longer than their window";
  Run(about, clock, 1, 5000);
  EXPECT_EQ(about->GetScrollState(), About::kResting);
  Run(about, clock, 1, 1);
  EXPECT_EQ(about->GetScrollState(), About::kScrollingOut);
  Run(about, clock, 3, 41);
  EXPECT_EQ(CreditsY(about), -3);
  // A tick within a step moves nothing.
  Run(about, clock, 1, 20);
  EXPECT_EQ(CreditsY(about), -3);
  Run(about, clock, height - 3, 41);
  EXPECT_EQ(about->GetScrollState(), About::kScrollingIn);
  EXPECT_EQ(CreditsY(about), window);
  Run(about, clock, window, 41);
  EXPECT_EQ(CreditsY(about), 0);
  EXPECT_EQ(about->GetScrollState(), About::kResting);
}

TEST_F(AboutTest, ADragMovesTheCreditsWithinTheirWindow) {
  About* about = Open();
  ASSERT_NE(about, nullptr);
  const int lowest =
      about->GetCredits()->GetParent()->GetHeight() - about->GetCredits()->GetHeight();
  EXPECT_FALSE(about->MoveCredits(10)) << "the top stays at the window's top";
  EXPECT_TRUE(about->MoveCredits(-30));
  EXPECT_EQ(CreditsY(about), -30);
  EXPECT_TRUE(about->MoveCredits(-100000));
  EXPECT_EQ(CreditsY(about), lowest);
  about->EndCreditsDrag(true);
  EXPECT_EQ(about->GetScrollState(), About::kScrollingOut) << "scrolling goes on from there";
  about->EndCreditsDrag(false);
  EXPECT_EQ(about->GetScrollState(), About::kResting);
}

// A fade shows fifty blends and switches at the fifty-first step; a click
// at rest starts one, a click during one does nothing.
TEST_F(AboutTest, APictureCrossFadesInFiftyStepsAndAClickStartsOne) {
  About* about = Open();
  ASSERT_NE(about, nullptr);
  ASSERT_GE(about->GetCurrentPicture(), 0);
  about->OnButton(About::kPicture);
  ASSERT_EQ(about->IsFading(), 1);
  const int target = about->GetTargetPicture();
  Run(about, clock, 1, 26);
  EXPECT_FLOAT_EQ(about->GetFraction(), 0.02f);
  about->OnButton(About::kPicture);
  EXPECT_EQ(about->GetTargetPicture(), target);
  // Once the step's time has passed, every tick adds a step.
  Run(about, clock, 49, 0);
  EXPECT_EQ(about->IsFading(), 1);
  EXPECT_NEAR(about->GetFraction(), 1.0f, 1e-4f);
  Run(about, clock, 1, 0);
  EXPECT_EQ(about->IsFading(), 0);
  EXPECT_EQ(about->GetCurrentPicture(), target);
  EXPECT_EQ(about->GetFraction(), 0.0f);
}

TEST_F(AboutTest, EnterEscapeAndCloseEndTheBox) {
  for (int way = 0; way < 3; ++way) {
    About* about = Open();
    ASSERT_NE(about, nullptr);
    if (way == 2)
      about->OnButton(About::kCloseButton);
    else
      PressAtPane(about, way == 0 ? kEnter : kEscape);
    platform::headless::RunUntilIdle(1000);
    EXPECT_FALSE(about->IsOpen()) << way;
    manager.DeleteClosedPanes();
  }
}

}  // namespace
