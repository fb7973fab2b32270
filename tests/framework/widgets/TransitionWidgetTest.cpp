/*
 * Drives a transition widget through its working order: capture a widget as the from or to
 * snapshot, choose a transition function, then set a progress, which composes a frame into the
 * widget's own image. The tests compare that image and its drawn rectangle with values worked out
 * by hand or with the mixing helpers. The fixture's parent holds the panels that serve as
 * pictures, and the noise generator is reset first so that the dissolve map does not depend on
 * earlier tests.
 */
#include <gtest/gtest.h>

#include "DrawTesting.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/NoiseRandom.h"
#include "framework/widgets/DissolveMap.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/PlotPixel.h"
#include "framework/widgets/TransitionWidget.h"

namespace {

constexpr PixelARGB kRed = 0xFFC02010;
constexpr PixelARGB kBlue = 0xFF1030C0;

// There is no bounds check here: x and y must lie inside the image.
PixelARGB At(CImage* image, int x, int y) { return CImNav(image).GetRow(y)[x]; }

// A parent holding the transition widget over its whole area and the
// widgets it snapshots.
class TransitionTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetNoiseRandom();
    ASSERT_EQ(parent.SetSize(100, 100, 0), 0);
    transition = new CTransitionWidget();
    ASSERT_EQ(transition->SetSize(100, 100, 0), 0);
    ASSERT_EQ(parent.AddChild(transition, 0), 0);
  }

  // A visible child filling its frame with the colour.
  CWidget* Panel(tCRect frame, PixelARGB colour) {
    auto* panel = new CWidget();
    panel->SetVisible(1, 0);
    // EXPECT is used because a failing ASSERT returns without a value, and this helper has to
    // return a pointer.
    EXPECT_EQ(panel->SetPosition(static_cast<float>(frame.left), static_cast<float>(frame.top), 0),
              0);
    EXPECT_EQ(panel->SetSize(static_cast<float>(frame.right - frame.left),
                             static_cast<float>(frame.bottom - frame.top), 0),
              0);
    DrawsInto(panel, log, colour);
    EXPECT_EQ(parent.AddChild(panel, 0), 0);
    return panel;
  }

  CWidget parent;
  CTransitionWidget* transition = nullptr;
  DrawLog log;
};

int CountCalls(intptr_t data, CTransitionWidget*, float) {
  // The user data carries the address of the test's counter, which must stay alive while frames
  // are composed.
  ++*reinterpret_cast<int*>(data);
  return 0;
}

