#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/content/tracing/TracingTesting.h"

namespace {

constexpr int kWindow = 120;

// The veil by its definition, one channel: white pulled toward the
// picture's channel by its tint, then the display pulled toward that.
uint32_t Toward(uint32_t b, uint32_t p, uint32_t w) {
  return p < b ? b - (((b - p) * w + 127) >> 8) : b + (((p - b) * w + 127) >> 8);
}
uint32_t Widen(uint32_t v) { return (v * 0x40807Fu) >> 22; }
PixelARGB Reference(PixelARGB display, PixelARGB picture, float opacity) {
  const uint32_t o = static_cast<uint32_t>(std::nearbyint(opacity * 220.0f));
  if (o == 0) return display;
  // A fully opaque picture pixel prints at 120 of 255.
  const uint32_t tint = (picture >> 24) ? 120 : 0;
  PixelARGB out = display & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t veil = tint ? Toward(255, (picture >> shift) & 0xFF, Widen(tint)) : 255;
    out |= Toward((display >> shift) & 0xFF, veil, Widen(o)) << shift;
  }
  return out;
}

// A 100 x 100 canvas in a 120 x 120 window at (10, 10), its composite a
// pattern; a 50 x 50 picture placed at scale 1 in its middle.
class TracingDisplayTest : public TracingFixture {
 protected:
  void SetUp() override {
    MakeCanvas(100, 100, kWindow, kWindow);
    canvas.SetViewOrigin(10, 10, 0);
    CImNav composite(canvas.GetCompositeImage());
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) composite.GetRow(y)[x] = Painting(x, y);
    Send(CTracingManager::kMessageSetImage, PayloadOf(Picture(50, 50, PictureAt)));
    int32_t mode = kTraceNoScale;
    float scale = 1.0f;
    Send(CCanvasTracing::kMessageScaleMode, PayloadOf(&mode));
    Send(CTracingManager::kMessageScale, PayloadOf(&scale));
  }
  static PixelARGB Painting(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 2) << 8 | 0x40;
  }
  static PixelARGB PictureAt(int x, int y) {
    return (x / 10 + y / 10) % 2 ? 0xFF2080F0u : 0xFFF04010u;
  }
  std::vector<PixelARGB> Draw() {
    CImage window(kWindow, kWindow, 0);
    EXPECT_EQ(CCanvas::DrawView(reinterpret_cast<intptr_t>(&canvas), shown,
                                {0, 0, kWindow, kWindow}, &window, 255),
              0);
    CImNav nav(&window);
    std::vector<PixelARGB> out;
    for (int y = 0; y < kWindow; ++y) out.insert(out.end(), nav.GetRow(y), nav.GetRow(y) + kWindow);
    return out;
  }
  static PixelARGB At(const std::vector<PixelARGB>& image, int x, int y) {
    return image[static_cast<size_t>(y * kWindow + x)];
  }
  void SetOpacity(float opacity) { Send(CTracingManager::kMessageOpacity, PayloadOf(&opacity)); }
};

TEST_F(TracingDisplayTest, TheVeilMatchesItsDefinitionPixelByPixel) {
  const std::vector<PixelARGB> plain = Draw();
  Send(CCanvasTracing::kMessageShow, 1);
  for (const float opacity : {0.0f, 0.5f, 1.0f}) {
    SetOpacity(opacity);
    const std::vector<PixelARGB> veiled = Draw();
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const PixelARGB display = At(plain, x + 10, y + 10);
        // Cells 25..74 show picture pixels 0..49; one pixel each side fades.
        const bool onPicture = x >= 26 && x < 74 && y >= 26 && y < 74;
        const bool offPicture = x < 24 || x > 75 || y < 24 || y > 75;
        if (!onPicture && !offPicture) continue;
        const PixelARGB want =
            Reference(display, onPicture ? PictureAt(x - 25, y - 25) : 0u, opacity);
        wrong += At(veiled, x + 10, y + 10) != want;
      }
    EXPECT_EQ(wrong, 0) << opacity;
    // Around the canvas the window is untouched.
    EXPECT_EQ(At(veiled, 3, 3), At(plain, 3, 3));
  }
}

TEST_F(TracingDisplayTest, HiddenOrWithoutAPictureTheViewStaysAsPainted) {
  SetOpacity(1.0f);
  const std::vector<PixelARGB> plain = Draw();
  EXPECT_EQ(Draw(), plain) << "hidden";
  Send(CCanvasTracing::kMessageShow, 1);
  Send(CCanvasTracing::kMessageClear, 0);
  EXPECT_EQ(Draw(), plain) << "no picture";
}

