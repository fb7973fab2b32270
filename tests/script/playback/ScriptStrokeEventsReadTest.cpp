/*
 * Plays short stroke scripts through the script manager and checks what was read from them, in the
 * manager's stroke state or in the calls a logging pencil received. Tests that look at the stroke
 * state set the tool to null first, so headers are read while nothing is painted. The others
 * compare the pencil's log, with S for a start, P for a point and E for an end. Message boxes show
 * which faults were told, and the mode shows whether playback went on.
 */
#include <string>
#include <vector>

#include "tests/script/playback/ScriptStrokeReplayTesting.h"

namespace {

constexpr float kNone = CScriptManager::kNoPoint;

class ScriptStrokeEventsReadTest : public ScriptStrokeReplayTest {
 protected:
  // Plays one stroke event whose header holds only a Smooth block of the
  // count and lines given; without a tool nothing is painted.
  void PlaySmooth(const std::u16string& count, const std::vector<std::u16string>& lines) {
    std::vector<std::u16string> header{u"\t\t<Smooth>\tCount:\t" + count};
    header.insert(header.end(), lines.begin(), lines.end());
    header.push_back(u"\t\t</Smooth>");
    PlayEvents(StrokeEvent(header, {}));
  }
  // One character holds the x digit, so it repeats after ten points: with i = 20 the line reads
  // (0, 1) again. Only the number of points matters here.
  std::vector<std::u16string> Locs(int n) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < n; ++i)
      lines.push_back(u"\t\t\tLoc: (" + std::u16string(1, u'0' + i % 10) + u", 1)\tPr: 0.5");
    return lines;
  }
  bool Told(const char16_t* text) const {
    for (const auto& box : boxes.boxes)
      if (box.text.find(text) != std::u16string::npos) return true;
    return false;
  }
  const ScriptStrokeState& State() { return manager->GetStrokeState(); }
};

TEST_F(ScriptStrokeEventsReadTest, SmoothCountsAreTruncatedAndKeptToTwenty) {
  tool = nullptr;
  struct Case {
    const char16_t* count;
    int points;
    int declared;
  } const cases[] = {{u"25", 20, 20}, {u"-3", 0, 0}, {u"2.9", 2, 2}};
  // Each case supplies as many point lines as the count should come to, so an empty box list
  // proves that the block was held to that number and not to the one written: 25 is met by twenty
  // lines, -3 by none and 2.9 by two.
  for (const Case& c : cases) {
    boxes.boxes.clear();
    PlaySmooth(c.count, Locs(c.points));
    EXPECT_EQ(State().declaredSmoothCount, c.declared) << tCString(c.count).ToNarrow();
    EXPECT_EQ(State().smoothPoints.GetCount(), c.points);
    EXPECT_TRUE(boxes.boxes.empty()) << tCString(c.count).ToNarrow();
    EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped) << "played to the end";
  }
}

TEST_F(ScriptStrokeEventsReadTest, ASmoothBlockMustHoldTheCountItDeclares) {
  tool = nullptr;
  // Two and four points both miss the declared three and give the same message, although four is a
  // surplus.
  for (const int points : {2, 3, 4}) {
    boxes.boxes.clear();
    PlaySmooth(u"3", Locs(points));
    EXPECT_EQ(Told(u"Too few points in smoothing block?"), points != 3) << points;
    EXPECT_EQ(State().smoothPoints.GetCount(), points) << "the points read stay";
    EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped) << "playback goes on to the end";
  }
  // A line without "Loc:" at its start is no point.
  boxes.boxes.clear();
  std::vector<std::u16string> lines = Locs(3);
  // This line has a position, but behind its pressure. Taken as a point it would make four against
  // a count of three, and a box would appear.
  lines.insert(lines.begin() + 1, u"\t\t\tPr: 0.5\tLoc: (5, 5)");
  PlaySmooth(u"3", lines);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(State().smoothPoints.GetCount(), 3);
}

TEST_F(ScriptStrokeEventsReadTest, ATwentyFirstSmoothingPointIsToldAndDropped) {
  tool = nullptr;
  PlaySmooth(u"20", Locs(21));
  EXPECT_TRUE(Told(u"Too many smoothing points."));
  // The dropped point leaves twenty, which meets the declared count, so no message about a
  // mismatch follows.
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(State().smoothPoints.GetCount(), 20);
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
}

