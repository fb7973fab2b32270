/*
 * Checks how tCCmdTarget passes messages to two shared targets, the backbone and the backdrop.
 * Sending carries a value in the payload with set at 1; querying carries the address of a variable
 * with set at 0, and the receiver writes its answer there.
 */
#include "framework/base/CmdTarget.h"

#include <gtest/gtest.h>

namespace {

// Answers queries with a fixed value and remembers what it was sent.
class RecordingTarget : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    lastCode = code;
    lastSender = sender;
    lastSet = set;
    // The payload is an address just for queries. A send may carry a plain number such as 9, which
    // must not be followed as a pointer.
    if (!set) *PointerOf<int>(payload) = 42;
    return 2;
  }
  uint32_t lastCode = 0;
  tCCmdTarget* lastSender = nullptr;
  // Neither 0 nor 1, so a message that never arrived can be told from a query or a send.
  int lastSet = -1;
};

class CmdTargetTest : public ::testing::Test {
 protected:
  // The targets are static and outlast a test, while the objects they point to are locals of the
  // test body, so they are cleared for the next test.
  void TearDown() override {
    tCCmdTarget::SetBackdropTarget(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
  }
  tCCmdTarget sender;
};

}  // namespace

TEST_F(CmdTargetTest, MissingTargetsAnswerZeroAndLeaveTheAnswerUntouched) {
  int answer = 7;
  EXPECT_EQ(sender.QueryBackbone(0xFF001234, &sender, PayloadOf(&answer)), 0);
  EXPECT_EQ(sender.QueryBackdrop(0xFF001234, &sender, PayloadOf(&answer)), 0);
  EXPECT_EQ(sender.SendToBackbone(0xFF001234, &sender, 5), 0);
  EXPECT_EQ(sender.SendToBackdrop(0xFF001234, &sender, 5), 0);
  EXPECT_EQ(answer, 7);
}

TEST_F(CmdTargetTest, SendsSetAndQueriesAskThroughThePayloadPointer) {
  RecordingTarget backbone, backdrop;
  tCCmdTarget::SetBackboneTarget(&backbone);
  tCCmdTarget::SetBackdropTarget(&backdrop);

  EXPECT_EQ(sender.SendToBackbone(0xFF000001, &sender, 9), 2);
  EXPECT_EQ(backbone.lastSet, 1);
  EXPECT_EQ(backbone.lastSender, &sender);

  int answer = 0;
  EXPECT_EQ(sender.QueryBackdrop(0xFF000002, &sender, PayloadOf(&answer)), 2);
  EXPECT_EQ(backdrop.lastSet, 0);
  EXPECT_EQ(backdrop.lastCode, 0xFF000002u);
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(tCCmdTarget::GetBackdropTarget(), &backdrop);
}

TEST_F(CmdTargetTest, DefaultHandlersHandleNothing) {
  tCCmdTarget target;
  EXPECT_EQ(target.OnMessage(0xFF000001, nullptr, 0, 1), 0);
  EXPECT_EQ(target.OnNotify(0xF1000300, nullptr, 0), 0);
}
