/*
 * Puts a scroll bar beside a view 100 pixels high and checks how the content's top, the thumb and
 * the scroll reports follow each other. The content moves up as one scrolls down, so its positions
 * run from 0 to the view's height less its own, -9900 for a content of 10000. The fixture notes
 * position and time at each scroll report, and can let go of a held button from inside a report.
 * That is how the tests of holding end after an exact number of steps.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "framework/imaging/PixelBlend.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "platform/Clock.h"
#include "tests/ui/kit/ControlTesting.h"
#include "ui/kit/Button.h"
#include "ui/kit/ScrollBar.h"

namespace {

constexpr int kViewId = 130821;
constexpr int kContentId = 130822;
constexpr int kBarId = 130823;

// A sender that stands for one of the bar's own buttons.
class PartButton : public CTN2Button {
 public:
  // Sets nothing but the id, for a bar that tells its parts apart by the id of the sender.
  explicit PartButton(int id) { m_controlId = id; }
};

// The list of layouts/scrollbar.txt under its bar; the arrows load from
// the same file, opened as the program's resources.
class ScrollBarTest : public ResourceControlTest {
 protected:
  const char* LayoutFile() const override { return "layouts/scrollbar.txt"; }
  tCString LayoutName() const override { return tCString(u"Scrolling"); }

  void SetUp() override {
    ResourceControlTest::SetUp();
    // Runs inside the bar's own report, so the content's place is read at the moment of scrolling
    // and not after the script.
    owner.onMessage = [this](uint32_t code) {
      if (code != CTN3ScrollBar::kMessageScrolled) return;
      positions.push_back(Content()->GetTopLeft().y);
      times.push_back(platform::MonotonicMilliseconds());
      if (releaseAfter && static_cast<int>(positions.size()) == releaseAfter)
        backend().InjectMouseButton(handle, 0, false, 0, 0);
    };
  }

  CWidget* Content() { return Widget(kContentId); }
  CTN3ScrollBar* MakeBar(int contentHeight, int bottomAnchored = 0) {
    // Set before the bar is bound, because the thumb is sized from the content's height during the
    // build.
    Content()->SetHeight(static_cast<float>(contentHeight), 0);
    CTN3ScrollBarConstruction record;
    record.view = Widget(kViewId);
    record.content = Content();
    record.bottomAnchored = bottomAnchored;
    return Bind<CTN3ScrollBar>(kBarId, PayloadOf(&record));
  }
  // The window's client point of the point in the widget.
  tCPoint ClientPoint(CWidget* widget, tCPoint local) {
    // The point is converted in place, first out of the widget and then into the backdrop. It was
    // passed by value, so the caller's point stays as it was.
    widget->LocalToRootPoint(local);
    backdrop->ScreenToLocalPoint(local);
    return local;
  }

  // Runs parallel to times: the same index in both belongs to the same report.
  std::vector<int> positions;
  std::vector<uint32_t> times;
  // The scroll report after which the held button comes up; 0 never.
  int releaseAfter = 0;
};

TEST_F(ScrollBarTest, AContentAsTallAsTheViewHidesTheThumbAndScrollsNothing) {
  CTN3ScrollBar* bar = MakeBar(100);
  EXPECT_FALSE(bar->GetThumb()->IsVisible());
  // The first argument is the direction: 0 scrolls down and 1 scrolls up.
  bar->ScrollBy(0, 30, 0);
  bar->PageBy(0, 0);
  EXPECT_EQ(Content()->GetTopLeft().y, 0);
  EXPECT_TRUE(owner.heard.empty());
}

TEST_F(ScrollBarTest, TheTrackFillsBetweenTheArrowsAndTheThumbKeepsItsLeastHeight) {
  CTN3ScrollBar* bar = MakeBar(10000);
  // The bar is 130 high, and the arrows take 15 at each end, which leaves 100 for the track.
  EXPECT_EQ(bar->GetTrack()->GetTopLeft().y, 15);
  EXPECT_EQ(bar->GetTrack()->GetHeight(), 100);
  EXPECT_TRUE(bar->GetThumb()->IsVisible());
  // 100 x 100 / 10000 is 1 pixel: too small to take.
  EXPECT_EQ(bar->GetThumb()->GetHeight(), 20);
}

TEST_F(ScrollBarTest, ALongListSizesAndPlacesTheThumbWithoutOverflow) {
  // View x track is 3.01e9, past 32 bits.
  Widget(kViewId)->SetHeight(100000, 0);
  Widget(kBarId)->SetHeight(30130, 0);
  CTN3ScrollBar* bar = MakeBar(200000);
  EXPECT_EQ(bar->GetTrack()->GetHeight(), 30100);
  // 100000 x 30100 / 200000 gives 15050. The product, 3010000000, is above the largest signed
  // 32-bit value, 2147483647, so it needs a wider type before the division.
  EXPECT_EQ(bar->GetThumb()->GetHeight(), 15050);
  bar->ScrollBy(0, 100000, 0);
  EXPECT_EQ(bar->GetThumb()->GetTopLeft().y, 30100 - 15050);
}

TEST_F(ScrollBarTest, ScrollingPastEitherEndStopsThereAndStillReports) {
  CTN3ScrollBar* bar = MakeBar(10000);
  bar->ScrollBy(1, 50, 0);
  bar->ScrollBy(0, 20000, 0);
  // Scrolling up at the top moves nothing but still reports 0; 20000 down is cut to -9900.
  EXPECT_EQ(positions, (std::vector<int>{0, -9900}));
  // The thumb of 20 ends at the foot of the track of 100, so its top is 80.
  EXPECT_EQ(bar->GetThumb()->GetTopLeft().y, 80);
}

TEST_F(ScrollBarTest, TheWheelScrollsAFifthOfItsDelta) {
  MakeBar(10000);
  const tCPoint centre = CentreOf(Widget(kViewId));
  backend().InjectWheel(handle, -120, centre.x, centre.y);
  platform::headless::RunUntilIdle(100);
  backend().InjectWheel(handle, 120, centre.x, centre.y);
  platform::headless::RunUntilIdle(100);
  // A delta of -120 moves the content by 24 pixels upwards, and +120 brings it back.
  EXPECT_EQ(positions, (std::vector<int>{-24, 0}));
}

TEST_F(ScrollBarTest, AContentShrinkingBelowTheViewGoesToTheTopOrTheBottomWhenAnchored) {
  for (const int anchored : {0, 1}) {
    CTN3ScrollBar* bar = MakeBar(10000, anchored);
    // Moves the content away from the top, so that the clamp has something to put right.
    bar->ScrollBy(0, 500, 0);
    Content()->SetHeight(60, 0);
    bar->ClampContentPosition(0);
    // Anchored to the bottom, the content of 60 in the view of 100 has its top at 40.
    EXPECT_EQ(Content()->GetTopLeft().y, anchored ? 40 : 0);
    EXPECT_FALSE(bar->GetThumb()->IsVisible());
    // Lets go of this round's bar before the next one is bound to the same widget.
    controls.clear();
  }
}

TEST_F(ScrollBarTest, AThumbDragMovesTheContentInProportion) {
  CTN3ScrollBar* bar = MakeBar(10000);
  // The middle of the thumb, which is 20 high.
  const tCPoint press = ClientPoint(bar->GetThumb(), tCPoint(7, 10));
  Script({Step::Button(0, true, press.x, press.y), Step::Move(press.x, press.y + 20),
          Step::Move(press.x, press.y + 40), Step::Button(0, false, press.x, press.y + 40)});
  EXPECT_EQ(bar->GetThumb()->GetTopLeft().y, 40);
  ASSERT_FALSE(positions.empty());
  // 40 of the thumb's range of 80 is half the content's range.
  EXPECT_EQ(positions.back(), -4950);
  EXPECT_EQ(Content()->GetTopLeft().y, -4950);
}

TEST_F(ScrollBarTest, ATrackNoTallerThanTheThumbTakesADragWithoutMoving) {
  // Less 30 for the arrows this leaves a track of 15, shorter than the least thumb of 20. The
  // thumb then has no range that a drag could be scaled by.
  Widget(kBarId)->SetHeight(45, 0);
  CTN3ScrollBar* bar = MakeBar(10000);
  ASSERT_EQ(bar->GetTrack()->GetHeight(), 15);
  PartButton thumb(CTN3ScrollBar::kThumbId);
  // Each row is x, y and the phase: 0 for the press, 1 for a move and 2 for the release.
  int32_t phases[][3] = {{5, 5, 0}, {5, 12, 1}, {5, 40, 1}, {5, 40, 2}};
  for (auto& phase : phases)
    EXPECT_EQ(bar->OnMessage(CTN3ScrollBar::kMessagePhasedPress, &thumb, PayloadOf(phase), 1), 2);
  EXPECT_EQ(bar->GetThumb()->GetTopLeft().y, 0);
  EXPECT_EQ(Content()->GetTopLeft().y, 0);
  EXPECT_TRUE(positions.empty());
}

TEST_F(ScrollBarTest, ATrackClickPagesOnce) {
  CTN3ScrollBar* bar = MakeBar(10000);
  // 90 lies below the thumb, which covers 0 to 20, so the click pages down by one view.
  const tCPoint below = ClientPoint(bar->GetTrack(), tCPoint(7, 90));
  Script({Step::Button(0, true, below.x, below.y), Step::Button(0, false, below.x, below.y)});
  EXPECT_EQ(positions, (std::vector<int>{-100}));
}

TEST_F(ScrollBarTest, HoldingTheTrackPagesFasterUpToEvery50Milliseconds) {
  CTN3ScrollBar* bar = MakeBar(10000);
  const tCPoint below = ClientPoint(bar->GetTrack(), tCPoint(7, 90));
  // The seventh report lets the button go, which ends the hold and lets the loop come to rest.
  releaseAfter = 7;
  const uint32_t start = platform::MonotonicMilliseconds();
  backend().InjectMouseButton(handle, 0, true, below.x, below.y);
  platform::headless::RunUntilIdle(1000);
  ASSERT_EQ(positions.size(), 7u);
  // The wait starts at 250 and loses 50 with each page until it stays at 50, so the pages fall due
  // about 250, 450, 600, 700, 750, 800 and 850 milliseconds after the press.
  const uint32_t expected[] = {250, 200, 150, 100, 50, 50, 50};
  uint32_t previous = start;
  for (size_t i = 0; i < times.size(); ++i) {
    // The loop looks once a tick period.
    EXPECT_GE(times[i] - previous, expected[i]) << i;
    EXPECT_LT(times[i] - previous, expected[i] + CModalPointerLoop::kTickPeriodMilliseconds) << i;
    EXPECT_EQ(positions[i], -100 * static_cast<int>(i + 1));
    // Each wait is measured from the real time of the last page, so the lateness of one tick does
    // not add up.
    previous = times[i];
  }
}

TEST_F(ScrollBarTest, HoldingAnArrowScrollsFasterUpToTenPixelsATick) {
  MakeBar(10000);
  releaseAfter = 12;
  const tCPoint lower = CentreOf(Widget(CTN3ScrollBar::kLowerArrowId));
  backend().InjectMouseButton(handle, 0, true, lower.x, lower.y);
  platform::headless::RunUntilIdle(1000);
  std::vector<int> expected;
  int position = 0;
  // The steps grow by a pixel and stop at 10: the positions run -1, -3, -6 and so on to -55, then
  // -65 and -75.
  for (int step = 1; step <= 12; ++step) expected.push_back(position -= std::min(step, 10));
  EXPECT_EQ(positions, expected);
  EXPECT_EQ(Content()->GetTopLeft().y, expected.back());
}

// A quick click moves by the whole view of 100, unlike a held arrow, which creeps by a few pixels
// at a time.
TEST_F(ScrollBarTest, AnArrowClickPagesByTheView) {
  MakeBar(10000);
  const tCPoint lower = CentreOf(Widget(CTN3ScrollBar::kLowerArrowId));
  Script({Step::Button(0, true, lower.x, lower.y), Step::Button(0, false, lower.x, lower.y)});
  const tCPoint upper = CentreOf(Widget(CTN3ScrollBar::kUpperArrowId));
  Script({Step::Button(0, true, upper.x, upper.y), Step::Button(0, false, upper.x, upper.y)});
  EXPECT_EQ(positions, (std::vector<int>{-100, 0}));
}

TEST_F(ScrollBarTest, TheThumbTakesOnlyMidLightSaturatedTints) {
  struct Case {
    uint32_t colour;
    uint32_t shown;
    PixelBlendMode mode;
  };
  // White and black have no saturation. 0xF0F0FF is fully saturated but about 0.97 light, and
  // 0x3060C0 has a lightness of about 0.47, so it alone is taken. A refused tint leaves the grey
  // with Multiply.
  const Case cases[] = {
      {0xFFFFFFFFu, 0xFFD0D0D0u, PixelBlendMode::Multiply},
      {0xFF000000u, 0xFFD0D0D0u, PixelBlendMode::Multiply},
      // Saturated but lighter than 0.9.
      {0xFFF0F0FFu, 0xFFD0D0D0u, PixelBlendMode::Multiply},
      {0xFF3060C0u, 0xFF3060C0u, PixelBlendMode::Colour},
  };
  CTN3ScrollBar* bar = MakeBar(10000);
  for (const Case& c : cases) {
    // The result is 0 for refused tints as well, so only the thumb's colour and blend mode show
    // what was decided.
    EXPECT_EQ(bar->SetTint(c.colour, 1), 0);
    EXPECT_EQ(bar->GetThumb()->GetColour(), c.shown) << std::hex << c.colour;
    EXPECT_EQ(bar->GetThumb()->GetBlendMode(), static_cast<int>(c.mode)) << std::hex << c.colour;
  }
}

}  // namespace
