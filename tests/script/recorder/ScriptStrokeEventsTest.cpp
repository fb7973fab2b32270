/*
 * Follows pen strokes from a tool into the recording file. A real tool draws on a test canvas, and
 * the manager, installed as the global stroke recorder, writes a header, a line for each accepted
 * point and a closing tag. The expected header is built from the tool's own state just before
 * pen-down. Other tests call the manager directly, to reach repeats and unclosed blocks without
 * the tool's own filtering. A fake clock sets the waiting times, so the order of clock steps and
 * pen calls matters.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "framework/app/TabletManager.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tests/tools/base/StrokeTesting.h"
#include "tools/base/StrokeBeginRecord.h"

namespace {

// The tool's state at pen-down, which the header must carry.
class CExposedTool : public CRecordingTool {
 public:
  using CToolBase::lastSample;
  using CToolBase::NewHd;
  using CToolBase::OldHd;
  using CToolBase::prevSample;
  using CToolBase::random;
  using CToolBase::smoothWindow;
};

// Reports itself as a proxy, and strokes drawn on such a canvas are expected to leave the
// recording untouched.
class CPreviewCanvas : public CRecordingCanvas {
 public:
  int IsProxy() const override { return 1; }
};

// The %g format gives up to six significant digits without trailing zeros: 0.25f becomes "0.25"
// and 200.0f becomes "200". The characters are plain ASCII, so widening them one by one is enough.
std::u16string Real(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string Pair(float x, float y) { return u"(" + Real(x) + u", " + Real(y) + u")"; }

std::u16string Sample(const SPenSample& s) {
  return u"Loc: " + Pair(s.x, s.y) + u"\tPr: " + Real(s.pressure) + u"\tTi: " + Real(s.tilt) +
         u"\tRo: " + Real(s.rotation);
}

// Dr is the state's direction and Hd its perpendicular, both written as pairs after the sample on
// the same line.
std::u16string Head(const char16_t* name, const SStrokeInputState& head) {
  const std::u16string tag(name);
  return u"\t\t<" + tag + u">\t" + Sample(head.point) + u"\tDr: " + Pair(head.dir.x, head.dir.y) +
         u"\tHd: " + Pair(head.perp.x, head.perp.y) + u"\t</" + tag + u">";
}

// The tool draws on a canvas of its own while the manager, as the
// application's recorder, writes into its recording file.
class ScriptStrokeEventsTest : public ScriptRecordingTest {
 protected:
  void SetUp() override {
    ScriptRecordingTest::SetUp();
    // The base set-up has to run first, since it provides the manager that is installed here.
    SetStrokeRecorder(manager.get());
  }
  void TearDown() override {
    SetStrokeRecorder(nullptr);
    // Pen inversion is kept outside the fixture, so a test that turned it on must not pass it to
    // the next one.
    SetPenInverted(0);
  }
  int Start(float x, float y, float pressure = 0.5f) {
    return tool.StrokeStart(on, target, PenAt(x, y, pressure));
  }
  int Move(float x, float y, float pressure = 0.5f) {
    // Only Move advances the clock, by 20 ms and before the point is made. Start and End use the
    // time as it stands, so a test that wants a wait there advances the clock itself.
    clock.AdvanceMilliseconds(20);
    SStrokePoint p = PenAt(x, y, pressure);
    return tool.StrokePoint(on, target, &p, 1);
  }
  int End(float x, float y, float pressure = 0.5f) {
    return tool.StrokeEnd(on, target, PenAt(x, y, pressure));
  }
  void Stroke() {
    ASSERT_EQ(Start(10, 10), 0);
    ASSERT_EQ(Move(30, 12), 0);
    ASSERT_EQ(Move(50, 20), 0);
    ASSERT_EQ(End(60, 25), 0);
  }
  // The header and point lines of a stroke begun at (200, 150).
  std::vector<std::u16string> Header(const char16_t* inverted) const {
    // Reads the tool's present state, so it must be called after that state is set up and before
    // Start, which changes it. Only position, pressure and seeds are fixed text. With three
    // smoothing points the header has 15 lines: six up to the count, three points, the closing
    // tag, two samples, two heads and the end tag.
    std::vector<std::u16string> lines = {
        u"<StrokeEvent>",
        u"\t<StrokeHeader>",
        u"\t\t<EventPt>\tWait: 0.000s\tLoc: (200, 150)\tPr: 0.25\tTi: 1\tRo: 0\tRv: NO\tIv: " +
            std::u16string(inverted) + u"\t</EventPt>",
        u"\t\t<Recorded>\tYes\t</Recorded>",
        u"\t\t<RandSeed>\t0x089ABCDEF, 0x080000012\t</RandSeed>",
        u"\t\t<Smooth>\tCount:\t3",
    };
    for (const SStrokePoint& point : tool.smoothWindow) lines.push_back(u"\t\t\t" + Sample(point));
    lines.push_back(u"\t\t</Smooth>");
    lines.push_back(u"\t\t<PrevA>\t" + Sample(tool.lastSample) + u"\t</PrevA>");
    lines.push_back(u"\t\t<PrevB>\t" + Sample(tool.prevSample) + u"\t</PrevB>");
    lines.push_back(Head(u"OldHd", tool.OldHd));
    lines.push_back(Head(u"NewHd", tool.NewHd));
    lines.push_back(u"\t</StrokeHeader>");
    return lines;
  }

  CExposedTool tool;
  CRecordingCanvas canvas;
  // The canvas used by Start, Move and End. A test points it elsewhere to send whole strokes to
  // another canvas.
  CStrokeCanvas* on = &canvas;
  SStrokeTarget target;
};

TEST_F(ScriptStrokeEventsTest, AStrokeOfTheToolIsWrittenAsItsHeaderAndEveryAcceptedPoint) {
  // A stroke before gives the tool a state of its own to carry.
  manager->SetMode(kScriptRecordingPaused);
  // Drawn while paused, this stroke changes the tool's samples and heads but must write no line,
  // as the check below confirms.
  Stroke();
  manager->SetMode(kScriptRecording);
  ASSERT_TRUE(Lines().empty());

  // The seeds are set last, so that the drawing above cannot use them up and the RandSeed line is
  // known in advance.
  tool.random = tCRandom(0x89ABCDEFu, 0x80000012u);
  SetPenInverted(1);
  // Taken before Start: the header must show the tool as it was when the pen came down.
  std::vector<std::u16string> expected = Header(u"YES");
  // These 700 ms are not counted as a wait: the header's EventPt line is still expected with
  // 0.000s.
  clock.AdvanceMilliseconds(700);
  ASSERT_EQ(Start(200, 150, 0.25f), 0);
  ASSERT_EQ(Move(210, 150, 0.5f), 0);
  // Inversion is noted point by point. The header and the first point say YES, the second point
  // and the pen-up say NO.
  SetPenInverted(0);
  ASSERT_EQ(Move(220.5f, 151.25f, 0.75f), 0);
  // Too soon after the last sample and too near: the tool drops it.
  clock.AdvanceMilliseconds(5);
  // The point comes 5 ms after the last one and lies only 0.5 by 0.25 away. The pen-up at the same
  // place is still written, with a wait of 0.005s.
  SStrokePoint dropped = PenAt(221, 151.5f);
  ASSERT_EQ(tool.StrokePoint(on, target, &dropped, 1), 0);
  ASSERT_EQ(End(221, 151.5f, 0.75f), 0);
  // The first point shows no wait although the clock moved 20 ms after pen-down; the second shows
  // its 20 ms.
  for (const char16_t* line : {
           u"\tWait: 0.000s\tLoc: (210, 150)\tPr: 0.5\tTi: 1\tRo: 0\tRv: NO\tIv: YES",
           u"\tWait: 0.020s\tLoc: (220.5, 151.25)\tPr: 0.75\tTi: 1\tRo: 0\tRv: NO\tIv: NO",
           u"\tWait: 0.005s\tLoc: (221, 151.5)\tPr: 0.75\tTi: 1\tRo: 0\tRv: NO\tIv: NO",
           u"</StrokeEvent>",
       }) {
    expected.push_back(line);
  }
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(manager->IsStrokeBlockClosed(), 1);
}

TEST_F(ScriptStrokeEventsTest, ATurnBackIsMarkedOnItsPointLine) {
  ASSERT_EQ(Start(100, 100), 0);
  ASSERT_EQ(Move(120, 100), 0);
  ASSERT_EQ(Move(140, 100), 0);
  ASSERT_EQ(Move(125, 100), 0);
  // The stroke is still open here, so the file ends with the three point lines and no closing tag.
  // Counting from the end, they are x = 120, 140 and 125, and only the last one runs against the
  // direction before it.
  const std::vector<std::u16string> lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines[lines.size() - 3].find(u"Loc: (120, 100)\tPr: 0.5\tTi: 1\tRo: 0\tRv: NO"),
            std::u16string::npos);
  EXPECT_NE(lines.back().find(u"Loc: (125, 100)\tPr: 0.5\tTi: 1\tRo: 0\tRv: YES"),
            std::u16string::npos);
}

TEST_F(ScriptStrokeEventsTest, AStrokeWithoutAcceptedPointsHasOnlyItsPenUpLine) {
  ASSERT_EQ(Start(5, 6), 0);
  ASSERT_EQ(End(5, 6), 0);
  const std::vector<std::u16string> lines = Lines();
  // The 17 lines are 15 for the header, one for the pen-up and one for the closing tag.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[14], u"\t</StrokeHeader>");
  EXPECT_EQ(lines[15], u"\tWait: 0.000s\tLoc: (5, 6)\tPr: 0.5\tTi: 1\tRo: 0\tRv: NO\tIv: NO");
  EXPECT_EQ(lines[16], u"</StrokeEvent>");
}

// Position, pressure and the second further real decide a repeat; the
// pen-up is written whatever it repeats.
TEST_F(ScriptStrokeEventsTest, APointRepeatingTheLastPointLineIsNotWritten) {
  // The manager is called directly, because the tool would filter near points before they reached
  // it.
  manager->RecordStrokeBegin(SStrokeBeginRecord());
  SStrokePoint point = PenAt(40, 50, 0.5f);
  manager->RecordStrokePoint(point);
  const size_t written = Lines().size();
  // The changes to these four fields do not make the point a new one, so the next call adds no
  // line.
  point.tilt = 0.3f;
  point.rotation = 0.9f;
  point.carried = 7.0f;
  point.jumpMark = 1;
  manager->RecordStrokePoint(point);
  EXPECT_EQ(Lines().size(), written);
  // This field does count: changing it alone is enough for a new line.
  point.interpolated = 0.5f;
  manager->RecordStrokePoint(point);
  EXPECT_EQ(Lines().size(), written + 1);
  manager->RecordStrokeEnd(point);
  const std::vector<std::u16string> lines = Lines();
  // Three more lines: the changed point, the pen-up that repeats it, and the closing tag. The
  // pen-up line shows the new tilt and rotation.
  ASSERT_EQ(lines.size(), written + 3);
  EXPECT_EQ(lines[written + 1],
            u"\tWait: 0.000s\tLoc: (40, 50)\tPr: 0.5\tTi: 0.3\tRo: 0.9\tRv: YES\tIv: NO");
}

TEST_F(ScriptStrokeEventsTest, ACommandDuringTheStrokeClosesItsBlockOnce) {
  ASSERT_EQ(Start(10, 10), 0);
  ASSERT_EQ(Move(30, 10), 0);
  manager->RecordCommandId(u"CID_Undo");
  const size_t written = Lines().size();
  // For the tool the stroke goes on and succeeds, but its block was closed by the command. Neither
  // the further point, nor the pen-up, nor a second closing tag may be written.
  ASSERT_EQ(Move(50, 10), 0);
  ASSERT_EQ(End(60, 10), 0);
  const std::vector<std::u16string> lines = Lines();
  ASSERT_EQ(lines.size(), written);
  EXPECT_EQ(lines[written - 2], u"</StrokeEvent>\t\t// Close stroke block");
  EXPECT_EQ(lines[written - 1], u"Wait: 0.000s\tEvType: Command\tCommandID: CID_Undo");
}

TEST_F(ScriptStrokeEventsTest, APenDownWithTheLastStrokeStillOpenClosesItFirst) {
  manager->RecordStrokeBegin(SStrokeBeginRecord());
  const size_t first = Lines().size();
  manager->RecordStrokeBegin(SStrokeBeginRecord());
  const std::vector<std::u16string> lines = Lines();
  // One header, the line that closes it, and a second header of the same length.
  ASSERT_EQ(lines.size(), 2 * first + 1);
  EXPECT_EQ(lines[first], u"</StrokeEvent>\t\t// Close stroke block");
  EXPECT_EQ(lines[first + 1], u"<StrokeEvent>");
  // A header record as it starts out.
  EXPECT_EQ(lines[2], u"\t\t<EventPt>\tWait: 0.000s\tLoc: (0, 0)\tPr: 0\tTi: 1\tRo: 0\tRv: NO\tIv: "
                      u"NO\t</EventPt>");
}

TEST_F(ScriptStrokeEventsTest, StrokesOnThePreviewCanvasOrWhilePausedWriteNothing) {
  CPreviewCanvas preview;
  on = &preview;
  Stroke();
  on = &canvas;
  // The first stroke tested the canvas while recording; this one tests the pause on the ordinary
  // canvas. The mode is asserted so that the second stroke really runs paused.
  manager->SetPaused(1);
  ASSERT_EQ(manager->GetMode(), kScriptRecordingPaused);
  Stroke();
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
