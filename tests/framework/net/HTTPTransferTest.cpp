/*
 * Runs complete HTTP sessions against a small server on another thread, then checks the callbacks
 * a recorder wrote down and the files left in a scratch folder. The test thread drives a session
 * by polling it, while the server thread sends a prepared answer and closes or holds the
 * connection. Two clocks are in play: the waits in the helpers run on wall time, while the tests
 * of time limits move the headless clock by hand and then poll once to see the effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/net/HTTPSession.h"
#include "framework/net/Resolver.h"
#include "platform/MessageQueue.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/net/Loopback.h"
#include "tests/framework/net/SessionRecorder.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"

namespace {

using Log = std::vector<std::string>;

// Built on the first call and shared by reference afterwards, 5 << 20 = 5242880 bytes.
const std::string& Body() {
  static const std::string body = loopback::Pattern(5 << 20);
  return body;
}

std::string Chunked(const std::string& body) {
  std::string coded;
  size_t size = 1;
  // Chunk sizes run 1, 8, 57, 400, 2801, 19608, 67256 and so on: 19608 * 7 = 137256, less 70001 is
  // 67255, plus 1. The + 1 keeps a size from being 0, which would end the body early and stall
  // this loop.
  for (size_t at = 0; at < body.size(); at += size, size = size * 7 % 70001 + 1) {
    // substr cuts the last piece to what is left, so the size line is made from piece.size() and
    // not from size.
    const std::string piece = body.substr(at, size);
    char line[32];
    std::snprintf(line, sizeof line, "%zx\r\n", piece.size());
    coded += line + piece + "\r\n";
  }
  return coded + "0\r\n\r\n";
}

class HTTPTransferTest : public ::testing::Test {
 protected:
  tCString Folder() {
    tCString folder;
    folder.AssignNarrow(scratch.Path().c_str());
    return folder;
  }
  // Serves twice: as the host a session connects to and as the value expected in the Host header.
  tCString HostOf(const loopback::Server& server) {
    return tCString(u"127.0.0.1:") + tCString(static_cast<unsigned>(server.Port()));
  }
  // Polls until the session has ended and closed its connection.
  bool Transfer(CHTTPSession& session) {
    // Both conditions matter, since a session could be done while its connection is still open.
    return loopback::RunUntil([&] { session.Poll(); },
                              [&] { return session.IsDone() && !session.IsOpen(); }, 20000);
  }
  // Directory order is unspecified, so comparing with a list works here because one name is
  // expected. A leftover partial file would show up as a second name.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    return names;
  }

  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
};

TEST_F(HTTPTransferTest, ABodyByLengthChunkedOrToTheCloseGivesTheSameFile) {
  const std::string answers[] = {
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Body().size()) + "\r\n\r\n" + Body(),
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(Body()),
      "HTTP/1.1 200 OK\r\nContent-Type: application/binary\r\n\r\n" + Body(),
  };
  for (const std::string& answer : answers) {
    loopback::Server server([&](int connection) {
      server.AddRequest(loopback::ReadRequest(connection));
      loopback::WriteAll(connection, answer);
      // True lets the server close the connection. For the third answer, which has neither a
      // length nor chunks, that close is what ends the body.
      return true;
    });
    CHTTPSession session;
    SessionRecorder recorder(session);
    ASSERT_EQ(session.BeginRequest(1, HostOf(server), u"/big file.bin", Folder(), u"big.bin", 0),
              0);
    ASSERT_TRUE(Transfer(session));
    ASSERT_TRUE(server.Finish());
    EXPECT_NE(std::find(recorder.log.begin(), recorder.log.end(),
                        "finished 1 " + std::to_string(Body().size())),
              recorder.log.end())
        << answer.substr(0, 60);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 5 MiB.
    EXPECT_TRUE(FileContent(scratch.Path("big.bin")) == Body()) << answer.substr(0, 60);
    EXPECT_EQ(Files(), (std::vector<std::string>{"big.bin"}));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0],
              "GET /big%20file.bin HTTP/1.1\r\nHost: " + HostOf(server).ToNarrow() +
                  "\r\nUser-Agent:\r\nConnection: close\r\n"
                  "Accept-Encoding:\r\n\r\n");
    // Without this the next round could pass on the file of the round before.
    std::filesystem::remove(scratch.Path("big.bin"));
  }
}

TEST_F(HTTPTransferTest, ADownloadCutShortLeavesTheOldFile) {
  scratch.WriteFile("big.bin", "the file as it was");
  loopback::Server server([&](int connection) {
    loopback::ReadRequest(connection);
    loopback::WriteAll(connection,
                       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Body().size()) +
                           "\r\n\r\n" + Body().substr(0, 1 << 20));
    return true;
  });
  CHTTPSession session;
  SessionRecorder recorder(session);
  ASSERT_EQ(session.BeginRequest(1, HostOf(server), u"/big.bin", Folder(), u"big.bin", 0), 0);
  ASSERT_TRUE(Transfer(session));
  // The header promises 5242880 bytes and 1048576 arrive. The server's orderly close gives state
  // 4, then the session turns that into state 5 and an incomplete end, with no finished entry.
  EXPECT_EQ(recorder.log, (Log{"state 1", "state 3", "state 4", "state 5", "incomplete"}));
  EXPECT_EQ(FileContent(scratch.Path("big.bin")), "the file as it was");
  EXPECT_EQ(Files(), (std::vector<std::string>{"big.bin"}));
}

TEST_F(HTTPTransferTest, ARefusedConnectAnnouncesConnectFailedTwiceThenOnFailure) {
  CHTTPSession session;
  SessionRecorder recorder(session);
  const tCString host =
      tCString(u"127.0.0.1:") + tCString(static_cast<unsigned>(loopback::ClosedPort()));
  ASSERT_EQ(session.BeginRequest(1, host, u"/", u"", u"", 0), 0);
  ASSERT_TRUE(Transfer(session));
  EXPECT_EQ(recorder.log, (Log{"state 1", "state 2", "state 2", "failure"}));
}

TEST_F(HTTPTransferTest, ALookUpThatIsNotAnsweredEndsAfterTheConnectTimeLimit) {
  CHTTPSession session;
  SessionRecorder recorder(session);
  ASSERT_EQ(session.BeginRequest(1, u"localhost:1", u"/", u"", u"", 0), 0);
  // One millisecond short of the limit the poll must do nothing; the next millisecond reaches it.
  // The reply stays in the queue meanwhile, because the test has not taken it out.
  headless.GetClock().AdvanceMilliseconds(CHTTPSession::kConnectTimeLimit - 1);
  EXPECT_EQ(session.Poll(), 0);
  EXPECT_TRUE(recorder.log.empty());
  headless.GetClock().AdvanceMilliseconds(1);
  EXPECT_EQ(session.Poll(), 0);
  EXPECT_EQ(recorder.log, (Log{"state 5", "incomplete"}));
  EXPECT_FALSE(session.IsOpen());

  // The answer that comes after all reaches nobody.
  platform::Message reply;
  ASSERT_TRUE(loopback::RunUntil(
      [] {},
      [&] {
        return platform::PeekMessage(reply, {0, ResolverReplyMessage, ResolverReplyMessage}, true);
      }));
  GetResolver().OnLookupReply(&reply);
  EXPECT_EQ(recorder.log.size(), 2u);
}

TEST_F(HTTPTransferTest, AnAnswerThatStopsComingEndsAfterTheSilenceTimeLimit) {
  std::atomic<bool> release{false};
  loopback::Server server([&](int connection) {
    loopback::ReadRequest(connection);
    // Three of the ten promised bytes, after which the connection stays open and silent until
    // release is set.
    loopback::WriteAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    loopback::RunUntil([] {}, [&] { return release.load(); });
    return true;
  });
  CHTTPSession session;
  SessionRecorder recorder(session);
  session.SetTimeLimits(CHTTPSession::kConnectTimeLimit, 5000);
  ASSERT_EQ(session.BeginRequest(1, HostOf(server), u"/", u"", u"", 0), 0);
  ASSERT_TRUE(
      loopback::RunUntil([&] { session.Poll(); }, [&] { return session.GetReceived() == 3; }));
  headless.GetClock().AdvanceMilliseconds(4999);
  session.Poll();
  EXPECT_TRUE(session.IsOpen());
  headless.GetClock().AdvanceMilliseconds(1);
  session.Poll();
  // Set before the server is destroyed, whose destructor joins the thread. Left false, the join
  // would last until the thread's own RunUntil gives up after 10 s.
  release = true;
  EXPECT_FALSE(session.IsOpen());
  EXPECT_EQ(recorder.log, (Log{"state 1", "state 3", "state 5", "incomplete"}));
}

}  // namespace