TEST_F(ScriptStrokeEventsReadTest, TheHeaderFillsTheStrokeState) {
  tool = nullptr;
  // Blocks come whole on one line or, for OldHd, spread over three. The seed values need more than
  // the 24 bits a float keeps, so reading them through one would not return them exactly.
  PlayEvents(StrokeEvent(
      {u"\t\t<NewHd>\tLoc: (7, 8)\tDr: (1, 0)\tHd: (0, 1)\t</NewHd>",
       EventPt(u"10, 20", u"\tRv: NO\tIv: YES"), u"\t\t<Recorded>\tNO\t</Recorded>",
       u"\t\t<RandSeed>\t0x89ABCDEF, 0xFFFFFFFE\t</RandSeed>",
       u"\t\t<PrevA>\tRo: 0.25\tLoc: (3, 4)\t</PrevA>", u"\t\t<PrevB>\tLoc: (1, 2)\t</PrevB>",
       u"\t\t<OldHd>", u"\t\t\tLoc: (5, 6)\tPr: 0.75", u"\t\t</OldHd>"},
      {}));
  const ScriptStrokeState& s = State();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(s.eventPoint.x, 10.0f);
  EXPECT_EQ(s.eventPoint.y, 20.0f);
  EXPECT_EQ(s.eventPoint.InvertedFlag(), 1);
  EXPECT_EQ(s.recorded, 0);
  EXPECT_EQ(s.seedHigh, 0x89ABCDEFu);
  EXPECT_EQ(s.seedLow, 0xFFFFFFFEu);
  EXPECT_EQ(s.prevA.x, 3.0f);
  EXPECT_EQ(s.prevA.rotation, 0.25f);
  EXPECT_EQ(s.prevB.y, 2.0f);
  EXPECT_EQ(s.oldHead.point.pressure, 0.75f);
  EXPECT_EQ(s.newHead.point.x, 7.0f);
  EXPECT_EQ(s.newHead.perp.y, 1.0f);
}

TEST_F(ScriptStrokeEventsReadTest, AHeaderWithoutOptionalBlocksKeepsTheDefaults) {
  tool = nullptr;
  PlayEvents(StrokeEvent({EventPt(u"1, 2")}, {}));
  EXPECT_EQ(State().recorded, 1);
  EXPECT_FALSE(State().HasSeed());
  EXPECT_EQ(State().smoothPoints.GetCount(), 0);
}

// A lone value must not leave half a seed behind, so HasSeed stays false and the script stops
// instead of going on with the stroke.
TEST_F(ScriptStrokeEventsReadTest, ARandomSeedOfOneValueStopsTheScript) {
  tool = nullptr;
  PlayEvents(StrokeEvent({u"\t\t<RandSeed>\t6\t</RandSeed>"}, {}));
  EXPECT_FALSE(State().HasSeed());
  EXPECT_FALSE(boxes.boxes.empty()) << "the failing line is reported";
  EXPECT_NE(manager->GetMode(), kScriptPlaying);
}

TEST_F(ScriptStrokeEventsReadTest, ARelocationMovesTheStartAndShiftsLaterStrokes) {
  const std::vector<std::u16string> first =
      StrokeEvent({EventPt(u"40, 30")}, {PointLine(u"50, 30")});
  const std::vector<std::u16string> second = StrokeEvent({EventPt(u"0, 0")}, {});
  std::vector<std::u16string> lines{u"<Events>"};
  lines.insert(lines.end(), first.begin(), first.end());
  lines.insert(lines.end(), second.begin(), second.end());
  lines.push_back(u"</Events>");
  ASSERT_EQ(Play(Script("strokes.txt", lines)), kResultSuccess);
  // The 1 marks the placement as pending, and the first event point settles it: (100, 100) less
  // (40, 30) gives the offset (60, 70). The second stroke only adds that offset, so its (0, 0)
  // becomes (60, 70).
  manager->SetPlacement({100.0f, 100.0f}, 1);
  TickUntilStopped(100);
  ASSERT_GE(pencil.calls.size(), 5u);
  EXPECT_EQ(pencil.calls[0].op, 'S');
  EXPECT_EQ(pencil.calls[0].point.x, 100.0f);
  EXPECT_EQ(pencil.calls[0].point.y, 100.0f);
  EXPECT_EQ(pencil.calls[1].point.x, 110.0f) << "offset (60, 70) added";
  EXPECT_EQ(pencil.calls[1].point.y, 100.0f);
  EXPECT_EQ(pencil.calls[3].op, 'S') << "the second stroke starts shifted by (60, 70) too";
  EXPECT_EQ(pencil.calls[3].point.x, 60.0f);
  EXPECT_EQ(pencil.calls[3].point.y, 70.0f);
}

