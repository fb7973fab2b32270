#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "framework/base/FloatRounding.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/NoiseRandom.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/TransitionWidget.h"

namespace {

// Opaque ramps on the left; on the right squares of clear, half-clear and
// opaque pixels, so that samples meet every kind of neighbourhood.
PixelARGB Pattern(int x, int y, int seed) {
  const uint32_t colour = static_cast<uint32_t>((x * 3 + seed) % 256) << 16 |
                          static_cast<uint32_t>((y * 5) % 256) << 8 |
                          static_cast<uint32_t>((x * y + seed) % 256);
  if (x < 50) return 0xFF000000u | colour;
  const int square = (x / 8 + y / 8) % 3;
  const uint32_t alpha = square == 0 ? 0 : square == 1 ? 128 + (y % 64) : 255;
  return alpha << 24 | colour;
}

int DrawPattern(intptr_t seed, CWidget*, const tCRect& rect, CImage* target, int) {
  CImNav nav(target, &rect);
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x)
      nav.GetRow(y)[x] = Pattern(rect.left + x, rect.top + y, static_cast<int>(seed));
  return 0;
}

// Opaque pixels of random colours: neighbours differ by every amount, so
// that the bilinear steps meet every difference and weight together.
int DrawRandomOpaque(intptr_t seed, CWidget*, const tCRect& rect, CImage* target, int) {
  CImNav nav(target, &rect);
  uint32_t state = static_cast<uint32_t>(seed);
  for (int y = 0; y < nav.GetHeight(); ++y) {
    for (int x = 0; x < nav.GetWidth(); ++x) {
      state = state * 1664525u + 1013904223u;
      nav.GetRow(y)[x] = 0xFF000000u | state >> 8;
    }
  }
  return 0;
}

int Fixed(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int Rounded(float value) { return RoundHalfEvenToInt(value); }

// The pixel (x, y) of a dissolve frame, worked out from the transition's
// definition one pixel at a time.
PixelARGB Expected(CTransitionWidget& transition, float p, int x, int y) {
  CImNav16 map(transition.GetDissolveMap());
  const int m = map.GetRow(y)[x];
  const int gx = map.GetRow(y)[x + 1] - map.GetRow(y)[x - 1];
  const int gy = map.GetRow(y + 1)[x] - map.GetRow(y - 1)[x];
  CImage* fromImage = transition.GetSnapshot(CTransitionWidget::kFrom);
  CImage* toImage = transition.GetSnapshot(CTransitionWidget::kTo);
  const auto sample = [&](CImage* image, tCPoint at, int k) {
    return CImNav(image).SampleBilinear(Fixed(int64_t{x - at.x} * 65536 + int64_t{gx} * k),
                                        Fixed(int64_t{y - at.y} * 65536 + int64_t{gy} * k));
  };
  if (fromImage && toImage) {
    const PixelARGB f = sample(fromImage, transition.GetFromOffset(), Rounded(p * 45536) >> 3);
    const PixelARGB t = sample(toImage, transition.GetToOffset(), Rounded((1 - p) * 45536) >> 3);
    if (p < 0.2f) return f;
    uint32_t w =
        static_cast<uint32_t>(std::max(0, 255 - ((m * Rounded((1 - (1 - p) / 0.8f) * 256)) >> 14)));
    if (p > 0.8f) w = (static_cast<uint32_t>(Rounded((1 - p) * 255 * 5)) * w) >> 8;
    return MixPremultiplied(f, t, 255 - static_cast<int>(w));
  }
  CImage* image = toImage ? toImage : fromImage;
  const float q = toImage ? p : 1 - p;
  PixelARGB pixel = sample(image, toImage ? transition.GetToOffset() : transition.GetFromOffset(),
                           -(Rounded((1 - q) * 45536) >> 2));
  if ((pixel >> 24) != 0 && q < 0.8f) {
    pixel = WithColourAlphaScaled(
        pixel,
        static_cast<uint32_t>(std::max(0, 255 - ((m * Rounded((1 - q / 0.8f) * 256)) >> 14))));
  }
  if ((pixel >> 24) != 0 && q < 0.2f)
    pixel = WithColourAlphaScaled(pixel, static_cast<uint32_t>(Rounded(q * 255 * 5)));
  return pixel;
}

class TransitionDissolveTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetNoiseRandom();
    ASSERT_EQ(parent.SetSize(100, 100, 0), 0);
    transition = new CTransitionWidget();
    ASSERT_EQ(transition->SetSize(100, 100, 0), 0);
    ASSERT_EQ(parent.AddChild(transition, 0), 0);
    transition->SetTransition(TransitionDissolve, 0);
  }
  void TearDown() override { ProcessorCount = 1; }

  void Capture(tCRect frame, int seed, int which, WidgetDrawFunction draw = DrawPattern) {
    auto* panel = new CWidget();
    panel->SetVisible(1, 0);
    panel->SetPosition(static_cast<float>(frame.left), static_cast<float>(frame.top), 0);
    panel->SetSize(static_cast<float>(frame.right - frame.left),
                   static_cast<float>(frame.bottom - frame.top), 0);
    panel->SetDrawHandler(draw, seed);
    ASSERT_EQ(parent.AddChild(panel, 0), 0);
    ASSERT_EQ(transition->CaptureWidget(panel, which), 0);
  }

  // Every pixel inside the one-pixel margin, on one thread and in bands.
  void ExpectEveryPixelAsDefined() {
    for (float p : {0.0f, 0.1f, 0.35f, 0.5f, 0.85f, 1.0f, 1.25f}) {
      for (int workers : {1, 4}) {
        ProcessorCount = workers;
        ASSERT_EQ(transition->SetProgress(p, 0), 0);
        CImNav out(transition->GetImage());
        int wrong = 0;
        for (int y = 1; y < out.GetHeight() - 1; ++y)
          for (int x = 1; x < out.GetWidth() - 1; ++x)
            if (out.GetRow(y)[x] != Expected(*transition, p, x, y) && ++wrong <= 3)
              ADD_FAILURE() << "p " << p << ", " << workers << " workers, at " << x << "," << y;
        EXPECT_EQ(wrong, 0) << "p " << p << ", " << workers << " workers";
      }
    }
  }

  CWidget parent;
  CTransitionWidget* transition = nullptr;
};