TEST_F(TracingDisplayTest, StraightAndTurnedViewsDrawTheSamePixelsWithinOneUnit) {
  // The turned path samples at pixel centres, the straight one at their
  // corners: a smooth picture shows the same within a unit.
  Send(CTracingManager::kMessageSetImage, PayloadOf(Picture(50, 50, [](int x, int y) {
         return 0xFF000000u | static_cast<uint32_t>(2 * x) << 16 | static_cast<uint32_t>(2 * y) << 8 | 0x80;
       })));
  Send(CCanvasTracing::kMessageShow, 1);
  SetOpacity(0.8f);
  for (const int32_t mode : {kTraceInsideFit, kTraceNoScale, kTraceTile}) {
    int32_t m = mode;
    Send(CCanvasTracing::kMessageScaleMode, PayloadOf(&m));
    const std::vector<PixelARGB> straight = Draw();
    // A full turn is drawn by the turned path and shows the same view.
    ASSERT_EQ(canvas.SetRotation(0.999999f, 0), 0);
    const std::vector<PixelARGB> turned = Draw();
    ASSERT_EQ(canvas.SetRotation(0.0f, 0), 0);
    int far = 0;
    // The picture's fading fringe is sampled differently by the two paths.
    for (int y = 12; y < 108; ++y)
      for (int x = 12; x < 108; ++x) {
        const int cx = x - 10, cy = y - 10;
        const bool nearSeam = ((cx + 25) % 50 <= 1 || (cy + 25) % 50 <= 1);
        if (mode == kTraceTile && nearSeam) continue;
        if (mode == kTraceNoScale && cx >= 23 && cx <= 76 && cy >= 23 && cy <= 76 &&
            !(cx >= 26 && cx < 74 && cy >= 26 && cy < 74))
          continue;
        for (int shift = 0; shift < 24; shift += 8) {
          const int a = static_cast<int>((At(straight, x, y) >> shift) & 0xFF);
          const int b = static_cast<int>((At(turned, x, y) >> shift) & 0xFF);
          far += std::abs(a - b) > 1;
        }
      }
    EXPECT_EQ(far, 0) << mode;
  }
}

TEST_F(TracingDisplayTest, BandsOnTheJobGroupDrawWhatOneThreadDraws) {
  Send(CCanvasTracing::kMessageShow, 1);
  SetOpacity(0.6f);
  for (const float turn : {0.0f, 0.1f}) {
    ASSERT_EQ(canvas.SetRotation(turn, 0), 0);
    std::vector<PixelARGB> alone;
    {
      ThreadingScope single(1, 0);
      alone = Draw();
    }
    ThreadingScope banded(4, 1);
    EXPECT_EQ(Draw(), alone) << turn;
  }
}


// The turned view's pixels, pinned as they are drawn today: a checksum of
// the whole window for turns, zooms, fit modes and flips, over a picture
// with transparent and part-transparent pixels that is magnified in some
// cases and reduced in others. A faster walk must draw the same bits.
uint64_t Checksum(const std::vector<PixelARGB>& pixels) {
  uint64_t hash = 1469598103934665603ull;
  for (const PixelARGB pixel : pixels) {
    hash ^= pixel;
    hash *= 1099511628211ull;
  }
  return hash;
}

