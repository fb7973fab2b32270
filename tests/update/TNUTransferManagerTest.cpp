#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/framework/net/Loopback.h"
#include "tests/update/FedSession.h"
#include "tests/update/MessageRecorder.h"
#include "tests/update/ReplyBodies.h"
#include "tests/update/UpdateServers.h"
#include "update/TNUHTTPSession.h"
#include "update/TNUTransferManager.h"
#include "update/UpdateMessages.h"

namespace {

using Payloads = std::vector<int64_t>;
using Texts = std::vector<std::string>;

class TNUTransferManagerTest : public ::testing::Test {
 protected:
  std::string Target(const loopback::Server& server, const std::string& path = "/q?x=1") {
    return "127.0.0.1:" + std::to_string(server.Port()) + "|" + path;
  }
  int Start(const std::string& request) {
    tCString text;
    text.AssignNarrow(request.c_str());
    return manager->StartQuery(text);
  }
  // Ticks until the transfer has ended and its session is gone.
  bool RunToEnd() {
    // Both conditions are needed: a transfer can have ended while its session lives on until the
    // next tick, so the state alone would stop the loop too early.
    return loopback::RunUntil(
        [&] { manager->Tick(); },
        [&] { return manager->GetState() != CTNUTransferManager::kQuerying && !manager->GetSession(); });
  }
  // Ticks for a while; for what must not happen.
  void TickFor(int milliseconds) {
    // The condition is never true, so the loop runs for the whole time given and its result says
    // nothing.
    loopback::RunUntil([&] { manager->Tick(); }, [] { return false; }, milliseconds);
  }
  // Once this holds, the server has read the request. With a SilentServer or a HeldServer the
  // query is then surely under way and unanswered, which the tests that interrupt it depend on.
  bool WaitForRequest(loopback::Server& server) {
    return loopback::RunUntil([&] { manager->Tick(); },
                              [&] { return !server.Requests().empty(); });
  }

