/*
 * Checks that a canvas makes its paint map and selection mask at the size given, and that it
 * reports changes of selection mode to the static backbone target, a recorder here.
 */
#include "paint/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    messages.push_back({code, payload, set});
    return 0;
  }
  struct Message {
    uint32_t code;
    int64_t payload;
    int set;
    bool operator==(const Message&) const = default;
  };
  std::vector<Message> messages;
};

TEST(CanvasTest, SelectionModeChangesAreAnnouncedToTheBackbone) {
  RecordingBackbone backbone;
  tCCmdTarget::SetBackboneTarget(&backbone);
  CCanvas canvas(300, 200);
  EXPECT_EQ(canvas.GetPaintCellMap()->GetBounds(), tCRect(0, 0, 300, 200));
  EXPECT_EQ(canvas.GetSelectionMask()->GetWidth(), 300);
  EXPECT_EQ(canvas.GetWidget(), nullptr);

  canvas.SetSelectionMode(1);
  // The repeated 1 sends nothing, so three calls leave two messages, with payload 1 and then 0.
  canvas.SetSelectionMode(1);
  canvas.SetSelectionMode(0);
  tCCmdTarget::SetBackboneTarget(nullptr);
  using M = RecordingBackbone::Message;
  EXPECT_EQ(backbone.messages, (std::vector<M>{{0xFF001106u, 1, 1}, {0xFF001106u, 0, 1}}));
  EXPECT_EQ(canvas.GetSelectionMode(), 0);
}

}  // namespace
