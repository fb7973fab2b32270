// The tracing image's transform reaches a recording script once, when the
// user applies it, with the offset and scale the manager then holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/aids/AidScriptRecorder.h"
#include "paint/XFormRecord.h"
#include "tests/content/tracing/TracingTesting.h"

namespace {

// Drives the tracing manager's OnTransformChanged with hand-made overlay reports and looks at what
// reaches a script recorder. SetUp installs the recorder for the whole program; it notes the
// tracing transforms it is given and answers 0 to the other calls. Report turns a centre and a
// scale into an XFormRecord and sends it with a code. The test then compares the noted list after
// a drag, a cancel and two applies, the second with recording switched off.
class TracingRecorder : public CAidScriptRecorder {
 public:
  int IsRecording() const override { return recording; }
  int RecordTracingXForm(tCPoint offset, float scale) override {
    transforms.push_back({offset, scale});
    return 0;
  }
  int RecordFrisketLoaded(const CFrisketWidget&, tCStream*) override { return 0; }
  int RecordFrisketXForm(const CFrisketWidget&) override { return 0; }
  int RecordShowFrisket(uint32_t, int) override { return 0; }
  int RecordLoadTraceImage(tCStream*) override { return 0; }
  int RecordLoad(const ReferenceImageQuery&) override { return 0; }
  int RecordShow(int, int) override { return 0; }
  int RecordDelete(int) override { return 0; }
  int RecordTransform(int, float, tCPoint, tCPointF, float, tCPointF) override { return 0; }

  struct Transform {
    tCPoint offset;
    float scale;
    bool operator==(const Transform&) const = default;
  };
  int recording = 1;
  std::vector<Transform> transforms;
};

class TracingRecordingTest : public TracingFixture {
 protected:
  void SetUp() override {
    MakeCanvas(100, 80);
    SetAidScriptRecorder(&recorder);
  }
  void TearDown() override {
    // The recorder is a member of this fixture, so the pointer to it has to be cleared before the
    // fixture goes.
    SetAidScriptRecorder(nullptr);
    TracingFixture::TearDown();
  }
  // The overlay's report of the picture's centre moved to the canvas
  // point, scaled.
  int Report(tCPointF centre, float scale, int code) {
    XFormRecord record;
    record.bounds = {-10.0f, -10.0f, 10.0f, 10.0f};
    record.scaleX = record.scaleY = scale;
    record.offset = centre;
    return CTracingManager::OnTransformChanged(&Tracing(), 0, 0, &record, code);
  }
  TracingRecorder recorder;
};

TEST_F(TracingRecordingTest, OnlyTheAppliedTransformIsRecorded) {
  constexpr int kDragged = 2, kCancelled = 10, kApplied = 11;
  ASSERT_EQ(Report({60.0f, 30.0f}, 1.5f, kDragged), 0);
  ASSERT_EQ(Report({50.0f, 40.0f}, 1.0f, kCancelled), 0);
  EXPECT_TRUE(recorder.transforms.empty());
  ASSERT_EQ(Report({70.4f, 25.0f}, 1.5f, kApplied), 0);
  // The canvas of 100 x 80 has its centre at (50, 40), so a picture centred at (70.4, 25) is off
  // by (20.4, -15), recorded in whole pixels as (20, -15).
  EXPECT_EQ(recorder.transforms, (std::vector<TracingRecorder::Transform>{{{20, -15}, 1.5f}}));
  recorder.recording = 0;
  ASSERT_EQ(Report({10.0f, 10.0f}, 2.0f, kApplied), 0);
  EXPECT_EQ(recorder.transforms.size(), 1u);
}

}  // namespace
