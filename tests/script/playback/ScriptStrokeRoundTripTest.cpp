#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/script/playback/ScriptStrokeReplayTesting.h"
#include "tools/base/StrokeRecorder.h"

namespace {

// Where the stroke's outline reached, over every piece's cross-section.
struct Extent {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  void Take(tCPointF p) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
};

Extent ExtentOf(const CRecordingTool& tool) {
  Extent extent;
  for (const auto& piece : tool.pieces) {
    extent.Take(piece.newLeft);
    extent.Take(piece.newRight);
  }
  return extent;
}

// The nib's width at the pieces (the same at every piece: pressure does not
// change this tool's nib).
float WidthOf(const CRecordingTool& tool) {
  const auto& piece = tool.pieces.at(tool.pieces.size() / 2);
  return std::hypot(piece.newLeft.x - piece.newRight.x, piece.newLeft.y - piece.newRight.y);
}

// A stroke painted from pen samples while the manager records, then the
// recording played on a painting of the same size and of twice the size.
class ScriptStrokeRoundTripTest : public ScriptStrokeReplayTest {
 protected:
  ScriptStrokeRoundTripTest() : ScriptStrokeReplayTest(512) {}

  static constexpr float kRecordedSize = 0.1f;

  std::vector<std::u16string> Record() {
    const std::string path = scratch.Path("recording.tmp");
    auto* file = new tCFile();
    auto* reference = new tCFRef(Wide(path));
    EXPECT_EQ(file->Open(reference, kFileWrite), kResultSuccess);
    manager->SetRecordingFile(file, reference);
    manager->SetMode(kScriptRecording);
    SetStrokeRecorder(manager.get());

    recorded.SetSize(kRecordedSize);
    recorded.SeedRandom(0xDEADBEEFu, 0x13579BDFu);
    CRecordingCanvas live;
    SStrokeTarget target;
    // A pen stroke: an arc from (40, 60) rightwards and down.
    auto sample = [](int i) {
      SStrokePoint point;
      point.x = 40.0f + 6.0f * static_cast<float>(i);
      point.y = 60.0f + 0.15f * static_cast<float>(i * i);
      point.pressure = 0.3f + 0.02f * static_cast<float>(i);
      point.flags = 1;
      return point;
    };
    EXPECT_EQ(recorded.StrokeStart(&live, target, sample(0)), kResultSuccess);
    for (int i = 1; i <= 25; ++i) {
      clock.AdvanceMilliseconds(20);
      SStrokePoint point = sample(i);
      EXPECT_EQ(recorded.StrokePoint(&live, target, &point, 1), kResultSuccess);
    }
    EXPECT_EQ(recorded.StrokeEnd(&live, target, sample(25)), kResultSuccess);
    SetStrokeRecorder(nullptr);
    manager->SetMode(kScriptIdle);
    return ReadScriptLines(path);
  }

  // The recording under a head for a painting of 256 x 256, played to its
  // end with the painting fitted.
  void PlayRecording(const std::vector<std::u16string>& events, int side, float toolSize) {
    std::vector<std::u16string> lines{u"<Header>", u"Painting Width: 256",
                                      u"Painting Height: 256", u"</Header>", u"<Events>"};
    lines.insert(lines.end(), events.begin(), events.end());
    lines.push_back(u"</Events>");
    host.width = host.height = side;
    manager->SetRecordedPainting(256, 256, 0);
    manager->SetFitToPainting(1);
    // The startup features' tool data brings the size scaled to the painting.
    pencil.SetSize(toolSize);
    pencil.pieces.clear();
    pencil.calls.clear();
    ASSERT_EQ(Play(Script("play.txt", lines)), kResultSuccess);
    TickUntilStopped(400);
    EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
  }

  ReplayLogTool recorded{4901};
};

TEST_F(ScriptStrokeRoundTripTest, AReplayRepaintsTheRecordedStrokeAtAnyPaintingSize) {
  const std::vector<std::u16string> events = Record();
  ASSERT_FALSE(recorded.pieces.empty());
  const Extent was = ExtentOf(recorded);
  const float wasWidth = WidthOf(recorded);

  PlayRecording(events, 256, kRecordedSize);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(pencil.startRandom.s0, 0xDEADBEEFu) << "the same random draws as the recording";
  EXPECT_EQ(pencil.startRandom.s1, 0x13579BDFu);
  // The replay filters its points again: close, not equal.
  const Extent same = ExtentOf(pencil);
  EXPECT_NEAR(same.left, was.left, 1.0f);
  EXPECT_NEAR(same.top, was.top, 1.0f);
  EXPECT_NEAR(same.right, was.right, 1.0f);
  EXPECT_NEAR(same.bottom, was.bottom, 1.0f);
  EXPECT_NEAR(WidthOf(pencil), wasWidth, 0.01f);

  PlayRecording(events, 512, 2.0f * kRecordedSize);
  const Extent twice = ExtentOf(pencil);
  // The tool steps the path at its own dab spacing, whose fixed part does
  // not grow with the painting: the ends may differ by up to one step.
  const float step = pencil.GetDabSpacing(WidthOf(pencil));
  EXPECT_NEAR(twice.right - twice.left, 2.0f * (was.right - was.left), step);
  EXPECT_NEAR(twice.bottom - twice.top, 2.0f * (was.bottom - was.top), step);
  EXPECT_NEAR(twice.left, 2.0f * was.left, step);
  EXPECT_NEAR(twice.top, 2.0f * was.top, step);
  // The whole nib scales once with the painting, its fixed minimum too.
  EXPECT_NEAR(WidthOf(pencil) / wasWidth, 2.0f, 1e-4f);
}

}  // namespace
