// The render of a placed sticker, by the properties of what it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerInstance.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/base/Result.h"
#include "framework/imaging/RLE.h"
#include "tests/content/stickers/StickerTesting.h"

namespace {

// Gives each test an installed table and an empty sheet. A test adds planes to the sheet, takes a
// record from Params, renders it with SetParams and looks at the image and bounds that result. The
// destructor takes the table out before the members are destroyed.
class StickerRender : public testing::Test {
 protected:
  StickerRender() { CStickerSheetTable::Install(&table); }
  ~StickerRender() override { CStickerSheetTable::Install(nullptr); }

  // Sticker `index` of the sheet with a colour plane 0 of the size given.
  void AddSticker(int index, int width, int height, PixelARGB colour = 0xFF3060C0u) {
    ASSERT_EQ(sheet.SetStickerPlane(index, 0, MakeFilled(width, height, colour)), kResultSuccess);
  }
  SStickerParams Params(int index = 0) {
    SStickerParams record;
    // The sheet is registered at this call, but planes may still be added later: a record made
    // earlier sees them at its next render.
    record.sheet = table.Add(&sheet);
    record.stickerIndex = index;
    return record;
  }
  // The pixels of a rendered image, expanded.
  static std::vector<PixelARGB> Pixels(CImage* image) {
    std::vector<PixelARGB> pixels;
    // Expands the sticker's own image in place, so a test that asks about compression must do so
    // before calling this.
    if (image->IsCompressed()) image->Decompress();
    CImNav nav(image);
    for (int y = 0; y < nav.GetHeight(); ++y)
      pixels.insert(pixels.end(), nav.GetRow(y), nav.GetRow(y) + nav.GetWidth());
    return pixels;
  }

