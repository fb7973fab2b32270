/*
 * Drives a canvas highlight overlay through its life: set, shown by a tick, drawn, faded out and
 * reported to a recorder. The fixture wires the overlay to a canvas, a widget that logs
 * invalidated rectangles and a white 400 by 300 image, and the tests read back pixels, rectangles
 * and intensity. Time passes only through Advance, and its effect on the intensity is checked
 * after the following Tick, so each step is an advance and then a tick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/base/XFormOverlayTesting.h"
#include "tools/base/CanvasHighlight.h"
#include "tools/base/HighlightRecorder.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

// A widget that keeps the rectangles invalidated on it.
class InvalidationWidget : public CWidget {
 public:
  // Rectangles pile up over calls, so a test clears the list just before the call it measures.
  void InvalidateRect(const tCRect& rect, int) override { rects.push_back(rect); }
  std::vector<tCRect> rects;
};

// The script recorder as the highlight reaches it.
class RecorderDouble : public CHighlightRecorder {
 public:
  // Registers itself for as long as it lives; the destructor puts back null so that no later test
  // reaches a destroyed recorder.
  RecorderDouble() { SetHighlightRecorder(this); }
  ~RecorderDouble() { SetHighlightRecorder(nullptr); }
  bool IsRecordingHighlights() const override { return recording; }
  int RecordHighlight(tCPointF centre, float radius, uint32_t colour) override {
    // Only the colour's top byte is kept: 0xC0102030 is stored as 192.
    shown.push_back({centre.x, centre.y, radius, static_cast<float>(colour >> 24)});
    return 0;
  }
  int RecordHighlightDismissed() override {
    ++dismissed;
    return 0;
  }
  bool recording = true;
  std::vector<std::vector<float>> shown;
  int dismissed = 0;
};

// A highlight on a view that shows cells as window pixels, on a clock that
// moves only when told to.
class CanvasHighlightTest : public ::testing::Test {
 protected:
  CanvasHighlightTest() : image(400, 300) {
    BuildStrokeFalloffTable();
    highlight.SetCanvas(&canvas);
    highlight.SetWidget(&widget);
    CImNav(&image).Fill(0xFFFFFFFFu);
  }
  void Advance(int milliseconds) { headless.GetClock().AdvanceMilliseconds(milliseconds); }
  PixelARGB At(int x, int y) { return CImNav(&image).GetRow(y)[x]; }

  // The overlay is declared last, so it is destroyed before the canvas and widget whose addresses
  // it was given.
  platform::headless::HeadlessPlatform headless;
  OverlayCanvas canvas;
  InvalidationWidget widget;
  CImage image;
  CCanvasHighlightOverlayManager highlight;
};

TEST_F(CanvasHighlightTest, AHighlightShowsFromTheNextTickAndDarkensOnlyItsRing) {
  ASSERT_EQ(highlight.SetHighlight({100.0f, 100.0f}, 20.0f, 0xFF000000u, 0), 0);
  EXPECT_FALSE(highlight.IsShown());
  EXPECT_EQ(highlight.Draw({0, 0, 400, 300}, &image), 0);
  EXPECT_EQ(At(121, 100), 0xFFFFFFFFu) << "not drawn before its tick";
  highlight.Tick();
  EXPECT_TRUE(highlight.IsShown());
  EXPECT_FLOAT_EQ(highlight.GetIntensity(), 0.2f);
  highlight.Draw({0, 0, 400, 300}, &image);
  EXPECT_EQ(At(100, 100), 0xFFFFFFFFu) << "the clear circle";
  EXPECT_EQ(At(119, 100), 0xFFFFFFFFu);
  // About a fifth of the way to black just outside the circle.
  const int red = static_cast<int>((At(122, 100) >> 16) & 0xFF);
  // A fifth of 255 is 51, which leaves 204, inside the accepted 202 to 208.
  EXPECT_NEAR(red, 255 - 50, 3);
  EXPECT_NE(At(170, 100), 0xFFFFFFFFu) << "within the ring";
  EXPECT_EQ(At(322, 100), 0xFFFFFFFFu) << "beyond the ring";
  // Its area is invalidated round the middle.
  widget.rects.clear();
  // The centre and radius come from the arguments, not from the highlight set at (100, 100).
  highlight.InvalidateArea({200.0f, 150.0f}, 50.0f, 0);
  EXPECT_EQ(widget.rects.size(), 4u);
  for (const tCRect& r : widget.rects) {
    const bool coversMiddle = r.left <= 200 && r.right > 200 && r.top <= 150 && r.bottom > 150;
    EXPECT_FALSE(coversMiddle) << "the square inside the circle is left out";
  }
}

TEST_F(CanvasHighlightTest, AFadeRunsOnceOverHalfASecondAndHidesTheHighlight) {
  highlight.SetHighlight({100.0f, 100.0f}, 20.0f, 0xFF000000u, 0);
  highlight.Tick();
  EXPECT_EQ(highlight.FadeOut(), 0);
  Advance(250);
  EXPECT_EQ(highlight.FadeOut(), 0) << "a second call does not start it again";
  highlight.Tick();
  EXPECT_GT(highlight.GetIntensity(), 0.0f);
  EXPECT_LT(highlight.GetIntensity(), 0.2f);
  // The fade is now 550 ms old. Had the second FadeOut restarted it at 250 ms, only 300 of its 500
  // ms would have run and the highlight would still show.
  Advance(300);
  highlight.Tick();
  EXPECT_EQ(highlight.GetIntensity(), 0.0f);
  EXPECT_FALSE(highlight.IsShown());
  EXPECT_EQ(highlight.GetRadius(), 20.0f) << "the place stays for the next one";
  // Without a radius nothing is invalidated.
  widget.rects.clear();
  highlight.InvalidateArea({50.0f, 50.0f}, 0.0f, 0);
  EXPECT_TRUE(widget.rects.empty());
}

TEST_F(CanvasHighlightTest, TheRecorderHearsAShownHighlightAndItsDismissalOnlyWhileRecording) {
  RecorderDouble recorder;
  EXPECT_EQ(highlight.RecordHighlight(), 0);
  EXPECT_TRUE(recorder.shown.empty()) << "nothing shown yet";
  highlight.SetHighlight({30.0f, 40.0f}, 12.0f, 0xC0102030u, 0);
  // Without this tick the highlight is set but not yet shown, and nothing would be recorded.
  highlight.Tick();
  highlight.RecordHighlight();
  highlight.RecordDismiss();
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0], (std::vector<float>{30.0f, 40.0f, 12.0f, 192.0f}));
  EXPECT_EQ(recorder.dismissed, 1);
  recorder.recording = false;
  highlight.RecordHighlight();
  highlight.RecordDismiss();
  // Both tallies run over the whole test, so a 1 here means neither of the last two calls got
  // through.
  EXPECT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.dismissed, 1);
}

}  // namespace
