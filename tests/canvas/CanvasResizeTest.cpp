/*
 * Checks the two ways to change a painting's size. SetSize remakes the canvas's own images and
 * ends a selection but leaves the layers as they are, whereas Resize takes the layers along and
 * announces the change on both sides. The message log is emptied before each step, so it holds
 * only what that step sent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas/Canvas.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/Result.h"
#include "paint/LayerBase.h"
#include "paint/ResizeRequest.h"
#include "tests/paint/MessageLog.h"

namespace {

class CanvasResize : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(canvas.Init(), 0);
    CProjectInfo painting;
    painting.width = 40;
    painting.height = 30;
    ASSERT_EQ(canvas.SetUpForSize(painting), 0);
    backbone.messages.clear();
  }

  MessageLog backbone{MessageLog::Role::kBackbone};
  CCanvas canvas;
};

TEST_F(CanvasResize, ANewSizeRemakesTheStoresAndEndsTheSelectionOnce) {
  canvas.SetSelectionMode(1);
  backbone.messages.clear();
  ASSERT_EQ(canvas.SetSize(1001, 600), 0);
  EXPECT_EQ(canvas.GetCompositeImage()->GetWidth(), 1001);
  // Half of 1001 rounded down is 500, and 2 more make 502; likewise a height of 600 gives 302.
  EXPECT_EQ(canvas.GetGlowImageA()->GetWidth(), 502);
  EXPECT_EQ(canvas.GetGlowImageB()->GetHeight(), 302);
  EXPECT_EQ(canvas.GetSelectionMode(), 0);
  EXPECT_EQ(backbone.messages, (std::vector<MessageLog::Message>{{0xFF001106u, 0}}));
  EXPECT_EQ(canvas.GetLayerManager()->GetLayer(0)->GetWidth(), 40) << "the layers stay";

  backbone.messages.clear();
  ASSERT_EQ(canvas.SetSize(50, 20), 0);
  // The first resize already ended the selection, so there is nothing left to announce.
  EXPECT_TRUE(backbone.messages.empty());
  EXPECT_EQ(canvas.SetSize(0, 0), kResultBadParameter);
  // The refused size of 0 x 0 leaves the earlier one in place.
  EXPECT_EQ(canvas.GetWidth(), 50);
}

TEST_F(CanvasResize, TheWholePaintingTakesTheSizeLayersIncluded) {
  SResizeRequest request;
  request.width = 20;
  request.height = 10;
  ASSERT_EQ(canvas.Resize(request, 0), 0);
  EXPECT_EQ(canvas.GetWidth(), 20);
  EXPECT_EQ(canvas.GetLayerManager()->GetLayer(0)->GetHeight(), 10);
  // The geometry change is announced before and after.
  std::vector<int64_t> geometry;
  for (const auto& message : backbone.messages) {
    if (message.code == CCanvas::kMessageGeometryChanging) geometry.push_back(message.value);
  }
  EXPECT_EQ(geometry, (std::vector<int64_t>{0, 1}));

  CCanvas empty;
  ASSERT_EQ(empty.Init(), 0);
  EXPECT_EQ(empty.Resize(request, 1), 0);
  EXPECT_EQ(empty.GetWidth(), 0) << "a painting without layers is left alone";
}

}  // namespace
