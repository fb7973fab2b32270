#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "content/stencils/FrisketWidget.h"
#include "tests/content/stencils/StencilTesting.h"

namespace {

constexpr uint32_t kUntouched = 0x12345678u;

struct SCoverage {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

// Where the picture is at least half covered.
SCoverage HalfCovered(CImage& picture) {
  CImNav nav(&picture);
  SCoverage box;
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x)
      if ((nav.GetRow(y)[x] >> 24) >= 128) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

bool Untouched(CImage& picture) {
  CImNav nav(&picture);
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x)
      if (nav.GetRow(y)[x] != kUntouched) return false;
  return true;
}

class FrisketThumbnailTest : public ::testing::Test {
 protected:
  ~FrisketThumbnailTest() override { stencil.SetHost(nullptr); }

  FakeStencilCanvas canvas{300, 200};
  FakeStencilHost host{&canvas};
  CFrisketWidget stencil;
  CImage thumbnail{56, 48};
};

// A 40 x 20 bar placed off centre, at several zooms: its frame in the
// window (the bar, 2 canvas pixels and 2 window pixels on every side)
// fits the 56 x 48 thumbnail by its width and fills 95 % of it, centred;
// the stencil is left exactly as it was.
TEST_F(FrisketThumbnailTest, TheStencilIsDrawnFittedAndCentredAndLeftAsItWas) {
  stencil.SetHost(&host);
  ASSERT_EQ(stencil.SetMaskImage(SolidMask(40, 20)), 0);
  stencil.position = {-61.3f, 17.9f};
  for (float zoom : {1.0f, 2.5f, 0.5f}) {
    SCOPED_TRACE(zoom);
    canvas.zoom = zoom;
    ASSERT_EQ(stencil.Update(0), 0);
    const float scale = stencil.scale;
    const tCPointF position = stencil.position;
    CImNav(&thumbnail).Fill(kUntouched);
    stencil.RenderThumbnail(&thumbnail);
    EXPECT_EQ(std::memcmp(&scale, &stencil.scale, sizeof scale), 0);
    EXPECT_EQ(std::memcmp(&position, &stencil.position, sizeof position), 0);
    const SCoverage box = HalfCovered(thumbnail);
    const float frameWidth = 44.0f * zoom + 4.0f;
    const float drawnWidth = 40.0f * zoom * 0.95f * 56.0f / frameWidth;
    EXPECT_NEAR(box.right - box.left, drawnWidth, 1.5f);
    EXPECT_NEAR(box.bottom - box.top, drawnWidth / 2.0f, 1.5f);
    EXPECT_NEAR((box.left + box.right) / 2.0f, 28.0f, 1.0f);
    EXPECT_NEAR((box.top + box.bottom) / 2.0f, 24.0f, 1.0f);
    // Outside the stencil the thumbnail is cleared, not left as it was.
    EXPECT_EQ(CImNav(&thumbnail).GetRow(0)[0], 0u);
  }
}

TEST_F(FrisketThumbnailTest, ACircleOrAStencilWithoutItsPicturesDrawsNothing) {
  CImNav(&thumbnail).Fill(kUntouched);
  stencil.RenderThumbnail(&thumbnail);
  EXPECT_TRUE(Untouched(thumbnail)) << "no host, no mask";

  stencil.SetHost(&host);
  ASSERT_EQ(stencil.SetShape(CFrisketWidget::kShapeCircle), 0);
  ASSERT_EQ(stencil.Update(0), 0);
  stencil.RenderThumbnail(&thumbnail);
  EXPECT_TRUE(Untouched(thumbnail)) << "a circle";

  CImage empty;
  stencil.RenderThumbnail(&empty);
  stencil.RenderThumbnail(nullptr);
}

}  // namespace