TEST_F(TransitionTest, ProgressWithoutSnapshotsOnlySizesTheImage) {
  int calls = 0;
  transition->SetTransition(CountCalls, reinterpret_cast<intptr_t>(&calls));
  ASSERT_EQ(transition->SetSize(30, 20, 0), 0);
  ASSERT_EQ(transition->SetProgress(0.25f, 0), 0);
  ASSERT_NE(transition->GetImage(), nullptr);
  EXPECT_EQ(transition->GetImage()->GetWidth(), 30);
  EXPECT_EQ(transition->GetImage()->GetHeight(), 20);
  EXPECT_EQ(transition->GetProgress(), 0.25f);
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(transition->CaptureWidget(Panel({0, 0, 5, 5}, kRed), CTransitionWidget::kFrom), 0);
  // A capture puts the progress back to -1, outside the 0 to 1 run, so the earlier 0.25 no longer
  // stands once the pictures have changed.
  EXPECT_EQ(transition->GetProgress(), -1.0f);
  ASSERT_EQ(transition->SetProgress(0.5f, 0), 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(TransitionTest, ALoneFromSnapshotFadesOut) {
  ASSERT_EQ(transition->CaptureWidget(Panel({10, 20, 30, 40}, kRed), CTransitionWidget::kFrom), 0);
  EXPECT_EQ(transition->GetFromOffset(), tCPoint(10, 20));
  transition->SetTransition(TransitionFade, 0);
  ASSERT_EQ(transition->SetProgress(0, 0), 0);
  EXPECT_EQ(At(transition->GetImage(), 10, 20), kRed);
  // The frame's right and bottom are exclusive: (29, 39) is the last picture pixel and (30, 40) is
  // already outside.
  EXPECT_EQ(At(transition->GetImage(), 29, 39), kRed);
  EXPECT_EQ(At(transition->GetImage(), 30, 40), 0u);
  EXPECT_EQ(transition->GetDrawnRect(), tCRect(10, 20, 30, 40));
  ASSERT_EQ(transition->SetProgress(0.5f, 0), 0);
  // 0.5 x 255 is 127.5, which rounds to 128.
  EXPECT_EQ(At(transition->GetImage(), 15, 25), WithColourAlphaScaled(kRed, 128));
  ASSERT_EQ(transition->SetProgress(1, 0), 0);
  // Fading scales the alpha alone, so at alpha 0 the colour bits remain and the pixel is not 0.
  EXPECT_EQ(At(transition->GetImage(), 15, 25), kRed & 0x00FFFFFFu);
}

TEST_F(TransitionTest, TwoSnapshotsCrossFadeWhereTheyMeet) {
  ASSERT_EQ(transition->CaptureWidget(Panel({0, 0, 60, 10}, kRed), CTransitionWidget::kFrom), 0);
  ASSERT_EQ(transition->CaptureWidget(Panel({40, 0, 100, 10}, kBlue), CTransitionWidget::kTo), 0);
  transition->SetTransition(TransitionFade, 0);
  ASSERT_EQ(transition->SetProgress(0.25f, 0), 0);
  CImage* image = transition->GetImage();
  const int a = 191;  // round(0.75 x 255)
  // Columns 0 to 39 hold red alone, 40 to 59 both pictures, 60 to 99 blue alone. Blue's weight is
  // 255 - 191 = 64.
  EXPECT_EQ(At(image, 10, 5), WithColourAlphaScaled(kRed, a));
  EXPECT_EQ(At(image, 50, 5), MixPremultiplied(kRed, kBlue, 255 - a));
  EXPECT_EQ(At(image, 90, 5), WithColourAlphaScaled(kBlue, 255 - a));
  EXPECT_EQ(transition->GetDrawnRect(), tCRect(0, 0, 100, 10));
}

TEST_F(TransitionTest, SpinAtHalfWaySwingsThePicturesApartAtHalfSize) {
  ASSERT_EQ(transition->CaptureWidget(Panel({0, 0, 40, 40}, kRed), CTransitionWidget::kFrom), 0);
  ASSERT_EQ(transition->CaptureWidget(Panel({0, 0, 40, 40}, kBlue), CTransitionWidget::kTo), 0);
  transition->SetTransition(TransitionSpin, 0);
  ASSERT_EQ(transition->SetProgress(0.5f, 0), 0);
  CImage* image = transition->GetImage();
  // Both turned a whole number of times: 20 x 20 squares centred at
  // (50, 75) and (50, 25).
  EXPECT_EQ(At(image, 50, 75), kRed);
  // Red covers 40 to 59 across and 65 to 84 down, so (42, 67) sits near its corner and would be
  // clear if the square stood at 45 degrees.
  EXPECT_EQ(At(image, 42, 67), kRed);
  EXPECT_EQ(At(image, 50, 25), kBlue);
  EXPECT_EQ(At(image, 57, 32), kBlue);
  EXPECT_EQ(At(image, 50, 50), 0u);
  EXPECT_EQ(At(image, 50, 90), 0u);
  // The next frame clears what this one drew.
  ASSERT_EQ(transition->SetProgress(0, 0), 0);
  // At the start the from picture stands at full size in the widget's middle, 30 to 69 both ways,
  // though it was captured at the top left.
  EXPECT_EQ(At(image, 50, 50), kRed);
  EXPECT_EQ(At(image, 35, 35), kRed);
  EXPECT_EQ(At(image, 50, 25), 0u);
}

TEST_F(TransitionTest, DissolveBelowAFifthShowsTheFromPictureDisplaced) {
  // A from picture that varies, so that a displacement shows.
  CWidget* from = Panel({0, 0, 100, 100}, 0);
  from->SetDrawHandler(
      [](intptr_t, CWidget*, const tCRect& rect, CImage* target, int) {
        // The view starts at the rectangle's corner, so left and top are added back to tie the
        // colour to the pixel's place. Doubled, the largest coordinate 99 gives 198, which fits a
        // byte.
        CImNav nav(target, &rect);
        for (int y = 0; y < nav.GetHeight(); ++y)
          for (int x = 0; x < nav.GetWidth(); ++x)
            nav.GetRow(y)[x] = 0xFF000000u | static_cast<uint32_t>((rect.left + x) * 2) << 16 |
                               static_cast<uint32_t>((rect.top + y) * 2);
        return 0;
      },
      0);
  ASSERT_EQ(transition->CaptureWidget(from, CTransitionWidget::kFrom), 0);
  ASSERT_EQ(transition->CaptureWidget(Panel({0, 0, 100, 100}, kBlue), CTransitionWidget::kTo), 0);
  transition->SetTransition(TransitionDissolve, 0);
  const float p = 0.1f;
  ASSERT_EQ(transition->SetProgress(p, 0), 0);
  ASSERT_NE(transition->GetDissolveMap(), nullptr);
  CImNav16 map(transition->GetDissolveMap());
  CImNav picture(transition->GetSnapshot(CTransitionWidget::kFrom));
  // 0.1 x 45536 rounds to 4554 and shifts down to 569, so a map difference of 100 moves the sample
  // by 56900 / 65536, about 0.87 of a pixel.
  const int kf = RoundHalfEvenToInt(p * 45536) >> 3;
  int displaced = 0;
  // The differences read one map pixel on either side, so the loops keep off the border.
  for (int y = 1; y < 99; y += 7) {
    for (int x = 1; x < 99; x += 5) {
      const int gx = map.GetRow(y)[x + 1] - map.GetRow(y)[x - 1];
      const int gy = map.GetRow(y + 1)[x] - map.GetRow(y - 1)[x];
      EXPECT_EQ(At(transition->GetImage(), x, y),
                picture.SampleBilinear(x * 65536 + gx * kf, y * 65536 + gy * kf))
          << x << "," << y;
      displaced += gx != 0 || gy != 0;
    }
  }
  // On a flat map the comparisons above would pass without testing any displacement.
  EXPECT_GT(displaced, 0);
  // At the end the to picture stands undisplaced.
  ASSERT_EQ(transition->SetProgress(1, 0), 0);
  EXPECT_EQ(At(transition->GetImage(), 50, 50), kBlue);
  // Blue is uniform, so a shift inside the picture would not show; this close to the edge it could
  // pull in clear pixels.
  EXPECT_EQ(At(transition->GetImage(), 1, 98), kBlue);
}

TEST(DissolveMapTest, OddPixelsAreTheMeansOfTheirNeighbours) {
  ResetNoiseRandom();
  // Even width and height: the last odd column and the last odd row have
  // no neighbour beyond them.
  CImage16 image(6, 4);
  ASSERT_EQ(FillDissolveMap(&image), 0);
  CImNav16 map(&image);
  const auto v = [&](int x, int y) { return static_cast<int>(map.GetRow(y)[x]); };
  // Even rows take their odd columns from left and right; odd rows then average the rows above and
  // below, means included. The shift drops the half: 5 and 8 give 6.
  for (int y : {0, 2}) {
    EXPECT_EQ(v(1, y), (v(0, y) + v(2, y)) >> 1);
    EXPECT_EQ(v(5, y), v(4, y));
  }
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(v(x, 1), (v(x, 0) + v(x, 2)) >> 1) << x;
    EXPECT_EQ(v(x, 3), v(x, 2)) << x;
  }
  // The noise varies over the map.
  EXPECT_NE(v(0, 0), v(4, 2));
}

TEST_F(TransitionTest, CapturingAHiddenWidgetDrawsItAndLeavesItHidden) {
  CWidget* panel = Panel({5, 5, 25, 25}, kRed);
  ASSERT_EQ(transition->CaptureWidget(panel, CTransitionWidget::kFrom), 0);
  panel->SetVisible(0, 0);
  ASSERT_EQ(transition->CaptureWidget(panel, CTransitionWidget::kTo), 0);
  EXPECT_EQ(panel->IsVisible(), 0);
  EXPECT_EQ(panel->GetParent(), &parent);
  CImNav shown(transition->GetSnapshot(CTransitionWidget::kFrom));
  CImNav hidden(transition->GetSnapshot(CTransitionWidget::kTo));
  ASSERT_EQ(hidden.GetWidth(), 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(hidden.GetRow(y)[x], shown.GetRow(y)[x]);
  // Guards against two snapshots that match because both are blank.
  EXPECT_EQ(shown.GetRow(3)[3], kRed);
  // The panel stands at (5, 5), but its snapshot counts from its own corner.
  EXPECT_EQ(transition->GetSnapshot(CTransitionWidget::kTo)->GetOrigin(), tCPoint(0, 0));
  // The plot function is a global pointer, so one left changed by a capture would alter later
  // drawing elsewhere.
  EXPECT_EQ(CurrentPlotPixel, &PlotPixel);
}

TEST_F(TransitionTest, AFailedCapturePutsEverythingBack) {
  CWidget* panel = Panel({5, 5, 25, 25}, kRed);
  panel->SetVisible(0, 0);
  panel->SetDrawHandler([](intptr_t, CWidget*, const tCRect&, CImage*, int) { return 5; }, 0);
  // The draw handler's error code comes back as the capture's result.
  EXPECT_EQ(transition->CaptureWidget(panel, CTransitionWidget::kFrom), 5);
  EXPECT_EQ(panel->GetParent(), &parent);
  EXPECT_EQ(panel->IsVisible(), 0);
  EXPECT_EQ(CurrentPlotPixel, &PlotPixel);
  EXPECT_EQ(CurrentPlotPixelCoverage, &PlotPixelCoverage);
  // A widget with nothing to draw gives no snapshot.
  CWidget* empty = Panel({5, 5, 5, 25}, kRed);
  EXPECT_EQ(transition->CaptureWidget(empty, CTransitionWidget::kTo), 5);
  EXPECT_EQ(transition->GetSnapshot(CTransitionWidget::kTo), nullptr);
  EXPECT_EQ(empty->GetParent(), &parent);
}

TEST_F(TransitionTest, EveryTransitionOfAnEmptyWidgetComposesNothing) {
  ASSERT_EQ(transition->CaptureWidget(Panel({0, 0, 10, 10}, kRed), CTransitionWidget::kFrom), 0);
  ASSERT_EQ(transition->CaptureWidget(Panel({0, 0, 10, 10}, kBlue), CTransitionWidget::kTo), 0);
  // Emptying the widget after the captures leaves both snapshots in place, so the functions meet
  // real pictures with no area to draw into.
  ASSERT_EQ(transition->SetSize(0, 0, 0), 0);
  for (TransitionFunction function : {TransitionFade, TransitionSpin, TransitionDissolve}) {
    transition->SetTransition(function, 0);
    for (float progress : {0.0f, 0.3f, 1.0f}) transition->SetProgress(progress, 0);
    EXPECT_TRUE(transition->GetDrawnRect().right <= 0 || transition->GetDrawnRect().bottom <= 0);
  }
}

TEST_F(TransitionTest, ANullCaptureDeletesTheToSnapshot) {
  ASSERT_EQ(transition->CaptureWidget(Panel({0, 0, 10, 10}, kRed), CTransitionWidget::kFrom), 0);
  ASSERT_EQ(transition->CaptureWidget(Panel({0, 0, 10, 10}, kBlue), CTransitionWidget::kTo), 0);
  ASSERT_EQ(transition->CaptureWidget(nullptr, CTransitionWidget::kTo), 0);
  EXPECT_EQ(transition->GetSnapshot(CTransitionWidget::kTo), nullptr);
  transition->SetTransition(TransitionFade, 0);
  // With the to picture gone, the fade treats red as a lone picture, whole at progress 0.
  ASSERT_EQ(transition->SetProgress(0, 0), 0);
  EXPECT_EQ(At(transition->GetImage(), 5, 5), kRed);
}

}  // namespace
