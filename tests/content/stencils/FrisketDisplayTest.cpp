#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "content/stencils/ColourMix.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/imaging/Blur.h"
#include "tests/content/stencils/StencilTesting.h"

namespace {

constexpr uint32_t kTint = 0xFFD03020u;

class FrisketDisplayTest : public ::testing::Test {
 protected:
  void Place(CFrisketWidget& stencil, CImage8* mask) {
    stencil.SetHost(&host);
    ASSERT_EQ(stencil.SetMaskImage(mask), 0);
    stencil.SetColour(kTint, 0);
  }

  FakeStencilCanvas canvas{100, 100};
  FakeStencilHost host{&canvas};
};

// Takes the stencils off the host before they go, on every way out of a
// test; declared after them, so it goes first.
struct Unhosted {
  std::vector<CFrisketWidget*> stencils;
  ~Unhosted() {
    for (CFrisketWidget* stencil : stencils) stencil->SetHost(nullptr);
  }
};

CImage8* Disc() {
  return MakeMask(64, 64, [](int x, int y) {
    const double d = std::hypot(x - 31.5, y - 31.5);
    return d < 24.0 ? 255 : d < 28.0 ? static_cast<int>(255 * (28.0 - d) / 4.0) : 0;
  });
}

// The picture the display should show, worked out in floating point from
// the mask: bilinear coverage, its blurred working value, the relief from
// the upper-left to the lower-right neighbour and the tint of each row.
std::vector<uint32_t> ReferencePicture(const CImage8& mask, float turns, int size) {
  CImNav8 source(const_cast<CImage8*>(&mask));
  const double t = -turns * 6.2831855;
  const double c = std::cos(t), s = std::sin(t);
  const double centre = size / 2.0, half = mask.GetWidth() / 2.0;
  const double extent = half * (std::fabs(c) + std::fabs(s));
  const int low = static_cast<int>(std::lround(centre - extent - 2));
  const int high = static_cast<int>(std::lround(centre + extent + 2));
  auto at = [&](int x, int y) {
    return x < 0 || y < 0 || x >= mask.GetWidth() || y >= mask.GetHeight()
               ? 0.0
               : static_cast<double>(source.GetRow(y)[x]);
  };
  CImage work(size, size);
  CImNav nav(&work);
  nav.Fill(0);
  for (int y = low; y < high; ++y)
    for (int x = low; x < high; ++x) {
      const double u = half - 0.5 + (x - centre) * c - (y - centre) * s;
      const double v = half - 0.5 + (x - centre) * s + (y - centre) * c;
      const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
      const double fu = u - iu, fv = v - iv;
      const double value = (at(iu, iv) * (1 - fu) + at(iu + 1, iv) * fu) * (1 - fv) +
                           (at(iu, iv + 1) * (1 - fu) + at(iu + 1, iv + 1) * fu) * fv;
      nav.GetRow(y)[x] = static_cast<uint32_t>(std::lround(value)) * 0x01000101u;
    }
  const tCRect box{low, low, high, high};
  CImNav boxed(&work, &box);
  BlurNavHalf(&boxed, 1.0f, 0);
  std::vector<uint32_t> picture(static_cast<size_t>(size) * size, 0u);
  auto working = [&](int x, int y) {
    x = std::clamp(x, low, high - 1);
    y = std::clamp(y, low, high - 1);
    return static_cast<int>(nav.GetRow(y)[x] & 0xFFFFu);
  };
  for (int y = low; y < high; ++y) {
    const uint32_t grey = static_cast<uint32_t>(255 - 255 * (y - low) / (high - low)) * 0x010101u;
    const uint32_t tint = MixColour(kTint, grey, 48);
    for (int x = low; x < high; ++x) {
      const uint32_t alpha = nav.GetRow(y)[x] >> 24;
      if (!alpha) continue;
      const int relief = 128 + (working(x + 1, y + 1) >> 9) - (working(x - 1, y - 1) >> 9);
      uint32_t shade = tint;
      if (relief < 128) shade = MixColour(tint, 0u, StretchedWeight(128 - relief));
      if (relief > 128) shade = MixColour(tint, 0xFFFFFFu, StretchedWeight(relief - 128));
      picture[static_cast<size_t>(y) * size + x] = alpha << 24 | (shade & 0xFFFFFFu);
    }
  }
  return picture;
}

int Channel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 255u); }

TEST_F(FrisketDisplayTest, ADiscShowsTheTintedReliefAtEveryTurn) {
  for (const float turns : {0.0f, 0.125f, 0.5f}) {
    CFrisketWidget stencil;
    Unhosted unhosted{{&stencil}};
    CImage8* mask = Disc();
    Place(stencil, mask);
    stencil.SetRotation(turns, 0, 0);
    CImage image(100, 100);
    ASSERT_EQ(stencil.RenderBitmapDisplay(&image), 0);
    const std::vector<uint32_t> expected = ReferencePicture(*stencil.GetLevel(0), turns, 100);
    CImNav shown(&image);
    int worst = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const uint32_t got = shown.GetRow(y)[x], want = expected[y * 100 + x];
        const int alpha = std::abs(Channel(got, 24) - Channel(want, 24));
        worst = std::max(worst, alpha);
        if (Channel(want, 24) && Channel(got, 24))
          for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(Channel(got, shift) - Channel(want, shift)));
      }
    EXPECT_LE(worst, 1) << turns;
    // Lit from the top left: the upper-left rim is lighter than the
    // lower-right one at the same distance from the middle.
    const uint32_t lit = shown.GetRow(50 - 18)[50 - 18], away = shown.GetRow(50 + 18)[50 + 18];
    if (turns == 0.0f) { EXPECT_GT(Channel(lit, 8), Channel(away, 8) + 20); }
  }
}

