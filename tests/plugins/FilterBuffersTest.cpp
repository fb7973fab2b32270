#include <gtest/gtest.h>

#include <vector>

#include "framework/base/CmdTarget.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "plugins/ChannelRequest.h"
#include "plugins/FilterRunRecord.h"
#include "plugins/PSFilter.h"
#include "plugins/PSFilterImageBuffer.h"

namespace {

// Stands for the layer stack: notes each pixel request and fills the
// buffer with the request's first channel + 1.
class CPixelSource : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    // Other messages and the setting form are answered with 0 before the payload is read as a
    // request.
    if (code != kMessageChannelRequest || set) return 0;
    SChannelRequest* request = PointerOf<SChannelRequest>(payload);
    // A copy is kept because the tests look at the requests after PrepareBuffers has returned.
    requests.push_back(*request);
    CPSFilterImageBuffer& buffer = *request->buffer;
    // GetSize counts the padding at the row ends too, so the whole allocation carries the value:
    // channel 0 gives 1, channel 3 gives 4.
    for (int64_t i = 0; i < buffer.GetSize(); ++i)
      buffer.GetBuffer()[i] = static_cast<uint8_t>(request->firstChannel + 1);
    // A non-zero answer makes PrepareBuffers fail with the same number, which the mask test uses.
    return answer;
  }
  std::vector<SChannelRequest> requests;
  int answer = 0;
};

class FilterBuffersTest : public ::testing::Test {
 protected:
  FilterBuffersTest() : destination(100, 50) {
    tCCmdTarget::SetBackboneTarget(&source);
    run.layerIndex = 2;
    run.width = 100;
    run.height = 50;
    // 32 bits per pixel over 8 per channel gives four planes, so the valid plane numbers are 0 to
    // 3.
    run.bitsPerPixel = 32;
    run.bitsPerChannel = 8;
    run.destinationImage = &destination;
    filter.runRecord = &run;
    filter.inputBuffer = &input;
    filter.maskBuffer = &mask;
  }
  // The backbone target is shared static state. It is reset here because the destructor body runs
  // before the member source is destroyed, which would leave it dangling.
  ~FilterBuffersTest() override { tCCmdTarget::SetBackboneTarget(nullptr); }
  uint8_t* ImageStart() { return CImNavBase(&destination).GetRowBytesAt(0); }

  CPixelSource source;
  CImage destination;
  SFilterRunRecord run;
  CPSFilterImageBuffer input;
  CPSFilterImageBuffer mask;
  // Declared last, so it is destroyed first, while the run record, image and buffers it points to
  // still exist.
  CPSFilter filter;
};

TEST_F(FilterBuffersTest, InputPlanesAreCopiedIntoRowsOfWholeWords) {
  filter.record.inRect = {10, 0, 15, 2};
  filter.record.inLoPlane = 0;
  filter.record.inHiPlane = 2;
  ASSERT_EQ(filter.PrepareBuffers(), 0);
  EXPECT_EQ(filter.record.inColumnBytes, 3);
  // Five pixels of three planes take 15 bytes, rounded up to the next multiple of four.
  EXPECT_EQ(filter.record.inRowBytes, 16);
  EXPECT_EQ(filter.record.inData, input.GetBuffer());
  ASSERT_EQ(source.requests.size(), 1u);
  EXPECT_EQ(source.requests[0].layerIndex, 2);
  EXPECT_EQ(source.requests[0].sampling, 1);
  EXPECT_EQ(source.requests[0].rect, tCRect(10, 0, 15, 2));
}

TEST_F(FilterBuffersTest, PlaneRangesOutsideThePixelAnswerSixBeforeAllocating) {
  struct Case {
    int lo, hi, result;
  };
  // Accepted ranges lie within 0 to 3 and do not run backwards; 4..4, -1..0 and 2..1 each break
  // one of these rules.
  for (const Case& c :
       {Case{3, 3, 0}, Case{4, 4, 6}, Case{-1, 0, 6}, Case{2, 1, 6}, Case{0, 3, 0}}) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    // Without this, a buffer left by an accepted case would hide whether a refused one had
    // allocated.
    input.Free();
    filter.record.inRect = {0, 0, 4, 4};
    filter.record.inLoPlane = c.lo;
    filter.record.inHiPlane = c.hi;
    EXPECT_EQ(filter.PrepareBuffers(), c.result);
    if (c.result) {
      EXPECT_EQ(input.GetBuffer(), nullptr);
    }
  }
}

