/*
 * Checks how a picture window sizes, zooms, pans, draws, follows its backdrop and survives a trip
 * through a record. Most tests get a window from the fixture's AddPicture, call it directly and
 * read back its widgets or pixels. Resizes are driven by hand: the backdrop changes size first,
 * then the references object receives the message with the previous size as payload. Two renders
 * are compared pixel by pixel where the drawn pan matters, because the stored pan does not show
 * the clamping.
 */
#include <cmath>

#include "framework/widgets/RotaterWidget.h"
#include "tests/content/references/ReferenceTesting.h"

namespace {

// Does no range check of its own, so x and y must lie inside the image.
PixelARGB PixelOf(CImage* image, int x, int y) {
  CImNav nav(image);
  return nav.GetRow(y)[x];
}

// Adds the result of each comparison as 0 or 1; a pixel counts on an exact match of all four
// channels, alpha included.
int CountOf(CImage* image, PixelARGB colour) {
  CImNav nav(image);
  int count = 0;
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) count += nav.GetRow(y)[x] == colour;
  return count;
}

}  // namespace

using ReferenceWindowTest = ReferenceTest;

// A large picture is fitted into the container less its margins; the
// picture widget's side keeps the diagonal of a 300-pixel long side.
TEST_F(ReferenceWindowTest, FitsThePictureAndSizesTheWindowFromItsDiagonal) {
  // The side follows from the shape of the picture, not its size: at 2 to 1 a long side of 300
  // gives 300 by 150, whose diagonal is 335.4, so 335. A square gives 424.3, so 424.
  struct Case {
    tCPoint picture;
    tCPoint display;
    int side;
  } const cases[] = {
      {{2000, 1000}, {1400, 700}, 335},
      // Smaller than the area: never enlarged.
      {{200, 100}, {200, 100}, 335},
      {{300, 300}, {300, 300}, 424},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture.x << " x " << c.picture.y);
    CTN2Reference* window = AddPicture(c.picture.x, c.picture.y);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetDisplayImage()->GetWidth(), c.display.x);
    EXPECT_EQ(window->GetDisplayImage()->GetHeight(), c.display.y);
    EXPECT_EQ(window->GetSide(), c.side);
    CWidget* pane = window->GetWidget();
    // The pane is larger than the picture widget by a fixed 26 across and 32 down, whatever the
    // side.
    EXPECT_EQ(pane->GetWidth(), c.side + 26);
    EXPECT_EQ(pane->GetHeight(), c.side + 32);
    // A new window starts at the backdrop's top-left, tilted a little.
    EXPECT_EQ(pane->GetTopLeft(), tCPoint(0, 0));
    EXPECT_LE(std::fabs(window->GetImageWidget()->GetAngle()), 0.1f);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_NE(window->GetImageWidget()->GetUnderEffect(0), nullptr) << "the shadow";
  }
}

// Each 50 pixels of travel to the left add 1 to the zoom, and travel to the right takes it off:
// 2.0 by 25 gives 2.0 - 0.5 = 1.5. From 1.2, 50 to the right would give 0.2 and stops at 1; a
// start below 1 is also brought up to 1.
TEST_F(ReferenceWindowTest, ZoomGrowsWithoutLimitAndStopsAtOneOnTheWayOut) {
  struct Case {
    float from;
    float dx;
    float to;
  } const cases[] = {{1.0f, -50.0f, 2.0f}, {1.2f, 50.0f, 1.0f}, {2.0f, 25.0f, 1.5f},
                     {0.5f, 10.0f, 1.0f}};
  CTN2Reference* window = AddPicture(400, 200);
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    window->SetZoom(c.from);
    window->SetPan({0.0f, 0.0f});
    window->ZoomBy(c.dx);
    EXPECT_NEAR(window->GetZoom(), c.to, 1e-5f) << c.from << " by " << c.dx;
  }
  // The centre of the picture stays where it was seen.
  window->SetZoom(1.0f);
  window->SetPan({0.0f, 0.0f});
  window->ZoomBy(-50.0f);
  // Pan counts in source pixels: at zoom 2 half as much of the 400 by 200 picture shows, so its
  // centre stays put with a pan of 100, 50.
  EXPECT_NEAR(window->GetPan().x, 200.0f - 200.0f / 2.0f, 1e-3f);
  EXPECT_NEAR(window->GetPan().y, 100.0f - 100.0f / 2.0f, 1e-3f);
}

// The whole picture fills the frame's inside at zoom 1; a pan beyond a
// third of the inside draws as the clamped pan and is kept as it was.
TEST_F(ReferenceWindowTest, DrawsInsideTheFrameAndClampsThePanOnlyWhenDrawing) {
  CTN2Reference* window = AddPicture(600, 300);
  ASSERT_NE(window, nullptr);
  CImage* display = window->GetDisplayImage();
  // The frame scales with the picture: 10 parts in 300 of 600 pixels are 20, so column 19 is still
  // frame and column 20 is the first of the picture.
  const int mx = static_cast<int>(std::lround(600 * 10.0f / 300.0f));
  EXPECT_EQ(PixelOf(display, 0, 0), CTN2Reference::kFrameColour);
  EXPECT_EQ(PixelOf(display, mx - 1, 150), CTN2Reference::kFrameColour);
  EXPECT_EQ(CountOf(display, CTN2Reference::kEmptyColour), 0);
  EXPECT_NE(PixelOf(display, mx, 150), CTN2Reference::kFrameColour);

  CImage clamped(600, 300);
  window->SetZoom(2.0f);
  window->SetPan({-100000.0f, 0.0f});
  ASSERT_EQ(window->RenderView(&clamped, window->GetSourceImage()), 0);
  EXPECT_EQ(window->GetPan().x, -100000.0f);
  // The limit: a third of the inside's width in source pixels.
  const float fx = (600.0f - mx) / 600.0f * 2.0f;
  // The inside is 600 - 40 = 560 wide and a third is 186 in whole pixels; divided by fx, 1.933,
  // that is about 96.2 source pixels. The integer division comes before the cast, and the limit
  // must round the same way for the two renders to match.
  const float limit = static_cast<float>((600 - 2 * mx) / 3) / fx;
  CImage atLimit(600, 300);
  window->SetPan({-limit, 0.0f});
  ASSERT_EQ(window->RenderView(&atLimit, window->GetSourceImage()), 0);
  CImNav a(&clamped);
  CImNav b(&atLimit);
  int differing = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 600; ++x) differing += a.GetRow(y)[x] != b.GetRow(y)[x];
  EXPECT_EQ(differing, 0);
  EXPECT_GT(CountOf(&clamped, CTN2Reference::kEmptyColour), 0) << "the gap left of the picture";
}

