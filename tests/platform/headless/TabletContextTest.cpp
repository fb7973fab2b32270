/*
 * Drives the tablet calls from opening a context to closing it, first without a pen device and
 * then with one attached to the headless backend. Each posted packet goes into the context's ring
 * and is announced to the window by a message with its serial in wParam and the context in lParam.
 * The tests use those serials to read packets back.
 */
#include "platform/TabletContext.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessPlatform.h"

namespace platform {
namespace {

class TabletContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSpec request;
    request.width = 100;
    request.height = 100;
    window = CreateWindowHandle(DefWindowProc, nullptr, request);
  }
  void TearDown() override { DestroyWindowHandle(window); }

  // Takes only packet messages, in posting order, and leaves others in the queue.
  std::vector<Message> TakePacketMessages() {
    std::vector<Message> taken;
    Message message;
    while (PeekMessage(message, {0, kMessageTabletPacket, kMessageTabletPacket}, true))
      taken.push_back(message);
    return taken;
  }

  headless::HeadlessPlatform headless;
  WindowHandle window = 0;
};

TEST_F(TabletContextTest, EveryCallAnswersZeroWithoutAPenDevice) {
  TabletContextRecord record;
  EXPECT_EQ(WTInfoA(kTabletInfoInterface, 0, nullptr), 0u);
  EXPECT_EQ(WTInfoA(kTabletInfoDefaultSystemContext, 0, &record), 0u);
  EXPECT_EQ(WTOpenA(window, &record, true), 0u);
  // No context was opened, so 1 here and below is a handle that belongs to nothing.
  EXPECT_FALSE(WTClose(1));
  EXPECT_EQ(WTPacketsGet(1, 10, nullptr), 0);
  EXPECT_FALSE(WTPacket(1, 1, nullptr));
  EXPECT_FALSE(WTEnable(1, true));
  EXPECT_FALSE(WTOverlap(1, true));
  EXPECT_FALSE(WTGetA(1, &record));
  EXPECT_FALSE(WTQueueSizeSet(1, 100));
  PostTabletPacket(TabletPacket());
  EXPECT_TRUE(TakePacketMessages().empty());
}

TEST_F(TabletContextTest, TheRingKeepsTheNewestHundredAndReadsBySerial) {
  headless.GetBackend().AttachPen(true);
  TabletContextRecord record;
  ASSERT_GT(WTInfoA(kTabletInfoDefaultSystemContext, 0, &record), 0u);
  const TabletContextHandle context = WTOpenA(window, &record, true);
  ASSERT_NE(context, 0u);
  ASSERT_TRUE(WTQueueSizeSet(context, 10));  // the ring keeps at least 100
  // With room for 100, the ring ends up holding packets 50 to 149. The messages are not cut with
  // it: all 150 arrive, some with serials whose packets are gone.
  for (int i = 0; i < 150; ++i) {
    TabletPacket packet;
    packet.x = i;
    PostTabletPacket(packet);
  }
  const std::vector<Message> messages = TakePacketMessages();
  ASSERT_EQ(messages.size(), 150u);
  EXPECT_EQ(messages[0].window, window);
  EXPECT_EQ(static_cast<TabletContextHandle>(messages[0].lParam), context);
  TabletPacket packet;
  // The oldest fifty are gone.
  EXPECT_FALSE(WTPacket(context, static_cast<uint32_t>(messages[49].wParam), &packet));
  // A read takes the packet and every older one.
  ASSERT_TRUE(WTPacket(context, static_cast<uint32_t>(messages[99].wParam), &packet));
  EXPECT_EQ(packet.x, 99);
  std::vector<TabletPacket> rest(60);
  // The read of packet 99 also removed 50 to 98, so 100 to 149 remain and a request for 60 gets
  // 50.
  EXPECT_EQ(WTPacketsGet(context, 60, rest.data()), 50);
  EXPECT_EQ(rest[0].x, 100);

  // A disabled context hears nothing.
  ASSERT_TRUE(WTEnable(context, false));
  PostTabletPacket(packet);
  EXPECT_TRUE(TakePacketMessages().empty());
  EXPECT_TRUE(WTClose(context));
  EXPECT_FALSE(WTClose(context));
}

}  // namespace
}  // namespace platform
