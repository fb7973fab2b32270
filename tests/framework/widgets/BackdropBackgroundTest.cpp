#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "framework/imaging/Gradient.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/framework/widgets/WidgetLoadTesting.h"

namespace {

using Rows = PixelRows<uint32_t>;

constexpr int32_t kBackdropType = ChunkTag('b', 'k', 'd', 'p');
constexpr int32_t kCompositeType = ChunkTag('c', 'o', 'w', 'g');

// A 'grad' record of the points.
std::string GradientRecord(const std::vector<GradientPoint>& points) {
  const int32_t count = static_cast<int32_t>(points.size());
  std::string data(reinterpret_cast<const char*>(&count), 4);
  for (const GradientPoint& p : points) {
    data.append(reinterpret_cast<const char*>(&p.colour), 4);
    data.append(reinterpret_cast<const char*>(&p.position), 4);
  }
  return data;
}

// The backdrop's background over a width x height target.
Rows Painted(CBackdrop& backdrop, int width, int height) {
  CImage target(width, height);
  EXPECT_EQ(backdrop.OnDraw({0, 0, width, height}, &target, 255), 0);
  return ReadRows<uint32_t>(target);
}

class BackdropLoad : public WidgetLoadTest {
 protected:
  std::unique_ptr<CBackdrop> Load(const char16_t* name) {
    return std::unique_ptr<CBackdrop>(CBackdrop::CreateFromResource(tCString(name), &file, &directory));
  }
};

}  // namespace

TEST_F(BackdropLoad, ChunksSetTheLookTheCursorsAndTheWindowStyle) {
  AddWidget(kBackdropType, 1, u"window",
            CWidgetBlock()
                .Float("xsiz", 40).Float("ysiz", 30)
                .Int("colr", 0x00FF0000).Int("whsb", 2).Int("fscr", 2).Int("grop", 0)
                .String("curs", u"arrow|3.7,-2.9").String("curs", u"hand|1e12,x").String("dcur", u"arrow")
                .String("grad", u"ramp").Float("gran", 0.25f).Int("grac", 2)
                .Float("grcx", 0.25f).Float("grcy", 0.75f));
  AddWidget(kCompositeType, 2, u"arrow", CWidgetBlock().Float("xsiz", 8).Float("ysiz", 8));
  AddWidget(kCompositeType, 3, u"hand", CWidgetBlock().Float("xsiz", 8).Float("ysiz", 8));
  AddRecord(kResourceTypeGradient, 4, u"ramp", GradientRecord({{0xFFFF0000u, 0.0f}, {0xFF0000FFu, 1.0f}}));
  FinishFile();
  std::unique_ptr<CBackdrop> backdrop = Load(u"window");
  ASSERT_TRUE(backdrop);
  EXPECT_TRUE(boxes.boxes.empty());
  // Any non-zero value turns the system frame on; only 1 turns full screen on.
  EXPECT_EQ(backdrop->GetSystemFrame(), 1);
  EXPECT_EQ(backdrop->GetFullScreen(), 0);
  EXPECT_EQ(backdrop->GetBackground(), 0x00FF0000u);
  EXPECT_EQ(backdrop->GetGradientOpacity(), 0);
  EXPECT_EQ(backdrop->GetGradientAngle(), 0.25f);
  EXPECT_EQ(backdrop->IsGradientRadial(), 0);
  ASSERT_NE(backdrop->GetGradient(), nullptr);
  EXPECT_EQ(backdrop->GetGradient()->GetTable()[0], 0xFFFF0000u);
  // The hotspots truncate toward zero; one too large for an int saturates.
  ASSERT_EQ(backdrop->GetCursorCount(), 2);
  EXPECT_EQ(backdrop->GetCursorWidget(), backdrop->GetCursorAt(0));
  EXPECT_EQ(backdrop->GetCursorHotspot(), (tCPoint{3, -2}));
  ASSERT_EQ(backdrop->SelectCursorByName(tCString(u"hand")), 0);
  EXPECT_EQ(backdrop->GetCursorHotspot(), (tCPoint{INT32_MAX, 0}));
  // Opacity 0: the plain colour, made opaque in an ordinary window.
  backdrop->SetSize(4, 4, 0);
  EXPECT_EQ(Painted(*backdrop, 4, 4), Rows(4, std::vector<uint32_t>(4, 0xFFFF0000u)));
  backdrop->SetLayered(1);
  EXPECT_EQ(Painted(*backdrop, 4, 4), Rows(4, std::vector<uint32_t>(4, 0x00FF0000u)));
}