TEST_F(ReferenceWindowTest, BackdropResizeKeepsTheRelativeCentre) {
  CTN2Reference* window = AddPicture(400, 200);
  ASSERT_NE(window, nullptr);
  CWidget* pane = window->GetWidget();
  pane->SetPosition(static_cast<float>(400 - pane->GetWidth() / 2),
                    static_cast<float>(300 - pane->GetHeight() / 2), 0);
  const int32_t previous[2] = {800, 600};
  // The backdrop must have its new size before the message goes out, since the payload carries
  // just the old one. The centre at 400 of 800 then lands at 800 of 1600.
  ASSERT_EQ(backdrop->SetSize(1600.0f, 1200.0f, 0), 0);
  references->OnMessage(CTN2Pane::kMessageBackdropResized, backdrop, PayloadOf(previous), 1);
  const tCRect& frame = pane->GetFrame();
  EXPECT_NEAR((frame.left + frame.right) / 2, 800, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, 600, 1);
  // Pushed back inside when the backdrop shrinks under it.
  pane->SetPosition(1500.0f, 1100.0f, 0);
  const int32_t large[2] = {1600, 1200};
  ASSERT_EQ(backdrop->SetSize(400.0f, 300.0f, 0), 0);
  references->OnMessage(CTN2Pane::kMessageBackdropResized, backdrop, PayloadOf(large), 1);
  // The pane is 335 + 26 = 361 wide, so it still fits a width of 400 and can be pushed flush with
  // the right edge.
  EXPECT_EQ(pane->GetFrame().right, 400);
}

TEST_F(ReferenceWindowTest, ThumbnailFitsTheDisplayPicture) {
  CTN2Reference* window = AddPicture(400, 200);
  ASSERT_NE(window, nullptr);
  CImage thumbnail(40, 40);
  window->RenderThumbnail(&thumbnail);
  // 400 by 200 fits into 40 by 40 as 40 by 20, which leaves ten empty rows above and below; row 5
  // is in the gap and row 20 in the picture.
  EXPECT_EQ(PixelOf(&thumbnail, 20, 5), 0u) << "cleared above the picture";
  EXPECT_EQ(PixelOf(&thumbnail, 0, 20) >> 24, 0xFFu);
}

// A window read from a painting keeps the file's placement; resetting its
// view turns it upright at the side a record gives, 300.
TEST_F(ReferenceWindowTest, RecordWindowTakesItsPlacementAndResetsToThreeHundred) {
  CTN2Reference* written = AddPicture(500, 250);
  ASSERT_NE(written, nullptr);
  // The first pair is the centre as a fraction of the backdrop, the second the picture widget's
  // size in pixels, which need not be square.
  ASSERT_EQ(written->ApplyTransform({0.5f, 0.5f}, {210.0f, 190.0f}, 1.5f, 0.3f, {8.0f, 4.0f}), 0);
  EXPECT_EQ(written->GetImageWidget()->GetWidth(), 210);
  EXPECT_EQ(written->GetImageWidget()->GetHeight(), 190);
  const tCRect& frame = written->GetWidget()->GetFrame();
  EXPECT_NEAR((frame.left + frame.right) / 2, 400, 1) << "half of the 800-pixel backdrop";
  tCMemFile stream;
  ASSERT_EQ(written->WriteRecord(&stream), 0);
  // The position after writing is the record's length; it has to be taken before the stream is
  // rewound for reading.
  const int64_t length = stream.GetPosition();
  ASSERT_EQ(stream.SeekToStart(), 0);
  ASSERT_EQ(references->AddFromRecord(&stream, length), 0);
  // The window that wrote the record is still there at index 0, so the one read from it comes
  // second.
  CTN2Reference* read = references->GetReference(1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetZoom(), 1.5f);
  EXPECT_EQ(read->GetPan().x, 8.0f);
  EXPECT_EQ(read->GetImageWidget()->GetAngle(), 0.3f);
  EXPECT_EQ(read->GetWidget()->GetFrame(), written->GetWidget()->GetFrame());
  ASSERT_EQ(read->ResetView(0), 0);
  EXPECT_EQ(read->GetImageWidget()->GetAngle(), 0.0f);
  EXPECT_EQ(read->GetImageWidget()->GetWidth(), 300);
  EXPECT_EQ(read->GetImageWidget()->GetHeight(), 300);
  EXPECT_EQ(read->GetZoom(), 1.5f) << "zoom and pan stay";
}
