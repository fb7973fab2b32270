/*
 * Checks the text lines that selection commands leave in a script recording. The tests call the
 * manager through its CSelectionRecorder interface and compare the lines of the recording with
 * literal ones, so tabs, field order and number format all count. Polygons are the one shape
 * spread over several lines, and their expected text is built by a small helper.
 */
#include <string>
#include <vector>

#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tools/base/SelectionRecorder.h"

namespace {

class ScriptSelectionEventsTest : public ScriptRecordingTest {
 protected:
  CSelectionRecorder& Recorder() { return *manager; }
};

TEST_F(ScriptSelectionEventsTest, EachShapeAndMoveIsOneCommandEvent) {
  EXPECT_TRUE(Recorder().IsRecordingSelections());
  // The corners are written as PtA to PtD in array order. Fractions such as 20.5 are exact in
  // binary, so their text is short and has no rounding.
  const tCPointF corners[4] = {{10, 20.5f}, {30, 20.5f}, {10, 40}, {30, 40}};
  ASSERT_EQ(Recorder().RecordSelectionQuad(1, corners), 0);
  ASSERT_EQ(Recorder().RecordSelectionEllipse(0, {12.25f, 8}, 10, 5, -1.5f), 0);
  ASSERT_EQ(Recorder().RecordSelectionMagicWand(4, {3.5f, 7}), 0);
  ASSERT_EQ(Recorder().RecordSelectionPan({5, -3}), 0);
  const std::vector<std::u16string> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  // The mode's name comes from the string files, which these tests lack.
  EXPECT_EQ(lines[0],
            u"Wait: 0.000s\tEvType: Command\tCommandID: SelectionQuad\tMode: 1 ()\tPtA: (10, 20.5)"
            u"\tPtB: (30, 20.5)\tPtC: (10, 40)\tPtD: (30, 40)");
  EXPECT_EQ(lines[1],
            u"Wait: 0.000s\tEvType: Command\tCommandID: SelectionEllipse\tMode: 0 ()"
            u"\tLoc: (12.25, 8)\tLongRad: 10\tShortRad: 5\tRot: -1.5");
  EXPECT_EQ(lines[2],
            u"Wait: 0.000s\tEvType: Command\tCommandID: SelectionMagicWand\tMode: 4 ()"
            u"\tLoc: (3.5, 7)");
  EXPECT_EQ(lines[3], u"Wait: 0.000s\tEvType: Command\tCommandID: SelectionPan\tOff: (5, -3)");
}

TEST_F(ScriptSelectionEventsTest, APolygonsPointsGoTenToALine) {
  struct SCase {
    int count;
    std::vector<std::u16string> pointLines;
  };
  // Builds one line for the points from `from` up to, but not including, `to`. A line that is
  // continued ends in a comma: with 11 points, points(0, 10, true) ends in "(9, 1)," and
  // points(10, 11, false) holds only "(10, 1)".
  const auto points = [](int from, int to, bool lastComma) {
    std::u16string line = u"\t";
    for (int i = from; i < to; ++i) {
      std::string text = "\t(" + std::to_string(i) + ", 1)";
      line += std::u16string(text.begin(), text.end());
      if (i + 1 < to || lastComma) line += u",";
    }
    return line;
  };
  const SCase cases[] = {
      {0, {}},
      {3, {points(0, 3, false)}},
      {10, {points(0, 10, false)}},
      {11, {points(0, 10, true), points(10, 11, false)}},
  };
  // Gathers the lines of all cases, because the recording is not restarted between them and is
  // compared once at the end.
  std::vector<std::u16string> expected;
  for (const SCase& c : cases) {
    std::vector<tCPointF> outline;
    // Each point carries its own index as x, so a lost or swapped point shows in the text.
    for (int i = 0; i < c.count; ++i) outline.push_back({static_cast<float>(i), 1});
    ASSERT_EQ(Recorder().RecordSelectionPolygon(2, outline.data(), c.count), 0);
    const std::string count = std::to_string(c.count);
    expected.push_back(
        u"Wait: 0.000s\tEvType: Command\tCommandID: SelectionPolygon\tMode: 2 ()\tPointCount: " +
        std::u16string(count.begin(), count.end()) + u"\tPoints: {");
    expected.insert(expected.end(), c.pointLines.begin(), c.pointLines.end());
    // The closing line is expected for zero points too, directly after the line that opens the
    // list.
    expected.push_back(u"    }    // End of Polygon selection point list.");
  }
  EXPECT_EQ(Lines(), expected);
}

TEST_F(ScriptSelectionEventsTest, NothingIsTakenWhileTheRecordingPauses) {
  // Pausing keeps the recording but makes the recorder answer that it takes no selections.
  manager->SetMode(kScriptRecordingPaused);
  EXPECT_FALSE(Recorder().IsRecordingSelections());
}

}  // namespace