TEST_F(FrisketDisplayTest, AFlipShowsTheMirroredMaskAndTheQuickFormOnlyItsRelief) {
  auto corner = [] {
    return MakeMask(40, 30, [](int x, int y) { return x < 14 || y > 20 ? 255 : 0; });
  };
  CFrisketWidget plain, flipped;
  Unhosted unhosted{{&plain, &flipped}};
  Place(plain, corner());
  Place(flipped, corner());
  flipped.SetFlipHorizontal(1, 0);
  flipped.pinOffset = {};
  flipped.position = {};
  CImage one(100, 100), other(100, 100);
  ASSERT_EQ(plain.RenderBitmapDisplay(&one), 0);
  ASSERT_EQ(flipped.RenderBitmapDisplay(&other), 0);
  CImNav a(&one), b(&other);
  for (int y = 0; y < 100; ++y)
    for (int x = 1; x < 100; ++x)
      ASSERT_EQ(a.GetRow(y)[x] >> 24, b.GetRow(y)[100 - x] >> 24) << x << "," << y;

  // Handled, the stencil shows the same coverage and the same flat tint;
  // only the relief along the edges comes from the half-size field.
  CImage quick(100, 100);
  plain.SetInteractive(1, 0);
  ASSERT_EQ(plain.RenderBitmapDisplay(&quick), 0);
  CImNav q(&quick);
  int reliefPixels = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      ASSERT_EQ(q.GetRow(y)[x] >> 24, a.GetRow(y)[x] >> 24) << x << "," << y;
      reliefPixels += q.GetRow(y)[x] != a.GetRow(y)[x];
    }
  // Deep inside the solid part both are flat (the half-size relief rounds
  // a flat field down by one).
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(Channel(q.GetRow(45)[36], shift), Channel(a.GetRow(45)[36], shift), 1);
  EXPECT_GT(reliefPixels, 0);
}

// The pictures as they are drawn today, pixel for pixel, held by their
// digests: a ring with a soft rim and a notch, turned by 0.1 into a window
// image, full and quick, plain, flipped, inverted and shrunk to a lower
// level. A faster drawing must leave every digest as it is.
uint64_t Digest(CImage& image) {
  CImNav nav(&image);
  uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) {
      hash ^= nav.GetRow(y)[x];
      hash *= 1099511628211ull;
    }
  return hash;
}

TEST_F(FrisketDisplayTest, TheTurnedPicturesStayPixelForPixelAsTheyAre) {
  struct SCase {
    int interactive;
    int flip;
    int invert;
    float scale;
    uint64_t digest;
  };
  const SCase cases[] = {
      {0, 0, 0, 1.0f, 0x6c5244db207e06ffull},
      {1, 0, 0, 1.0f, 0x4841d807e4de9f8full},
      {0, 1, 0, 1.0f, 0x9258022858928facull},
      {1, 1, 0, 1.0f, 0x367c9ea7eff00976ull},
      {0, 0, 1, 1.0f, 0x6015460366bc6fd9ull},
      {1, 0, 1, 1.0f, 0x79e5c9f8d6290435ull},
      {0, 0, 0, 0.3f, 0xcb471bed7eadadd1ull},
      {1, 0, 0, 0.3f, 0x45560e106f947d72ull},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.interactive << c.flip << c.invert << " " << c.scale);
    CFrisketWidget stencil;
    Unhosted unhosted{{&stencil}};
    Place(stencil, MakeMask(90, 70, [](int x, int y) {
            const double d = std::hypot(x - 44.5, y - 34.5);
            if (x > 60 && std::abs(y - 34) < 5) return 0;
            return d < 20.0 ? 40 : d < 30.0 ? 255 : d < 33.0 ? static_cast<int>(255 * (33.0 - d) / 3.0) : 0;
          }));
    stencil.SetRotation(0.1f, 0, 0);
    stencil.scale = c.scale;
    stencil.SetFlipHorizontal(c.flip, 0);
    stencil.pinOffset = {};
    stencil.position = {3.3f, -2.6f};
    stencil.SetInvert(c.invert, 0);
    stencil.SetInteractive(c.interactive, 0);
    CImage image(100, 100);
    ASSERT_EQ(stencil.RenderBitmapDisplay(&image), 0);
    EXPECT_EQ(Digest(image), c.digest) << std::hex << "0x" << Digest(image) << "ull";
  }
}

}  // namespace