TEST_F(TracingDisplayTest, TurnedViewsDrawThePinnedPixels) {
  Send(CTracingManager::kMessageSetImage, PayloadOf(Picture(70, 45, [](int x, int y) {
         const uint32_t colour = static_cast<uint32_t>((x * 37 + y * 11) % 256) << 16 |
                                 static_cast<uint32_t>((x * 5 + y * 29) % 256) << 8 |
                                 static_cast<uint32_t>((x * y) % 256);
         if ((x + 2 * y) % 17 == 0) return colour;  // transparent
         if ((x / 7 + y / 5) % 5 == 0) return 0x80000000u | colour;
         return 0xFF000000u | colour;
       })));
  Send(CCanvasTracing::kMessageShow, 1);
  SetOpacity(0.7f);
  int32_t offset[2] = {6, -4};
  Send(CTracingManager::kMessageOffset, PayloadOf(&offset[0]));
  struct SCase {
    float turn;
    float zoom;
    int32_t mode;
    bool flip;
    uint64_t checksum;
  };
  const SCase cases[] = {
      {0.083f, 1.0f, kTraceInsideFit, false, 10335301607736548959ull},
      {0.083f, 1.35f, kTraceInsideFit, false, 8409441654836560061ull},
      {0.02f, 3.0f, kTraceInsideFit, false, 15089336143199232801ull},
      {0.3f, 0.4f, kTraceInsideFit, false, 3431407507029767982ull},
      {0.62f, 1.35f, kTraceInsideFit, true, 14324049790808033233ull},
      {0.9f, 2.2f, kTraceStretch, false, 12197849020774330234ull},
      {0.083f, 1.0f, kTraceNoScale, false, 1523235336811117183ull},
      {0.45f, 2.5f, kTraceNoScale, true, 7846031452220609883ull},
      {0.17f, 0.6f, kTraceOutsideFit, false, 9034002563061856787ull},
      {0.083f, 1.35f, kTraceTile, false, 4244606146513210503ull},
      {0.71f, 0.4f, kTraceTile, true, 12867831569732062517ull},
      {0.25f, 1.0f, kTraceInsideFit, false, 11342211256511620563ull},
  };
  for (const SCase& c : cases) {
    int32_t mode = c.mode;
    Send(CCanvasTracing::kMessageScaleMode, PayloadOf(&mode));
    canvas.SetFlips(c.flip, 0);
    ASSERT_EQ(canvas.SetZoom(c.zoom, 0), 0);
    ASSERT_EQ(canvas.SetRotation(c.turn, 0), 0);
    // Drawn again at the same view, from the rows kept for it.
    for (int pass = 0; pass < 2; ++pass)
      EXPECT_EQ(Checksum(Draw()), c.checksum) << "turn " << c.turn << ", zoom " << c.zoom
                                              << ", mode " << c.mode << ", flip " << c.flip
                                              << ", pass " << pass;
  }
}

TEST_F(TracingDisplayTest, APartOfATurnedViewRedrawsWhatTheWholeViewShows) {
  Send(CCanvasTracing::kMessageShow, 1);
  SetOpacity(0.9f);
  int32_t mode = kTraceInsideFit;
  Send(CCanvasTracing::kMessageScaleMode, PayloadOf(&mode));
  ASSERT_EQ(canvas.SetZoom(1.35f, 0), 0);
  ASSERT_EQ(canvas.SetRotation(0.083f, 0), 0);
  const tCRect part(37, 21, 90, 70);
  const std::vector<PixelARGB> whole = Draw();
  // Both before the view's rows are kept and after.
  for (const bool kept : {false, true}) {
    if (!kept) Send(CTracingManager::kMessageSetImage, PayloadOf(Tracing().GetImage()));
    CImage window(kWindow, kWindow, 0);
    ASSERT_EQ(CCanvas::DrawView(reinterpret_cast<intptr_t>(&canvas), shown, part, &window, 255), 0);
    CImNav nav(&window);
    int wrong = 0;
    for (int y = part.top; y < part.bottom; ++y)
      for (int x = part.left; x < part.right; ++x) wrong += nav.GetRow(y)[x] != At(whole, x, y);
    EXPECT_EQ(wrong, 0) << (kept ? "kept rows" : "fresh rows");
  }
}

TEST_F(TracingDisplayTest, ATurnedViewShowsAPictureHandedOverAgainWithNewPixels) {
  SetOpacity(1.0f);
  ASSERT_EQ(canvas.SetRotation(0.1f, 0), 0);
  const std::vector<PixelARGB> plain = Draw();
  Send(CCanvasTracing::kMessageShow, 1);
  const std::vector<PixelARGB> before = Draw();
  CImage* picture = Tracing().GetImage();
  CImNav pixels(picture);
  for (int y = 0; y < pixels.GetHeight(); ++y)
    for (int x = 0; x < pixels.GetWidth(); ++x) pixels.GetRow(y)[x] = 0xFF102030u;
  Send(CTracingManager::kMessageSetImage, PayloadOf(picture));
  const std::vector<PixelARGB> after = Draw();
  // The middle of the view lies on the picture, now of one colour.
  EXPECT_NE(At(after, 60, 60), At(before, 60, 60));
  EXPECT_EQ(At(after, 60, 60), Reference(At(plain, 60, 60), 0xFF102030u, 1.0f));
}

}  // namespace
