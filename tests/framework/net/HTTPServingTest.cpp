/*
 * Checks the serving side of a session: it reads a GET request, asks one callback for the path and
 * another for the content, and queues a header with the whole content or the range asked for. Most
 * tests pass the request straight to the session and collect its send buffer block by block,
 * without a network. The last one runs a listening session on the loopback address, with client
 * threads against the test's own event loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/Result.h"
#include "framework/net/HTTPSession.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/net/Loopback.h"

namespace {

// One fixed block of 1000 bytes serves both as the content sent and as the expectation, so the
// ranges in the tests count up to byte 999.
const std::string& Content() {
  static const std::string content = loopback::Pattern(1000);
  return content;
}

// Serves the content from memory and writes down every path it is asked for.
void ServeContent(CHTTPSession& session, std::vector<std::string>* resolved) {
  SHTTPCallbacks& http = session.HTTPCallbacks();
  http.onResolvePath = {[](tCString path, void* user, CHTTPSession*, tCFile**, int*, int*, int*) {
                          static_cast<std::vector<std::string>*>(user)->push_back(path.ToNarrow());
                          return 0;
                        },
                        resolved};
  // The callback writes the full content whatever the request was; cutting out the range is left
  // to the session.
  http.onProvideContent = {[](tCMemFile* content, int*, void*) {
                             return content->Write(Content().data(),
                                                   static_cast<int>(Content().size()));
                           },
                           nullptr};
}

std::string Taken(CMemBlockT<char>& sent) {
  // A std::string must not be built from a null pointer, so an empty buffer without memory gives
  // an empty text instead.
  std::string bytes(sent.GetBuffer() ? sent.GetBuffer() : "", static_cast<size_t>(sent.GetSize()));
  // Emptying the buffer stands for the block having been sent; otherwise the next call would
  // collect the same bytes again.
  sent.Resize(0, 0);
  return bytes;
}

// What a serving session answers to the request, as if every block it
// puts into its send buffer went out at once.
struct Served {
  int result = 0;
  std::vector<std::string> resolved;
  std::string answer;
};
Served Serve(const std::string& request) {
  Served served;
  CHTTPSession session;
  ServeContent(session, &served.resolved);
  EXPECT_EQ(session.BeginRequest(0, u"", u"", u"", u"", 0), 0);
  CMemBlockT<char> block;
  block.Resize(static_cast<int>(request.size()) + 2, 1);
  block.CopyIn(request.data(), static_cast<int>(request.size()));
  served.result = session.HandleReceivedBytes(&block, static_cast<int>(request.size()));
  served.answer = Taken(session.GetSendBuffer());
  // The session queues its answer in blocks, so it is driven until it is done. The limit of 100
  // rounds turns a session that never ends into a failed check below instead of a hang.
  for (int block = 0; block < 100 && !session.IsDone(); ++block) {
    EXPECT_EQ(session.SendNextBlock(), 0);
    served.answer += Taken(session.GetSendBuffer());
  }
  EXPECT_EQ(session.IsDone(), 1) << request;
  return served;
}

// The answers are compared as whole texts, so the order and the spelling of these lines are part
// of the expectation. The range line appears only for 206 and 416 answers.
std::string Header(const std::string& status, const std::string& type, size_t length,
                   const std::string& range = "") {
  return "HTTP/1.1 " + status + "\r\nServer: Tessil HTTP\r\nContent-type: " + type +
         "\r\nContent-length: " + std::to_string(length) + "\r\n" +
         (range.empty() ? "" : "Content-range: " + range + "\r\n") + "\r\n";
}

TEST(HTTPServing, AnswersTheWholeContentOrExactlyTheRangeAskedFor) {
  const std::string binary = "application/binary";
  // With 1000 bytes, "-10" means the last ten, from 1000 - 10 = 990, and an end of 5000 is cut to
  // 999. A range that covers everything is answered as 200. A start of 1000 lies just past the
  // last byte and gives 416 with an empty body, as do a reversed range and one that is no number.
  const struct {
    std::string request;
    std::string answer;
  } cases[] = {
      {"GET /file.bin HTTP/1.1\r\n\r\n", Header("200 OK", binary, 1000) + Content()},
      {"GET /notes.txt HTTP/1.0\r\n\r\n", Header("200 OK", "text/html", 1000) + Content()},
      {"GET /file.bin HTTP/1.1\r\nRange: bytes=100-199\r\n\r\n",
       Header("206 Partial Content", binary, 100, "bytes 100-199/1000") +
           Content().substr(100, 100)},
      {"GET /file.bin HTTP/1.1\r\nRange: bytes=990-\r\n\r\n",
       Header("206 Partial Content", binary, 10, "bytes 990-999/1000") + Content().substr(990)},
      {"GET /file.bin HTTP/1.1\r\nRange: bytes=-10\r\n\r\n",
       Header("206 Partial Content", binary, 10, "bytes 990-999/1000") + Content().substr(990)},
      {"GET /file.bin HTTP/1.1\r\nRange: bytes=900-5000\r\n\r\n",
       Header("206 Partial Content", binary, 100, "bytes 900-999/1000") + Content().substr(900)},
      {"GET /file.bin HTTP/1.1\r\nRange: bytes=0-999\r\n\r\n",
       Header("200 OK", binary, 1000) + Content()},
      {"GET /file.bin HTTP/1.1\r\nRange: bytes=1000-\r\n\r\n",
       Header("416 Range Not Satisfiable", binary, 0, "bytes */1000")},
      {"GET /file.bin HTTP/1.1\r\nRange: bytes=5-2\r\n\r\n",
       Header("416 Range Not Satisfiable", binary, 0, "bytes */1000")},
      {"GET /file.bin HTTP/1.1\r\nRange: bytes=x-2\r\n\r\n",
       Header("416 Range Not Satisfiable", binary, 0, "bytes */1000")},
  };
  for (const auto& c : cases) {
    const Served served = Serve(c.request);
    EXPECT_EQ(served.result, 0) << c.request;
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole content; only the first
    // 200 bytes are shown.
    EXPECT_TRUE(served.answer == c.answer) << c.request << served.answer.substr(0, 200);
  }
}