  platform::headless::HeadlessPlatform headless;
  RecordingTargets targets;
  // Declared last, so it is built after the platform and the recording targets and destroyed
  // before them.
  std::unique_ptr<CTNUTransferManager> manager = std::make_unique<CTNUTransferManager>();
};

TEST_F(TNUTransferManagerTest, AQueryReplyBringsTheNewsBundle) {
  // updateAvailable is the reverse of UPTODATE: yes gives 0, no gives 1, and "No" counts as "no".
  struct Case {
    const char* name;
    std::string body;
    int updateAvailable;
    std::string latestVersion;
    std::u16string newsText;
  };
  // Of the two news items "old" and "latest" the last one becomes the news text. The other two
  // cases carry UTF-16 news in either byte order and must come out as the same kind of text. The
  // version stays as sent, so "3.2" is not filled up to three parts.
  const Case cases[] = {
      {"up to date", Reply("UPTODATE:yes,LATESTVER:3.0.0", "old%%latest%%]"), 0, "3.0.0",
       u"latest"},
      {"newer, little-endian news",
       Reply("UPTODATE:no,LATESTVER:3.1.0", Utf16Item(u"Neu: \u00c4pfel", false) + "]"), 1,
       "3.1.0", u"Neu: \u00c4pfel"},
      {"newer, big-endian news",
       Reply("UPTODATE:No,LATESTVER:3.2", Utf16Item(u"\u65b0\u7248", true) + "]"), 1, "3.2",
       u"\u65b0\u7248"},
  };
  for (const Case& c : cases) {
    targets.backbone.messages.clear();
    targets.backdrop.messages.clear();
    AnsweringServer server(Answer("200 OK", "", c.body));
    ASSERT_EQ(Start(Target(server)), kResultSuccess) << c.name;
    // The state changes within StartQuery itself, before the first tick.
    EXPECT_EQ(manager->GetState(), CTNUTransferManager::kQuerying);
    ASSERT_TRUE(RunToEnd()) << c.name;
    EXPECT_EQ(manager->GetState(), CTNUTransferManager::kFinished) << c.name;
    const auto results = targets.backbone.Of(kMessageUpdateResult);
    // Has to be an ASSERT, which leaves the test, because results[0] is read next.
    ASSERT_EQ(results.size(), 1u) << c.name;
    EXPECT_EQ(results[0].bundle.updateAvailable, c.updateAvailable) << c.name;
    EXPECT_EQ(results[0].bundle.latestVersion.ToNarrow(), c.latestVersion) << c.name;
    EXPECT_EQ(std::u16string(results[0].bundle.newsText.View()), c.newsText) << c.name;
    EXPECT_TRUE(targets.backdrop.Of(kMessageUpdateFailure).empty()) << c.name;
    EXPECT_EQ(targets.backdrop.StatusTexts(), (Texts{"Server Located", "Download ready"}));
    ASSERT_TRUE(server.Finish());
    ASSERT_EQ(server.Requests().size(), 1u);
    // Compares only what stands before the first line break, so the headers that follow the
    // request line are free to change.
    EXPECT_EQ(server.Requests()[0].substr(0, server.Requests()[0].find("\r\n")),
              "GET /q?x=1 HTTP/1.0");
  }
}

TEST_F(TNUTransferManagerTest, AnUnreadableReplyIsReportedAndEndsTheTransfer) {
  // The first body is spelled as a std::string because the loop's list needs elements of one type.
  // Both replies have status 200, so it is the body alone that fails, and the notice says
  // unreadable rather than unreachable.
  for (const std::string& body : {std::string("no markers at all"), Reply("", "news%%]")}) {
    targets.backbone.messages.clear();
    targets.backdrop.messages.clear();
    AnsweringServer server(Answer("200 OK", "", body));
    ASSERT_EQ(Start(Target(server)), kResultSuccess);
    ASSERT_TRUE(RunToEnd()) << body;
    EXPECT_EQ(manager->GetState(), CTNUTransferManager::kFinished) << body;
    EXPECT_TRUE(targets.backbone.Of(kMessageUpdateResult).empty()) << body;
    EXPECT_EQ(targets.backdrop.PayloadsOf(kMessageUpdateFailure),
              (Payloads{FailureNoticePayload(kStringReplyUnreadable)}))
        << body;
  }
}

TEST_F(TNUTransferManagerTest, ARefusedStatusIsOneFailureNoticeWithoutDownloadReady) {
  AnsweringServer server(Answer("404 Not Found", "TNU-command: never\r\n", "gone"));
  ASSERT_EQ(Start(Target(server)), kResultSuccess);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(manager->GetState(), CTNUTransferManager::kFinished);
  // "Download ready" must be missing: a 404 ends the transfer before the body counts as a
  // download.
  EXPECT_EQ(targets.backdrop.StatusTexts(), (Texts{"Server Located"}));
  EXPECT_EQ(targets.backdrop.PayloadsOf(kMessageUpdateFailure),
            (Payloads{FailureNoticePayload(kStringServerUnreachable)}));
  // The payload names the state in which the transfer failed, kQuerying, although the manager
  // itself ends in kFinished.
  EXPECT_EQ(targets.backbone.PayloadsOf(kMessageTransferFailed),
            (Payloads{CTNUTransferManager::kQuerying}));
  EXPECT_TRUE(targets.backbone.Of(kMessageUpdateResult).empty());
}

TEST_F(TNUTransferManagerTest, ARefusedConnectionIsReportedOnce) {
  // StartQuery succeeds even though nothing accepts the connection. The refusal shows only in the
  // messages, one to each target.
  ASSERT_EQ(Start("127.0.0.1:" + std::to_string(loopback::ClosedPort()) + "|/q?x=1"),
            kResultSuccess);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(manager->GetState(), CTNUTransferManager::kFinished);
  EXPECT_EQ(targets.backbone.PayloadsOf(kMessageTransferFailed),
            (Payloads{CTNUTransferManager::kQuerying}));
  EXPECT_EQ(targets.backdrop.PayloadsOf(kMessageUpdateFailure),
            (Payloads{FailureNoticePayload(kStringServerUnreachable)}));
}

TEST_F(TNUTransferManagerTest, AServerThatNeverAnswersTimesOutJustAfterTwentySeconds) {
  SilentServer silent;
  ASSERT_EQ(Start(Target(silent)), kResultSuccess);
  ASSERT_TRUE(WaitForRequest(silent));
  // The clock is moved by hand, so the test need not wait. The limit itself is still allowed: a
  // tick at exactly kQueryTimeLimit leaves the query running, and one millisecond more ends it.
  headless.GetClock().AdvanceMilliseconds(CTNUTransferManager::kQueryTimeLimit);
  manager->Tick();
  EXPECT_EQ(manager->GetState(), CTNUTransferManager::kQuerying);
  headless.GetClock().AdvanceMilliseconds(1);
  manager->Tick();
  EXPECT_EQ(manager->GetState(), CTNUTransferManager::kFailed);
  // A timeout sends two of these, first with payload 0 and then with kFailed, and the state stays
  // kFailed, whereas a refused connection sends one and ends in kFinished.
  EXPECT_EQ(targets.backbone.PayloadsOf(kMessageTransferFailed),
            (Payloads{0, CTNUTransferManager::kFailed}));
  // The news pane is told, once.
  EXPECT_EQ(targets.backdrop.PayloadsOf(kMessageUpdateFailure),
            Payloads{FailureNoticePayload(kStringServerUnreachable)});
  EXPECT_TRUE(silent.Finish());

  // A further query starts afresh with a session of its own.
  CTNUHTTPSession* timedOut = manager->GetSession();
  AnsweringServer answering(Answer("200 OK", "", Reply("UPTODATE:yes", "]")));
  ASSERT_EQ(Start(Target(answering)), kResultSuccess);
  // Comparing the addresses is meaningful only because the old session is retired and not yet
  // deleted. Were it freed before the new one was made, both could have the same address.
  EXPECT_NE(manager->GetSession(), timedOut);
  EXPECT_EQ(manager->GetRetiredCount(), 1);
  // One tick lets go of the retired session while the new query goes on.
  manager->Tick();
  EXPECT_EQ(manager->GetRetiredCount(), 0);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(targets.backbone.Of(kMessageUpdateResult).size(), 1u);
}

TEST_F(TNUTransferManagerTest, CancellingEndsTheQueryAndNoReplyIsHandledAfterwards) {
  HeldServer late(Answer("200 OK", "", Reply("UPTODATE:no", "]")));
  ASSERT_EQ(Start(Target(late)), kResultSuccess);
  ASSERT_TRUE(WaitForRequest(late));
  // Cancel drops the session at once, with no tick in between, and is no failure: neither target
  // hears of one.
  EXPECT_EQ(manager->Cancel(), kResultSuccess);
  EXPECT_EQ(manager->GetState(), CTNUTransferManager::kFinished);
  EXPECT_EQ(manager->GetSession(), nullptr);
  // Must be set before Finish, as the server's thread holds its answer back until then. The ticks
  // that follow give a wrongly handled reply time to show itself.
  late.released = true;
  EXPECT_TRUE(late.Finish());
  TickFor(50);
  EXPECT_TRUE(targets.backbone.Of(kMessageUpdateResult).empty());
  EXPECT_TRUE(targets.backbone.Of(kMessageTransferFailed).empty());
  EXPECT_TRUE(targets.backdrop.Of(kMessageUpdateFailure).empty());
}

TEST_F(TNUTransferManagerTest, AReplyAfterTheTransferEndedIsShownAsOutsideTheProcess) {
  RecordingMessageBox box;
  const std::string body = Reply("UPTODATE:no", "]");
  // Content-Length lets the end of the reply be told from its bytes alone, without waiting for the
  // connection to close.
  HeldServer late(Answer("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n", body));
  ASSERT_EQ(Start(Target(late)), kResultSuccess);
  ASSERT_TRUE(WaitForRequest(late));
  // Ended from outside (0xFF0F0014): the session lives until the next tick,
  // whose poll brings the whole reply.
  EXPECT_EQ(manager->Finish(), kResultSuccess);
  late.released = true;
  // The answer has to be written before the tick below, since that single poll must find all of
  // it.
  ASSERT_TRUE(late.Finish());
  manager->Tick();
  EXPECT_EQ(manager->GetSession(), nullptr);
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].text, u"File outside process");
  EXPECT_EQ(box.boxes[0].caption, u"Transfer Error");
  EXPECT_TRUE(targets.backbone.Of(kMessageUpdateResult).empty());
}