TEST_F(TransitionDissolveTest, TwoPicturesGiveEveryPixelAsDefined) {
  Capture({0, 0, 100, 100}, 1, CTransitionWidget::kFrom);
  Capture({10, 5, 90, 85}, 2, CTransitionWidget::kTo);
  ExpectEveryPixelAsDefined();
}

// Around the smaller from picture the mix meets only the to picture.
TEST_F(TransitionDissolveTest, AWiderToPictureGivesEveryPixelAsDefined) {
  Capture({10, 5, 90, 85}, 7, CTransitionWidget::kFrom);
  Capture({0, 0, 100, 100}, 8, CTransitionWidget::kTo);
  ExpectEveryPixelAsDefined();
}

TEST_F(TransitionDissolveTest, RandomOpaquePicturesGiveEveryPixelAsDefined) {
  Capture({0, 0, 100, 100}, 5, CTransitionWidget::kFrom, DrawRandomOpaque);
  Capture({3, 2, 97, 98}, 6, CTransitionWidget::kTo, DrawRandomOpaque);
  ExpectEveryPixelAsDefined();
}

// A frame as large as a pane's, where most samples lie well inside both
// pictures and the displacement carries them dozens of rows away.
TEST_F(TransitionDissolveTest, APaneSizedFrameGivesEveryPixelAsDefined) {
  ASSERT_EQ(parent.SetSize(640, 360, 0), 0);
  ASSERT_EQ(transition->SetSize(640, 360, 0), 0);
  Capture({0, 0, 640, 360}, 9, CTransitionWidget::kFrom, DrawRandomOpaque);
  Capture({0, 0, 640, 360}, 10, CTransitionWidget::kTo, DrawRandomOpaque);
  ExpectEveryPixelAsDefined();
}

// Frames as the row kernels made them before their loads were fetched
// ahead; every row path of the dissolve must keep them.
struct SFrameCase {
  int width;
  int height;
  tCRect from;  // empty: no from picture
  tCRect to;    // empty: no to picture
  bool randomOpaque;
  float p;
  uint64_t hash;
};

uint64_t FrameHash(CImage* image) {
  CImNav nav(image);
  uint64_t hash = 14695981039346656037u;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    for (int x = 0; x < nav.GetWidth(); ++x) {
      for (int byte = 0; byte < 4; ++byte) {
        hash ^= (nav.GetRow(y)[x] >> (8 * byte)) & 0xFF;
        hash *= 1099511628211u;
      }
    }
  }
  return hash;
}

uint64_t DissolveFrameHash(const SFrameCase& frame) {
  ResetNoiseRandom();
  CWidget parent;
  EXPECT_EQ(parent.SetSize(static_cast<float>(frame.width), static_cast<float>(frame.height), 0),
            0);
  auto* transition = new CTransitionWidget();
  EXPECT_EQ(
      transition->SetSize(static_cast<float>(frame.width), static_cast<float>(frame.height), 0), 0);
  EXPECT_EQ(parent.AddChild(transition, 0), 0);
  transition->SetTransition(TransitionDissolve, 0);
  const auto capture = [&](tCRect rect, int seed, int which) {
    if (rect.right <= rect.left) return;
    auto* panel = new CWidget();
    panel->SetVisible(1, 0);
    panel->SetPosition(static_cast<float>(rect.left), static_cast<float>(rect.top), 0);
    panel->SetSize(static_cast<float>(rect.right - rect.left),
                   static_cast<float>(rect.bottom - rect.top), 0);
    panel->SetDrawHandler(frame.randomOpaque ? DrawRandomOpaque : DrawPattern, seed);
    EXPECT_EQ(parent.AddChild(panel, 0), 0);
    EXPECT_EQ(transition->CaptureWidget(panel, which), 0);
  };
  capture(frame.from, 11, CTransitionWidget::kFrom);
  capture(frame.to, 12, CTransitionWidget::kTo);
  EXPECT_EQ(transition->SetProgress(frame.p, 0), 0);
  return FrameHash(transition->GetImage());
}