TEST_F(ScriptStrokeEventsReadTest, ARelocationWithoutTargetLeavesTheStartToTheFirstPoint) {
  ASSERT_EQ(Play(Script("strokes.txt", [] {
              std::vector<std::u16string> lines{u"<Events>"};
              const auto event = StrokeEvent({EventPt(u"40, 30")},
                                             {PointLine(u"41, 31"), PointLine(u"50, 30")});
              lines.insert(lines.end(), event.begin(), event.end());
              lines.push_back(u"</Events>");
              return lines;
            }())),
            kResultSuccess);
  // Pending, but with no target to measure from, so the event point (40, 30) starts nothing. The
  // first point line is used up by the start, which is why two point lines give SPE and not SPPE.
  manager->SetPlacement({kNone, kNone}, 1);
  TickUntilStopped(100);
  EXPECT_EQ(pencil.Ops(), "SPE") << "the first point line with a position begins it";
  EXPECT_EQ(pencil.calls[0].point.x, 41.0f) << "unshifted";
  EXPECT_EQ(pencil.calls[0].point.y, 31.0f);
  EXPECT_EQ(manager->GetPlacementPoint().x, kNone) << "the offset stays unset";
  EXPECT_EQ(manager->GetPlacementPoint().y, kNone);
  EXPECT_FALSE(manager->IsPlacementPending());
}

TEST_F(ScriptStrokeEventsReadTest, PointLinesReadTheirFieldsInAnyOrder) {
  PlayEvents(StrokeEvent({EventPt(u"10, 10")},
                         {u"\tWait: 0.010s\tIv: NO\tPr: 0.25\tRo: 0.5 Ti: 0.75\tLoc: (20, 10)",
                          u"\tPr: 0.9", PointLine(u"30, 10")}));
  ASSERT_EQ(pencil.Ops(), "SPPE") << "a line without a position paints nothing";
  EXPECT_EQ(pencil.calls[1].point.x, 20.0f);
  EXPECT_EQ(pencil.calls[1].point.tilt, 0.75f);
  EXPECT_EQ(pencil.calls[1].point.rotation, 0.5f);
  EXPECT_EQ(pencil.calls[2].point.x, 30.0f);
  EXPECT_EQ(pencil.calls[3].point.x, 30.0f) << "the end takes the last point line";
}


// The canvas press a script waited for places the next recorded stroke.
TEST_F(ScriptStrokeEventsReadTest, AStrokeAfterWaitResumeAtMouseStartsAtThePressedPoint) {
  // Makes the fixture's manager the application's for this test alone. The destructor clears it on
  // every way out, which matters because a failing ASSERT returns from the middle of the test.
  struct Registered {
    explicit Registered(CScriptManager* m) { SetApplicationScriptManager(m); }
    ~Registered() { SetApplicationScriptManager(nullptr); }
  } registered(manager.get());
  std::vector<std::u16string> lines{u"<Events>", u"WaitResumeAtMouse();"};
  const auto event = StrokeEvent({EventPt(u"40, 30")}, {PointLine(u"50, 30")});
  lines.insert(lines.end(), event.begin(), event.end());
  lines.push_back(u"</Events>");
  ASSERT_EQ(Play(Script("strokes.txt", lines)), kResultSuccess);
  // The limit of 20 ticks ends the loop if the script never begins to wait, and the ASSERT below
  // then fails.
  for (int i = 0; i < 20 && manager->GetMode() == kScriptPlaying; ++i) manager->Tick();
  ASSERT_EQ(manager->GetMode(), kScriptWaitingToBePlaced);
  EXPECT_EQ(pencil.Ops(), "");
  // The press at (150, 120) less the event point (40, 30) gives the offset (110, 90), which takes
  // the point line from (50, 30) to (160, 120).
  manager->DeliverPickedPoint(SPenSample(150.0f, 120.0f, 0.5f, 1.0f, 0.0f, 0, 0.0f, 1.0f), 0);
  TickUntilStopped(100);
  ASSERT_GE(pencil.calls.size(), 2u);
  EXPECT_EQ(pencil.calls[0].op, 'S');
  EXPECT_EQ(pencil.calls[0].point.x, 150.0f);
  EXPECT_EQ(pencil.calls[0].point.y, 120.0f);
  EXPECT_EQ(pencil.calls[1].point.x, 160.0f) << "the offset (110, 90) goes on";
  EXPECT_EQ(pencil.calls[1].point.y, 120.0f);
}

}  // namespace