  CStickerSheetTable table;
  CStickerSheet sheet;
};

// Three records that name nothing drawable and sixteen with one field not finite (eight fields,
// each as NaN and as infinity). All must succeed with no image, since having nothing to draw is
// not an error.
TEST_F(StickerRender, NothingToDrawLeavesTheRecordBlank) {
  AddSticker(0, 10, 10);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<SStickerParams> cases;
  SStickerParams none;  // no sheet
  cases.push_back(none);
  SStickerParams p = Params();
  p.scale = 0.0f;
  cases.push_back(p);
  p = Params(3);  // no such sticker
  cases.push_back(p);
  for (float SStickerParams::*field :
       {&SStickerParams::x, &SStickerParams::y, &SStickerParams::scale, &SStickerParams::size,
        &SStickerParams::rotation, &SStickerParams::hueShift, &SStickerParams::lightnessShift,
        &SStickerParams::saturationShift}) {
    for (const float bad : {nan, inf}) {
      p = Params();
      p.*field = bad;
      cases.push_back(p);
    }
  }
  for (const SStickerParams& record : cases) {
    StickerInstance sticker;
    EXPECT_EQ(sticker.SetParams(record, 1, 1), kResultSuccess);
    EXPECT_EQ(sticker.image, nullptr);
    EXPECT_EQ(sticker.bounds.right, 0);
  }
}

// Unlike a blank record, a sticker too large to draw must answer with an error, and still leave no
// image. The cases reach too far in different ways: by size alone, by size times scale (100 *
// 1000), by the shadow's offset and by position. INT32_MAX would overflow a 32-bit sum as soon as
// anything is added to it.
TEST_F(StickerRender, OversizedStickersDrawNothingAndAnswerOutOfMemory) {
  AddSticker(0, 10, 10);
  struct SCase {
    float size;
    float scale;
    int32_t shadowOffset;
    float x;
  };
  for (const SCase& c : {SCase{1e9f, 1.0f, 2, 0.0f}, SCase{100.0f, 1000.0f, 2, 0.0f},
                         SCase{16500.0f, 1.0f, 2, 0.0f}, SCase{100.0f, 1.0f, INT32_MAX, 0.0f},
                         SCase{100.0f, 1.0f, 2, 5e8f}}) {
    StickerInstance sticker;
    SStickerParams p = Params();
    p.size = c.size;
    p.scale = c.scale;
    p.shadowOffsetX = c.shadowOffset;
    p.x = c.x;
    EXPECT_EQ(sticker.SetParams(p, 1, 1), kResultOutOfMemory) << c.size << " " << c.shadowOffset;
    EXPECT_EQ(sticker.image, nullptr);
  }
}

TEST_F(StickerRender, BoundsAreTheStickerRectangleAndTheShadowMargins) {
  AddSticker(0, 100, 50);
  AddSticker(1, 100, 100);
  StickerInstance plain;
  SStickerParams p = Params();
  p.shadowColour = 0;
  ASSERT_EQ(plain.SetParams(p, 1, 0), kResultSuccess);
  // A sticker of 100 by 50 around the origin reaches from -50 to 50 and from -25 to 25. One more
  // pixel on each side gives these bounds and an image of 102 by 52.
  EXPECT_EQ(plain.bounds, (tCRect{-51, -26, 51, 26}));
  EXPECT_EQ(plain.image->GetWidth(), 102);
  EXPECT_EQ(plain.image->GetHeight(), 52);
  // The drawn rectangle {-50, -25, 50, 25} is covered, nothing outside it.
  EXPECT_EQ(PixelAt(plain.image, 1, 1), 0xFF3060C0u);
  EXPECT_EQ(PixelAt(plain.image, 100, 50), 0xFF3060C0u);
  EXPECT_EQ(PixelAt(plain.image, 0, 0) >> 24, 0u);

  StickerInstance shadowed;
  ASSERT_EQ(shadowed.SetParams(Params(), 1, 0), kResultSuccess);
  // Against the bounds without a shadow, the left and top move out by 6 and the right and bottom
  // by 10: a margin of 8 on every side, shifted 2 right and 2 down.
  EXPECT_EQ(shadowed.bounds, (tCRect{-57, -32, 61, 36}));
  // Right of the sticker lies its shadow, black and faded.
  const PixelARGB shade = PixelAt(shadowed.image, 51 + 57 + 1, 26);
  EXPECT_EQ(shade & 0xFFFFFFu, 0u);
  EXPECT_GT(shade >> 24, 0u);
  EXPECT_LT(shade >> 24, 0xA0u);
}

// Where the red marker of a sticker lands: the mean of its red pixels.
tCPointF RedCentre(CImage* image) {
  CImNav nav(image);
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) {
      const PixelARGB p = nav.GetRow(y)[x];
      // The thresholds leave out pixels blended with the blue or with the clear surroundings,
      // which would pull the mean towards an edge.
      if ((p >> 24) > 200 && ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 60) sx += x, sy += y, ++n;
    }
  // With no red pixel at all this is 0 / 0, a NaN, and the EXPECT_NEAR that receives it fails.
  return {static_cast<float>(sx / n), static_cast<float>(sy / n)};
}

// Flipping a sticker by its record must match a sticker whose pixels were mirrored beforehand.
// Without a turn both orders of mirroring and turning look alike; a quarter turn tells them apart,
// as the wrong order puts the marker in the opposite corner, far beyond the tolerance of 3 pixels.
TEST_F(StickerRender, MirroringHappensInTheStickersFrameBeforeTheTurn) {
  // A red top-left quarter on blue, and the same sticker mirrored.
  const auto marked = [](bool mirrored) {
    return MakeImage(40, 40, [mirrored](int x, int y) {
      // Mirrored, columns 20 to 39 count as 19 to 0, which moves the red quarter to the top right.
      const int left = mirrored ? 39 - x : x;
      return left < 20 && y < 20 ? 0xFFFF0000u : 0xFF0000FFu;
    });
  };
  ASSERT_EQ(sheet.SetStickerPlane(0, 0, marked(false)), kResultSuccess);
  ASSERT_EQ(sheet.SetStickerPlane(1, 0, marked(true)), kResultSuccess);
  for (const float turn : {0.0f, 0.25f, 0.6f}) {
    StickerInstance flipped, premirrored;
    SStickerParams p = Params(0);
    p.shadowColour = 0;
    p.rotation = turn;
    p.flipHorizontal = 1;
    ASSERT_EQ(flipped.SetParams(p, 1, 0), kResultSuccess);
    p = Params(1);
    p.shadowColour = 0;
    p.rotation = turn;
    ASSERT_EQ(premirrored.SetParams(p, 1, 0), kResultSuccess);
    const tCPointF a = RedCentre(flipped.image);
    const tCPointF b = RedCentre(premirrored.image);
    // Within a source pixel drawn 2.5 times enlarged; mirroring after the
    // turn would move the marker across the sticker.
    EXPECT_NEAR(a.x, b.x, 3.0) << turn;
    EXPECT_NEAR(a.y, b.y, 3.0) << turn;
  }
}