TEST_F(BackdropLoad, FullScreenAsksForMoreThanAnyDesktop) {
  AddWidget(kBackdropType, 1, u"window", CWidgetBlock().Float("xsiz", 40).Int("fscr", 1));
  FinishFile();
  std::unique_ptr<CBackdrop> backdrop = Load(u"window");
  ASSERT_TRUE(backdrop);
  EXPECT_EQ(backdrop->GetFullScreen(), 1);
  EXPECT_EQ(backdrop->GetAxis(kAxisX).size, 10000.0f);
  EXPECT_EQ(backdrop->GetAxis(kAxisY).size, 10000.0f);
}

TEST_F(BackdropLoad, FailuresEndTheLoadWithTheirTexts) {
  const struct {
    const char16_t* name;
    CWidgetBlock block;
    const char16_t* text;
  } cases[] = {
      {u"noimage", CWidgetBlock().String("imag", u"missing"), u"Backdrop image load failed!"},
      {u"nogradient", CWidgetBlock().String("grad", u"missing"), u"Backdrop gradient load failed!"},
      {u"nocursor", CWidgetBlock().String("curs", u"missing|1,1"), u"Backdrop cursor create failed!"},
      {u"nodefault", CWidgetBlock().String("dcur", u"missing"), u"Backdrop default cursor init failed!"},
      {u"nobar", CWidgetBlock().String("curs", u"arrow"), u"Backdrop curs."},
      {u"nocomma", CWidgetBlock().String("curs", u"arrow|3"), u"Backdrop curs."},
      {u"short", CWidgetBlock().Raw("colr", std::string(2, '\0')), u"Backdrop colr."},
  };
  int id = 1;
  for (const auto& c : cases) AddWidget(kBackdropType, id++, c.name, c.block);
  FinishFile();
  for (const auto& c : cases) {
    boxes.boxes.clear();
    EXPECT_FALSE(Load(c.name)) << std::u16string(c.text).size();
    EXPECT_TRUE(Reported(c.text)) << id;
  }
}

TEST(BackdropBackground, RadialGradientRunsOutFromTheCentre) {
  CBackdrop backdrop;
  backdrop.SetSize(101, 101, 0);
  backdrop.SetGradient(new CGradient(0xFF000000u, 0xFFFFFFFFu));
  backdrop.SetGradientOpacity(255);
  backdrop.SetGradientRadial(1);
  const Rows rows = Painted(backdrop, 101, 101);
  // The centre (50.5 rounds to 50) reads entry 0, the corners entries near
  // the last.
  EXPECT_EQ(rows[50][50], 0xFF000000u);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{100, 0}, std::pair{0, 100}, std::pair{100, 100}})
    EXPECT_GE(rows[y][x] & 0xFF, 0xF8u) << x << "," << y;
  // The centre is rounded: a 3 x 3 backdrop's far corner lies beyond the
  // radius and reads the last entry instead of one past the table.
  CBackdrop small;
  small.SetSize(3, 3, 0);
  small.SetGradient(new CGradient(0xFF000000u, 0xFFFFFFFFu));
  small.SetGradientOpacity(255);
  small.SetGradientRadial(1);
  EXPECT_EQ(Painted(small, 3, 3)[0][0], 0xFFFFFFFFu);
  // Without a size there is no radius: the plain background.
  CBackdrop empty;
  empty.SetGradient(new CGradient(0xFF000000u, 0xFFFFFFFFu));
  empty.SetGradientRadial(1);
  CImage target(2, 2);
  ASSERT_EQ(empty.OnDraw({0, 0, 2, 2}, &target, 255), 0);
  EXPECT_EQ(ReadRows<uint32_t>(target)[1][1], CBackdrop::kDefaultBackground);
}

TEST(BackdropBackground, AngledGradientHasItsMiddleAtTheCentre) {
  CBackdrop backdrop;
  backdrop.SetSize(101, 101, 0);
  backdrop.SetBackground(0xFF000000u);
  backdrop.SetGradient(new CGradient(0xFF000000u, 0xFFFFFFFFu));
  backdrop.SetGradientOpacity(255);
  backdrop.SetGradientAngle(0.125f);
  const Rows rows = Painted(backdrop, 101, 101);
  const uint32_t middle = backdrop.GetGradient()->GetTable()[2047];
  EXPECT_NEAR(static_cast<int>(rows[50][50] & 0xFF), static_cast<int>(middle & 0xFF), 2);
  // The gradient runs along (-sin, cos): dark at the top right, light at the
  // bottom left, and the far corners reach the ends of the table.
  EXPECT_LT(rows[0][100] & 0xFF, 4u);
  EXPECT_GT(rows[100][0] & 0xFF, 250u);
}