TEST_F(TNUTransferManagerTest, APaneThatClosesOnTheResultCancelsWithoutPullingTheSessionAway) {
  // The backbone passes the result on to a pane that closes at once.
  class ClosingPane : public tCCmdTarget {
   public:
    explicit ClosingPane(CTNUTransferManager& manager) : m_manager(manager) {}
    int OnMessage(uint32_t code, tCCmdTarget*, int64_t, int) override {
      // This runs inside the manager's own Tick, while the reply is still being handled. A Cancel
      // that deleted the session here would leave the callers further up the stack with a dead
      // object.
      if (code == kMessageUpdateResult && m_manager.GetState() == CTNUTransferManager::kQuerying)
        m_manager.Cancel();
      return 0;
    }

   private:
    CTNUTransferManager& m_manager;
  } pane(*manager);
  tCCmdTarget::SetBackboneTarget(&pane);
  AnsweringServer server(Answer("200 OK", "", Reply("UPTODATE:no", "]")));
  ASSERT_EQ(Start(Target(server)), kResultSuccess);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(manager->GetState(), CTNUTransferManager::kFinished);
  // The pane is a local and dies at the end of this body, before the fixture's manager does, so
  // the shared backbone pointer must not be left on it.
  tCCmdTarget::SetBackboneTarget(&targets.backbone);
}