TEST(HTTPServing, EscapesAreDecodedOnceAndPathsThatCouldLeaveTheFolderAreRefused) {
  // Decoding runs once, so "%252e" becomes the plain text "%2e" and not a dot. The checks apply to
  // the decoded path, which is why "%2e%2e", a leading "%2f", "%5c" and "%00" are refused like
  // their plain forms.
  const struct {
    const char* target;
    const char* resolved;
  } cases[] = {
      {"/a%20b.txt", "a b.txt"}, {"/%252e%252e/x", "%2e%2e/x"}, {"/caf%C3%A9", "caf\xC3\xA9"},
      {"/../secret", nullptr},   {"/a/%2e%2e/secret", nullptr}, {"//etc/passwd", nullptr},
      {"/%2fetc", nullptr},      {"/a%5cb", nullptr},           {"/a%00b", nullptr},
  };
  for (const auto& c : cases) {
    const Served served = Serve(std::string("GET ") + c.target + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(served.result, 0) << c.target;
    if (c.resolved) {
      EXPECT_EQ(served.resolved, (std::vector<std::string>{c.resolved})) << c.target;
    } else {
      // A refused path never gets as far as the resolving callback, and the client gets no bytes
      // at all.
      EXPECT_TRUE(served.resolved.empty()) << c.target;
      EXPECT_EQ(served.answer, "") << c.target;
    }
  }
}

TEST(HTTPServing, OnlyAGetWithAHeaderOfAtMost16KilobytesIsServed) {
  const Served post = Serve("POST /file.bin HTTP/1.1\r\n\r\n");
  EXPECT_EQ(post.result, kResultFailure);
  EXPECT_EQ(post.answer, "");
  // This header is never closed, so only its size, more than 16384 bytes, can make the session
  // refuse it instead of waiting for the rest.
  const Served huge = Serve("GET /file.bin HTTP/1.1\r\nX-Filler: " + std::string(17000, 'f'));
  EXPECT_EQ(huge.result, kResultReadWriteFailed);
  EXPECT_TRUE(huge.resolved.empty());
}

TEST(HTTPServing, TextNamesAreTheOnesEndingInHtmlHtmOrTxt) {
  // An empty name counts as text, while a name without an extension does not.
  EXPECT_EQ(IsTextFileName(u""), 1);
  EXPECT_EQ(IsTextFileName(u"a.TXT"), 1);
  EXPECT_EQ(IsTextFileName(u"index.htm"), 1);
  EXPECT_EQ(IsTextFileName(u"page.html"), 1);
  EXPECT_EQ(IsTextFileName(u"archive"), 0);
  EXPECT_EQ(IsTextFileName(u"trailing."), 0);
  EXPECT_EQ(IsTextFileName(u"image.png"), 0);
}

// A listening session on 127.0.0.1 serves connections that clients on
// other threads make, through the sockets' own events.
TEST(HTTPServing, AListeningSessionServesARangeOverTheNetworkAndRefusesTraversal) {
  platform::headless::HeadlessPlatform headless;
  uint16_t port = 0;
  const int listener = loopback::Listen(&port);
  ASSERT_GE(listener, 0);

  std::vector<std::string> resolved;
  // Declared before the server so that it outlives it, since the server's callback stores the
  // accepted sessions here.
  std::vector<std::unique_ptr<CHTTPSession>> accepted;
  CHTTPSession server;
  ServeContent(server, &resolved);
  server.HTTPCallbacks().onAcceptSession = {
      [](CHTTPSession*, CHTTPSession* session, void* user) {
        // The vector takes ownership of the accepted session, which is then polled and closed by
        // the loop below.
        static_cast<std::vector<std::unique_ptr<CHTTPSession>>*>(user)->emplace_back(session);
        return 0;
      },
      &accepted};
  server.AdoptHandle(listener);
  server.InstallSocketHandlers();
  ASSERT_EQ(server.Create(0), 0);
  ASSERT_EQ(server.BeginRequest(0, u"", u"", u"", u"", 0), 0);

  const std::string requests[] = {
      "GET /file.bin HTTP/1.1\r\nRange: bytes=100-199\r\n\r\n",
      "GET /../file.bin HTTP/1.1\r\n\r\n",
  };
  std::string answers[2];
  for (int i = 0; i < 2; ++i) {
    // The client blocks on its own thread while this one runs the events that serve it. The answer
    // may be read only after the join.
    std::thread client([&] { answers[i] = loopback::Exchange(port, requests[i]); });
    const size_t before = accepted.size();
    // Each answered connection is closed by its owner once it is done.
    const bool served = loopback::RunUntil(
        [&] {
          server.Poll();
          for (auto& session : accepted) {
            session->Poll();
            // Being done is not enough to close: bytes may still wait in the send buffer, and
            // closing then would cut the answer short.
            if (session->IsDone() && session->GetSendBuffer().GetSize() == 0) session->Close();
          }
        },
        [&] { return accepted.size() > before && !accepted.back()->IsOpen(); });
    // Joined before the assertion, because leaving the test with a joinable std::thread would end
    // the program.
    client.join();
    ASSERT_TRUE(served);
  }
  EXPECT_TRUE(answers[0] ==
              Header("206 Partial Content", "application/binary", 100, "bytes 100-199/1000") +
                  Content().substr(100, 100))
      << answers[0].substr(0, 200);
  EXPECT_EQ(answers[1], "");
  // Only the first request reached the callback; the one with ".." was turned away before it.
  EXPECT_EQ(resolved, (std::vector<std::string>{"file.bin"}));
}

}  // namespace
