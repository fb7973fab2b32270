/*
 * Looks up a host and lets the application's message loop deliver the reply to the resolver, which
 * then calls RecordHost with the result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "framework/app/App.h"
#include "framework/net/Resolver.h"
#include "platform/MessageQueue.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

class QuietApp : public CApp {
 public:
  void OnMessageLoopEnd() override {}
};

std::string gAnswered;

int RecordHost(tCString host, uint32_t address, int, CTCPSocket*) {
  gAnswered = host.ToNarrow() + (address ? " found" : " not found");
  return 0;
}

TEST(LookupReplyLoop, TheMessageLoopHandsTheLookUpAnswerToTheResolver) {
  platform::headless::HeadlessPlatform headless;
  QuietApp app;
  gAnswered.clear();
  int error = 0;
  ASSERT_EQ(GetResolver().Resolve(nullptr, u"localhost", RecordHost, 0, &error), 0);
  platform::Message reply;
  // Peeking without removal leaves the reply queued for PumpMessage below. The wait ends after
  // 10000 tries with a sleep of at least 1 ms between them, so a missing reply fails the test
  // instead of hanging it.
  for (int waited = 0; waited < 10000 && !platform::PeekMessage(reply, {}, false); ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(reply.message, ResolverReplyMessage);
  EXPECT_EQ(app.PumpMessage(), 0);
  EXPECT_EQ(gAnswered, "localhost found");
  EXPECT_EQ(GetResolver().GetPendingCount(), 0);
}

}  // namespace
