/*
 * Plays one short recording from file to end and checks where playback stands after a tick. The
 * fixture writes the script, a test starts it with or without timed playback, and Tick returns the
 * line reached with the wait begun there. Time moves only when a test advances the fake clock, so
 * a wait can be checked one millisecond before it ends and again when it is over.
 */
#include <ostream>
#include <string>
#include <vector>

#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

// The line last read and the wait it began.
struct Place {
  int line;
  uint32_t wait;
  bool operator==(const Place&) const = default;
};

void PrintTo(const Place& place, std::ostream* out) {
  *out << "line " << place.line << " wait " << place.wait;
}

// A recording's head, comments, an unknown block and three waits, played
// by the real statement loop through the tick on the fake clock.
class ScriptPlayThroughTest : public ScriptManagerTest {
 protected:
  ScriptPlayThroughTest() {
    manager->SetStatementLoop(nullptr);
    path = Script("recording.txt",
                  {u"<Version>", u"    Tintora Version: 1.0", u"</Version>", u"<Header>",
                   u"    // === Project data", u"    Painting Width: 800",
                   u"    Painting Height: 600", u"</Header>", u"<Events>", u"// the recording",
                   u"<Annotations>  // a note", u"is skipped </Annotations>",
                   u"Wait: 0:1.000", u"/* a comment", u"   over lines */", u"Wait: 0:0.500",
                   u"Wait: 0:2.000"});
  }

  Place Tick() {
    EXPECT_EQ(manager->Tick(), kResultSuccess);
    return {manager->GetContext().frame.line, manager->GetWaitDelay()};
  }

  std::string path;
};

TEST_F(ScriptPlayThroughTest, WithoutTimedPlaybackEachTickPlaysOneStep) {
  ASSERT_EQ(Play(path, 0), kResultSuccess);
  EXPECT_EQ(Tick(), (Place{13, 1000}));
  EXPECT_EQ(Tick(), (Place{16, 500}));
  EXPECT_EQ(Tick(), (Place{17, 2000}));
  // Dropping the earlier messages leaves only those of the final tick for the comparison below.
  backdrop.messages.clear();
  Tick();
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
  EXPECT_EQ(Announced(), (std::vector<int64_t>{kScriptPlaybackStopped, kScriptRunEnded}));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ScriptPlayThroughTest, WithTimedPlaybackEachStepComesAfterItsWait) {
  ASSERT_EQ(Play(path, 1), kResultSuccess);
  EXPECT_EQ(Tick(), (Place{13, 1000}));
  clock.AdvanceMilliseconds(999);
  EXPECT_EQ(Tick(), (Place{13, 1000})) << "still waiting";
  clock.AdvanceMilliseconds(1);
  EXPECT_EQ(Tick(), (Place{16, 500}));
  clock.AdvanceMilliseconds(500);
  EXPECT_EQ(Tick(), (Place{17, 2000}));
  // The last wait counts too: 1999 of its 2000 milliseconds leave the script playing, and one more
  // lets it end.
  clock.AdvanceMilliseconds(1999);
  backdrop.messages.clear();
  EXPECT_EQ(Tick(), (Place{17, 2000}));
  EXPECT_EQ(manager->GetMode(), kScriptPlaying);
  clock.AdvanceMilliseconds(1);
  Tick();
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
  EXPECT_EQ(Announced(), (std::vector<int64_t>{kScriptPlaybackStopped, kScriptRunEnded}));
  EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
