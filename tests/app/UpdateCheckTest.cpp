/*
 * Runs the hub's update check against a server on the loopback address and looks at what reaches
 * the interface. A test points the resources at its server, sends the news pane's request and then
 * ticks the hub by hand, since no program loop runs here. Whatever the hub reports lands in the
 * recorder set as backdrop target. One test follows a reply through to the result, the other
 * destroys the hub while the server still owes its answer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/DWKBackbone.h"
#include "framework/base/AppResources.h"
#include "framework/base/Result.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/net/Loopback.h"
#include "tests/update/MessageRecorder.h"
#include "tests/update/ReplyBodies.h"
#include "tests/update/UpdateServers.h"
#include "tests/update/UpdateStrings.h"
#include "update/UpdateMessages.h"

namespace {

// The hub as the program holds it, with the update server on 127.0.0.1 and
// a recorder standing in for the news pane as the interface target.
class UpdateCheckTest : public ::testing::Test {
 protected:
  // The members, the hub among them, are built before this body runs, so the hub's constructor
  // does not yet find these resources or the pane.
  UpdateCheckTest() {
    SetAppResources(&resources);
    tCCmdTarget::SetBackdropTarget(&pane);
  }
  ~UpdateCheckTest() override {
    // The hub goes first, while the resources and the pane are still in place for it. Both
    // pointers are then cleared before the members they point to are destroyed.
    backbone.reset();
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetAppResources(nullptr);
  }

  // What the news pane sends when it opens.
  int OpenNewsPane() { return tCCmdTarget().SendToBackbone(kMessageCheckForUpdates, nullptr, 0); }
  // What the pane heard of the update side: results, failures, status
  // lines and progress.
  size_t UpdateMessageCount() const {
    size_t count = 0;
    for (const MessageRecorder::Received& message : pane.messages) {
      // Only the lowest byte may differ: 0xFF0F0012 counts as progress, 0xFF0F0100 does not.
      const bool progress = (message.code & 0xFFFFFF00u) == 0xFF0F0000u;
      count += progress || message.code == kMessageUpdateResult ||
               message.code == kMessageUpdateFailure;
    }
    return count;
  }
  bool TickUntil(const std::function<bool()>& done) {
    return loopback::RunUntil([&] { backbone->TickWork(); }, done);
  }

  platform::headless::HeadlessPlatform headless;
  tCAppResources resources;
  MessageRecorder pane;
  std::unique_ptr<CDWKBackbone> backbone = std::make_unique<CDWKBackbone>();
};

TEST_F(UpdateCheckTest, TheOpeningNewsPaneGetsTheLatestVersionThroughTheHub) {
  AnsweringServer server(Answer("200 OK", "Content-Type: text/plain\r\n",
                                Reply("UPTODATE:no,LATESTVER:3.2.1", "Older%%Newest%%]")));
  PointUpdatesAt(resources, server.Port());
  ASSERT_EQ(backbone->Init(), kResultSuccess);
  OpenNewsPane();
  ASSERT_TRUE(TickUntil([&] { return !pane.Of(kMessageUpdateResult).empty(); }));
  const auto results = pane.Of(kMessageUpdateResult);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].bundle.updateAvailable, 1);
  EXPECT_EQ(results[0].bundle.latestVersion.ToNarrow(), "3.2.1");
  // The reply carries two news entries, Older and Newest, and only the last one is to be shown.
  EXPECT_EQ(results[0].bundle.newsText.ToNarrow(), "Newest");
  EXPECT_TRUE(pane.Of(kMessageUpdateFailure).empty());
  ASSERT_TRUE(server.Finish());
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string request = server.Requests()[0];
  EXPECT_EQ(request.substr(0, request.find("\r\n")), kPointedQueryLine);
  EXPECT_EQ(backbone->GetUpdateClient().GetManager().GetState(), CTNUTransferManager::kFinished);
}

TEST_F(UpdateCheckTest, AHubDestroyedMidTransferHandlesNoReplyAndClosesTheConnection) {
  SilentServer waiting;
  PointUpdatesAt(resources, waiting.Port());
  OpenNewsPane();
  // Once the server has the request, the transfer is surely under way and its reply still open.
  ASSERT_TRUE(TickUntil([&] { return !waiting.Requests().empty(); }));
  // Status lines may have arrived already, so the check is that the count does not grow after the
  // hub is gone.
  const size_t heard = UpdateMessageCount();
  backbone.reset();
  EXPECT_TRUE(waiting.Finish());
  EXPECT_TRUE(waiting.closed);
  EXPECT_EQ(UpdateMessageCount(), heard);
}

}  // namespace