TEST_F(FilterBuffersTest, TheInputRateScalesTheSourceAndRectanglesAreClippedToTheImage) {
  filter.record.inRect = {0, 0, 100, 10};
  // Half in 16.16 fixed point: 100 x 10 pixels are asked for as a 50 x 5 source rectangle, while
  // the buffer keeps the full width of 100.
  filter.record.inputRate = 0x8000;
  ASSERT_EQ(filter.PrepareBuffers(), 0);
  EXPECT_EQ(source.requests.back().rect, tCRect(0, 0, 50, 5));
  EXPECT_EQ(input.width, 100);
  // A request far past the image is cut to it before anything is had.
  filter.record.inputRate = 0;
  // With the rate at 0 nothing is scaled, so the clipped request gives a buffer of the image's own
  // 100 x 50.
  filter.record.inRect = {-10, -10, 5000, 5000};
  filter.record.outRect = {-10, -10, 5000, 5000};
  ASSERT_EQ(filter.PrepareBuffers(), 0);
  EXPECT_EQ(filter.record.inRect, tCRect(0, 0, 100, 50));
  EXPECT_EQ(filter.record.outRect, tCRect(0, 0, 100, 50));
  EXPECT_EQ(input.width, 100);
  EXPECT_EQ(input.height, 50);
  EXPECT_EQ(filter.record.outData, ImageStart());
}

TEST_F(FilterBuffersTest, OnePlaneAtATimeTurnsTheDestinationIntoPlanes) {
  filter.record.outRect = {2, 1, 6, 3};
  filter.record.outLoPlane = 1;
  filter.record.outHiPlane = 3;
  ASSERT_EQ(filter.PrepareBuffers(), 0);
  // Interleaved: inside the 4-byte pixels.
  EXPECT_EQ(run.planar, 0);
  EXPECT_EQ(filter.record.outColumnBytes, 4);
  EXPECT_EQ(filter.record.outRowBytes, 400);
  // Rectangles are left, top, right, bottom, so the start is row 1, column 2: pixel 102, byte 408,
  // plus 1 for the low plane.
  EXPECT_EQ(filter.record.outData, ImageStart() + (1 * 100 + 2) * 4 + 1);

  // A range of one plane is what switches the image to planar storage.
  filter.record.outHiPlane = 1;
  ASSERT_EQ(filter.PrepareBuffers(), 0);
  EXPECT_EQ(run.planar, 1);
  EXPECT_EQ(filter.record.outColumnBytes, 1);
  EXPECT_EQ(filter.record.outRowBytes, 100);
  // In planes the pixel offset stays 102, but plane 1 starts after 100 x 50 bytes, giving 5102.
  EXPECT_EQ(filter.record.outData, ImageStart() + (1 * 100 + 2) + 1 * 100 * 50);
  // Each plane was filled from its channel of the layer.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(ImageStart()[c * 5000 + 4999], c + 1) << c;
  // The image is planar by now, so moving to plane 2 should change the pointer without asking the
  // source again.
  const size_t asked = source.requests.size();
  filter.record.outLoPlane = filter.record.outHiPlane = 2;
  ASSERT_EQ(filter.PrepareBuffers(), 0);
  EXPECT_EQ(filter.record.outData, ImageStart() + (1 * 100 + 2) + 2 * 100 * 50);
  EXPECT_EQ(source.requests.size(), asked);
}

// Runs in three steps on one filter: no selection leaves the mask pointer null despite its
// rectangle, a selection fetches it, and a failing source ends the preparation. The rate of one
// half turns the 8 x 8 mask into a 4 x 4 request.
TEST_F(FilterBuffersTest, TheMaskIsReadOnlyWithASelection) {
  filter.record.maskRect = {0, 0, 8, 8};
  filter.record.maskRate = 0x8000;
  ASSERT_EQ(filter.PrepareBuffers(), 0);
  EXPECT_EQ(filter.record.maskData, nullptr);
  run.selection = 1;
  ASSERT_EQ(filter.PrepareBuffers(), 0);
  EXPECT_EQ(filter.record.maskData, mask.GetBuffer());
  EXPECT_EQ(filter.record.maskRowBytes, 8);
  EXPECT_EQ(source.requests.back().selectionMask, 1);
  EXPECT_EQ(source.requests.back().rect, tCRect(0, 0, 4, 4));
  source.answer = 6;
  EXPECT_EQ(filter.PrepareBuffers(), 6);
}

}  // namespace