TEST_F(TNUTransferManagerTest, ABodyOverOneMebibyteIsRefusedWhileItArrives) {
  // 2 << 20 is 2,097,152 characters, twice the 1,048,576 of a mebibyte. The body is otherwise well
  // formed up to its closing marker, so only its size can cause the refusal.
  const std::string body = Reply("UPTODATE:no", std::string(2 << 20, 'n') + "%%]");
  AnsweringServer server(Answer("200 OK", "", body));
  ASSERT_EQ(Start(Target(server)), kResultSuccess);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(manager->GetState(), CTNUTransferManager::kFinished);
  EXPECT_TRUE(targets.backbone.Of(kMessageUpdateResult).empty());
  EXPECT_EQ(targets.backdrop.PayloadsOf(kMessageUpdateFailure),
            (Payloads{FailureNoticePayload(kStringReplyUnreadable)}));
  EXPECT_TRUE(server.Finish());
}

TEST_F(TNUTransferManagerTest, DestroyedMidTransferItHandlesNoReplyAndClosesTheConnection) {
  SilentServer waiting;
  ASSERT_EQ(Start(Target(waiting)), kResultSuccess);
  ASSERT_TRUE(WaitForRequest(waiting));
  // Counts the messages of both targets whatever their code, so that anything sent during
  // destruction shows up.
  const size_t before = targets.backbone.messages.size() + targets.backdrop.messages.size();
  manager.reset();
  // The server's thread sits reading until the client closes, so it can only end properly if
  // destroying the manager closed the connection.
  EXPECT_TRUE(waiting.Finish());
  EXPECT_TRUE(waiting.closed);
  EXPECT_EQ(targets.backbone.messages.size() + targets.backdrop.messages.size(), before);
}

TEST_F(TNUTransferManagerTest, TheRequestTextGivesHostAndPathWithoutBlanks) {
  AnsweringServer server(Answer("200 OK", "", Reply("UPTODATE:yes", "]")));
  ASSERT_EQ(Start(Target(server, "/q?lang=Deutsch (Schweiz)&version=3 beta")), kResultSuccess);
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(server.Finish());
  ASSERT_EQ(server.Requests().size(), 1u);
  // Blanks are dropped, not encoded: "3 beta" becomes "3beta". One left in would split the request
  // line, whose three parts are separated by blanks.
  EXPECT_EQ(server.Requests()[0].substr(0, server.Requests()[0].find("\r\n")),
            "GET /q?lang=Deutsch(Schweiz)&version=3beta HTTP/1.0");
}

