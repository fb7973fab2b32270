/*
 * Broadcasts to listeners that write their letter to a shared log, so the order and number of
 * offers can be read as a string. Listeners leave, join or start another broadcast from within
 * their own turn, and the log shows that the running broadcast neither skips nor repeats one that
 * is still registered.
 */
#include "framework/app/MessageHub.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Records its turns in a shared log and answers what it is told to; an
// action runs on its turn.
class Listener : public tCCmdTarget {
 public:
  Listener(std::string* log, char name) : m_log(log), m_name(name) {}
  int OnNotify(uint32_t, tCCmdTarget*, int64_t) override {
    *m_log += m_name;
    // The letter is logged before the action runs, so whatever a nested broadcast logs comes after
    // it.
    if (action) action();
    return answer;
  }
  int answer = 0;
  std::function<void()> action;

 private:
  std::string* m_log;
  char m_name;
};

class MessageHubTest : public testing::Test {
 protected:
  std::string log;
  Listener a{&log, 'a'}, b{&log, 'b'}, c{&log, 'c'}, d{&log, 'd'};
  CMessageHub hub;
  void AddAll() {
    for (Listener* l : {&a, &b, &c, &d}) ASSERT_EQ(hub.Add(l), 0);
  }
};

TEST_F(MessageHubTest, OffersInTurnUntilOneAnswers) {
  AddAll();
  EXPECT_EQ(hub.OnNotify(0xF1000300, nullptr, 0), 0);
  EXPECT_EQ(log, "abcd");
  log.clear();
  c.answer = 2;
  EXPECT_EQ(hub.OnNotify(0xF1000300, nullptr, 0), 2);
  EXPECT_EQ(log, "abc");
}

TEST_F(MessageHubTest, AListenerAddedTwiceHearsTwiceAndRemovalTakesTheFirst) {
  hub.Add(&a);
  hub.Add(&b);
  hub.Add(&a);
  hub.OnNotify(1, nullptr, 0);
  EXPECT_EQ(log, "aba");
  hub.Remove(&a);
  // Removing a listener that was never added changes nothing.
  hub.Remove(&d);
  log.clear();
  hub.OnNotify(1, nullptr, 0);
  EXPECT_EQ(log, "ba");
}

TEST(MessageHub, RemovalsDuringABroadcastOfferNobodyTwice) {
  // On the turn of listener `when`, listener `removed` leaves.
  const struct {
    int when;
    int removed;
    const char* heard;
  } cases[] = {
      {1, 1, "abcd"},  // itself
      {2, 0, "abcd"},  // one already offered
      {1, 2, "abd"},   // one still to come
      {0, 3, "abc"},   // the last
  };
  for (const auto& c : cases) {
    std::string log;
    Listener listeners[] = {{&log, 'a'}, {&log, 'b'}, {&log, 'c'}, {&log, 'd'}};
    CMessageHub hub;
    for (Listener& l : listeners) hub.Add(&l);
    // In the case {1, 2}, b removes c on its turn, so d is offered next and the log reads abd. In
    // {2, 0} the list shrinks before the current place, and d must still get its turn.
    listeners[c.when].action = [&] { hub.Remove(&listeners[c.removed]); };
    hub.OnNotify(1, nullptr, 0);
    EXPECT_EQ(log, c.heard) << c.when << " removes " << c.removed;
    EXPECT_EQ(hub.GetCount(), 3);
  }
}

TEST_F(MessageHubTest, ListenersAddedDuringABroadcastWaitForTheNext) {
  hub.Add(&a);
  a.action = [this] {
    a.action = nullptr;
    hub.Add(&b);
  };
  hub.OnNotify(1, nullptr, 0);
  EXPECT_EQ(log, "a");
  hub.OnNotify(1, nullptr, 0);
  // The second broadcast adds ab to the a of the first.
  EXPECT_EQ(log, "aab");
}

TEST_F(MessageHubTest, ANestedBroadcastKeepsTheOuterOneInStep) {
  AddAll();
  b.action = [this] {
    b.action = nullptr;
    log += '(';
    hub.Remove(&a);
    hub.OnNotify(2, nullptr, 0);
    log += ')';
  };
  hub.OnNotify(1, nullptr, 0);
  // The outer broadcast has reached b when a leaves. The nested one runs through b, c and d, and
  // then the outer one goes on with c instead of skipping it.
  EXPECT_EQ(log, "ab(bcd)cd");
}

}  // namespace
