/*
 * Runs small painting files from a scratch folder through the library's exported load,
 * get-location and extract calls, then reads the bitmap's pixels or the result code. Extract
 * carries that path and returns the bitmap in an owning pointer, so the tests look at it after its
 * extractor is gone. The expected picture height comes from FitIntoBox itself, so the placement
 * and the badge are tested here, not the fitting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "shell/thumbreader/ThumbFit.h"
#include "shell/thumbreader/ThumbResult.h"
#include "shell/tn3thumb/TN3ThumbExports.h"
#include "shell/tn3thumb/ThumbExtractor.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/shell/ThumbPaintings.h"

namespace {

struct FreeBitmap {
  // The bitmap is given back with std::free; the default delete of unique_ptr would not match
  // that.
  void operator()(SThumbBitmap* b) const { std::free(b); }
};
using Bitmap = std::unique_ptr<SThumbBitmap, FreeBitmap>;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPaint = 0xFF2050A0u;

class ThumbExtractorTest : public ScratchFolderTest {
 protected:
  // A painting whose stored thumbnail is a solid 300 x 100 picture.
  std::string WritePainting(const std::string& name, const std::string& png) {
    return scratch.WriteFile(name, PaintingFile("Tintora 2").Chunk(kPaintingThumbnail, png).bytes);
  }
  // Through the library's plain entry points, as a caller loading it would.
  static Bitmap Extract(const std::string& path, int width, int height, int32_t* result) {
    void* extractor = TN3Thumb_CreateExtractor();
    // Stays null when loading or locating fails, since the extract call is then skipped and the
    // caller gets an empty Bitmap.
    SThumbBitmap* made = nullptr;
    *result = TN3Thumb_ExtractorLoad(extractor, path.c_str());
    // Each step runs only after kThumbOk, so the caller sees the code of the first step that
    // failed.
    if (*result == kThumbOk) *result = TN3Thumb_ExtractorGetLocation(extractor, width, height);
    if (*result == kThumbOk) *result = TN3Thumb_ExtractorExtract(extractor, &made);
    EXPECT_EQ(TN3Thumb_CanUnloadNow(), kThumbFalse) << "a live extractor holds the library";
    // Reached after a failed step too; an extractor left alive would keep the library held. The
    // bitmap has to outlive this call.
    TN3Thumb_DestroyExtractor(extractor);
    return Bitmap(made);
  }
  // Rows lie top first without padding: (5, 2) in a bitmap 96 wide is pixel 2 * 96 + 5 = 197.
  // Nothing checks the range.
  static uint32_t At(const SThumbBitmap& b, int x, int y) { return b.pixels[y * b.width + x]; }
};

// Exactly the size asked for, white around the fitted thumbnail, the badge
// from the least badged size up.
TEST_F(ThumbExtractorTest, BitmapsHaveTheAskedSizeWithTheThumbnailCentred) {
  const std::string path = WritePainting("wide.ptg", SolidPng(300, 100, kPaint));
  struct SCase {
    int side;
    bool badge;
  } cases[] = {{32, false}, {96, true}, {256, true}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.side);
    const ThumbSize fitted = FitIntoBox(300, 100, c.side, c.side);
    // The picture must span the full width, or the paint expected in column 0 below would be
    // missing.
    ASSERT_EQ(fitted.width, c.side);
    const int pictureHeight = static_cast<int>(fitted.height);
    int32_t result = 0;
    Bitmap bitmap = Extract(path, c.side, c.side, &result);
    ASSERT_EQ(result, kThumbOk);
    ASSERT_EQ(bitmap->width, c.side);
    ASSERT_EQ(bitmap->height, c.side);
    // For side 96 the picture is 32 rows high, so top is (96 - 32) / 2 = 32: rows 32 to 63 are
    // paint, 31 and 64 white. An odd spare row goes below.
    const int top = (c.side - pictureHeight) / 2;
    EXPECT_EQ(At(*bitmap, 0, top - 1), kWhite) << "white above";
    EXPECT_EQ(At(*bitmap, 0, top), kPaint) << "the picture's first row";
    EXPECT_EQ(At(*bitmap, c.side / 2, top + pictureHeight - 1), kPaint);
    EXPECT_EQ(At(*bitmap, c.side / 2, top + pictureHeight), kWhite) << "white below";
    // Low in the badge, 3 pixels in from the corner, below the picture.
    const int badgeTop = c.side - CTNThumbExtractor::kBadgeMargin - CTNThumbExtractor::kBadgeSide;
    EXPECT_EQ(At(*bitmap, badgeTop + 9, badgeTop + 15) != kWhite, c.badge);
    EXPECT_EQ(At(*bitmap, c.side - 1, c.side - 1), kWhite);
  }
  int32_t result = 0;
  Bitmap narrow = Extract(path, 64, 63, &result);
  ASSERT_EQ(result, kThumbOk);
  // This is pixel (52, 57). The picture, about 21 rows high, ends near row 42, so only a badge
  // could colour it.
  EXPECT_EQ(At(*narrow, 64 - 21 + 9, 63 - 21 + 15), kWhite) << "both sides must reach 64";
}

// A damaged painting, one without a thumbnail, a thumbnail of 8 x 8 and a
// size of nothing give no bitmap; a path of 500 bytes is refused.
TEST_F(ThumbExtractorTest, NoBitmapWithoutAReadableThumbnail) {
  const std::string good =
      PaintingFile("Tintora 2").Chunk(kPaintingThumbnail, SolidPng(40, 30, kPaint)).bytes;
  struct SCase {
    const char* what;
    std::string bytes;
    int side;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 20), 64},
      {"not a painting", "just some bytes, no header at all", 64},
      {"no thumbnail", PaintingFile("Tintora 2").Chunk(kPaintingOtherChunk, "x").bytes, 64},
      {"thumbnail of 8 x 8",
       PaintingFile("Tintora 2").Chunk(kPaintingThumbnail, SolidPng(8, 8, kPaint)).bytes, 64},
      {"no size", good, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = scratch.WriteFile("bad.ptg", c.bytes);
    int32_t result = 0;
    Bitmap bitmap = Extract(path, c.side, c.side, &result);
    EXPECT_EQ(result, kThumbFail);
    EXPECT_EQ(bitmap, nullptr);
  }
  // Holds only if the failing cases above also let go of their extractors.
  EXPECT_EQ(TN3Thumb_CanUnloadNow(), kThumbOk);
  CTNThumbExtractor extractor;
  // No such file is written, so Load does not report a missing one. With the terminating null, 499
  // letters fill 500 bytes and 500 letters need 501.
  EXPECT_EQ(extractor.Load(std::string(499, 'a').c_str()), kThumbOk);
  EXPECT_EQ(extractor.Load(std::string(500, 'a').c_str()), kThumbInvalidArgument);
}

}  // namespace
