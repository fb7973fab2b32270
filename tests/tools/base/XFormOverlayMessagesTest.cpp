#include <gtest/gtest.h>

#include "framework/app/KeyCodes.h"
#include "tests/tools/base/XFormOverlayTesting.h"

namespace {

TEST_F(XFormOverlayTest, EndingRequestsCommitOrCancelButNotFromWithinTheCallback) {
  struct SCase {
    uint32_t code;
    int64_t payload;
    int set;
    std::vector<int> codes;
  };
  for (const SCase& c : std::vector<SCase>{{0xFF001049u, 0, 1, {11, 1}},
                                           {0xFF001049u, 0, 0, {}},
                                           {0xFF001005u, 1, 1, {11, 1}},
                                           // A redraw, whatever its payload.
                                           {0xFF001001u, 0, 1, {}},
                                           {0xFF001001u, 1, 1, {}},
                                           {0xFF001022u, 0, 1, {10, 1}},
                                           {0xFF000032u, 4910, 1, {}},
                                           {0xFF000032u, 4900, 1, {11, 1}},
                                           // A command coming: kept, or dropped
                                           // before a new painting.
                                           {0xFF00111Fu, 1, 1, {11, 1}},
                                           {0xFF00111Fu, 0, 1, {10, 1}}}) {
    Begin();
    overlay.OnMessage(c.code, nullptr, c.payload, c.set);
    EXPECT_EQ(Codes(), c.codes) << std::hex << c.code;
    overlay.EndTransform(&target, 0);
  }

  // A target that announces a change of the layers while it commits does
  // not end its own transform a second time.
  onNotice = [this](int code) {
    if (code == 6) overlay.OnMessage(0xFF001005u, nullptr, 1, 1);
  };
  Begin();
  Key('h');
  EXPECT_EQ(Codes(), std::vector<int>{6});
  EXPECT_EQ(overlay.GetTarget(), &target);
}

// What is being placed is placed before a command runs or an operation
// works on it, also while the overlay is hidden; a command the callback
// itself runs ends nothing.
TEST_F(XFormOverlayTest, AHiddenTransformIsCommittedToo) {
  EXPECT_EQ(overlay.CommitTransform(), 0);
  Begin();
  overlay.SetShown(0, 0);
  notices.clear();
  EXPECT_EQ(overlay.CommitTransform(), 1);
  EXPECT_EQ(Codes(), (std::vector<int>{11, 1}));
  EXPECT_EQ(overlay.GetTarget(), nullptr);

  Begin();
  overlay.SetShown(0, 0);
  notices.clear();
  overlay.OnMessage(0xFF00111Fu, nullptr, 1, 1);
  EXPECT_EQ(Codes(), (std::vector<int>{11, 1}));

  onNotice = [this](int code) {
    if (code == 6) overlay.OnMessage(0xFF00111Fu, nullptr, 1, 1);
  };
  Begin();
  Key('h');
  EXPECT_EQ(Codes(), std::vector<int>{6});
  EXPECT_EQ(overlay.GetTarget(), &target);
}

TEST_F(XFormOverlayTest, TheActiveQueryAndTheCanvasMessageAnswerWhatTheOverlayHolds) {
  int32_t active = -1;
  overlay.OnMessage(0xFF001020u, nullptr, PayloadOf(&active), 0);
  EXPECT_EQ(active, 0);
  Begin();
  overlay.OnMessage(0xFF001020u, nullptr, PayloadOf(&active), 0);
  EXPECT_EQ(active, 1);
  EXPECT_EQ(overlay.GetCanvas(), &canvas);
  overlay.OnMessage(CXFormOverlayManager::kMessageCanvasChanged, nullptr, 0, 1);
  EXPECT_EQ(overlay.GetCanvas(), nullptr);
  EXPECT_FALSE(Key(kKeyCodeEscape)) << "without a canvas keys are not taken";
}

}  // namespace
