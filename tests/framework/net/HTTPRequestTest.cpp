/*
 * Pins down the request text a client session builds, byte for byte, and the text helpers around
 * it: file name cleaning, host and port splitting, and joining and splitting header lines. The
 * request lies complete in the send buffer as soon as the request has begun, before the host is
 * resolved, so these checks need no connection. Look-ups started on the way are drained through
 * the message queue.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/net/HTTPSession.h"
#include "framework/net/HeaderLines.h"
#include "framework/net/Resolver.h"
#include "platform/MessageQueue.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/net/Loopback.h"
#include "tests/framework/net/SessionRecorder.h"

namespace {

// The length comes from the buffer's size and not from a terminator. The buffer is only copied, so
// the request stays queued.
std::string SentBytes(CHTTPSession& session) {
  CMemBlockT<char>& sent = session.GetSendBuffer();
  return {sent.GetBuffer(), static_cast<size_t>(sent.GetSize())};
}

TEST(HTTPRequest, TheRequestIsExactlyTheseBytes) {
  const struct {
    const char16_t* hostAndPort;
    const char16_t* path;
    const char16_t* version;
    const char16_t* userAgent;
    uint32_t rangeStart;
    bool extraHeaders;
    const char* expected;
  } cases[] = {
      {u"localhost", u"/news?id=3", u"1.0", u"", 0, false,
       "GET /news?id=3 HTTP/1.0\r\nHost: localhost\r\nUser-Agent:\r\nConnection: close\r\n"
       "Accept-Encoding:\r\n\r\n"},
      {u"localhost:8080", u"/file.bin", u"1.1", u"Painter/2", 1000, false,
       "GET /file.bin HTTP/1.1\r\nHost: localhost:8080\r\nUser-Agent: Painter/2\r\n"
       "Connection: close\r\nAccept-Encoding:\r\nRange: bytes=1000-\r\n\r\n"},
      // Line ends, spaces, controls and non-ASCII never reach the request
      // as they are: no header can be slipped in through the path.
      {u"localhost", u"/a b\r\nX-Evil: 1\t/\u00e9", u"1.1", u"", 0, false,
       "GET /a%20b%0D%0AX-Evil:%201%09/%C3%A9 HTTP/1.1\r\nHost: localhost\r\nUser-Agent:\r\n"
       "Connection: close\r\nAccept-Encoding:\r\n\r\n"},
      {u"localhost", u"/", u"1.1", u"", 0, true,
       "GET / HTTP/1.1\r\nHost: localhost\r\nUser-Agent:\r\nConnection: close\r\n"
       "Accept-Encoding:\r\nX-Kind: paint\r\nX-Empty:\r\n\r\n"},
  };
  platform::headless::HeadlessPlatform headless;
  for (const auto& c : cases) {
    CHTTPSession session;
    session.SetVersion(c.version);
    session.SetUserAgent(c.userAgent);
    if (c.extraHeaders) {
      session.HTTPCallbacks().onAddRequestHeaders = {
          [](tCHeaderList* names, tCHeaderList* values, void*) {
            names->Add(u"X-Kind:");
            values->Add(u"paint");
            names->Add(u"X-Empty:");
            values->Add(tCString());
            return 0;
          },
          nullptr};
    }
    // A range start of 0 adds no Range line, and 1000 gives the open range "bytes=1000-". A header
    // with an empty value ends right at its colon, without a trailing space, as X-Empty and the
    // empty user agent show.
    ASSERT_EQ(session.BeginRequest(1, c.hostAndPort, c.path, u"", u"", c.rangeStart), 0);
    EXPECT_EQ(SentBytes(session), c.expected) << c.expected;
    // Still looking the host up: nothing is connected to.
    EXPECT_EQ(session.GetState(), Idle);
  }
  // The answers of the look-ups the sessions left behind.
  platform::Message reply;
  // Each pass waits for one reply message and hands it to the resolver, which lowers the pending
  // count. The loop also ends when the wait fails, so an answer that never comes cannot hang the
  // test.
  while (GetResolver().GetPendingCount() > 0 &&
         loopback::RunUntil([] {},
                            [&] {
                              return platform::PeekMessage(
                                  reply, {0, ResolverReplyMessage, ResolverReplyMessage}, true);
                            }))
    GetResolver().OnLookupReply(&reply);
}

TEST(HTTPRequest, TheDefaultUserAgentIsSetOnlyAfterTheRequestWasBuilt) {
  platform::headless::HeadlessPlatform headless;
  CHTTPSession session;
  ASSERT_EQ(session.StartRequest(u"/", u"", u"", 0), 0);
  // The request still carries the empty user agent it was built with; the default that
  // GetUserAgent gives afterwards does not change the queued bytes.
  EXPECT_NE(SentBytes(session).find("User-Agent:\r\n"), std::string::npos);
  EXPECT_EQ(session.GetUserAgent(), u"Tessil HTTP");
}

TEST(HTTPRequest, ANamesSafeFormHasUnderscoresForTheCharactersFileNamesCannotHold) {
  CHTTPSession session;
  session.SetName(u"dir/a:b*c?d\\e.txt");
  EXPECT_EQ(session.GetName(), u"dir/a:b*c?d\\e.txt");
  EXPECT_EQ(session.GetSafeName(), u"dir_a_b_c_d_e.txt");
}

TEST(HTTPRequest, AHostTextSplitsIntoHostAndPort) {
  const struct {
    const char16_t* text;
    const char16_t* host;
    uint16_t port;
  } cases[] = {
      {u"example.test", u"example.test", 0},
      {u"example.test:8080", u"example.test", 8080},
      {u"example.test:", u"example.test", 0},
      {u"example.test:65537", u"example.test", 1},
  };
  for (const auto& c : cases) {
    tCString host;
    // Starting at 99 shows that a missing or empty port is really written as 0. A port is kept in
    // 16 bits, so 65537 comes out as 65537 - 65536 = 1.
    uint16_t port = 99;
    SplitHostPort(c.text, &host, &port);
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(port, c.port);
  }
}

TEST(HTTPRequest, HeaderLinesJoinAndSplitAsTheyStand) {
  tCHeaderList names;
  tCHeaderList values;
  names.Add(u"HTTP/1.1 200 OK");
  values.Add(tCString());
  names.Add(u"Content-Type:");
  values.Add(u"text/plain");
  tCString text;
  ASSERT_EQ(JoinHeaderLines(names, values, &text), 0);
  EXPECT_EQ(text, u"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
  // The two lists must pair up one to one, so a third value against two names gives 1.
  values.Add(u"one too many");
  EXPECT_EQ(JoinHeaderLines(names, values, &text), 1);

  tCString first;
  tCHeaderList splitNames;
  tCHeaderList splitValues;
  // Splitting puts the status line apart, turns names into capitals without their colon, and trims
  // spaces and tabs around both parts. A line without a colon is kept as a name with an empty
  // value.
  ASSERT_EQ(SplitHeaderLines(u"HTTP/1.1 200 OK\r\n content-type :\ttext/plain \r\nNoColon\r\n\r\n",
                             &first, &splitNames, &splitValues),
            0);
  EXPECT_EQ(first, u"HTTP/1.1 200 OK");
  ASSERT_EQ(splitNames.GetCount(), 2);
  EXPECT_EQ(splitNames[0], u"CONTENT-TYPE");
  EXPECT_EQ(splitValues[0], u"text/plain");
  EXPECT_EQ(splitNames[1], u"NOCOLON");
  EXPECT_EQ(splitValues[1], u"");
  // Without the empty line that closes the header, splitting reports 1.
  EXPECT_EQ(SplitHeaderLines(u"HTTP/1.1 200 OK\r\nA: b\r\n", &first, &splitNames, &splitValues), 1);
}

}  // namespace
