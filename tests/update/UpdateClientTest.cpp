#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/AppResources.h"
#include "framework/base/Result.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/net/Loopback.h"
#include "tests/update/MessageRecorder.h"
#include "tests/update/ReplyBodies.h"
#include "tests/update/UpdateServers.h"
#include "tests/update/UpdateStrings.h"
#include "update/UpdateClient.h"
#include "update/UpdateRequest.h"

namespace {

using Payloads = std::vector<int64_t>;

// What the backbone does with the update side: it owns the client, offers
// it every message and passes an unhandled set message on to the interface
// target.
class StandInBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    // A result other than 0 means the client took the message, so seen and the pane get only what
    // it left.
    if (const int taken = client.OnMessage(code, sender, payload, set)) return taken;
    seen.OnMessage(code, sender, payload, set);
    return set ? SendToBackdrop(code, sender, payload) : 0;
  }

  CUpdateClient client;
  MessageRecorder seen;
};

std::string FirstLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

class UpdateClientTest : public ::testing::Test {
 protected:
  // The members are complete before this body runs, so the shared pointers are set to finished
  // objects.
  UpdateClientTest() {
    tCCmdTarget::SetBackboneTarget(&backbone);
    tCCmdTarget::SetBackdropTarget(&pane);
    SetAppResources(&resources);
  }
  // The members are destroyed after this body, so the shared pointers are cleared while their
  // objects still exist.
  ~UpdateClientTest() override {
    SetAppResources(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
  }

  void PointAt(const loopback::Server& server) { PointUpdatesAt(resources, server.Port()); }
  // What the news pane sends.
  int Send(uint32_t code, int64_t payload = 0) {
    return tCCmdTarget().SendToBackbone(code, nullptr, payload);
  }
  bool TickUntil(const std::function<bool()>& done) {
    return loopback::RunUntil([&] { backbone.client.Tick(); }, done);
  }

  platform::headless::HeadlessPlatform headless;
  tCAppResources resources;
  StandInBackbone backbone;
  MessageRecorder pane;
};

TEST_F(UpdateClientTest, TheOpeningNewsPaneGetsTheServersLatestVersion) {
  AnsweringServer server(Answer("200 OK", "Content-Type: text/plain\r\n",
                                Reply("UPTODATE:no,LATESTVER:3.1.0", "Fixes%%]")));
  PointAt(server);
  EXPECT_FALSE(backbone.client.IsTicking());
  EXPECT_EQ(Send(kMessageCheckForUpdates), kResultHandled);
  EXPECT_TRUE(backbone.client.IsTicking());
  ASSERT_TRUE(TickUntil([&] { return !pane.Of(kMessageUpdateResult).empty(); }));
  const auto results = pane.Of(kMessageUpdateResult);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].bundle.updateAvailable, 1);
  EXPECT_EQ(results[0].bundle.latestVersion.ToNarrow(), "3.1.0");
  EXPECT_EQ(results[0].bundle.newsText.ToNarrow(), "Fixes");
  ASSERT_TRUE(server.Finish());
  ASSERT_EQ(server.Requests().size(), 1u);
  // The loaded strings hold "English & Co" and "3.0.0 beta"; they arrive as English%26Co and
  // 3.0.0beta, blanks dropped and the "&" encoded.
  EXPECT_EQ(FirstLine(server.Requests()[0]), kPointedQueryLine);
}