TEST_F(StickerRender, HalfSizeAndBelowReadsThePyramid) {
  // One-pixel stripes: the pyramid's first level is an even grey, the
  // plane itself keeps them apart.
  ASSERT_EQ(sheet.SetStickerPlane(
                0, 0, MakeImage(64, 64, [](int x, int) { return x & 1 ? 0xFFFFFFFFu : 0xFF000000u; })),
            kResultSuccess);
  // Returns the gap between the brightest and the darkest pixel: near 0 when the stripes have
  // merged into grey, up to 255 when they stay apart. The stripes are black and white, so one
  // channel is enough.
  const auto spread = [&](float size) {
    StickerInstance sticker;
    SStickerParams p = Params();
    p.shadowColour = 0;
    p.size = size;
    EXPECT_EQ(sticker.SetParams(p, 1, 0), kResultSuccess);
    CImNav nav(sticker.image);
    int lowest = 255, highest = 0;
    // Six pixels are left out on each side, so the soft edge of the sticker does not count as
    // contrast.
    for (int y = 6; y < nav.GetHeight() - 6; ++y)
      for (int x = 6; x < nav.GetWidth() - 6; ++x) {
        const int green = (nav.GetRow(y)[x] >> 8) & 0xFF;
        lowest = std::min(lowest, green);
        highest = std::max(highest, green);
      }
    return highest - lowest;
  };
  EXPECT_LT(spread(32.0f), 40);
  EXPECT_GT(spread(64.0f * 0.51f), 100);
}

// An invisible sticker is not a blank record: it keeps its image and its place. The default shadow
// is on here, so the check covers that the shadow fades with the sticker too.
TEST_F(StickerRender, OpacityZeroLeavesATransparentImageWithBounds) {
  AddSticker(0, 30, 20);
  StickerInstance sticker;
  SStickerParams p = Params();
  p.opacity = 0.0f;
  ASSERT_EQ(sticker.SetParams(p, 1, 0), kResultSuccess);
  ASSERT_NE(sticker.image, nullptr);
  EXPECT_GT(sticker.bounds.right, sticker.bounds.left);
  for (const PixelARGB pixel : Pixels(sticker.image)) ASSERT_EQ(pixel, 0u);
}

// Without a height plane the colour must come through exactly, to the last bit.
TEST_F(StickerRender, OnlyAHeightPlaneLightsAGroup) {
  AddSticker(0, 30, 30, 0xFF808080u);
  StickerInstance flat;
  SStickerParams p = Params();
  p.shadowColour = 0;
  ASSERT_EQ(flat.SetParams(p, 1, 0), kResultSuccess);
  EXPECT_EQ(PixelAt(flat.image, 15, 15), 0xFF808080u);
  // The height is the same everywhere, so no slope is needed for the light to change the colour.
  // The alpha must stay opaque.
  ASSERT_EQ(sheet.SetStickerPlane(0, 1, MakeFilled8(30, 30, 128)), kResultSuccess);
  StickerInstance lit;
  ASSERT_EQ(lit.SetParams(p, 1, 0), kResultSuccess);
  EXPECT_NE(PixelAt(lit.image, 15, 15), 0xFF808080u);
  EXPECT_EQ(PixelAt(lit.image, 15, 15) >> 24, 0xFFu);
}

