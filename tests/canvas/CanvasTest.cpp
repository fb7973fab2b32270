/*
 * Checks that a new canvas has a selection mask of its own width and no widget, and that the
 * backbone is told of a selection mode only when it really changes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas/Canvas.h"
#include "tests/paint/RecordingBackbone.h"

namespace {

TEST(CanvasTest, SelectionModeChangesAreAnnouncedToTheBackbone) {
  RecordingBackbone backbone;
  CCanvas canvas(300, 200);
  EXPECT_EQ(canvas.GetSelectionMask()->GetWidth(), 300);
  EXPECT_EQ(canvas.GetWidget(), nullptr);

  canvas.SetSelectionMode(1);
  canvas.SetSelectionMode(1);
  canvas.SetSelectionMode(0);
  using M = RecordingBackbone::Message;
  EXPECT_EQ(backbone.messages, (std::vector<M>{{0xFF001106u, 1, 1}, {0xFF001106u, 0, 1}}));
  EXPECT_EQ(canvas.GetSelectionMode(), 0);
}

}  // namespace
