/*
 * Drives the tracing settings through messages and checks what each one stores, whether the canvas
 * redraws and whether the painting is marked as changed. The fixture's canvas counts redraws and
 * its target records what is sent, so a test resets both just before the step it measures. Later
 * tests cover loading a picture from a stream and the transform, where an overlay receives a
 * record and reports back through a callback.
 */
#include <gtest/gtest.h>

#include "document/PngBandEncoder.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "paint/XFormRecord.h"
#include "tests/content/tracing/TracingTesting.h"

namespace {

constexpr uint32_t kModified = CTracingManager::kNotifyModified;

class TracingMessagesTest : public TracingFixture {
 protected:
  // The size matters to the transform test, which expects the picture's offset to be measured from
  // the centre at (200, 200).
  void SetUp() override { MakeCanvas(400, 400); }
  void GivePicture() {
    Send(CTracingManager::kMessageSetImage,
         PayloadOf(Picture(200, 100, [](int, int) { return 0xFF808080u; })));
    // Reset last, so that redraws and messages caused by handing over the picture are not counted
    // by the test.
    canvas.redraws = 0;
    target.sent.clear();
  }
};

TEST_F(TracingMessagesTest, EachSettingRedrawsByItsRuleAndMarksThePaintingChanged) {
  float value = 0.7f;
  int32_t mode = 3;
  int32_t offset[2] = {5, -5};
  int32_t flag = 0;
  // Each row gives the redraws expected with a picture while hidden and while shown, then how many
  // change marks the message sends. Scale mode is the one setting that redraws while hidden, and
  // auto trace neither redraws nor marks.
  const struct {
    const char* name;
    uint32_t code;
    int64_t payload;
    int redrawHiddenWithPicture;
    int redrawShown;
    int modifies;
  } cases[] = {
      {"scale mode", CCanvasTracing::kMessageScaleMode, PayloadOf(&mode), 1, 1, 1},
      {"opacity", CTracingManager::kMessageOpacity, PayloadOf(&value), 0, 1, 1},
      {"scale", CTracingManager::kMessageScale, PayloadOf(&value), 0, 1, 1},
      {"reserved", CTracingManager::kMessageReserved, PayloadOf(&value), 0, 1, 1},
      {"offset", CTracingManager::kMessageOffset, PayloadOf(offset), 0, 1, 1},
      {"auto trace", CCanvasTracing::kMessageAutoTrace, PayloadOf(&flag), 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Without a picture nothing redraws.
    Send(CCanvasTracing::kMessageClear, 0);
    // Shown on purpose, so that the missing picture is what holds back the redraw.
    Send(CCanvasTracing::kMessageShow, 1);
    canvas.redraws = 0;
    target.sent.clear();
    EXPECT_EQ(Send(c.code, c.payload), 0) << c.name;
    EXPECT_EQ(canvas.redraws, 0) << c.name;
    EXPECT_EQ(target.Count(kModified), c.modifies) << c.name;

    GivePicture();
    Send(CCanvasTracing::kMessageShow, 0);
    // Showing or hiding can itself redraw, so the count restarts after the switch and before the
    // setting is sent.
    canvas.redraws = 0;
    EXPECT_EQ(Send(c.code, c.payload), 0) << c.name;
    EXPECT_EQ(canvas.redraws, c.redrawHiddenWithPicture) << c.name << " hidden";

    Send(CCanvasTracing::kMessageShow, 1);
    canvas.redraws = 0;
    EXPECT_EQ(Send(c.code, c.payload), 0) << c.name;
    EXPECT_EQ(canvas.redraws, c.redrawShown) << c.name << " shown";
  }
  CTracingManager& tracing = Tracing();
  EXPECT_EQ(tracing.GetScaleMode(), 3);
  // Opacity, scale and the reserved value were all sent from the same variable, hence 0.7 three
  // times.
  EXPECT_FLOAT_EQ(tracing.GetOpacity(), 0.7f);
  EXPECT_FLOAT_EQ(tracing.GetScale(), 0.7f);
  EXPECT_FLOAT_EQ(tracing.GetReservedValue(), 0.7f);
  EXPECT_EQ(tracing.GetOffset(), tCPoint(5, -5));
  EXPECT_EQ(tracing.GetAutoTrace(), 0);
  // Each is answered back by its query.
  float asked = 0.0f;
  // A last argument of 0 asks instead of sets; the answer is written through the pointer in the
  // payload.
  EXPECT_EQ(Send(CTracingManager::kMessageScale, PayloadOf(&asked), 0), 0);
  EXPECT_FLOAT_EQ(asked, 0.7f);
  int32_t askedOffset[2] = {0, 0};
  Send(CTracingManager::kMessageOffset, PayloadOf(askedOffset), 0);
  EXPECT_EQ(askedOffset[1], -5);
  CImage* picture = nullptr;
  Send(CTracingManager::kMessageGetImage, PayloadOf(&picture), 0);
  EXPECT_EQ(picture, tracing.GetImage());
}

TEST_F(TracingMessagesTest, ShowingAndHidingRedrawOnlyOnAChangeAndTwoTogglesThroughTheBackbone) {
  GivePicture();
  Send(CCanvasTracing::kMessageShow, 0);
  EXPECT_EQ(canvas.redraws, 0) << "already hidden";
  Send(CCanvasTracing::kMessageShow, 1);
  EXPECT_EQ(canvas.redraws, 1);
  Send(CCanvasTracing::kMessageShow, 1);
  EXPECT_EQ(canvas.redraws, 1) << "already shown";
  // Sent while shown, so a handler that took every non-zero value but 1 as a toggle would hide the
  // picture here.
  Send(CCanvasTracing::kMessageShow, 7);
  EXPECT_EQ(Tracing().IsShown(), 1) << "other values are ignored";
  // Emptied so that the single message counted below comes from the toggle and not from the
  // earlier shows.
  target.sent.clear();
  Send(CCanvasTracing::kMessageShow, 2);
  EXPECT_EQ(Tracing().IsShown(), 0);
  EXPECT_EQ(target.Count(CCanvasTracing::kMessageShow), 1) << "the toggle goes round";
  int32_t shown = -1;
  Send(CCanvasTracing::kMessageShow, PayloadOf(&shown), 0);
  EXPECT_EQ(shown, 0);
  // A scale mode out of range is kept and reported back.
  int32_t mode = 9;
  Send(CCanvasTracing::kMessageScaleMode, PayloadOf(&mode));
  int32_t asked = 0;
  Send(CCanvasTracing::kMessageScaleMode, PayloadOf(&asked), 0);
  EXPECT_EQ(asked, 9);
}

TEST_F(TracingMessagesTest, AFailedLoadKeepsThePictureItHad) {
  GivePicture();
  CImage* const before = Tracing().GetImage();
  ASSERT_NE(before, nullptr);
  // A null stream is a caller's error and has its own result, unlike a stream whose content cannot
  // be read.
  EXPECT_EQ(Tracing().LoadFromStream(nullptr), kResultBadParameter);
  const char garbage[] = "not an image at all";
  tCMemFile bad;
  ASSERT_EQ(bad.Write(garbage, sizeof garbage), 0);
  bad.SetPosition(0);
  // The payload is a bare integer, so the receiver cannot adjust the pointer. It has to be
  // converted to the stream base class before it is packed.
  EXPECT_EQ(Send(CCanvasTracing::kMessageLoad, PayloadOf(static_cast<tCStream*>(&bad))),
            kResultReadWriteFailed);
  tCMemFile empty;
  EXPECT_EQ(Tracing().LoadFromStream(&empty), kResultReadWriteFailed);
  // The same pointer shows that a new picture replaces the old one only after it has been read
  // successfully.
  EXPECT_EQ(Tracing().GetImage(), before);
}

TEST_F(TracingMessagesTest, APictureTakenStaysWhenALaterReceiverRefusesTheHandRound) {
  // A PNG written from a picture, read back through the load.
  CImage* source = Picture(3, 2, [](int x, int) { return x ? 0xFF00FF00u : 0xFFFF0000u; });
  Send(CTracingManager::kMessageSetImage, PayloadOf(source));
  tCMemFile png;
  ASSERT_EQ(EncodePngInBands(source, 72, &png), 0);
  // Encoding leaves the position behind the written data, and the load reads from the current
  // position.
  png.SetPosition(0);
  // Set only now, so the refusal meets the load's hand-round and not the earlier message that set
  // the source.
  target.refuseImage = kResultCreateFailed;
  EXPECT_EQ(Tracing().LoadFromStream(&png), kResultCreateFailed);
  // The receiver's error is returned, yet the decoded picture is already in place and is not
  // rolled back.
  ASSERT_NE(Tracing().GetImage(), nullptr);
  EXPECT_NE(Tracing().GetImage(), source);
  EXPECT_EQ(Tracing().GetImage()->GetWidth(), 3);
}

// The transform starts only in scale modes 3 and 4, shown, with a picture
// and an opacity; the overlay's record then moves and scales the picture.
class TracingTransformTest : public TracingMessagesTest {
 protected:
  // Takes the transform request in place of a real overlay. It copies the record, since the
  // pointer need not outlive the call, and keeps the callback and its owner so that the test can
  // report steps itself.
  class Overlay : public RendererBackbone {
   public:
    int BeginTransform(const XFormRecord* r, XFormCallback c, tCCmdTarget* t, uint32_t,
                       uint32_t) override {
      ++begun;
      record = *r;
      callback = c;
      owner = t;
      return 0;
    }
    int begun = 0;
    XFormRecord record;
    XFormCallback callback = nullptr;
    tCCmdTarget* owner = nullptr;
  };
  Overlay overlay;
};

TEST_F(TracingTransformTest, BeginsOnlyWhenItCanAndTheCallbackTakesOffsetAndScale) {
  GivePicture();
  Send(CCanvasTracing::kMessageShow, 1);
  float opacity = 0.5f;
  Send(CTracingManager::kMessageOpacity, PayloadOf(&opacity));
  // In these modes the request must be ignored although the picture is shown and has an opacity.
  for (const int32_t mode : {0, 1, 2}) {
    int32_t m = mode;
    Send(CCanvasTracing::kMessageScaleMode, PayloadOf(&m));
    Send(CTracingManager::kMessageBeginTransform, 0);
  }
  int32_t mode = kTraceNoScale;
  Send(CCanvasTracing::kMessageScaleMode, PayloadOf(&mode));
  // From here each attempt lacks exactly one condition: first the picture is hidden, then it is
  // shown with opacity 0. The single check below covers all five refused requests.
  Send(CCanvasTracing::kMessageShow, 0);
  Send(CTracingManager::kMessageBeginTransform, 0);
  Send(CCanvasTracing::kMessageShow, 1);
  opacity = 0.0f;
  Send(CTracingManager::kMessageOpacity, PayloadOf(&opacity));
  Send(CTracingManager::kMessageBeginTransform, 0);
  EXPECT_EQ(overlay.begun, 0);

  opacity = 0.5f;
  Send(CTracingManager::kMessageOpacity, PayloadOf(&opacity));
  int32_t offset[2] = {10, 20};
  Send(CTracingManager::kMessageOffset, PayloadOf(offset));
  Send(CTracingManager::kMessageBeginTransform, 0);
  ASSERT_EQ(overlay.begun, 1);
  // The bounds are the unscaled 200 x 100 picture around its own middle, so -100 to 100 and -50 to
  // 50. The position adds the offset to the canvas centre: 200 + 10 and 200 + 20.
  EXPECT_EQ(overlay.record.bounds.left, -100.0f);
  EXPECT_EQ(overlay.record.bounds.bottom, 50.0f);
  EXPECT_EQ(overlay.record.offset.x, 210.0f);
  EXPECT_EQ(overlay.record.offset.y, 220.0f);
  EXPECT_EQ(overlay.record.scaleX, 0.5f);

  // A drag step, then a cancel reporting the start, then an applied move.
  const struct {
    int code;
    tCPointF at;
    float scale;
    tCPoint offset;
  } steps[] = {
      {2, {230.0f, 190.0f}, 2.0f, {30, -10}},
      {10, {210.0f, 220.0f}, 0.5f, {10, 20}},
      {11, {150.5f, 260.0f}, 1.5f, {-50, 60}},
  };
  // The stored offset is the reported position less the canvas centre: 230 - 200 = 30 and 190 -
  // 200 = -10. The last step gives 150.5 - 200 = -49.5, which must become -50; cutting toward zero
  // would give -49.
  for (const auto& s : steps) {
    // Starts from the record handed out at the beginning, so each step reports an absolute
    // position and scale and does not build on the step before.
    XFormRecord r = overlay.record;
    r.offset = s.at;
    r.scaleX = r.scaleY = s.scale;
    canvas.redraws = 0;
    target.sent.clear();
    EXPECT_EQ(overlay.callback(overlay.owner, 0, 0, &r, s.code), 0) << s.code;
    EXPECT_EQ(Tracing().GetOffset(), s.offset) << s.code;
    EXPECT_EQ(Tracing().GetScale(), s.scale) << s.code;
    EXPECT_EQ(canvas.redraws, 1) << s.code;
    EXPECT_EQ(target.Count(kModified), 0) << "the callback marks nothing";
  }
}

}  // namespace
