/*
 * Drives a socket through connecting, reading, sending and closing against a loopback server and
 * compares the exact order of its states and callbacks. Nothing happens on the socket until Poll
 * is called, and one pass can report several events. Atomic flags hold the server thread back, so
 * a test decides what is waiting in the stack before a pass. A recording subclass logs the events,
 * and the tests clear its log when only the next pass matters. The last test needs no connection
 * and checks how error codes are sorted.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/Result.h"
#include "framework/net/Network.h"
#include "framework/net/TCPSocket.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/net/Loopback.h"

namespace {

// A socket that writes down its states and callbacks in order, and reads
// `readSize` bytes at every readable event.
class RecordingSocket : public CTCPSocket {
 public:
  // The callbacks are plain functions that get this as their user pointer, so the object has to
  // stay at its address while they are installed.
  RecordingSocket() {
    Callbacks().onConnect = {[](int, int success, void* user) {
                               auto* self = static_cast<RecordingSocket*>(user);
                               self->log.push_back("connect " + std::to_string(success));
                               return self->connectAnswer;
                             },
                             this};
    Callbacks().onReadable = {[](int, void* user) {
                                auto* self = static_cast<RecordingSocket*>(user);
                                self->log.push_back("readable");
                                CMemBlockT<char> block;
                                block.Resize(self->readSize, 0);
                                // Goes in as the number of bytes wanted and comes back as the
                                // number received, which is what gets appended.
                                int count = self->readSize;
                                const int result = self->Receive(&count, &block);
                                self->received.append(block.GetBuffer(),
                                                      static_cast<size_t>(count));
                                return result;
                              },
                              this};
    Callbacks().onWritable = {[](int, void* user) {
                                static_cast<RecordingSocket*>(user)->log.push_back("writable");
                                return 0;
                              },
                              this};
    Callbacks().onClose = {[](int, void* user) {
                             static_cast<RecordingSocket*>(user)->log.push_back("close");
                             return 0;
                           },
                           this};
  }
  // The base closes the socket after this part is gone.
  ~RecordingSocket() override { Callbacks() = {}; }
  // The base changes the state first, so GetState already agrees with the entry when it is
  // written.
  void SetState(int state) override {
    CTCPSocket::SetState(state);
    log.push_back("state " + std::to_string(state));
  }

  std::vector<std::string> log;
  std::string received;
  // A value below what has arrived leaves bytes in the stack for later passes.
  int readSize = 65536;
  // A value other than 0 makes the pass in which the connect completes end early.
  int connectAnswer = 0;
};

class TCPSocketTest : public ::testing::Test {
 protected:
  platform::headless::HeadlessPlatform headless;
};

// Polls until the socket has been closed.
bool PollUntilClosed(CTCPSocket& socket) {
  // The results of the polls are dropped, so this fits tests that look at the log or the state
  // afterwards.
  return loopback::RunUntil([&] { socket.Poll(); }, [&] { return !socket.IsOpen(); });
}

// Covers a socket that was never created and one that was closed again. The log is cleared in
// between because Create and Close may leave entries of their own.
TEST_F(TCPSocketTest, APollWithoutASocketCallsNothing) {
  RecordingSocket socket;
  EXPECT_EQ(socket.Poll(), 0);
  ASSERT_EQ(socket.Create(80), 0);
  EXPECT_EQ(socket.Close(), 0);
  socket.log.clear();
  EXPECT_EQ(socket.Poll(), 0);
  EXPECT_TRUE(socket.log.empty());
}

TEST_F(TCPSocketTest, ARefusedConnectFailsClosesAndTellsOnConnect) {
  RecordingSocket socket;
  ASSERT_EQ(socket.Create(0), 0);
  ASSERT_EQ(socket.Connect(loopback::Address(), loopback::ClosedPort()), 0);
  ASSERT_TRUE(PollUntilClosed(socket));
  // The socket is closed before onConnect hears of the failure, so a handler finds it already
  // shut. The state stays at ConnectFailed after the close.
  EXPECT_EQ(socket.log, (std::vector<std::string>{"state 1", "state 2", "close", "connect 0"}));
  EXPECT_EQ(socket.GetState(), ConnectFailed);
  // Errors are reported by their Windows Sockets numbers, here the one for a refused connection.
  EXPECT_EQ(socket.GetLastError(), 10061);
  EXPECT_EQ(socket.IsConnected(), 0);
}

TEST_F(TCPSocketTest, PortZeroConnectsToTheDefaultPortAndTheLocalAddressIsTheConnections) {
  loopback::Server server([](int connection) { return loopback::ReadToClose(connection), true; });
  RecordingSocket socket;
  ASSERT_EQ(socket.Create(server.Port()), 0);
  EXPECT_EQ(socket.GetLocalAddress(), 0u);
  // Port 0 stands for the port given to Create, here the server's.
  ASSERT_EQ(socket.ConnectTo(u"127.0.0.1", 0), 0);
  ASSERT_TRUE(
      loopback::RunUntil([&] { socket.Poll(); }, [&] { return socket.GetState() != Connecting; }));
  EXPECT_EQ(socket.GetState(), Connected);
  // The peer's port is kept in network byte order, hence the htons.
  EXPECT_EQ(socket.GetPeerPort(), htons(server.Port()));
  EXPECT_EQ(socket.GetPeerAddress(), loopback::Address());
  EXPECT_EQ(socket.GetLocalAddress(), loopback::Address());
}

TEST_F(TCPSocketTest, ReadAndOrderlyCloseOfOnePassAreHandledInThatPass) {
  std::atomic<bool> go{false};
  loopback::Server server([&](int connection) {
    // Holds the bytes back until the connect has been handled. Otherwise an earlier pass could
    // read them and the log of the pass under test would be incomplete.
    loopback::RunUntil([] {}, [&] { return go.load(); });
    loopback::WriteAll(connection, "hello");
    return true;
  });
  RecordingSocket socket;
  ASSERT_EQ(socket.Create(server.Port()), 0);
  ASSERT_EQ(socket.Connect(loopback::Address(), 0), 0);
  ASSERT_TRUE(
      loopback::RunUntil([&] { socket.Poll(); }, [&] { return socket.GetState() == Connected; }));
  go = true;
  // Once this is true the server has written the bytes and closed its end. The pause after it
  // gives both time to reach the socket.
  ASSERT_TRUE(server.Finish());
  // Both the bytes and the end of the stream are there before the pass.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  socket.log.clear();
  EXPECT_EQ(socket.Poll(), 0);
  // The read comes before the close within the pass, so the last bytes are not lost.
  EXPECT_EQ(socket.log, (std::vector<std::string>{"readable", "state 4", "close"}));
  EXPECT_EQ(socket.received, "hello");
  EXPECT_FALSE(socket.IsOpen());
}

// An orderly close as much as a reset: bytes still waiting in the stack
// are read by the following passes before the socket closes.
TEST_F(TCPSocketTest, ACloseWithBytesWaitingHappensOnlyOnceTheyAreRead) {
  for (const bool reset : {true, false}) {
    const std::string sent = loopback::Pattern(100);
    std::atomic<bool> end{false};
    loopback::Server server([&](int connection) {
      loopback::WriteAll(connection, sent);
      // Keeps the connection open until the first bytes have been read, so that the end arrives
      // while others still wait.
      loopback::RunUntil([] {}, [&] { return end.load(); });
      if (!reset) return true;
      loopback::CloseWithReset(connection);
      // CloseWithReset has closed the descriptor already, so the server must not do it again.
      return false;
    });
    RecordingSocket socket;
    // At most 10 of the 100 bytes go per pass, so about 90 are waiting after the first read.
    socket.readSize = 10;
    ASSERT_EQ(socket.Create(server.Port()), 0);
    ASSERT_EQ(socket.Connect(loopback::Address(), 0), 0);
    ASSERT_TRUE(
        loopback::RunUntil([&] { socket.Poll(); }, [&] { return !socket.received.empty(); }));
    ASSERT_EQ(socket.HasDataPending(), 1);
    end = true;
    ASSERT_TRUE(server.Finish());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // This pass may read another 10 bytes and notices the end, but the rest still waits. The close
    // is therefore noted as pending and the socket stays open.
    EXPECT_EQ(socket.Poll(), 0);
    EXPECT_TRUE(socket.IsOpen()) << reset;
    EXPECT_EQ(socket.IsClosePending(), 1) << reset;
    // Only the reset counts as an error. It is remembered while the bytes are read and decides the
    // final state, ClosedWithError instead of Closed.
    EXPECT_EQ(socket.HasCloseError(), reset ? 1 : 0);
    if (reset) {
      EXPECT_EQ(socket.GetLastError(), 10054);
    }

    ASSERT_TRUE(PollUntilClosed(socket));
    // All 100 bytes must have come through in both rounds, the ones read after the reset included.
    EXPECT_EQ(socket.received, sent) << reset;
    EXPECT_EQ(socket.GetState(), reset ? ClosedWithError : Closed);
  }
}

TEST_F(TCPSocketTest, ACallbacksResultEndsThePassAndTheOtherEventsComeInTheNext) {
  loopback::Server server([](int connection) {
    loopback::ReadToClose(connection);
    return true;
  });
  RecordingSocket socket;
  socket.connectAnswer = 7;
  ASSERT_EQ(socket.Create(server.Port()), 0);
  ASSERT_EQ(socket.Connect(loopback::Address(), 0), 0);
  int result = 0;
  // result is overwritten by every poll. RunUntil checks after each one and stops at the pass that
  // connected, so the 7 is kept.
  ASSERT_TRUE(loopback::RunUntil([&] { result = socket.Poll(); },
                                 [&] { return socket.GetState() == Connected; }));
  EXPECT_EQ(result, 7);
  // With connect as the last entry, the pass ended there and left the writable event unreported.
  EXPECT_EQ(socket.log.back(), "connect 1");
  socket.connectAnswer = 0;
  socket.log.clear();
  EXPECT_EQ(socket.Poll(), 0);
  // The held-back event arrives in this pass, and the connect is not told a second time.
  EXPECT_EQ(socket.log, (std::vector<std::string>{"writable"}));
  EXPECT_EQ(socket.IsWritable(), 1);
}

TEST_F(TCPSocketTest, APartialSendKeepsTheUnsentTailForTheNextSend) {
  // 16 MiB is meant to exceed what the socket buffers hold while the server does not read, so one
  // send can take just a part of it.
  const std::string sent = loopback::Pattern(16 << 20);
  std::atomic<bool> reading{false};
  std::string arrived;
  loopback::Server server([&](int connection) {
    loopback::RunUntil([] {}, [&] { return reading.load(); });
    arrived = loopback::ReadToClose(connection);
    return true;
  });
  RecordingSocket socket;
  ASSERT_EQ(socket.Create(server.Port()), 0);
  ASSERT_EQ(socket.Connect(loopback::Address(), 0), 0);
  // Waits for the write event, not merely for the connect, since the two can come in different
  // passes.
  ASSERT_TRUE(loopback::RunUntil([&] { socket.Poll(); }, [&] { return socket.IsWritable(); }));

  CMemBlockT<char> block;
  ASSERT_TRUE(block.Resize(static_cast<int>(sent.size()), 0));
  block.CopyIn(sent.data(), static_cast<int>(sent.size()));
  // In and out: the bytes offered before the call, the bytes taken after it.
  int count = block.GetSize();
  ASSERT_EQ(socket.Send(&count, &block), 0);
  ASSERT_GT(count, 0);
  ASSERT_LT(count, static_cast<int>(sent.size()));
  // Send removes what it sent from the block. Had 3 of 10 bytes gone, 7 would remain, beginning
  // with the fourth.
  EXPECT_EQ(block.GetSize(), static_cast<int>(sent.size()) - count);
  EXPECT_EQ(std::string(block.GetBuffer(), 64), sent.substr(static_cast<size_t>(count), 64));

  reading = true;
  ASSERT_TRUE(loopback::RunUntil(
      [&] {
        socket.Poll();
        int left = block.GetSize();
        // The block now holds just the tail, so sending it again continues where the last send
        // stopped. The poll before it is what makes the socket writable again.
        if (left > 0 && socket.IsWritable()) socket.Send(&left, &block);
      },
      [&] { return block.GetSize() == 0; }));
  // The server reads until the close, so Finish could not succeed in time without this. Finish
  // must in turn come before arrived is looked at, because the server thread writes it.
  socket.Close();
  ASSERT_TRUE(server.Finish());
  EXPECT_EQ(socket.GetBytesSent(), static_cast<int64_t>(sent.size()));
  EXPECT_TRUE(arrived == sent);
}

TEST_F(TCPSocketTest, ASendThatWouldBlockAnswers27AndWaitsForTheWriteEvent) {
  std::atomic<bool> reading{false};
  loopback::Server server([&](int connection) {
    loopback::RunUntil([] {}, [&] { return reading.load(); });
    loopback::ReadToClose(connection);
    return true;
  });
  RecordingSocket socket;
  ASSERT_EQ(socket.Create(server.Port()), 0);
  ASSERT_EQ(socket.Connect(loopback::Address(), 0), 0);
  ASSERT_TRUE(loopback::RunUntil([&] { socket.Poll(); }, [&] { return socket.IsWritable(); }));
  const std::string bytes = loopback::Pattern(1 << 20);
  int result = 0;
  // A partial send still answers 0, so the loop goes on until a send can place nothing. The cap is
  // 256 blocks of 1 MiB. Each round fills a new block and drops any unsent tail, as the content
  // does not matter here.
  for (int i = 0; i < 256 && result == 0; ++i) {
    CMemBlockT<char> block;
    block.Resize(static_cast<int>(bytes.size()), 0);
    block.CopyIn(bytes.data(), block.GetSize());
    int count = block.GetSize();
    result = socket.Send(&count, &block);
  }
  EXPECT_EQ(result, kResultNetworkOperationFailed);
  // The Windows Sockets number for a call that would block.
  EXPECT_EQ(socket.GetLastError(), 10035);
  // Cleared by the failed send and set again by the write event, which comes once the server has
  // begun to read and made room.
  EXPECT_EQ(socket.IsWritable(), 0);
  socket.log.clear();
  reading = true;
  ASSERT_TRUE(loopback::RunUntil([&] { socket.Poll(); }, [&] { return socket.IsWritable(); }));
  EXPECT_EQ(socket.log, (std::vector<std::string>{"writable"}));
  socket.Close();
}

TEST_F(TCPSocketTest, ACloseThatOnCloseRefusesKeepsTheSocketOpen) {
  RecordingSocket socket;
  ASSERT_EQ(socket.Create(0), 0);
  // Replaces the recording callback. Its 5 is handed back by Close and keeps the socket open, so a
  // later Close can try again.
  socket.Callbacks().onClose = {[](int, void*) { return 5; }, nullptr};
  EXPECT_EQ(socket.Close(), 5);
  EXPECT_TRUE(socket.IsOpen());
  socket.Callbacks().onClose = {};
  EXPECT_EQ(socket.Close(), 0);
  EXPECT_FALSE(socket.IsOpen());
}

// A result of 27 or 28 marks the two groups of known codes, and 1 an unknown one. Unknown codes
// are also reported in a message box that names the number.
TEST(NetworkErrors, SortsEveryCodeAndNamesTheUnknownOnes) {
  const struct {
    uint32_t code;
    int result;
  } cases[] = {
      {10054, 27}, {10035, 27}, {10057, 27}, {11001, 27}, {10061, 27}, {10060, 27}, {10052, 27},
      {10064, 27}, {10065, 27}, {10050, 28}, {10101, 28}, {10112, 28}, {11003, 28}, {10022, 28},
  };
  // This test has no fixture, so it sets up the platform itself; the message boxes asked for are
  // collected there.
  platform::headless::HeadlessPlatform headless;
  for (const auto& c : cases) EXPECT_EQ(GetErrFatality(c.code), c.result) << c.code;
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());

  EXPECT_EQ(GetErrFatality(0), 1);
  // Lies just past 10112, which is known and gives 28.
  EXPECT_EQ(GetErrFatality(10113), 1);
  const auto asked = headless.GetMessageBoxes().GetAsked();
  // Stops the test if a box is absent, before the entries are indexed.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, u"Unknown net error detected by GetErrFatality (0).");
  EXPECT_EQ(asked[0].caption, u"Message");
  EXPECT_EQ(asked[1].text, u"Unknown net error detected by GetErrFatality (10113).");
}

}  // namespace