TEST_F(StickerRender, RecolouringShiftsHueAndKeepsAlpha) {
  AddSticker(0, 20, 20, 0xC0FF0000u);
  StickerInstance sticker;
  SStickerParams p = Params();
  p.shadowColour = 0;
  // A third of the colour circle is 120 degrees, which turns pure red into pure green. The alpha
  // 0xC0 has to survive.
  p.hueShift = 1.0f / 3.0f;
  ASSERT_EQ(sticker.SetParams(p, 1, 0), kResultSuccess);
  EXPECT_EQ(PixelAt(sticker.image, 10, 10), 0xC000FF00u);
  // The hue goes back to 0 so that only the saturation acts. Pure red has a lightness of one half,
  // so without saturation it becomes the grey 0x80.
  p.hueShift = 0.0f;
  p.saturationShift = -1.0f;
  ASSERT_EQ(sticker.SetParams(p, 1, 0), kResultSuccess);
  EXPECT_EQ(PixelAt(sticker.image, 10, 10), 0xC0808080u);
}

// Runs the glow pass by itself on an image set by hand, with no sheet or record involved. The left
// half is white and must stay exactly so, while the dark grey right half must grow brighter, which
// shows that the glow was applied at all.
TEST_F(StickerRender, WhitePixelsReceiveNoGlow) {
  StickerInstance sticker;
  sticker.image = MakeImage(8, 8, [](int x, int) { return x < 4 ? 0xFFFFFFFFu : 0xFF404040u; });
  CImage* glow = MakeFilled(6, 6, 0xFFFFFFFFu);
  CImNav glowNav(glow);
  ASSERT_EQ(sticker.AddGlowRows(&glowNav, 0, 8), kResultSuccess);
  EXPECT_EQ(PixelAt(sticker.image, 1, 3), 0xFFFFFFFFu);
  EXPECT_GT(PixelAt(sticker.image, 6, 3) & 0xFF, 0x40u);
  // The test deletes the glow image itself, so the navigator lets go of it first.
  glowNav.Release();
  delete glow;
}

// Sticker 0 is one flat colour, which run-length coding shrinks; sticker 1 is noise with hardly
// two equal neighbours, which it would enlarge. Asking for compression must therefore change only
// the first.
TEST_F(StickerRender, CompressionKeepsTheSmallerForm) {
  AddSticker(0, 60, 60);
  ASSERT_EQ(sheet.SetStickerPlane(
                1, 0,
                MakeImage(60, 60, [](int x, int y) { return 0xFF000000u | ((x * 7919u + y * 104729u) * 2654435761u >> 8); })),
            kResultSuccess);
  struct SCase {
    int index;
    int compress;
    bool compressed;
  };
  for (const SCase& c : {SCase{0, 0, false}, SCase{0, 1, true}, SCase{1, 1, false}}) {
    StickerInstance sticker;
    SStickerParams p = Params(c.index);
    p.shadowColour = 0;
    ASSERT_EQ(sticker.SetParams(p, 1, c.compress), kResultSuccess);
    EXPECT_EQ(sticker.image->IsCompressed() != 0, c.compressed) << c.index << c.compress;
    // A compressed image answers hit tests as it is.
    EXPECT_EQ(sticker.HitTest({0, 0}), 1);
  }
}

// A sticker of every plane, so that each pass has work: lit, with glow,
// shadow and a turn.
void AddFullSticker(CStickerSheet* sheet, int index, int width, int height) {
  const auto wave = [](int x, int y) { return static_cast<uint8_t>((x * 13 + y * 7) & 0xFF); };
  // Both groups get the same planes. The base steps by 4: the colour plane comes first, then
  // height, shine and metal as kinds 1 to 3. Shine and metal are full except on every fifth
  // diagonal, where they drop to 40.
  for (int group = 0; group < 2; ++group) {
    const int base = group * 4;
    ASSERT_EQ(sheet->SetStickerPlane(index, base, MakeImage(width, height, [&](int x, int y) {
                return 0xE0000000u | (wave(x, y) << 16) | (wave(y, x) << 8) | 0x40u;
              })),
              kResultSuccess);
    for (int kind = 1; kind < 4; ++kind) {
      auto* plane = new CImage8(width, height);
      CImNav8 nav(plane);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          nav.GetRow(y)[x] = kind == 1 ? wave(x, y) : (x + y) % 5 ? 255 : 40;
      nav.Release();
      ASSERT_EQ(sheet->SetStickerPlane(index, base + kind, plane), kResultSuccess);
    }
  }
}

