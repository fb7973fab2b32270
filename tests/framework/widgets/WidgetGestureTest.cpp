/*
 * Sends the phases of a gesture through a small widget tree and checks who hears them and who
 * holds the claim. A begin phase is routed by its point, and the handler that sets the handled
 * widget becomes the claimer; later phases go straight to that claimer. The claim is global state
 * that GetGestureClaim and SetGestureClaim reach, while what was heard is gathered in the
 * fixture's log.
 */
#include <gtest/gtest.h>

#include "framework/widgets/PointerCapture.h"
#include "framework/widgets/Widget.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

// The point is in the hearing widget's own coordinates. The defaulted comparison lets a test
// compare whole lists, order included.
struct Heard {
  CWidget* widget;
  int phase;
  tCPoint point;
  bool operator==(const Heard&) const = default;
};

// Who heard which phase; widgets named as claimers write their address.
struct Log {
  std::vector<Heard> heard;
  std::vector<CWidget*> claimers;
  float lastScale = 0.0f;

  intptr_t Data() { return reinterpret_cast<intptr_t>(this); }
};

// Logs each call, but claims only in the begin phase and only for widgets the test has listed.
int Gesture(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point,
            const SGestureRecord& record, int phase) {
  Log& log = *reinterpret_cast<Log*>(data);
  log.heard.push_back({widget, phase, point});
  log.lastScale = record.scale;
  for (CWidget* claimer : log.claimers)
    if (claimer == widget && phase == kPhaseBegin) *handled = widget;
  return 0;
}

// root > pane > canvas (claims), ruler; the ruler listens without claiming.
class GestureTree : public ::testing::Test {
 protected:
  void SetUp() override {
    pane = AddShown(&root, {100, 100, 400, 300});
    ruler = AddShown(pane, {0, 0, 300, 20});
    canvas = AddShown(pane, {0, 50, 300, 200});
    canvas->SetGestureHandler(Gesture, log.Data())->EnableEvents(kEventGesture, 1);
    // The ruler gets a handler but no gesture bit here; the test that wants it to hear something
    // enables the bit.
    ruler->SetGestureHandler(Gesture, log.Data());
    log.claimers = {canvas};
  }
  // The claim lives outside the tree and would otherwise carry over into the next test, pointing
  // at a deleted widget.
  void TearDown() override { SetGestureClaim(nullptr); }

  int Send(tCPoint point, int phase) {
    CWidget* handled = nullptr;
    SGestureRecord record;
    // Gives each phase a scale of its own, so lastScale tells which record arrived last: 3.5 for
    // the end phase.
    record.scale = 1.5f + static_cast<float>(phase);
    return root.DispatchGesture(&handled, point, record, phase);
  }

  CRecordingRoot root;
  CWidget* pane = nullptr;
  CWidget* ruler = nullptr;
  CWidget* canvas = nullptr;
  Log log;
};

}  // namespace

// The pane's corner (100, 100) and the canvas's (0, 50) are subtracted from each point, even
// outside both: (110, 105) becomes (10, -45).
TEST_F(GestureTree, TheClaimerAloneHearsTheLaterPhasesWhereverThePointGoes) {
  EXPECT_EQ(Send({150, 200}, kPhaseBegin), 0);
  EXPECT_EQ(GetGestureClaim(), canvas);
  ASSERT_EQ(log.heard, std::vector<Heard>({{canvas, kPhaseBegin, {50, 50}}}));

  // The point may leave the canvas and the pane, and even run over the ruler.
  log.heard.clear();
  EXPECT_EQ(Send({110, 105}, kPhaseContinue), 0);
  EXPECT_EQ(Send({900, 900}, kPhaseEnd), 0);
  EXPECT_EQ(log.heard, std::vector<Heard>(
                           {{canvas, kPhaseContinue, {10, -45}}, {canvas, kPhaseEnd, {800, 750}}}));
  EXPECT_EQ(log.lastScale, 3.5f);
}

// The claim was made before the pane lost its bit, so the continue phase still arrives. The next
// begin drops that claim and cannot make a new one.
TEST_F(GestureTree, DeliveryNeedsNoEventBitsButTheClaimNeedsThemAll) {
  Send({150, 200}, kPhaseBegin);
  pane->DisableEvents(kEventGesture);
  log.heard.clear();
  Send({150, 200}, kPhaseContinue);
  EXPECT_EQ(log.heard.size(), 1u);

  // A new gesture starts a new claim; without the bit on the way nobody claims.
  log.heard.clear();
  EXPECT_EQ(Send({150, 200}, kPhaseBegin), 0);
  EXPECT_EQ(GetGestureClaim(), nullptr);
  Send({150, 200}, kPhaseContinue);
  EXPECT_TRUE(log.heard.empty());
}

// With nobody claiming, the begin phase is heard once by the ruler under the point, and what
// follows goes to no one.
TEST_F(GestureTree, AWidgetThatDoesNotClaimLeavesTheGestureUnclaimed) {
  ruler->EnableEvents(kEventGesture, 0);
  log.claimers.clear();
  Send({150, 105}, kPhaseBegin);
  EXPECT_EQ(GetGestureClaim(), nullptr);
  ASSERT_EQ(log.heard.size(), 1u);
  EXPECT_EQ(log.heard[0].widget, ruler);
  log.heard.clear();
  Send({150, 105}, kPhaseContinue);
  EXPECT_TRUE(log.heard.empty());
}

// Deleting the claimer clears the claim, so the continue phase succeeds without being delivered.
TEST_F(GestureTree, ADeletedClaimerIsForgotten) {
  Send({150, 200}, kPhaseBegin);
  ASSERT_EQ(GetGestureClaim(), canvas);
  pane->DeleteChild(canvas, 0);
  EXPECT_EQ(GetGestureClaim(), nullptr);
  log.heard.clear();
  EXPECT_EQ(Send({150, 200}, kPhaseContinue), 0);
  EXPECT_TRUE(log.heard.empty());
}
