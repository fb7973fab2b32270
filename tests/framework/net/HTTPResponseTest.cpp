/*
 * Feeds server answers to a client session piece by piece and checks what it makes of them:
 * status, lengths, ranges, chunks, the body in memory or on disk, and the order of its callbacks.
 * A test starts a request, passes bytes in through the recorder, may then let the peer close, and
 * compares the recorder's log. No server takes part. The log's order is part of the expectation,
 * as it tells an end reached by counting bytes from one reached by the close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/net/HTTPSession.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/net/SessionRecorder.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"

namespace {

using Log = std::vector<std::string>;

// The members' order matters: the recorder holds on to the session, so it is built after it and
// destroyed before it, and the platform and the scratch folder outlive both.
class HTTPResponseTest : public ::testing::Test {
 protected:
  // A client session that asked for a path, its body going to memory
  // unless a name is given.
  void Ask(const char16_t* name = u"", uint32_t rangeStart = 0) {
    // ASSERT_EQ leaves only this function when it fails; the calling test goes on.
    ASSERT_EQ(session.StartRequest(u"/x", Folder(), name, rangeStart), 0);
  }
  tCString Folder() {
    tCString folder;
    folder.AssignNarrow(scratch.Path().c_str());
    return folder;
  }
  // The files in the scratch folder, which tells whether one was left behind.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    return names;
  }

  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  CHTTPSession session;
  SessionRecorder recorder{session};
};

TEST_F(HTTPResponseTest, AHeaderInTwoPiecesIsHandledOnceTheSecondHasArrived) {
  Ask();
  EXPECT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\nContent-Le"), 0);
  // The first piece breaks off inside the name Content-Length, so nothing may be read from the
  // header until its closing empty line is there.
  EXPECT_EQ(session.HasHeaders(), 0);
  EXPECT_TRUE(recorder.log.empty());
  EXPECT_EQ(recorder.Feed("ngth: 5\r\n\r\nhello"), 0);
  EXPECT_EQ(recorder.Content(), "hello");
  EXPECT_EQ(recorder.log, (Log{"finished 1 5"}));
  EXPECT_EQ(recorder.PeerCloses(), 0);
  // The five announced bytes already finished the transfer, so the later close adds state changes
  // but no second "finished".
  EXPECT_EQ(recorder.log, (Log{"finished 1 5", "state 4", "state 4"}));
}

// The body starts behind the header's bytes, whatever characters the
// header's bytes make.
TEST_F(HTTPResponseTest, TheBodyStartsRightBehindTheHeadersBytes) {
  // The first value is well-formed UTF-8 and the second is not. Either way the number of
  // characters can differ from the number of bytes, as C3 A9 is two bytes for one character, so a
  // body offset counted in characters would cut "hello" in the wrong place.
  for (const char* value : {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \xFF\x80"}) {
    CHTTPSession asked;
    ASSERT_EQ(asked.StartRequest(u"/", u"", u"", 0), 0);
    SessionRecorder answer(asked);
    ASSERT_EQ(answer.Feed(std::string("HTTP/1.1 200 OK\r\nX-Name: ") + value +
                          "\r\nContent-Length: 5\r\n\r\nhello"),
              0);
    EXPECT_EQ(answer.Content(), "hello") << value;
  }
}

TEST_F(HTTPResponseTest, TheStatusLineGivesTheCodeAndAnEmptyCodeIs404) {
  const struct {
    const char* statusLine;
    int status;
    bool accepted;
  } cases[] = {
      {"HTTP/1.1 200", 200, true},
      {"HTTP/1.0 206 Partial Content", 206, true},
      {"HTTP/1.1 ", 404, false},
      {"HTTP/1.1 301 Moved", 301, false},
  };
  for (const auto& c : cases) {
    CHTTPSession asked;
    ASSERT_EQ(asked.StartRequest(u"/", u"", u"", 0), 0);
    SessionRecorder answer(asked);
    answer.Feed(std::string(c.statusLine) + "\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_EQ(asked.GetStatus(), c.status) << c.statusLine;
    // The 301 is read correctly and still refused: only the two accepted codes, 200 and 206, leave
    // the session with headers.
    EXPECT_EQ(asked.HasHeaders(), c.accepted ? 1 : 0) << c.statusLine;
  }
}

TEST_F(HTTPResponseTest, ARefusedStatusCallsOnFailureOnceAndReadsNoBody) {
  Ask();
  EXPECT_EQ(recorder.Feed("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nno"), 0);
  EXPECT_EQ(recorder.Feed("pe"), 0);
  EXPECT_EQ(recorder.Feed("HTTP/1.1 404 Again\r\n\r\n"), 0);
  EXPECT_EQ(recorder.Content(), "");
  EXPECT_EQ(recorder.PeerCloses(), 0);
  // One "failure" stands for the whole refused answer. Neither the rest of its body nor a second
  // 404 header that arrives later calls the handler again.
  EXPECT_EQ(recorder.log, (Log{"state 5", "failure", "state 4", "state 2"}));
}

TEST_F(HTTPResponseTest, AnUnreadableHeaderEndsTheTransferThroughOnFailure) {
  Ask();
  // The handler's answer becomes the result of the feed, so 0 here lets Feed report success
  // although the transfer is over. Without a handler, as in the second half, the same bytes give
  // 1.
  recorder.failureAnswer = 0;
  EXPECT_EQ(recorder.Feed("SPDY 200\r\n\r\n"), 0);
  EXPECT_EQ(session.IsDone(), 1);
  EXPECT_EQ(recorder.log, (Log{"failure"}));

  CHTTPSession bare;
  ASSERT_EQ(bare.StartRequest(u"/", u"", u"", 0), 0);
  SessionRecorder unanswered(bare);
  // Cleared only after the recorder is built, since the recorder logs failures through this
  // callback.
  bare.HTTPCallbacks().onFailure = {};
  EXPECT_EQ(unanswered.Feed("SPDY 200\r\n\r\n"), 1);
}

TEST_F(HTTPResponseTest, AContentRangeAfterALengthGivesTheRangeAndTheTotal) {
  Ask();
  ASSERT_EQ(recorder.Feed("HTTP/1.1 206 Partial\r\nContent-Length: 100\r\n"
                          "Content-Range: bytes 200-299/1000\r\n\r\n"),
            0);
  // The total from Content-Range wins over the Content-Length of 100 that came before it. The
  // range's end is inclusive, so the body still counts as whole after 299 - 200 + 1 = 100 bytes.
  EXPECT_EQ(session.GetTotal(), 1000u);
  EXPECT_EQ(session.GetRangeStart(), 200);
  EXPECT_EQ(session.GetRangeEnd(), 299);
  // The range's hundred bytes make the body whole.
  EXPECT_EQ(recorder.Feed(std::string(100, 'r')), 0);
  EXPECT_EQ(recorder.log, (Log{"finished 1 100"}));
}

TEST_F(HTTPResponseTest, LengthsAndRangesAre64Bit) {
  Ask();
  ASSERT_EQ(recorder.Feed("HTTP/1.1 206 Partial\r\n"
                          "Content-Range: bytes 4294967296-4294967300/9000000000\r\n\r\n"),
            0);
  // The range starts at 2^32, the first value that 32 bits cannot hold; cut to 32 bits it would
  // read as 0.
  EXPECT_EQ(session.GetTotal(), 9000000000u);
  EXPECT_EQ(session.GetRangeStart(), 4294967296);
  EXPECT_EQ(session.GetRangeEnd(), 4294967300);
}

TEST_F(HTTPResponseTest, AMalformedNumberEndsTheTransferWith16) {
  // The lengths fail for a trailing letter, a sign, and a value of twenty digits that exceeds 64
  // bits. The ranges fail for an end before the start and for an end of 10 in a total of 10, where
  // the last byte is 9. The chunk sizes fail for letters that are not hexadecimal, for an empty
  // size line, and for 2^63, which is past a signed 64-bit number. In the last answer the two
  // bytes "ab" are followed by "XY" instead of a line end.
  const char* const answers[] = {
      "HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n",
      "HTTP/1.1 206 OK\r\nContent-Range: bytes 9-3/10\r\n\r\n",
      "HTTP/1.1 206 OK\r\nContent-Range: bytes 0-10/10\r\n\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8000000000000000\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabXY",
  };
  for (const char* answer : answers) {
    CHTTPSession asked;
    ASSERT_EQ(asked.StartRequest(u"/", u"", u"", 0), 0);
    SessionRecorder malformed(asked);
    asked.HTTPCallbacks().onFailure = {};
    EXPECT_EQ(malformed.Feed(answer), kResultReadWriteFailed) << answer;
    EXPECT_EQ(asked.IsDone(), 1) << answer;
    // The close comes before the look at the log because back() needs an entry, and the cleared
    // onFailure has written none.
    malformed.PeerCloses();
    EXPECT_NE(malformed.log.back(), "state 4") << answer;
  }
}

TEST_F(HTTPResponseTest, AChunkedBodyIsCompleteAtItsLastChunkInAnySession) {
  Ask();
  // The mixed case shows that the coding's name is matched without regard to case.
  ASSERT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: ChUnKeD\r\n\r\n"), 0);
  EXPECT_EQ(session.IsChunked(), 1);
  // Every split between receives, the size line's included, waits for more.
  for (const char byte : std::string("5;name=v\r\nhello\r\n3\r\n, w\r\n0\r\nX-Trailer: 1\r\n\r\n"))
    ASSERT_EQ(recorder.Feed(std::string(1, byte)), 0);
  EXPECT_EQ(recorder.Content(), "hello, w");
  // Only chunk data counts, 5 + 3 = 8 bytes; size lines, the ";name=v" extension, line ends and
  // the trailer do not. The transfer finishes without a close.
  EXPECT_EQ(session.GetReceived(), 8u);
  EXPECT_EQ(recorder.log, (Log{"finished 1 8"}));
}

TEST_F(HTTPResponseTest, AChunkedBodyCutShortIsIncompleteAtTheClose) {
  Ask();
  // The size line promises five bytes and three arrive, so the close finds the chunk open and no
  // last chunk seen.
  ASSERT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel"), 0);
  recorder.PeerCloses();
  EXPECT_EQ(recorder.log, (Log{"state 4", "state 5", "incomplete"}));
}

TEST_F(HTTPResponseTest, ABodyWithoutLengthOrChunksRunsToTheClose) {
  Ask();
  ASSERT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\n\r\nabc"), 0);
  ASSERT_EQ(recorder.Feed("def"), 0);
  EXPECT_TRUE(recorder.log.empty());
  recorder.PeerCloses();
  EXPECT_EQ(recorder.Content(), "abcdef");
  // With neither a length nor chunks, only the close can tell that the body is whole, so
  // "finished" comes after the state changes and carries all 3 + 3 bytes.
  EXPECT_EQ(recorder.log, (Log{"state 4", "state 4", "finished 1 6"}));

  // A reset is no end of such a body.
  CHTTPSession reset;
  ASSERT_EQ(reset.StartRequest(u"/", u"", u"", 0), 0);
  SessionRecorder cut(reset);
  cut.Feed("HTTP/1.1 200 OK\r\n\r\nabc");
  // The same three bytes end as incomplete here, because with no length to check against, a close
  // with an error cannot prove that the body was whole.
  cut.PeerCloses(ClosedWithError);
  EXPECT_EQ(cut.log, (Log{"state 5", "state 5", "incomplete"}));
}

TEST_F(HTTPResponseTest, EndsAtCloseWithALengthFinishesOnlyAtTheClose) {
  // With this set, reaching Content-Length is not enough. The log stays empty after all three
  // bytes, and "finished" appears between the two state entries of the close.
  session.SetEndsAtClose(1);
  Ask();
  ASSERT_EQ(recorder.Feed("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabc"), 0);
  EXPECT_TRUE(recorder.log.empty());
  recorder.PeerCloses();
  EXPECT_EQ(recorder.log, (Log{"state 4", "finished 1 3", "state 4"}));
}

TEST_F(HTTPResponseTest, AShortBodyIsIncompleteAtTheClose) {
  Ask();
  ASSERT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"), 0);
  recorder.PeerCloses();
  // Three of ten announced bytes have come, so even an orderly close ends in "incomplete".
  EXPECT_EQ(recorder.log, (Log{"state 4", "state 5", "incomplete"}));
}

TEST_F(HTTPResponseTest, AHeaderPast64KilobytesIsRefused) {
  Ask();
  session.HTTPCallbacks().onFailure = {};
  EXPECT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\n"), 0);
  int result = 0;
  // Each line adds 10 + 990 + 2 = 1002 bytes and the header is never closed. After the 17 bytes of
  // the status line, 65 lines make 65147 bytes and the 66th brings 66149, past 65536. The bound of
  // 100 ends the loop should no refusal come.
  for (int i = 0; i < 100 && result == 0; ++i)
    result = recorder.Feed("X-Filler: " + std::string(990, 'f') + "\r\n");
  EXPECT_EQ(result, kResultReadWriteFailed);
  EXPECT_EQ(session.IsDone(), 1);
}

TEST_F(HTTPResponseTest, ProgressIsReportedInPerMilleWhenItChanges) {
  std::vector<int> reported;
  // The lambda captures nothing, so the vector to fill travels in the user pointer.
  session.HTTPCallbacks().onProgress = {[](CHTTPSession*, int perMille, void* user) {
                                          static_cast<std::vector<int>*>(user)->push_back(perMille);
                                          return 0;
                                        },
                                        &reported};
  Ask();
  ASSERT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc"), 0);
  recorder.Feed("d");
  recorder.Feed("");
  // Three of 1000 bytes are 3 per mille and the fourth makes 4; the empty piece changes nothing
  // and so reports nothing.
  EXPECT_EQ(reported, (std::vector<int>{3, 4}));
}

TEST_F(HTTPResponseTest, AFileIsReplacedOnlyByACompleteBody) {
  const std::string target = scratch.WriteFile("out.bin", "old content");
  Ask(u"out.bin");
  ASSERT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nnew"), 0);
  // While the body is partial, 3 of 8 bytes, the target must keep its old content; the piece that
  // completes the body puts the new content in place.
  EXPECT_EQ(FileContent(target), "old content");
  ASSERT_EQ(recorder.Feed(" body"), 0);
  EXPECT_EQ(FileContent(target), "new body");
  EXPECT_EQ(Files(), (std::vector<std::string>{"out.bin"}));
}

TEST_F(HTTPResponseTest, AFailedDownloadLeavesTheOldFileAndNoTemporaryOne) {
  const std::string target = scratch.WriteFile("out.bin", "old content");
  Ask(u"out.bin");
  ASSERT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nnew"), 0);
  recorder.PeerCloses();
  EXPECT_EQ(recorder.log, (Log{"state 4", "state 5", "incomplete"}));
  EXPECT_EQ(FileContent(target), "old content");
  // Listing the folder shows what the content check cannot: a partial file left under another name
  // would appear here.
  EXPECT_EQ(Files(), (std::vector<std::string>{"out.bin"}));
}

TEST_F(HTTPResponseTest, ANameThatCannotNameAFileEndsTheTransferWith16) {
  for (const char16_t* name : {u".", u"..", u"a\u0001b", u"tab\tname"}) {
    CHTTPSession asked;
    // The request itself is accepted with such a name; the refusal comes only when the answer
    // arrives.
    ASSERT_EQ(asked.StartRequest(u"/", Folder(), name, 0), 0);
    SessionRecorder refused(asked);
    asked.HTTPCallbacks().onFailure = {};
    EXPECT_EQ(refused.Feed("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx"),
              kResultReadWriteFailed);
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(HTTPResponseTest, ADownloadContinuesAFileOnlyForThe206OfTheRangeAskedFor) {
  const std::string target = scratch.WriteFile("part.bin", "0123456789");
  // The ten bytes on disk are offsets 0 to 9, so the request asks from 10 and the answer must
  // start there too.
  Ask(u"part.bin", 10);
  ASSERT_EQ(
      recorder.Feed("HTTP/1.1 206 Partial\r\nContent-Range: bytes 10-19/20\r\n\r\nabcdefghij"), 0);
  EXPECT_EQ(FileContent(target), "0123456789abcdefghij");
  // The finished count covers the whole file, 10 bytes kept plus 10 received.
  EXPECT_EQ(recorder.log, (Log{"finished 1 20"}));

  // A whole answer to the same question starts the file again.
  scratch.WriteFile("part.bin", "0123456789");
  CHTTPSession whole;
  ASSERT_EQ(whole.StartRequest(u"/", Folder(), u"part.bin", 10), 0);
  SessionRecorder wholeRecorder(whole);
  ASSERT_EQ(wholeRecorder.Feed("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nABCD"), 0);
  EXPECT_EQ(FileContent(target), "ABCD");
  EXPECT_EQ(wholeRecorder.log, (Log{"finished 1 4"}));

  // Another range than the one asked for fits nothing on disk.
  scratch.WriteFile("part.bin", "0123456789");
  CHTTPSession other;
  ASSERT_EQ(other.StartRequest(u"/", Folder(), u"part.bin", 10), 0);
  SessionRecorder otherRecorder(other);
  other.HTTPCallbacks().onFailure = {};
  // The range starts at 5 where 10 was asked for. The header alone settles this, so the refusal
  // comes before any body byte and the file stays as it was.
  EXPECT_EQ(otherRecorder.Feed("HTTP/1.1 206 Partial\r\nContent-Range: bytes 5-19/20\r\n\r\n"),
            kResultReadWriteFailed);
  EXPECT_EQ(FileContent(target), "0123456789");

  // Nor does a part that nobody asked for.
  CHTTPSession unasked;
  // A start of 0 asks for the whole file, so a 206 is refused even though its range begins at 0. A
  // body kept in memory does take an unasked 206, as the test of Content-Range after a length
  // shows.
  ASSERT_EQ(unasked.StartRequest(u"/", Folder(), u"part.bin", 0), 0);
  SessionRecorder unaskedRecorder(unasked);
  unasked.HTTPCallbacks().onFailure = {};
  EXPECT_EQ(unaskedRecorder.Feed("HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-3/20\r\n\r\n"),
            kResultReadWriteFailed);
  EXPECT_EQ(FileContent(target), "0123456789");
  EXPECT_EQ(Files(), (std::vector<std::string>{"part.bin"}));
}

TEST_F(HTTPResponseTest, AFileThatOnOpenFileOpensTakesTheBody) {
  const std::string own = scratch.WriteFile("own.bin", "");
  // The callback gets the name with its slash already replaced by an underscore, and the announced
  // length as the total. The file it returns takes the body directly.
  session.HTTPCallbacks().onOpenFile = {
      [](CHTTPSession*, tCString, tCString* safeName, uint64_t total, tCFile** file, void* user) {
        EXPECT_EQ(*safeName, u"asked_for.bin");
        EXPECT_EQ(total, 4u);
        auto* opened = new tCFile;
        tCString path;
        path.AssignNarrow(static_cast<std::string*>(user)->c_str());
        const tCFRef reference(path);
        EXPECT_EQ(opened->Open(&reference, kFileWrite), 0);
        *file = opened;
        return 0;
      },
      const_cast<std::string*>(&own)};
  Ask(u"asked/for.bin");
  ASSERT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nmine"), 0);
  EXPECT_EQ(FileContent(own), "mine");
  // Neither a file under the requested name nor a temporary one appears beside the callback's own.
  EXPECT_EQ(Files(), (std::vector<std::string>{"own.bin"}));
}

TEST_F(HTTPResponseTest, OnHeadersReceivedCanEndTheTransferWithoutABody) {
  session.HTTPCallbacks().onHeadersReceived = {
      [](tCHeaderList*, tCHeaderList*, void*) { return 1; }, nullptr};
  Ask();
  // The body arrives in the same piece as the header and is still not taken: the callback's 1 ends
  // the transfer at once, while Feed reports success.
  ASSERT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc"), 0);
  EXPECT_EQ(recorder.Content(), "");
  EXPECT_EQ(session.IsDone(), 1);
}

}  // namespace

namespace {

// A session that reports its own progress after the base has counted, as a
// derived session of the update exchange does.
class CountingSession : public CHTTPSession {
 public:
  // The base runs first so that the count noted here includes the bytes this call has handled.
  int ProcessBody() override {
    const int result = CHTTPSession::ProcessBody();
    seen.push_back(GetReceived());
    return result;
  }
  std::vector<uint64_t> seen;
};

TEST(HTTPDerivedSession, ProcessBodyIsCalledThroughItsSlotForEveryChunk) {
  platform::headless::HeadlessPlatform headless;
  CountingSession session;
  SessionRecorder recorder(session);
  ASSERT_EQ(session.StartRequest(u"/", u"", u"", 0), 0);
  ASSERT_EQ(recorder.Feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n"),
            0);
  EXPECT_EQ(session.seen.back(), 8u);
  // All chunks come in one feed, so a count of 5 in the list proves that the override ran between
  // the first chunk and the second, not just once at the end.
  EXPECT_NE(std::find(session.seen.begin(), session.seen.end(), 5u), session.seen.end());
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"finished 1 8"}));
}

}  // namespace
