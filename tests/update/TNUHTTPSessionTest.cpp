/*
 * Checks what an HTTP session asks for, what it keeps of an answer and which messages it sends on
 * the way. Most tests feed the bytes of an answer straight into a session that has started a
 * request, so no connection is needed. Progress, status lines and failure notices go to the
 * interface target, where a recorder collects them for comparison. One test plays the resolver's
 * part and reports that a host was not found.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/base/Result.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/update/FedSession.h"
#include "tests/update/MessageRecorder.h"
#include "update/TNUHTTPSession.h"
#include "update/UpdateMessages.h"

namespace {

// The members are built in this order and destroyed in reverse, so the headless platform outlives
// the recorders. Sessions are local to the tests and are gone before either.
class TNUHTTPSessionTest : public ::testing::Test {
 protected:
  platform::headless::HeadlessPlatform headless;
  RecordingTargets targets;
};

TEST_F(TNUHTTPSessionTest, AsksInHTTP10AndKeepsTheBodyInMemory) {
  CTNUHTTPSession session;
  ASSERT_EQ(session.StartRequest(u"/q?lang=EN", u"", u"", 0), kResultSuccess);
  const CMemBlockT<char>& sent = session.GetSendBuffer();
  // Built from pointer and size, so the text does not depend on a closing zero in the send buffer.
  const std::string request(sent.GetBuffer(), static_cast<size_t>(sent.GetSize()));
  EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /q?lang=EN HTTP/1.0");
  EXPECT_TRUE(session.GetName().IsEmpty());
}

// The percentage is cut to a whole number: 30, 70, 75, 80 and 1000 of 1000 bytes give 3, 7, 7, 8
// and 100. The third block does not move it and sends nothing. The recorded value stays 0 at 3,
// takes 7 as a step of at least five, and is still 7 after the 100 has been sent.
TEST_F(TNUHTTPSessionTest, ProgressGoesOutWhenThePercentageMovesAndRecordsOnlyStepsOfFive) {
  FedSession fed;
  fed.Feed("HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n");
  std::vector<int> lastAfterEach;
  for (const size_t block : {30, 40, 5, 5, 920}) {
    fed.Feed(std::string(block, 'x'));
    lastAfterEach.push_back(fed.session.GetLastPercentage());
  }
  EXPECT_EQ(targets.backdrop.PayloadsOf(kMessageTransferProgress),
            (std::vector<int64_t>{3, 7, 8, 100}));
  EXPECT_EQ(lastAfterEach, (std::vector<int>{0, 7, 7, 7, 7}));
}

TEST_F(TNUHTTPSessionTest, ProgressPastTheAnnouncedLengthAndNoneWithoutALength) {
  FedSession longer;
  longer.Feed("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(150, 'x'));
  // The value is not capped: 150 bytes against an announced 100 are reported as 150.
  EXPECT_EQ(targets.backdrop.PayloadsOf(kMessageTransferProgress), (std::vector<int64_t>{150}));

  // Both sessions report to the same recorder, so the 150 has to go before the second can be shown
  // to send nothing.
  targets.backdrop.messages.clear();
  FedSession unannounced;
  unannounced.Feed("HTTP/1.0 200 OK\r\n\r\n" + std::string(500, 'x'));
  unannounced.Feed(std::string(500, 'x'));
  EXPECT_TRUE(targets.backdrop.Of(kMessageTransferProgress).empty());
  // The body is still gathered over both receives when no length is known.
  EXPECT_EQ(unannounced.session.GetContent().GetDataSize(), 1000);
}

TEST_F(TNUHTTPSessionTest, ControlHeadersMatchInAnyCaseAndTheFirstOccurrenceWins) {
  FedSession fed;
  fed.Feed(
      "HTTP/1.0 200 OK\r\ntnu-COMMAND: first\r\nTNU-Command: second\r\nTnu-Type: update\r\n"
      "TNU-file: Brushes.dat\r\nX-Other: kept\r\n\r\n");
  EXPECT_EQ(fed.session.GetCommandText().ToNarrow(), "first");
  EXPECT_EQ(fed.session.GetReplyType().ToNarrow(), "update");
  EXPECT_EQ(fed.session.GetFileHeader().ToNarrow(), "Brushes.dat");
  tCString value;
  EXPECT_EQ(fed.session.GetHeader(u"x-other", value), kResultSuccess);
  EXPECT_EQ(value.ToNarrow(), "kept");
  // A missing header must leave the caller's text alone, which a value set beforehand makes
  // visible.
  value = u"as it was";
  EXPECT_EQ(fed.session.GetHeader(u"TNU-Missing", value), kResultFailure);
  EXPECT_EQ(value.ToNarrow(), "as it was");
  EXPECT_EQ(targets.backdrop.StatusTexts(), (std::vector<std::string>{"Download ready"}));
}

TEST_F(TNUHTTPSessionTest, AReplyWithoutControlHeadersLeavesTheTextsEmptyAndFindsNoScript) {
  FedSession fed;
  fed.Feed("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n");
  EXPECT_TRUE(fed.session.GetReplyType().IsEmpty());
  EXPECT_TRUE(fed.session.GetFileHeader().IsEmpty());
  EXPECT_TRUE(fed.session.GetCommandText().IsEmpty());
  // The empty command text gives a result of its own, so a caller can tell that there was no
  // script to run.
  EXPECT_EQ(fed.session.RunCommandScript(0), kResultBadParameter);
}

TEST_F(TNUHTTPSessionTest, ARefusedStatusGivesNoHeadersAndOneFailureNotice) {
  FedSession fed;
  // The answer does carry a command, so its empty text below shows that headers under a refused
  // status are not taken over.
  fed.Feed("HTTP/1.0 404 Not Found\r\nTNU-command: never\r\n\r\n");
  EXPECT_TRUE(fed.session.GetCommandText().IsEmpty());
  EXPECT_TRUE(targets.backdrop.StatusTexts().empty());
  EXPECT_EQ(targets.backdrop.PayloadsOf(kMessageUpdateFailure),
            (std::vector<int64_t>{FailureNoticePayload(kStringServerUnreachable)}));
}

TEST_F(TNUHTTPSessionTest, AHostThatIsNotFoundGivesTheFailureNoticeButNoServerLocated) {
  CTNUHTTPSession session;
  ASSERT_EQ(session.Create(80), kResultSuccess);
  // The resolver's answer for a name it could not find.
  ASSERT_EQ(session.OnResolved(u"updates.example", 0, 0), kResultSuccess);
  EXPECT_EQ(session.GetState(), ConnectFailed);
  EXPECT_TRUE(targets.backdrop.StatusTexts().empty());
  EXPECT_EQ(targets.backdrop.PayloadsOf(kMessageUpdateFailure),
            (std::vector<int64_t>{FailureNoticePayload(kStringServerUnreachable)}));
}

}  // namespace
