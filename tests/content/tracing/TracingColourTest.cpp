#include <gtest/gtest.h>

#include "content/tracing/TracingManager.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr PixelARGB kRed = 0xFFFF0000u;
constexpr PixelARGB kBlue = 0xFF0000FFu;

// A 4 x 2 image: red on the left half, blue on the right, its last column
// transparent.
class TracingColourTest : public ::testing::Test {
 protected:
  TracingColourTest() {
    CImNav nav(&image);
    for (int y = 0; y < 2; ++y) {
      PixelARGB* row = nav.GetRow(y);
      row[0] = row[1] = kRed;
      row[2] = kBlue;
      row[3] = 0;
    }
  }
  CImage image{4, 2};
  CTracingManager tracing;
};

TEST_F(TracingColourTest, NoImageOrNoAutomaticTracingAnswersNothing) {
  EXPECT_EQ(tracing.GetAutoTrace(), 1);
  EXPECT_EQ(tracing.TracesColour(), 0);
  EXPECT_EQ(tracing.GetTraceColour(0, 0), 0u);
  tracing.SetTracingImage(&image, {});
  EXPECT_EQ(tracing.GetTraceColour(0, 0), kRed);
  tracing.SetAutoTrace(0);
  EXPECT_EQ(tracing.TracesColour(), 0);
  EXPECT_EQ(tracing.GetTraceColour(0, 0), 0u);
}

TEST_F(TracingColourTest, TheAutomaticTracingMessageSetsAndAnswersTheFlag) {
  constexpr uint32_t kAutoTrace = CCanvasTracing::kMessageAutoTrace;
  int32_t flag = -1;
  EXPECT_EQ(tracing.OnMessage(kAutoTrace, nullptr, PayloadOf(&flag), 0), 0);
  EXPECT_EQ(flag, 1);
  flag = 0;
  EXPECT_EQ(tracing.OnMessage(kAutoTrace, nullptr, PayloadOf(&flag), 1), 0);
  EXPECT_EQ(tracing.GetAutoTrace(), 0);
  flag = -1;
  EXPECT_EQ(tracing.OnMessage(kAutoTrace, nullptr, PayloadOf(&flag), 0), 0);
  EXPECT_EQ(flag, 0);
  flag = 1;
  EXPECT_EQ(tracing.OnMessage(kAutoTrace, nullptr, PayloadOf(&flag), 1), 0);
  EXPECT_EQ(tracing.GetAutoTrace(), 1);
  EXPECT_EQ(tracing.OnMessage(kAutoTrace, nullptr, 0, 1), 6) << "no flag";
  // Other messages pass on unanswered.
  EXPECT_EQ(tracing.OnMessage(CCanvasTracing::kMessageShow, nullptr, 1, 1), 0);
}

TEST_F(TracingColourTest, TheViewPlacesTheImageAndItsScaleIsHeldToItsRange) {
  const struct {
    STracingView view;
    int x, y;
    PixelARGB want;
  } cases[] = {
      {{{100, 50}, 1.0f}, 100, 50, kRed},
      {{{100, 50}, 1.0f}, 102, 51, kBlue},
      {{{100, 50}, 1.0f}, 99, 50, 0},   // left of the image, fading to nothing
      {{{100, 50}, 1.0f}, 110, 50, 0},  // beyond its right edge
      {{{100, 50}, 1.0f}, 103, 50, 0},  // its transparent column
      {{{0, 0}, 10.0f}, 20, 5, kBlue},
      // A scale of 100 counts as 10: the blue column starts at 20.
      {{{0, 0}, 100.0f}, 20, 5, kBlue},
      // A scale of 0.01 counts as 0.1: window pixel 2 is image pixel 20.
      {{{0, 0}, 0.01f}, 2, 0, 0},
  };
  for (const auto& c : cases) {
    tracing.SetTracingImage(&image, c.view);
    const PixelARGB got = tracing.GetTraceColour(c.x, c.y);
    // Where nothing is traced only the alpha of 0 matters.
    EXPECT_EQ(c.want ? got : got >> 24, c.want) << c.x << "," << c.y << " " << c.view.scale;
  }
}

TEST_F(TracingColourTest, BetweenPixelsTheFourAroundAreBlended) {
  tracing.SetTracingImage(&image, {{0, 0}, 2.0f});
  // Window pixel 3 is image x 1.5: halfway from red to blue.
  const PixelARGB mixed = tracing.GetTraceColour(3, 0);
  EXPECT_EQ(mixed >> 24, 255u);
  EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 128, 1);
  EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 128, 1);
  // Into the transparent column only the alpha thins; the colour stays.
  const PixelARGB thinned = tracing.GetTraceColour(5, 0);
  EXPECT_NEAR(static_cast<int>(thinned >> 24), 128, 1);
  EXPECT_EQ(thinned & 0xFFFFFFu, kBlue & 0xFFFFFFu);
}

}  // namespace