TEST_F(TNUTransferManagerTest, ACommandScriptIsRefusedWithOrWithoutASession) {
  EXPECT_EQ(manager->OnCommandScript(0), kResultBadParameter);
  AnsweringServer server(Answer("200 OK", "TNU-command: @@osexecute notepad.exe\r\n", Reply("UPTODATE:yes", "]")));
  ASSERT_EQ(Start(Target(server)), kResultSuccess);
  // Stops as soon as the result is recorded. RunToEnd would go on until the session is gone, and
  // the second call is meant to find one.
  ASSERT_TRUE(loopback::RunUntil([&] { manager->Tick(); },
                                 [&] { return !targets.backbone.Of(kMessageUpdateResult).empty(); }));
  EXPECT_EQ(manager->OnCommandScript(1), kResultBadParameter);
}

TEST_F(TNUTransferManagerTest, AServerRefusalIsReportedFromTheReplyHeaders) {
  struct Case {
    const char* name;
    std::string headers;
    Texts texts;
    Payloads notices;
    int64_t failType;
  };
  // Type 2 is a notice: only the reason is shown and a server notice is sent. Other types, or
  // none, give three texts and no notice. A missing type is reported as -1 and a missing reason as
  // "Header Not Found". Header names match in any case, and blanks around a value are ignored, so
  // "  2 " reads as 2.
  const Case cases[] = {
      {"a notice", "TNU-FailType:  2 \r\nTNU-FailReason: Try tomorrow\r\n", {"Try tomorrow"}, {0},
       2},
      {"no failure headers", "",
       {"Download Start Error", "Header Not Found", "Download start fail"}, {}, -1},
      {"a refusal", "tnu-failtype: 7\r\nTNU-FailReason: Unknown build\r\n",
       {"Download Start Error", "Unknown build", "Download start fail"}, {}, 7},
  };
  for (const Case& c : cases) {
    targets.backbone.messages.clear();
    targets.backdrop.messages.clear();
    FedSession fed;
    fed.Feed("HTTP/1.0 200 OK\r\n" + c.headers + "\r\n");
    // The first clear dropped the previous case; this one drops whatever feeding the session sent,
    // leaving only the messages of ReportServerFailure.
    targets.backdrop.messages.clear();
    EXPECT_EQ(manager->ReportServerFailure(fed.session), kResultSuccess) << c.name;
    EXPECT_EQ(targets.backdrop.StatusTexts(), c.texts) << c.name;
    EXPECT_EQ(targets.backdrop.PayloadsOf(kMessageServerNotice), c.notices) << c.name;
    EXPECT_EQ(targets.backbone.PayloadsOf(kMessageServerRefusal), (Payloads{c.failType}))
        << c.name;
  }
  // Looks at what the last case left behind. It showed three texts, but only two of them came as
  // status lines.
  const auto lines = targets.backdrop.Of(kMessageStatusLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].payload, kColourFailure);
}

TEST_F(TNUTransferManagerTest, ABrokenDownloadAndADeliveredFileAreReported) {
  EXPECT_EQ(manager->ReportDownloadFailure(u" \tFailed during download.\r\n"), kResultSuccess);
  // The reason is trimmed of blanks, tabs and line ends and put in quotes before it is shown.
  EXPECT_EQ(targets.backdrop.StatusTexts(),
            (Texts{"Error during download", "\"Failed during download.\"", "Download Fail"}));
  EXPECT_EQ(targets.backdrop.Of(kMessageStatusLine)[1].payload, kColourFailureDetail);
  EXPECT_EQ(targets.backbone.PayloadsOf(kMessageBrokenDownload), (Payloads{0}));

  targets.backdrop.messages.clear();
  tCMemFile file;
  file.Write("data", 4);
  EXPECT_EQ(manager->DeliverFile(file), kResultSuccess);
  EXPECT_EQ(targets.backdrop.StatusTexts(), (Texts{"OK"}));
  // The payload is the address of the caller's own file, so it is good only as long as that file
  // lives.
  EXPECT_EQ(targets.backbone.PayloadsOf(kMessageFileArrived), (Payloads{PayloadOf(&file)}));
  // Writing left the position after the four bytes; delivery leaves it back at the start.
  EXPECT_EQ(file.GetPosition(), 0);
}

}  // namespace
