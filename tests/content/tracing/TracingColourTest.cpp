#include <gtest/gtest.h>

#include "tests/content/tracing/TracingTesting.h"

namespace {

constexpr PixelARGB kRed = 0xFFFF0000u;
constexpr PixelARGB kBlue = 0xFF0000FFu;

// A 40 x 20 canvas under a 4 x 2 picture: red on the left half, blue on
// the right, its last column transparent. In scale mode 3 at scale 10 each
// picture pixel covers ten cells, the picture exactly the canvas.
class TracingColourTest : public TracingFixture {
 protected:
  void SetUp() override {
    MakeCanvas(40, 20);
    Send(CTracingManager::kMessageSetImage, PayloadOf(Picture(4, 2, [](int x, int) {
           return x < 2 ? kRed : x == 2 ? kBlue : 0u;
         })));
    int32_t mode = kTraceNoScale;
    float scale = 10.0f;
    Send(CCanvasTracing::kMessageScaleMode, PayloadOf(&mode));
    Send(CTracingManager::kMessageScale, PayloadOf(&scale));
  }
};

TEST_F(TracingColourTest, NoPictureOrNoAutomaticTracingAnswersNothingAndHidingChangesNothing) {
  CTracingManager& tracing = Tracing();
  EXPECT_EQ(tracing.GetAutoTrace(), 1);
  EXPECT_EQ(tracing.IsShown(), 0);
  // Hidden, the picture still lends its colour.
  EXPECT_EQ(tracing.GetTraceColour(5, 5), kRed);
  Send(CCanvasTracing::kMessageShow, 1);
  EXPECT_EQ(tracing.GetTraceColour(5, 5), kRed);
  int32_t off = 0;
  Send(CCanvasTracing::kMessageAutoTrace, PayloadOf(&off));
  EXPECT_EQ(tracing.TracesColour(), 0);
  EXPECT_EQ(tracing.GetTraceColour(0, 0), 0u);
  int32_t on = 1;
  Send(CCanvasTracing::kMessageAutoTrace, PayloadOf(&on));
  Send(CCanvasTracing::kMessageClear, 0);
  EXPECT_EQ(tracing.GetImage(), nullptr);
  EXPECT_EQ(tracing.GetTraceColour(0, 0), 0u);
}

TEST_F(TracingColourTest, TheLastRowAndColumnAndTheTileSeamsGiveNoColour) {
  CTracingManager& tracing = Tracing();
  const struct {
    int32_t mode;
    int x, y;
    PixelARGB want;
  } cases[] = {
      {kTraceNoScale, 5, 5, kRed},
      {kTraceNoScale, 20, 5, kBlue},
      // Picture column 3 is the last one; row 1 the last row.
      {kTraceNoScale, 35, 5, 0},
      {kTraceNoScale, 5, 15, 0},
      {kTraceNoScale, 39, 19, 0},
      // Beyond the picture on every side.
      {kTraceNoScale, -3, 5, 0},
      {kTraceNoScale, 5, -3, 0},
      {kTraceNoScale, 45, 5, 0},
      {kTraceNoScale, 5, 25, 0},
      // Tiled, the copy to the right starts red again; the seams give none.
      {kTraceTile, 45, 5, kRed},
      {kTraceTile, -35, 5, kRed},
      {kTraceTile, 75, 5, 0},
      {kTraceTile, 5, 35, 0},
  };
  for (const auto& c : cases) {
    int32_t mode = c.mode;
    Send(CCanvasTracing::kMessageScaleMode, PayloadOf(&mode));
    EXPECT_EQ(tracing.GetTraceColour(c.x, c.y), c.want) << c.mode << " " << c.x << "," << c.y;
  }
}

TEST_F(TracingColourTest, BetweenPixelsTheColourIsBlended) {
  // Cell 15 lies halfway between the last red and the first blue pixel.
  const PixelARGB between = Tracing().GetTraceColour(15, 5);
  EXPECT_EQ(between >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((between >> 16) & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>(between & 0xFF), 128, 2);
}

TEST_F(TracingColourTest, APickSetsTheColourOpaqueAndATransparentPartLeavesIt) {
  CTracingManager& tracing = Tracing();
  tracing.PickUpTracingColour({25.0f, 5.0f});
  EXPECT_EQ(target.Count(CTracingManager::kNotifyPaintColour), 1);
  // The transparent column sits beyond the last blended column: nothing.
  tracing.PickUpTracingColour({36.0f, 5.0f});
  EXPECT_EQ(target.Count(CTracingManager::kNotifyPaintColour), 1);
}

}  // namespace