TEST(DissolveFrameHashTest, FramesKeepTheBytesTheyHad) {
  const tCRect none{0, 0, 0, 0};
  const SFrameCase cases[] = {
      // A pane: samples displaced dozens of rows, past the top and bottom.
      {800, 600, {0, 0, 800, 600}, {0, 0, 800, 600}, true, 0.1f, 6186242880850040778u},
      {800, 600, {0, 0, 800, 600}, {0, 0, 800, 600}, true, 0.5f, 1443436579096753189u},
      {800, 600, {0, 0, 800, 600}, {0, 0, 800, 600}, true, 0.9f, 12006308572175024833u},
      // Odd sizes, pictures of their own sizes and places, clear and
      // half-clear squares.
      {101, 67, {0, 0, 101, 67}, {7, 3, 95, 61}, false, 0.35f, 7513722569370020606u},
      {101, 67, {9, 4, 90, 60}, {0, 0, 101, 67}, false, 0.85f, 11235280745513546345u},
      {203, 141, {0, 0, 203, 141}, {0, 0, 203, 141}, false, 0.6f, 9693460567277125761u},
      // Rows of fewer than eight pixels, and of just eight.
      {9, 12, {0, 0, 9, 12}, {0, 0, 9, 12}, true, 0.5f, 11470450382460502672u},
      {10, 12, {0, 0, 10, 12}, {1, 1, 10, 12}, false, 0.5f, 6797717653451274249u},
      // One picture, either one.
      {37, 29, {2, 1, 35, 28}, none, false, 0.3f, 1636644083017049394u},
      {331, 97, none, {0, 0, 331, 97}, true, 0.7f, 16719731487480418884u},
      {331, 97, none, {10, 5, 320, 90}, false, 0.1f, 7395485137395449584u},
      // Progress at the ends, at the fifths where the weights change their
      // form, and beyond the ends, where the 16.16 products may overflow.
      {123, 77, {0, 0, 123, 77}, {4, 2, 119, 75}, false, 0.0f, 5905031427545737302u},
      {123, 77, {0, 0, 123, 77}, {4, 2, 119, 75}, false, 0.2f, 16581768926794680617u},
      {123, 77, {3, 1, 120, 76}, {0, 0, 123, 77}, true, 0.8f, 6336122377669312940u},
      {123, 77, {0, 0, 123, 77}, {4, 2, 119, 75}, false, 1.0f, 495232855750738178u},
      {123, 77, {0, 0, 123, 77}, {0, 0, 123, 77}, true, -0.25f, 10815678245701994852u},
      {123, 77, {0, 0, 123, 77}, {4, 2, 119, 75}, false, 1.25f, 10343605594111607532u},
      // A lone picture going (from) and coming (to), likewise.
      {85, 43, {1, 2, 83, 41}, none, false, 0.0f, 7802244181141840789u},
      {85, 43, {1, 2, 83, 41}, none, true, 0.8f, 4684875070216435120u},
      {85, 43, {1, 2, 83, 41}, none, false, 1.0f, 4893098679048855985u},
      {85, 43, none, {0, 0, 85, 43}, false, 0.0f, 3028998713552024404u},
      {85, 43, none, {0, 0, 85, 43}, true, 0.2f, 11471715619444453146u},
      {85, 43, none, {2, 1, 80, 40}, false, 1.0f, 14685244896891222605u},
      {85, 43, none, {0, 0, 85, 43}, false, 1.5f, 13663812003606890059u},
      {85, 43, {0, 0, 85, 43}, none, false, -0.5f, 6566400631403970226u},
  };
  for (const int workers : {1, 4}) {
    ProcessorCount = workers;
    for (const SFrameCase& frame : cases) {
      EXPECT_EQ(DissolveFrameHash(frame), frame.hash)
          << frame.width << " x " << frame.height << " at " << frame.p << ", " << workers
          << " workers";
    }
  }
  ProcessorCount = 1;
}

TEST_F(TransitionDissolveTest, ALonePictureGivesEveryPixelAsDefined) {
  Capture({10, 5, 90, 85}, 3, CTransitionWidget::kFrom);
  ExpectEveryPixelAsDefined();
  ASSERT_EQ(transition->CaptureWidget(nullptr, CTransitionWidget::kFrom), 0);
  Capture({0, 0, 100, 100}, 4, CTransitionWidget::kTo);
  ExpectEveryPixelAsDefined();
}

}  // namespace
