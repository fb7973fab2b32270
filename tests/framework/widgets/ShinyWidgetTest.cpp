/*
 * Checks the lighting arithmetic one pixel at a time, then the picture a lit widget makes from a
 * source image. The first group shades a flat pixel under chosen lights and passes lights through
 * memory streams as tagged chunks. The second renders small sources and reads pixels back from the
 * widget's image. Both work on a shared base light and light list, which are reset around a test
 * so that its changes cannot reach the next.
 */
#include <gtest/gtest.h>

#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/widgets/ShinyShading.h"
#include "framework/widgets/ShinyWidget.h"
#include "tests/framework/widgets/XFormTesting.h"

namespace {

constexpr SSurfaceNormal kFlat{0, 0, 0x4000};

class Lighting : public ::testing::Test {
 protected:
  void SetUp() override { ResetLighting(); }
  void TearDown() override { ResetLighting(); }

  PixelARGB Shade(const CLightList& lights, PixelARGB colour) {
    // The setup keeps the address of the list; a braced list at the call lives until that whole
    // expression ends, so it outlasts the shading.
    const SShadingSetup setup{&lights, &GetBaseLight(), nullptr, 200, 0, 65536};
    return ShadePixel(kFlat, kFlat, colour, setup);
  }
};

TEST_F(Lighting, TheBaseLightAloneShowsWhiteAtAFifth) {
  // 0x32 is 50, one below 51, the exact fifth of 255.
  EXPECT_EQ(Shade({}, 0xFFFFFFFFu), 0xFF323232u);
  CLight off;
  off.active = 0;
  EXPECT_EQ(Shade({off}, 0xFFFFFFFFu), 0xFF323232u);
}

TEST_F(Lighting, AStrongLightFromStraightAboveTurnsWhiteWhite) {
  CLight above;
  above.SetDirection(0, 0, 1);
  // Twice 128 is 256, past 255, so the channels have to be held at 0xFF instead of wrapping.
  above.SetDiffuse(2.0f);
  above.SetSpecular(0.0f);
  EXPECT_EQ(Shade({above}, 0xFF808080u), 0xFFFFFFFFu);
}

TEST_F(Lighting, ChannelsPastFullWhiteSpillIntoTheOthers) {
  CLight red;
  red.SetDirection(0, 0, 1);
  red.SetSpecular(0.0f);
  red.SetDiffuse(1.6f);
  // Red runs over, and what is over goes half to green and blue.
  const PixelARGB lit = Shade({red}, 0xFFFF4040u);
  EXPECT_EQ(lit >> 16 & 0xFF, 0xFFu);
  // 64 x 1.6 cut to an integer is 102, what the diffuse strength alone makes of green.
  EXPECT_GT(lit >> 8 & 0xFF, 0x40u * 16 / 10);
}

TEST_F(Lighting, TheDefaultLightsAreMadeOnFirstUse) {
  const CLightList& lights = GetGlobalLights();
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(lights[0].specularFixed, 52429);
  EXPECT_EQ(lights[0].exponent, 42);
  EXPECT_EQ(lights[1].GetColour(), 0x80D0D0FFu);
  EXPECT_EQ(lights[1].blue, 128);
}

TEST_F(Lighting, TheEnvironmentIsReadOnlyInsideItself) {
  CImage environment(3, 3);
  CImNav nav(&environment);
  nav.Fill(0xFF204080u);
  // Sample coordinates carry eight fraction bits: 2 * 256 + 255 lies 255/256 past pixel 2, towards
  // a column and row 3 that a 3 x 3 image lacks.
  nav.GetRow(2)[2] = 0xFFFFFFFFu;
  // The last pixel's neighbours beyond the edges are the pixel itself.
  EXPECT_EQ(SampleEnvironment(nav, 2 * 256 + 255, 2 * 256 + 255) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(SampleEnvironment(nav, 0, 0) & 0xFFFFFF, 0x204080u);
}

TEST_F(Lighting, ARecordRoundTripsAndSkipsWhatItDoesNotKnow) {
  CLight light;
  light.SetDirection(1, 2, 3);
  light.SetColour(0xFF112233u);
  light.SetDiffuse(1.5f);
  light.SetSharpness(0.75f);
  light.metal = 0;
  tCMemFile stream;
  ASSERT_EQ(light.Write(&stream), 0);

  // The same record with a chunk of another kind in the middle.
  tCMemFile extended;
  int64_t header = 0;
  ASSERT_EQ(BeginChunk(&extended, kTagLight, &header), 0);
  ASSERT_EQ(WriteChunkUInt32(&extended, ChunkTag('c', 'o', 'l', 'r'), 0xFF112233u), 0);
  // The unknown tag sits between two known ones, so the 1.5 after it reads back right if the
  // reader stepped over exactly this chunk.
  ASSERT_EQ(WriteChunkFloat(&extended, ChunkTag('z', 'z', 'z', 'z'), 9.0f), 0);
  ASSERT_EQ(WriteChunkFloat(&extended, ChunkTag('d', 'f', 's', 't'), 1.5f), 0);
  ASSERT_EQ(EndChunk(&extended, header), 0);

  for (tCMemFile* record : {&stream, &extended}) {
    record->SeekToStart();
    CLight read;
    ASSERT_EQ(read.Read(record), 0);
    EXPECT_EQ(read.GetColour(), 0xFF112233u);
    EXPECT_FLOAT_EQ(read.GetDiffuse(), 1.5f);
  }
  stream.SeekToStart();
  CLight read;
  ASSERT_EQ(read.Read(&stream), 0);
  EXPECT_NEAR(read.GetSharpness(), 0.75f, 1e-6f);
  EXPECT_EQ(read.metal, 0);
  // The test sets no exponent or half vector itself, so these compare what reading leaves with
  // what the setters left in the original.
  EXPECT_EQ(read.exponent, light.exponent);
  EXPECT_EQ(read.halfVector[2], light.halfVector[2]);
}

TEST_F(Lighting, ABadRecordIsRefusedWithoutLooping) {
  tCMemFile other;
  ASSERT_EQ(WriteChunkFloat(&other, ChunkTag('n', 'o', 'p', 'e'), 1.0f), 0);
  other.SeekToStart();
  CLight light;
  EXPECT_EQ(light.Read(&other), 6);

  // A chunk that claims a negative size.
  tCMemFile broken;
  int64_t header = 0;
  ASSERT_EQ(BeginChunk(&broken, kTagLight, &header), 0);
  ASSERT_EQ(broken.WriteInt32(ChunkTag('c', 'o', 'l', 'r')), 0);
  // Tag and size take 4 + 8 = 12 bytes, so a reader that skipped by -12 would land on the same tag
  // again and loop for ever.
  ASSERT_EQ(broken.WriteInt64(-12), 0);
  ASSERT_EQ(broken.WriteUInt32(0), 0);
  ASSERT_EQ(EndChunk(&broken, header), 0);
  broken.SeekToStart();
  EXPECT_NE(light.Read(&broken), 0);
}

class ShinyWidget : public ::testing::Test {
 protected:
  void SetUp() override { ResetLighting(); }
  void TearDown() override { ResetLighting(); }

  // A source of the colour, its left half opaque, at the widget's size.
  void Show(int width, int height, PixelARGB colour, bool half) {
    auto* source = new CImage(width, height);
    CImNav nav(source);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = !half || x < width / 2 ? colour : 0;
    shiny.SetSize(static_cast<float>(width), static_cast<float>(height), 0);
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(shiny.SetSourceImage(source, 0), 0);
    ASSERT_EQ(shiny.UpdateImage(), 0);
  }
  PixelARGB Shown(int x, int y) { return PixelAt(shiny.GetImage(), x, y); }

  CShinyWidget shiny;
};

TEST_F(ShinyWidget, WhereTheSourceIsClearTheLitPictureIsClear) {
  Show(40, 20, 0xFFC08040u, true);
  // Columns 0 to 19 are opaque; 35 and 5 lie well away from the seam at 20, where sampling may
  // blend the halves.
  EXPECT_EQ(Shown(35, 10), 0u);
  EXPECT_EQ(Shown(5, 10) >> 24, 0xFFu);
}

TEST_F(ShinyWidget, AFlatOpaqueSourceIsLitEvenly) {
  Show(32, 32, 0xFF808080u, false);
  const PixelARGB middle = Shown(16, 16);
  EXPECT_EQ(middle >> 24, 0xFFu);
  for (const tCPoint p : {tCPoint{10, 12}, tCPoint{20, 20}, tCPoint{8, 25}})
    EXPECT_EQ(Shown(p.x, p.y), middle);
  // The lit picture's last column stays transparent: half weight at the edge.
  EXPECT_LT(Shown(31, 16) >> 24, 0xFFu);
}

TEST_F(ShinyWidget, UnturnedAtTheSourcesSizeEachPixelBlendsTheFourAroundIt) {
  Show(8, 6, 0xFF808080u, false);
  CImage lit(8, 6);
  CImNav nav(&lit);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) nav.GetRow(y)[x] = 0xFF000000u | (x * 30) << 16 | (y * 40);
  ASSERT_EQ(shiny.PlaceLit(&lit, 0.0f, 1.0f), 0);
  // Coordinates start at 1 because the row above and the column to the left are read. Weights of
  // 128 give the mean of the four pixels: at (1, 1), red 15 from 0 and 30, blue 20 from 0 and 40.
  for (const tCPoint p : {tCPoint{1, 1}, tCPoint{4, 3}, tCPoint{7, 5}}) {
    const PixelARGB* above = nav.GetRow(p.y - 1);
    const PixelARGB* below = nav.GetRow(p.y);
    EXPECT_EQ(Shown(p.x, p.y), BilinearPixel(above[p.x - 1], above[p.x], below[p.x - 1],
                                             below[p.x], 128, 128));
  }
}

TEST_F(ShinyWidget, ANotificationMarksThePictureForRendering) {
  Show(16, 16, 0xFF808080u, false);
  const PixelARGB before = Shown(8, 8);
  // With the base light at zero and the list emptied, a fresh rendering must come out opaque
  // black.
  SetBaseLightStrength(0.0f);
  GetGlobalLights().clear();
  EXPECT_EQ(shiny.OnNotify(kNotifyShinyChanged, nullptr, 0), 0);
  CImage target(16, 16);
  ASSERT_EQ(shiny.OnDraw({0, 0, 16, 16}, &target, 255), 0);
  EXPECT_NE(Shown(8, 8), before);
  EXPECT_EQ(Shown(8, 8), 0xFF000000u);
}

}  // namespace