TEST_F(UpdateClientTest, ASecondCheckWhileAQueryRunsStartsNothingAndClosingThePaneCancels) {
  // Ready for two connections, so that a second query, if one were started, would be served and
  // show up as a second request.
  SilentServer server(2);
  PointAt(server);
  EXPECT_EQ(Send(kMessageCheckForUpdates), kResultHandled);
  CTNUTransferManager& manager = backbone.client.GetManager();
  const CTNUHTTPSession* first = manager.GetSession();
  ASSERT_TRUE(TickUntil([&] { return !server.Requests().empty(); }));
  EXPECT_EQ(Send(kMessageCheckForUpdates), kResultHandled);
  EXPECT_EQ(manager.GetSession(), first);
  loopback::RunUntil([&] { backbone.client.Tick(); }, [] { return false; }, 50);
  EXPECT_EQ(server.Requests().size(), 1u);

  EXPECT_EQ(Send(kMessageCancelUpdateQuery), kResultHandled);
  EXPECT_EQ(manager.GetState(), CTNUTransferManager::kFinished);
  EXPECT_EQ(manager.GetSession(), nullptr);
  // Closing the pane again finds no query to cancel.
  EXPECT_EQ(Send(kMessageCancelUpdateQuery), kResultHandled);
  EXPECT_TRUE(pane.Of(kMessageUpdateFailure).empty());
  EXPECT_TRUE(pane.Of(kMessageUpdateResult).empty());
}

TEST_F(UpdateClientTest, WithoutAnUpdateServerThePaneHearsItCannotBeReached) {
  // Loading replaces the whole table, so the version is the only string left and no server is
  // named. The check still counts as handled, but the manager stays idle, nothing ticks, and the
  // pane gets the same notice as for an unreachable server.
  LoadStrings(resources, {{kStringVersion, "3|3.0.0"}});
  EXPECT_EQ(Send(kMessageCheckForUpdates), kResultHandled);
  EXPECT_FALSE(backbone.client.IsTicking());
  EXPECT_EQ(backbone.client.GetManager().GetState(), CTNUTransferManager::kIdle);
  EXPECT_EQ(pane.PayloadsOf(kMessageUpdateFailure),
            (Payloads{FailureNoticePayload(kStringServerUnreachable)}));
}

TEST_F(UpdateClientTest, TheOtherBackboneMessagesReachTheManager) {
  // The manager's own result comes back through the client and the backbone, in place of
  // kResultHandled.
  EXPECT_EQ(Send(kMessageRunCommandScript, 1), kResultBadParameter);
  EXPECT_EQ(Send(kMessageStartTransferTicks), kResultHandled);
  EXPECT_TRUE(backbone.client.IsTicking());
  EXPECT_EQ(Send(kMessageFinishTransfer), kResultHandled);
  EXPECT_EQ(backbone.client.GetManager().GetState(), CTNUTransferManager::kFinished);
  EXPECT_EQ(backbone.client.InitNetwork(), kResultSuccess);
  // Anything else is not the update side's.
  EXPECT_EQ(backbone.client.OnMessage(kMessageUpdateResult, nullptr, 0, 1), kResultSuccess);
}

// Host and prefix go in as they are; only the values are changed. Blanks are removed first, then
// reserved characters and the UTF-8 bytes of others are encoded, so U+00E7 becomes %C3%A7.
TEST(UpdateRequest, EachValueIsCompactedAndEncodedSoItCanAddNoKeyOrLine) {
  SUpdateQuery query;
  query.host = u"updates.example:8080";
  query.pathPrefix = u"/tnu/query?";
  query.language = u"Fran\u00e7ais & Co=1#top";
  // The line break becomes %0D%0A and so stays inside the value instead of starting a header line.
  // The version is sent twice, as version and as buildstring.
  query.version = u"3.0 beta\r\nX-Injected: 1";
  // The percent sign is encoded too, giving 3%2541. Left alone, %41 would be decoded as "A" at the
  // other end.
  query.buildType = u"3%41";
  query.platform = u"LINUX64";
  EXPECT_EQ(BuildUpdateRequest(query).ToNarrow(),
            "updates.example:8080|/tnu/query?lang=Fran%C3%A7ais%26Co%3D1%23top"
            "&version=3.0beta%0D%0AX-Injected%3A1&buildtype=3%2541"
            "&buildstring=3.0beta%0D%0AX-Injected%3A1&platform=LINUX64");
}

}  // namespace