// Renders each record twice, once on a single thread and once with four workers, and compares
// bounds and pixels. Each render has its own sticker and threading scope, so neither can hand its
// image to the other.
TEST_F(StickerRender, BandsAndPlaneJobsGiveTheSamePixelsAsOneThread) {
  // 37 and 38 rows drawn make sticker rectangles of 39 and 40 rows.
  AddFullSticker(&sheet, 0, 50, 37);
  AddFullSticker(&sheet, 1, 50, 38);
  AddFullSticker(&sheet, 2, 90, 130);
  for (const int index : {0, 1, 2}) {
    for (const float turn : {0.0f, 0.1f}) {
      SStickerParams p = Params(index);
      p.size = 130.0f;
      p.y = 0.0f;
      p.rotation = turn;
      p.hueShift = 0.1f;
      std::vector<PixelARGB> single, banded;
      tCRect singleBounds, bandedBounds;
      {
        CThreadingScope threads(0, 1);
        StickerInstance sticker;
        ASSERT_EQ(sticker.SetParams(p, 1, 0), kResultSuccess);
        single = Pixels(sticker.image);
        singleBounds = sticker.bounds;
      }
      {
        CThreadingScope threads(1, 4);
        StickerInstance sticker;
        ASSERT_EQ(sticker.SetParams(p, 1, 0), kResultSuccess);
        banded = Pixels(sticker.image);
        bandedBounds = sticker.bounds;
      }
      if (index < 2 && turn == 0.0f) {
        EXPECT_EQ(bandedBounds.bottom - bandedBounds.top - 16, index == 0 ? 39 : 40);
      }
      EXPECT_EQ(singleBounds, bandedBounds);
      // Compared as one truth value, so a failure names the sticker and the turn instead of
      // printing pixels.
      EXPECT_TRUE(single == banded) << index << " turned " << turn;
    }
  }
}

// The working images are kept from render to render, on each thread; what
// an earlier render left in them, or in the record's own image, never shows.
TEST_F(StickerRender, AnEarlierRenderLeavesNoTraceInTheNext) {
  // The large sticker is rendered before the small one, so that what it leaves in the working
  // images could show around or inside the smaller drawing. The differing turns and blur keep the
  // two from covering the same pixels.
  AddFullSticker(&sheet, 0, 90, 130);
  AddFullSticker(&sheet, 1, 50, 38);
  SStickerParams large = Params(0);
  large.size = 130.0f;
  large.rotation = 0.1f;
  SStickerParams small = Params(1);
  small.size = 130.0f;
  small.rotation = 0.37f;
  small.shadowBlur = 5.0f;
  for (const int workers : {1, 4}) {
    CThreadingScope threads(workers > 1, workers);
    // The first render on a thread of its own starts from fresh images.
    std::vector<PixelARGB> fresh;
    tCRect freshBounds;
    // Joined at once, so the results captured by reference are complete before they are read. An
    // assertion that fails in here leaves only the lambda; fresh then stays empty and the
    // comparisons below fail as well.
    std::thread([&] {
      StickerInstance sticker;
      ASSERT_EQ(sticker.SetParams(small, 1, 0), kResultSuccess);
      fresh = Pixels(sticker.image);
      freshBounds = sticker.bounds;
    }).join();
    // Leaves its traces on the test's own thread, where the next render runs.
    StickerInstance before;
    ASSERT_EQ(before.SetParams(large, 1, 0), kResultSuccess);
    StickerInstance after;
    ASSERT_EQ(after.SetParams(small, 1, 0), kResultSuccess);
    EXPECT_EQ(after.bounds, freshBounds);
    EXPECT_TRUE(Pixels(after.image) == fresh) << workers << " workers";
    // Again into the image it already has.
    CImage* kept = after.image;
    // Draws the record's present parameters again. The size has not changed, so the image must be
    // the same object, and its old pixels must not mix with the new ones.
    ASSERT_EQ(after.RenderFrom(&sheet, 0), kResultSuccess);
    EXPECT_EQ(after.image, kept);
    EXPECT_TRUE(Pixels(after.image) == fresh) << workers << " workers, image kept";
  }
}

}  // namespace