TEST(BackdropBackground, VerticalGradientOverATiledImage) {
  CBackdrop backdrop;
  backdrop.SetSize(4, 4, 0);
  auto* tile = new CImage(2, 1);
  WriteRows(*tile, Rows{{0x80102030u, 0xFF405060u}});
  backdrop.SetBackgroundImage(tile);
  // The tile with its own alpha, repeated from the origin.
  backdrop.SetGradientOpacity(0);
  backdrop.SetGradient(new CGradient(0xFFFFFFFFu, 0xFFFFFFFFu));
  EXPECT_EQ(Painted(backdrop, 4, 4), Rows(4, {0x80102030u, 0xFF405060u, 0x80102030u, 0xFF405060u}));
  // An opaque gradient at full strength replaces the pixels.
  backdrop.SetGradientOpacity(255);
  EXPECT_EQ(Painted(backdrop, 4, 4), Rows(4, std::vector<uint32_t>(4, 0xFFFFFFFFu)));
  // Rows follow the gradient down.
  backdrop.SetGradient(new CGradient(0xFF000000u, 0xFFFFFFFFu));
  const Rows rows = Painted(backdrop, 4, 4);
  EXPECT_EQ(rows[0][0], 0xFF000000u);
  EXPECT_EQ(rows[2][1], backdrop.GetGradient()->GetTable()[2048]);
}

// Without a gradient the background is filled and copied in runs: every
// pixel of a drawn area is still the tile's pixel at its place, whatever
// the tile's width, the area's start and how many periods it spans, and
// nothing outside the area changes.
TEST(BackdropBackground, TiledImageRepeatsAcrossAnyDrawnArea) {
  constexpr uint32_t kUntouched = 0x12345678u;
  struct Case {
    int tileWidth, tileHeight;
    tCRect area;
  };
  for (const Case& c : {Case{1, 1, {0, 0, 9, 3}}, Case{3, 2, {1, 1, 17, 6}},
                        Case{7, 3, {5, 2, 6, 9}}, Case{16, 5, {13, 0, 40, 4}},
                        Case{40, 1, {2, 3, 39, 5}}}) {
    auto* tile = new CImage(c.tileWidth, c.tileHeight);
    CImNav tileNav(tile);
    for (int y = 0; y < c.tileHeight; ++y)
      for (int x = 0; x < c.tileWidth; ++x) tileNav.GetRow(y)[x] = 0xFF000000u | (y << 8) | x;
    tileNav.Release();
    CBackdrop backdrop;
    backdrop.SetSize(40, 10, 0);
    backdrop.SetBackgroundImage(tile);
    CImage target(40, 10);
    CImNav(&target).Fill(kUntouched);
    ASSERT_EQ(backdrop.OnDraw(c.area, &target, 255), 0);
    const Rows rows = ReadRows<uint32_t>(target);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= c.area.left && x < c.area.right && y >= c.area.top &&
                            y < c.area.bottom;
        const uint32_t expected = inside ? 0xFF000000u | ((y % c.tileHeight) << 8) |
                                               static_cast<uint32_t>(x % c.tileWidth)
                                         : kUntouched;
        ASSERT_EQ(rows[y][x], expected) << c.tileWidth << " wide, at " << x << "," << y;
      }
    }
  }
}

// The plain colour fills the drawn area alone, opaque unless the window is
// layered.
TEST(BackdropBackground, PlainColourFillsTheDrawnArea) {
  CBackdrop backdrop;
  backdrop.SetSize(12, 6, 0);
  backdrop.SetBackground(0x40302010u);
  CImage target(12, 6);
  CImNav(&target).Fill(0u);
  ASSERT_EQ(backdrop.OnDraw({3, 1, 10, 5}, &target, 255), 0);
  const Rows rows = ReadRows<uint32_t>(target);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x)
      ASSERT_EQ(rows[y][x], x >= 3 && x < 10 && y >= 1 && y < 5 ? 0xFF302010u : 0u) << x << "," << y;
}
