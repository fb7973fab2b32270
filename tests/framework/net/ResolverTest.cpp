/*
 * Checks how host names become addresses, from the parser for dotted numbers up to a socket that
 * connects by name. A numeric host is answered inside Resolve itself; a name is looked up
 * elsewhere and comes back as a message. The tests take that message from the queue themselves and
 * hand it to OnLookupReply, which then runs the callback, so they decide when an answer arrives.
 * The resolver outlives a single test, so its pending count has to be back at zero before the next
 * one starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/net/DottedAddress.h"
#include "framework/net/Resolver.h"
#include "framework/net/TCPSocket.h"
#include "platform/MessageQueue.h"
#include "platform/ThreadPool.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/net/Loopback.h"

namespace {

struct Answer {
  std::string host;
  uint32_t address;
  int user;
};
// The callback's user value is an int and cannot carry a pointer to a test, so the answers are
// collected in a global.
std::vector<Answer> gAnswers;

int RecordAnswer(tCString host, uint32_t address, int user, CTCPSocket*) {
  gAnswers.push_back({host.ToNarrow(), address, user});
  // Returning the user value lets a test see whether the callback's result is passed on: Resolve
  // hands back the 9, while OnLookupReply answers 0 although the callback gave 4.
  return user;
}

uint32_t AddressOf(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
  const unsigned char bytes[4] = {a, b, c, d};
  uint32_t address = 0;
  // Copying the bytes in written order gives network byte order on a machine of either endianness.
  std::memcpy(&address, bytes, 4);
  return address;
}

// Takes the next reply message from the queue, waiting at most 10 s.
bool TakeReply(platform::Message& reply) {
  return loopback::RunUntil(
      [] {},
      [&] {
        // Equal lower and upper bounds leave other messages in the queue, and true removes the one
        // found.
        return platform::PeekMessage(reply, {0, ResolverReplyMessage, ResolverReplyMessage}, true);
      });
}

class ResolverTest : public ::testing::Test {
 protected:
  void SetUp() override { gAnswers.clear(); }
  void TearDown() override {
    // Answers a test left behind must not reach the next one.
    platform::Message left;
    // The pending count is asked first, so a test that left nothing behind does not wait out the
    // 10 s.
    while (GetResolver().GetPendingCount() > 0 && TakeReply(left))
      GetResolver().OnLookupReply(&left);
  }

  platform::headless::HeadlessPlatform headless;
};

TEST_F(ResolverTest, ADottedNumericHostIsAnsweredBeforeResolveReturns) {
  // The second spelling has a hexadecimal first part, 0x7f = 127, and must give the same address.
  for (const char16_t* host : {u"127.0.0.1", u"0x7f.0.0.1"}) {
    gAnswers.clear();
    int error = 0;
    EXPECT_EQ(GetResolver().Resolve(nullptr, host, RecordAnswer, 9, &error), 9);
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gAnswers[0].address, AddressOf(127, 0, 0, 1));
    EXPECT_EQ(GetResolver().GetPendingCount(), 0);
  }
  platform::Message reply;
  // No message may have been posted as well, or the host would be answered twice.
  EXPECT_FALSE(
      platform::PeekMessage(reply, {0, ResolverReplyMessage, ResolverReplyMessage}, false));
}

TEST_F(ResolverTest, OnlyFourPartsOfZeroTo255AreANumericAddress) {
  const struct {
    const char16_t* text;
    uint32_t address;
  } cases[] = {
      {u"1.2.3.4", AddressOf(1, 2, 3, 4)},
      {u"255.0x10.0XfF.0", AddressOf(255, 16, 255, 0)},
      {u"256.1.1.1", 0},
      {u"1.2.3.4.5", 0},
      {u"-1.0.0.1", 0},
      {u"10.1.2", 0},
      {u"1..2.3", 0},
      {u"0x.1.2.3", 0},
      {u"4294967297.0.0.1", 0},
      {u"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDottedAddress(c.text), c.address ? 1 : 0) << tCString(c.text).ToNarrow();
    EXPECT_EQ(ParseDottedAddress(c.text), c.address) << tCString(c.text).ToNarrow();
  }
}

TEST_F(ResolverTest, NamesAreAnsweredThroughTheReplyMessageOncePerRequest) {
  int error = 0;
  // 10.1.2 has three parts and so goes through the look-up like a name. The repeated localhost is
  // not merged with the first: three requests are pending and three answers follow.
  for (const char16_t* host : {u"10.1.2", u"localhost", u"localhost"})
    ASSERT_EQ(GetResolver().Resolve(nullptr, host, RecordAnswer, 4, &error), 0);
  EXPECT_TRUE(gAnswers.empty());
  EXPECT_EQ(GetResolver().GetPendingCount(), 3);

  for (int i = 0; i < 3; ++i) {
    platform::Message reply;
    ASSERT_TRUE(TakeReply(reply));
    EXPECT_EQ(GetResolver().OnLookupReply(&reply), 0);
  }
  EXPECT_EQ(GetResolver().GetPendingCount(), 0);
  ASSERT_EQ(gAnswers.size(), 3u);
  int localhost = 0;
  // Replies may come in another order than the requests, so answers are told apart by host.
  for (const Answer& answer : gAnswers) {
    EXPECT_NE(answer.address, 0u) << answer.host;
    if (answer.host == "localhost") {
      ++localhost;
      EXPECT_EQ(answer.address, AddressOf(127, 0, 0, 1));
    }
  }
  EXPECT_EQ(localhost, 2);
}

// The error code is placed above the low 16 bits of lParam. The rest of the message stays as it
// came, so it still belongs to the pending task.
TEST_F(ResolverTest, AnAnswerWithAnErrorGivesAddressZero) {
  int error = 0;
  ASSERT_EQ(GetResolver().Resolve(nullptr, u"localhost", RecordAnswer, 1, &error), 0);
  platform::Message reply;
  ASSERT_TRUE(TakeReply(reply));
  // The same task, answered as "no such host".
  reply.lParam = intptr_t{11001} << 16;
  GetResolver().OnLookupReply(&reply);
  ASSERT_EQ(gAnswers.size(), 1u);
  EXPECT_EQ(gAnswers[0].address, 0u);
  // A second answer for a task that is gone is ignored.
  GetResolver().OnLookupReply(&reply);
  EXPECT_EQ(gAnswers.size(), 1u);
}

TEST_F(ResolverTest, ALookUpThatCannotStartLeavesTheErrorAndCallsNothing) {
  platform::SetThreadPoolRefusesWorkItems(true);
  int error = 0;
  // The result says that the operation failed, and the reason comes out through error.
  EXPECT_EQ(GetResolver().Resolve(nullptr, u"localhost", RecordAnswer, 1, &error), 27);
  platform::SetThreadPoolRefusesWorkItems(false);
  EXPECT_EQ(error, 10055);
  EXPECT_EQ(GetResolver().GetPendingCount(), 0);
  EXPECT_TRUE(gAnswers.empty());
}

TEST_F(ResolverTest, ASocketClosedDuringItsLookUpGetsNoAnswer) {
  int found = 0;
  CTCPSocket socket;
  socket.Callbacks().onHostResolved = {
      [](int, void* user) { return ++*static_cast<int*>(user), 0; }, &found};
  // Both outcomes raise the same counter, so found stays 0 only if neither callback runs.
  socket.Callbacks().onHostNotFound = socket.Callbacks().onHostResolved;
  ASSERT_EQ(socket.Create(loopback::ClosedPort()), 0);
  ASSERT_EQ(socket.ConnectTo(u"localhost", 0), 0);
  ASSERT_EQ(socket.Close(), 0);

  platform::Message reply;
  // Closing the socket does not stop the reply from arriving. It must still be handed over for the
  // pending count to fall to 0.
  ASSERT_TRUE(TakeReply(reply));
  GetResolver().OnLookupReply(&reply);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(socket.GetState(), Idle);
  EXPECT_EQ(GetResolver().GetPendingCount(), 0);
}

TEST_F(ResolverTest, AFoundHostIsConnectedToAtThePortAskedFor) {
  int found = 0;
  loopback::Server server([](int connection) { return loopback::ReadToClose(connection), true; });
  CTCPSocket socket;
  socket.Callbacks().onHostResolved = {
      [](int, void* user) { return ++*static_cast<int*>(user), 0; }, &found};
  ASSERT_EQ(socket.Create(80), 0);
  // A port given here wins over the default of 80 set by Create.
  ASSERT_EQ(socket.ConnectTo(u"localhost", server.Port()), 0);
  platform::Message reply;
  ASSERT_TRUE(TakeReply(reply));
  GetResolver().OnLookupReply(&reply);
  EXPECT_EQ(found, 1);
  // OnLookupReply starts the connect without waiting for it; later polls bring the result.
  EXPECT_EQ(socket.GetState(), Connecting);
  ASSERT_TRUE(
      loopback::RunUntil([&] { socket.Poll(); }, [&] { return socket.GetState() != Connecting; }));
  EXPECT_EQ(socket.GetState(), Connected);
}

}  // namespace
